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
// A seated player whose connection drops during a game keeps his seat for Rules.RejoinSeconds:
// the turn waits for the seat as for a slow player, and the same name logging in again (from
// the same address, with the same password) gets the seat back with its grid and the turn's
// prompt; when the time runs out the seat is given up or, with Rules.BotTakesSeat, played on by
// "NAME (bot)". Watchers are sent every seat's grid as each turn opens (QWGS), never a letter
// of the open turn. Kept seats are given up in ProcessCycle, on the room server's Clock.
//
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
    THalvo7ServerPlayer* Player = nullptr; // none = empty (or kept) seat
    TLetterGrid Grid;
    // The grid as it stood when the current turn opened: what watchers may see.
    TLetterGrid ClosedGrid;
    bool HasPlaced = false;
    TGridResult Result; // Words, Duplicates and Score
    // Kept for a player whose connection dropped (or for the bot taking his place): Player is
    // null, the grid and HasPlaced stay, and the turn waits for the seat until KeptUntil.
    bool Kept = false;
    bool ForBot = false;      // kept for the bot named KeptName
    bool PlayedByBot = false; // a bot took the seat over; it leaves when the game ends
    std::string KeptName;     // the name that may take the seat back
    int64_t KeptUntil = 0;    // on the engine's Clock, ms
    std::string KeptAddress;  // the address the player's login came from
    std::string KeptPassword; // the password of his login
    bool IsOccupied() const { return Player || Kept; }
};

// Who is told what about grids while a game runs, and what happens to a dropped player's seat.
struct TSeatRules {
    // Seconds a dropped player's seat is kept; 0 = given up at once.
    int RejoinSeconds = 60;
    // When a seat is given up during a game (grace time over, or a player left), a bot
    // continues the grid under "NAME (bot)".
    bool BotTakesSeat = false;
    // Watchers see no grid before the game is over (no QWGS, no QLPG answer).
    bool HideGridsFromWatchers = false;
    // Ms a bot has to log in and take a seat handed to it.
    int BotJoinMs = 10000;
};

class TScrivServerObject : public THalvo7ServerObject {
public:
    explicit TScrivServerObject(IScrivView* AttachedView = nullptr);

    IScrivView* View() const { return view_; }
    void SetView(IScrivView* NewView) { view_ = NewView; }

    TPhase Phase = TPhase::phNone;
    std::array<TScrivSeat, SeatCount> Seats; // seat n is Seats[n - 1]
    char ForbiddenLetter = 0;
    int32_t CalledCount = 0;
    std::array<char, GivenLetterCount> CalledLetters{};

    TScrivSeat& Seat(int SeatNumber) { return Seats[static_cast<size_t>(SeatNumber - 1)]; }
    TSeatRules Rules;
    // Starts a bot of the given name that logs in to this host; false when none can be
    // started. Unset: no bot takes a seat.
    std::function<bool(const std::string& Name)> StartSeatBot;
    // Besides loopback, the address a seat bot's login may come from (the host's address).
    std::string BotAddress;
    // The name of a kept seat that holds the turn (CurrentPlayer is null then), or "".
    std::string KeptTurnName;

    // Seat number of the seat kept for Name (any letter case), or 0.
    int FindKeptSeat(const std::string& Name) const;
    // The name a bot plays a given-up seat under: "NAME (bot)", NAME shortened to fit 32.
    static std::string BotSeatName(const std::string& Name);
    // "QWGS": the turn's phase, whose turn it is, the Forbidden Letter and every occupied
    // seat's grid as it stood when the turn opened (see docs/PROTOCOL.md).
    std::string WatcherGridsText() const;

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
    // A seat kept for a dropped player: the player who logs in under that name (and passes
    // the same checks as the first login) joins playing and gets the seat's state back.
    void AddPlayer(TWyreServerConnection* Connection) override;
    // Between games too, no seat keeps pointing at a player who left.
    void RemovePlayer(TWyreServerConnection* Connection) override;
    void PlayerFlagsChanged(TWyreServerConnection* Connection) override;
    bool KeepsSeatFor(const THalvo7ServerPlayer& Player) const override;
    void EndTurn() override;
    void NextPlayer() override;
    // Gives up kept seats whose time ran out.
    void ProcessCycle() override;
    int KeptSeatCount() const override;

private:
    // Sends the seat's player everything he needs to show the game as it is: game running,
    // the Forbidden Letter, his letters, and the prompt of the turn.
    void RestoreSeat(int SeatNumber, THalvo7ServerPlayer* Player);
    // The kept seat's time ran out: a bot gets it (when the rules say so) or it is emptied,
    // and the turn goes on without it.
    void GiveUpSeat(int SeatNumber);
    // After a seat stopped being waited for: ends the turn when it is complete (or when the
    // turn was the seat's own and nothing was given yet); aborts when too few remain.
    void ContinueWithout(bool SeatHeldTurn);
    // Hands a seat given up during a game to a bot; false when none can take it.
    bool HandToBot(int SeatNumber, const std::string& Name);
    // A server message (chat line) to every roster player; also to the view of a host without
    // a local player (a local player's client shows it already).
    void Announce(const std::string& Text);
    // The name of whoever holds the turn: the current player or a kept seat.
    std::string TurnName() const;
    void SendWatcherGrids(THalvo7ServerPlayer* Watcher);
    int64_t Now() const;
    // Forgets every kept seat (the game is over or stopped) and sends the bots that took seats
    // over away.
    void ReleaseKeptSeats();
    bool droppedIntoKeptSeat_ = false; // set by DropFromGame for CheckAfterDrop

    void MarkPlaced(int SeatNumber);
    // The seat has not placed in this turn and the position is an empty cell of its grid.
    bool CanPlace(int SeatNumber, const TTokenPosition& Pos);
    IScrivView* view_ = nullptr;
};
