// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TScrivServerObject: the word game's engine on the host. Adds to the room server the seats
// with their grids, the phases of a game, the handling of the clients' game commands, scoring
// at game over and the game's log lines.
//
// The engine trusts its clients about moves (it does not check letters against the phase or
// the Forbidden Letter) but checks who sends a command, and it never writes outside a grid:
//   - a command from a connection without a roster player is ignored;
//   - while no game runs (GameState is not gsPlaying) only "QLPG" is answered;
//   - a move counts only in its own step ("QCXL" while the Forbidden Letter is chosen, "QCPL"
//     while a letter is to be given, "QPPL" while it is placed, "QCFL" in the Free Letter
//     turn), so a late move from a restarted game never counts in the new one;
//   - a position outside 1..5, a "QPPL" before any letter was given, and a 25th given letter
//     are ignored;
//   - a seat places once per turn, and only into an empty cell; a second placement is ignored.
//
// The view (IScrivView) gives the word check and the status-line sink; without a view grids
// score nothing and ShowText shows nothing. Every log line sent to all players is also handed
// to the view's AddHostLogLine.
// Threads: main thread only. Ownership: the view is not owned; seats point into the roster.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "game/GameRecord.h"
#include "game/GameTokens.h"
#include "game/LetterGrid.h"
#include "game/Scoring.h"
#include "room/Halvo7GameServer.h"

class IScrivView;

// The step of a game; the values equal the client display states of the same step. phNone
// before the first game.
enum class TPhase : uint8_t {
    phNone = 0,
    phStarting = 2,
    phForbidden = 3,
    phGiveLetter = 6,
    phPlaceLetter = 8,
    phFreeLetter = 10,
};

constexpr int32_t ScrivServerID = 0x3D6E9A01;
constexpr int32_t ScrivVersion = 3;
constexpr int32_t GivenLetterCount = 24;

// One playing participant's place in the running game.
struct TScrivSeat {
    THalvo7ServerPlayer* Player = nullptr; // none = empty seat
    TLetterGrid Grid;
    bool HasPlaced = false;
    TGridResult Result; // Words, Duplicates and Score
};

class TScrivServerObject : public THalvo7ServerObject {
public:
    explicit TScrivServerObject(IScrivView* View = nullptr);

    IScrivView* View() const { return view_; }
    void SetView(IScrivView* View) { view_ = View; }

    TPhase Phase = TPhase::phNone;
    std::array<TScrivSeat, SeatCount> Seats; // seat n is Seats[n - 1]
    char ForbiddenLetter = 0;
    int32_t CalledCount = 0;
    std::array<char, GivenLetterCount> CalledLetters{};

    TScrivSeat& Seat(int n) { return Seats[static_cast<size_t>(n - 1)]; }

    // Notes every move of the running game; at the game's regular end, a complete record is
    // handed to OnGameRecorded (if set) before "Game Over" is logged.
    TGameRecorder Recorder;
    std::function<void(const TGameRecord&)> OnGameRecorded;

    // Seat number 1..6 of Player, or 0.
    int FindSeat(const THalvo7ServerPlayer* Player) const;
    // Puts Player into the first empty seat and returns its number; 0 when all are taken.
    int TakeSeat(THalvo7ServerPlayer* Player);
    // "QUPSC" with the won flag, the seat's five-letter word count and its score.
    void SendResult(int SeatNumber, bool Won);

    // Overrides.
    // Also refuses the handle "<none>", which the result records use for an empty seat: a
    // player of that name would shift every record after his in the game-over message.
    void VerifyLogin(TWyreServerConnection* Connection, bool& Refuse, std::string& Msg) override;
    void SendToAll(const std::string& Text) override;
    void ShowText(const std::string& Text, TColour Colour) override;
    void HandleGameData(THalvo7ServerPlayer* Player, const std::string& Text) override;
    void StartGame() override;
    void EndGame() override;
    void GameOver() override;
    void BeginTurn() override;
    bool IsTurnComplete() override;
    bool IsGameOver() override;
    void ComputeWinners() override;
    void DropFromGame(THalvo7ServerPlayer* Player) override;
    // In the Free Letter turn a player who drops out is only no longer waited for; the game is
    // over once every remaining seat has placed. Otherwise the room's handling.
    void CheckAfterDrop(THalvo7ServerPlayer* Player) override;

private:
    void MarkPlaced(int SeatNumber);
    // The seat has not placed in this turn and the position is an empty cell of its grid.
    bool CanPlace(int SeatNumber, const TTokenPosition& Pos);
    IScrivView* view_ = nullptr;
};
