// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// IScrivView: the seam between the game objects (engine, client object, bots, host session)
// and whatever shows the game — the main window, a dedicated host's console, a test fake.
//
// It is made of parts, one per thing that shows them: the game flow (which page and prompt a
// display state shows), the letter board, the score page, the chat and roster, and the
// window itself. A program with one object behind the whole view (a dedicated host, a test
// fake) derives from IScrivView; the window's widgets each implement their own part and
// TScrivViewParts joins them into the one view the game objects take.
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
#include "room/ConnectionEnd.h"
#include "util/Colour.h"

class IWordCheck; // game/WordCheck.h

// --- the game flow: what the client's display state shows ---
class IScrivGameFlowView {
public:
    virtual ~IScrivGameFlowView() = default;
    // Show what the client's ClientDisplayState asks for.
    virtual void UpdateGameView() {}
};

// --- the letter board (the Game page) ---
class IScrivBoardView {
public:
    virtual ~IScrivBoardView() = default;
    virtual void ClearLetterGrid() {}
    virtual void ShowForbiddenLetter() {}
    virtual void DrawLetterGrid() {}
    virtual void SetDoneVisible(bool Visible) { (void)Visible; }
    // Another player's grid to look at: his name, the Forbidden Letter (0 = none) and grid.
    virtual void ShowLookedAtGrid(const std::string& Name, char Forbidden, const TLetterGrid& Grid)
    {
        (void)Name, (void)Forbidden, (void)Grid;
    }
};

// --- the Score page ---
class IScrivScoreView {
public:
    virtual ~IScrivScoreView() = default;
    virtual void HideScoreSlots() {}
    // The six result records of a game-over message, as the client read them (empty seats
    // included, in message order).
    virtual void ShowScores(const std::vector<TResultRecord>& Records) { (void)Records; }
};

// --- status lines, chat and the player list ---
class IScrivSocialView {
public:
    virtual ~IScrivSocialView() = default;
    // Status lines and chat (engine ShowText, client ShowStatus/ShowServerMessage).
    virtual void AddChatLine(const std::string& Text, TColour Colour) { (void)Text, (void)Colour; }
    virtual void ShowPlayerChat(const std::string& Name, const std::string& Text,
                                TColour ChatColour, TColour ActionColour)
    {
        (void)Name, (void)Text, (void)ChatColour, (void)ActionColour;
    }
    // One log line from the host, "<TIME/>" not yet replaced.
    virtual void AddLogLine(const std::string& Text, TColour Colour) { (void)Text, (void)Colour; }

    // The player list (the client rebuilds it as ClearPlayerList + AddOrUpdatePlayer). The
    // view keeps names only and looks the roster entry up through the client
    // (FindPlayerByName) whenever it needs one, so a roster replaced under it can never leave
    // it holding a freed entry.
    virtual void ClearPlayerList() {}
    // Add an entry for Name unless there is one already.
    virtual void AddOrUpdatePlayer(const std::string& Name) { (void)Name; }
    virtual void RemovePlayer(const std::string& Name) { (void)Name; }
    virtual void RefreshPlayerList() {}
};

// --- the engine's needs and the window itself ---
class IScrivWindowView {
public:
    virtual ~IScrivWindowView() = default;
    // The word check used to score grids; null scores nothing.
    virtual IWordCheck* WordCheck() { return nullptr; }
    // Every game log line the engine sends to all players, as sent ("<TIME/>" unreplaced).
    // Lets a host without a local player see the log.
    virtual void AddHostLogLine(const std::string& Text) { (void)Text; }
    // True when this process hosts (has an engine); a joining copy closes its window when it
    // loses the host.
    virtual bool HasServerObject() const { return false; }
    virtual void RecordGameResult(bool Won, int32_t FiveLetterCount, int32_t Score)
    {
        (void)Won, (void)FiveLetterCount, (void)Score;
    }
    // The connection to the host ended (a joining copy): close the window, saying why. Why
    // is what the client host learnt (a refusal carries the host's cleaned reason); None when
    // the end is not known (the connection never came up).
    virtual void CloseMainWindow(const TConnectionEnd& Why) { (void)Why; }
    // A message for the user's own action (a message box in the window).
    virtual void ShowMessage(const std::string& Text) { (void)Text; }
};

// The whole view, as the game objects take it.
class IScrivView : public IScrivGameFlowView,
                   public IScrivBoardView,
                   public IScrivScoreView,
                   public IScrivSocialView,
                   public IScrivWindowView {};

// One view made of five parts, each kept alive by the caller while the view is attached.
// Every operation goes to the part it belongs to; nothing else happens here.
class TScrivViewParts final : public IScrivView {
public:
    TScrivViewParts(IScrivGameFlowView& Flow, IScrivBoardView& Board, IScrivScoreView& Score,
                    IScrivSocialView& Social, IScrivWindowView& Window)
        : flow_(Flow), board_(Board), score_(Score), social_(Social), window_(Window)
    {
    }

    void UpdateGameView() override { flow_.UpdateGameView(); }

    void ClearLetterGrid() override { board_.ClearLetterGrid(); }
    void ShowForbiddenLetter() override { board_.ShowForbiddenLetter(); }
    void DrawLetterGrid() override { board_.DrawLetterGrid(); }
    void SetDoneVisible(bool Visible) override { board_.SetDoneVisible(Visible); }
    void ShowLookedAtGrid(const std::string& Name, char Forbidden, const TLetterGrid& Grid) override
    {
        board_.ShowLookedAtGrid(Name, Forbidden, Grid);
    }

    void HideScoreSlots() override { score_.HideScoreSlots(); }
    void ShowScores(const std::vector<TResultRecord>& Records) override
    {
        score_.ShowScores(Records);
    }

    void AddChatLine(const std::string& Text, TColour Colour) override
    {
        social_.AddChatLine(Text, Colour);
    }
    void ShowPlayerChat(const std::string& Name, const std::string& Text, TColour ChatColour,
                        TColour ActionColour) override
    {
        social_.ShowPlayerChat(Name, Text, ChatColour, ActionColour);
    }
    void AddLogLine(const std::string& Text, TColour Colour) override
    {
        social_.AddLogLine(Text, Colour);
    }
    void ClearPlayerList() override { social_.ClearPlayerList(); }
    void AddOrUpdatePlayer(const std::string& Name) override { social_.AddOrUpdatePlayer(Name); }
    void RemovePlayer(const std::string& Name) override { social_.RemovePlayer(Name); }
    void RefreshPlayerList() override { social_.RefreshPlayerList(); }

    IWordCheck* WordCheck() override { return window_.WordCheck(); }
    void AddHostLogLine(const std::string& Text) override { window_.AddHostLogLine(Text); }
    bool HasServerObject() const override { return window_.HasServerObject(); }
    void RecordGameResult(bool Won, int32_t FiveLetterCount, int32_t Score) override
    {
        window_.RecordGameResult(Won, FiveLetterCount, Score);
    }
    void CloseMainWindow(const TConnectionEnd& Why) override { window_.CloseMainWindow(Why); }
    void ShowMessage(const std::string& Text) override { window_.ShowMessage(Text); }

private:
    IScrivGameFlowView& flow_;
    IScrivBoardView& board_;
    IScrivScoreView& score_;
    IScrivSocialView& social_;
    IScrivWindowView& window_;
};
