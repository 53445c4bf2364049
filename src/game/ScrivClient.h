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

#include "game/LetterGrid.h"
#include "game/ScrivBots.h"
#include "room/Halvo7GameClient.h"

class IScrivView;

constexpr uint8_t stNone = 0;
constexpr uint8_t stGameEnded = 1;
constexpr uint8_t stGameStarted = 2;
constexpr uint8_t stChooseForbidden = 3;
constexpr uint8_t stOtherChoosesForbidden = 4;
constexpr uint8_t stForbiddenChosen = 5;
constexpr uint8_t stChooseLetter = 6;
constexpr uint8_t stOtherChoosesLetter = 7;
constexpr uint8_t stPlaceLetter = 8;
constexpr uint8_t stLetterPlaced = 9;
constexpr uint8_t stPlaceFreeLetter = 10;
constexpr uint8_t stLooking = 12;
constexpr uint8_t stGameOver = 13;

// Pixels between the cells of the grid picture.
constexpr int GridCellPixels = 41;

class TScrivClientObject : public THalvo7ClientObject {
public:
    explicit TScrivClientObject(std::string PlayerName, IScrivView* View = nullptr);

    IScrivView* View() const { return view_; }
    void SetView(IScrivView* View) { view_ = View; }
    bool HasUserInterface() const { return !IsBot && view_ != nullptr; }

    uint8_t ClientDisplayState = stNone;
    std::string WaitingFor;
    TLetterGrid Grid;            // as confirmed by the host
    char ForbiddenLetter = 0;    // 0 = none
    char TentativeLetter = 0;    // 0 = none
    int32_t TentativeColumn = 0; // 0 = no cell
    int32_t TentativeRow = 0;
    TBotPlan Plan; // bots only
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
    // Sends the move of the current state when it is complete; returns whether it was sent.
    bool SubmitChoice();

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

    // --- a bot's moves ---
    void BotChooseForbidden();
    void BotChooseLetter();
    void BotPlaceLetter();
    void BotFreeLetter();

private:
    TBotContext BotContext() const;
    void UpdateView();

    IScrivView* view_ = nullptr;
    // Set by a command that asks for a move, cleared when the bot has answered it.
    bool moveDue_ = false;
};
