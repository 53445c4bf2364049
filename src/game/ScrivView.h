// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// IScrivView: the seam between the game objects (engine, client object, bots, host session)
// and whatever shows the game — the main window, a dedicated host's console, a test fake.
//
// "No view attached" (a null IScrivView*) means there is no window: the engine's grids score
// nothing and its status lines go nowhere; a client object shows nothing. Every operation
// has an empty default body, so a host without a window implements only what it needs (a
// dedicated host: WordCheck, AddChatLine and AddHostLogLine).
//
// Ownership: the game objects never own the view; whoever attaches it keeps it alive while
// it is attached (detach with a null pointer before destroying it).
// Threads: main thread only. Texts are 8-bit single-byte strings.
#include <cstdint>
#include <string>
#include <vector>

#include "game/GameTokens.h"
#include "game/LetterGrid.h"
#include "util/Colour.h"

class IWordCheck; // game/WordCheck.h

class IScrivView {
public:
    virtual ~IScrivView() = default;

    // --- the engine (host side) ---
    // The word check used to score grids; null scores nothing.
    virtual IWordCheck* WordCheck() { return nullptr; }
    // Every game log line the engine sends to all players, as sent ("<TIME/>" unreplaced).
    // Lets a host without a local player see the log.
    virtual void AddHostLogLine(const std::string& Text) { (void)Text; }
    // True when this process hosts (has an engine); a joining copy closes its window when it
    // loses the host.
    virtual bool HasServerObject() const { return false; }

    // --- status lines and chat (engine ShowText, client ShowStatus/ShowServerMessage) ---
    virtual void AddChatLine(const std::string& Text, TColour Colour) { (void)Text, (void)Colour; }
    virtual void ShowPlayerChat(const std::string& Name, const std::string& Text,
                                TColour ChatColour, TColour ActionColour)
    {
        (void)Name, (void)Text, (void)ChatColour, (void)ActionColour;
    }
    // One log line from the host, "<TIME/>" not yet replaced.
    virtual void AddLogLine(const std::string& Text, TColour Colour) { (void)Text, (void)Colour; }

    // --- player list (the client rebuilds it as ClearPlayerList + AddOrUpdatePlayer) ---
    // The view keeps names only and looks the roster entry up through the client
    // (FindPlayerByName) whenever it needs one, so a roster replaced under it can never
    // leave it holding a freed entry.
    virtual void ClearPlayerList() {}
    // Add an entry for Name unless there is one already.
    virtual void AddOrUpdatePlayer(const std::string& Name) { (void)Name; }
    virtual void RemovePlayer(const std::string& Name) { (void)Name; }
    virtual void RefreshPlayerList() {}

    // --- the game page ---
    // Show what the client's ClientDisplayState asks for.
    virtual void UpdateGameView() {}
    virtual void ClearLetterGrid() {}
    virtual void ShowForbiddenLetter() {}
    virtual void DrawLetterGrid() {}
    virtual void SetDoneVisible(bool Visible) { (void)Visible; }
    virtual void HideScoreSlots() {}
    // The six result records of a game-over message, as the client read them (empty seats
    // included, in message order).
    virtual void ShowScores(const std::vector<TResultRecord>& Records) { (void)Records; }
    // Another player's grid to look at: his name, the Forbidden Letter (0 = none) and grid.
    virtual void ShowLookedAtGrid(const std::string& Name, char Forbidden, const TLetterGrid& Grid)
    {
        (void)Name, (void)Forbidden, (void)Grid;
    }
    virtual void RecordGameResult(bool Won, int32_t FiveLetterWords, int32_t Score)
    {
        (void)Won, (void)FiveLetterWords, (void)Score;
    }

    // --- the window itself ---
    virtual void CloseMainWindow() {}
    // A message for the user's own action (a message box in the window).
    virtual void ShowMessage(const std::string& Text) { (void)Text; }
};
