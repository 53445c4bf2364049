// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TScrivClientObject: the word game's side of one connection to the host — the local player's
// or a bot's. Follows the game from the host's commands, keeps the player's own grid, tells
// the view what to show (ClientDisplayState) and sends the player's moves.
//
// The view is called only when HasUserInterface (not a bot and a view attached); the fields
// change in any case. A bot (IsBot) makes its move inside the handling of the host's command
// that asks for it, after letting pending events run (other connections are served first, so
// handlers may be re-entered; a bot answers each prompt at most once).
// Threads: main thread only. Ownership: the view is not owned.
#include <cstdint>
#include <string>
#include <vector>

#include <memory>

#include "game/BotLevel.h"
#include "game/BotPlan.h"
#include "game/GameReview.h"
#include "game/LetterGrid.h"
#include "game/LevelPlanner.h"
#include "room/Halvo7GameClient.h"

class IScrivView;

// What the window shows. A typed byte: it never mixes with other integers. The names are in
// scope unqualified (stChooseLetter) through the using-declaration below.
enum class TClientDisplayState : uint8_t {
    stNone = 0,
    stGameEnded = 1,
    stGameStarted = 2,
    stChooseForbidden = 3,
    stOtherChoosesForbidden = 4,
    stForbiddenChosen = 5,
    stChooseLetter = 6,
    stOtherChoosesLetter = 7,
    stPlaceLetter = 8,
    stLetterPlaced = 9,
    stPlaceFreeLetter = 10,
    // 11 is not used.
    stLooking = 12,
    stGameOver = 13,
};
using enum TClientDisplayState;

// One seat as a watcher sees it: the grid as it stood when the current turn opened.
struct TWatchedSeat {
    std::string Name;
    TLetterGrid Grid;
};

// What the host last told a watcher about the running game ("QWGS"): never a letter of the
// open turn. Empty until the host sends one; cleared when a game starts.
struct TWatchedGame {
    int32_t Phase = 0;               // the turn's step; the values of TPhase
    std::string TurnName;            // whose turn it is (the Free Letter turn: the last holder)
    char ForbiddenLetter = 0;        // 0 = none yet
    std::vector<TWatchedSeat> Seats; // occupied seats in seat order, at most six
};

// Pixels between the cells of the grid picture.
constexpr int GridCellPixels = 41;

class TScrivClientObject : public THalvo7ClientObject {
public:
    explicit TScrivClientObject(std::string Handle, IScrivView* AttachedView = nullptr);

    IScrivView* View() const { return view_; }
    void SetView(IScrivView* NewView) { view_ = NewView; }
    bool HasUserInterface() const { return !IsBot && view_ != nullptr; }

    TClientDisplayState ClientDisplayState = stNone;
    std::string WaitingFor;
    TLetterGrid Grid;            // as confirmed by the host
    char ForbiddenLetter = 0;    // 0 = none
    char TentativeLetter = 0;    // 0 = none
    int32_t TentativeColumn = 0; // 0 = no cell
    int32_t TentativeRow = 0;
    TBotPlan Plan;        // bots only
    TWatchedGame Watched; // watchers: every seat's grid as of the last closed turn
    // A bot's level: Easy plays by Plan; Medium and Hard by a planner over the shared word
    // index, created at the first game and reseeded from the process-wide generator at each
    // game start (so a seeded host replays; an easy bot draws exactly as before).
    TBotLevel BotLevel = TBotLevel::Easy;
    // What this client saw of the current (or last) game, for the review: the calls, its own
    // placements in order and, for a client with a view, the game's result.
    TClientGameNotes Notes;
    // A watcher follows a running game: the host has sent him the grids of an open turn
    // (Watched.Phase is 0 before, after game over and after an empty "QWGS" at an abort).
    bool WatchesGame() const { return Me && Me->IsWatching() && Watched.Phase != 0; }
    // The lists a bot plans with; the embedded lists unless a test sets others.
    TBotWordLists BotWords;
    // A bot lets pending events run before its move (the program's behaviour); tests and
    // benchmarks that drive a client by hand may turn it off.
    bool LetEventsRunBeforeMove = true;

    // The grid cell (1-based, may lie outside 1..5) under a pixel coordinate of the grid
    // picture: (p - 1) div 41 + 1, truncating toward zero.
    static int CellAt(int Pixel);

    // --- called by the window while the player plays ---
    void SetForbiddenChoice(char Letter);
    // The grid cell under the point is inside the grid and empty.
    bool IsCellFree(int X, int Y) const;
    bool IsTentativeCell(int X, int Y) const;
    void SetTentativeLetter(char Letter, int X, int Y);
    // Takes the dropped, unsent choice back: the provisional Forbidden Letter (choosing it),
    // the given letter's cell (placing it) or the dropped letter (choosing or the Free
    // Letter). Hides Done and redraws. Nothing once the choice was sent.
    void TakeBackChoice();
    // Sends the move of the current state when it is complete; returns whether it was sent.
    // One choice per prompt: once a choice was sent, nothing more is sent until the host's
    // next prompt (a letter picked up and dropped again after Done is not sent twice).
    bool SubmitChoice();
    // True when the current prompt was already answered.
    bool ChoiceSent() const { return choiceSent_; }

    // --- overrides ---
    void Disconnected() override;
    void OwnFlagsChanged() override;
    void SetOwnStatus(int32_t Mask, int32_t Value) override;
    void ShowStatus(const std::string& Text, TColour Colour) override;
    void ShowServerMessage(const std::string& Text, TColour Colour) override;
    void ChatReceived(const std::string& Sender, const std::string& Text, TColour ChatColour,
                      TColour ActionColour) override;
    void PlayerListReceived() override;
    void PlayerAdded(const std::string& Name, THalvo7ClientPlayer* Player) override;
    void PlayerChanged(const std::string& Name, THalvo7ClientPlayer* Player) override;
    void PlayerRemoved(const std::string& Name, THalvo7ClientPlayer* Player) override;
    void GameDataReceived(const std::string& Text) override;
    void GameStarted() override;
    void GameEnded() override;
    void GameOver() override;
    void TakeTurn() override;

    // The opponents seated in the game this client saw start while it was seated itself (at
    // most five, the other seats), in roster order; empty for any other game. Only such a game
    // hands its result to the view, once.
    const std::vector<std::string>& GameOpponents() const { return gameOpponents_; }
    static constexpr size_t MaxOpponents = 5;

    // --- a bot's moves ---
    void BotChooseForbidden();
    void BotChooseLetter();
    void BotPlaceLetter();
    void BotFreeLetter();

private:
    TBotContext BotContext() const;
    TPlannerView PlannerView() const;
    // The planner of a Medium or Hard bot, null for Easy.
    TLevelPlanner* LevelPlanner();
    void UpdateView();
    // A prompt that asks for a move: the previous prompt's tentative letter is dropped and a
    // new choice may be sent.
    void StartPrompt(TClientDisplayState State);

    IScrivView* view_ = nullptr;
    std::unique_ptr<TLevelPlanner> planner_;
    // The last prompt, so a confirmed placement is known to be an own call or not.
    TClientDisplayState notedPrompt_ = stNone;
    // Set by a command that asks for a move, cleared when the bot has answered it.
    bool moveDue_ = false;
    // Set when SubmitChoice sent the answer to the current prompt.
    bool choiceSent_ = false;
    std::vector<std::string> gameOpponents_;
    bool resultDue_ = false; // a seated game started and its result has not come yet
};
