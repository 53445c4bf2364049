// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Shared pieces of the window tests: scripted dialog boxes, the window's test options, and a
// player who makes the local player's moves through the board's own handlers. Waiting is the
// suite's one helper, WaitUntil in support/TestWait.h.
#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QStringList>

#include <functional>
#include <map>
#include <string>

#include "game/ScrivClient.h"
#include "game/ScrivHostSession.h"
#include "support/TestWait.h"
#include "ui/ScrivMainForm.h"
#include "ui/board/BoardImage.h"
#include "ui/board/GameSounds.h"
#include "ui/board/IntroPage.h"
#include "ui/board/LetterBoard.h"
#include "ui/board/LetterButton.h"
#include "ui/board/PromptPanel.h"
#include "ui/board/ScorePage.h"
#include "ui/dialogs/WindowDialogs.h"
#include "ui/logic/ScrivSettings.h"
#include "ui/logic/ScrivStatistics.h"
#include "ui/logic/WaitingLine.h"
#include "ui/skin/ImageButton.h"
#include "ui/social/ColouredLineView.h"
#include "ui/social/PhrasePanel.h"
#include "ui/social/PlayerListBox.h"
#include "util/DataPaths.h"

// A part of the window by its object name; a failure when there is none.
template <class T> T* Find(const QObject& window, const char* name)
{
    T* part = window.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(part, nullptr) << name;
    return part;
}

// What the window holds that is no widget.
struct TScrivMainFormTestAccess {
    static TScrivStatistics& Statistics(TScrivMainForm& form) { return *form.statistics_; }
    static TScrivSettings& Settings(TScrivMainForm& form) { return *form.settings_; }
};

// Answers every box at once and records what was shown.
class TScriptedDialogs : public TWindowDialogs {
public:
    struct TLog {
        QStringList Messages;
        QStringList Questions;
        TDialogAnswer Answer = TDialogAnswer::Yes;
        QString Input;
        bool InputOk = true;
    };
    explicit TScriptedDialogs(TLog& log) : log_(log) {}
    void Message(QWidget*, const QString& text) override { log_.Messages << text; }
    TDialogAnswer AskYesNo(QWidget*, const QString& text) override
    {
        log_.Questions << text;
        return log_.Answer;
    }
    TDialogAnswer Confirm(QWidget*, const QString& text) override
    {
        log_.Questions << text;
        return log_.Answer;
    }
    bool InputText(QWidget*, const QString&, const QString&, QString& text) override
    {
        text = log_.Input;
        return log_.InputOk;
    }

private:
    TLog& log_;
};

inline TScrivWindowOptions TestWindowOptions(bool hosting, int port, const char* name)
{
    SetProgramDataDirectoryOverride(SCRIVEL_APP_DIR);
    TScrivWindowOptions options;
    options.Hosting = hosting;
    options.Port = port;
    options.CycleMs = 10;
    options.PlayerName = name;
    options.Address = "127.0.0.1";
    options.DataDirectory = SCRIVEL_APP_DIR;
    return options;
}

inline bool IsMoveState(TClientDisplayState s)
{
    return s == stChooseForbidden || s == stChooseLetter || s == stPlaceLetter ||
           s == stPlaceFreeLetter;
}

// The prompt each state shows, for the states whose prompt the window sets.
inline QString ExpectedPrompt(const TScrivClientObject& c)
{
    switch (c.ClientDisplayState) {
    case stChooseForbidden:
        return QStringLiteral("Choose the Forbidden Letter, Place it in the Circle");
    case stOtherChoosesForbidden:
        return QString::fromLatin1(c.WaitingFor.c_str()) +
               QStringLiteral(" is choosing the Forbidden Letter...");
    case stForbiddenChosen:
        return QStringLiteral("Waiting...");
    case stLetterPlaced:
        return WaitingLine(PlayersToWaitFor(c));
    case stChooseLetter:
        return QStringLiteral("Choose a Letter, Place it in the Grid");
    case stOtherChoosesLetter:
        return QString::fromLatin1(c.WaitingFor.c_str()) +
               QStringLiteral(" is choosing a Letter...");
    case stPlaceLetter:
        return QStringLiteral("Place a '") + QLatin1Char(c.TentativeLetter) +
               QStringLiteral("' in the Grid");
    case stPlaceFreeLetter:
        return QStringLiteral("Place your Free Letter in the Grid");
    default:
        return {};
    }
}

// Which letter buttons are enabled, as a string of letters.
inline std::string EnabledLetters(const TLetterBoard& board)
{
    std::string letters;
    for (char l = 'A'; l <= 'Z'; ++l)
        if (board.LetterButton(l)->isEnabled())
            letters += l;
    return letters;
}

// Makes the move the current prompt asks for, through the board's drop handlers and Done,
// checking what the board offers on the way. Returns false when an expectation failed.
inline void PlayPrompt(TLetterBoard& board, TScrivClientObject& c)
{
    const TClientDisplayState state = c.ClientDisplayState;
    std::string all;
    for (char l = 'A'; l <= 'Z'; ++l)
        if (l != c.ForbiddenLetter)
            all += l;
    EXPECT_FALSE(board.IsDoneVisible()) << "Done shows only after a drop";
    if (state == stChooseForbidden) {
        EXPECT_EQ(EnabledLetters(board), all);
        board.DropOnCircle('Q');
    } else {
        int col = 0, row = 0;
        for (int r = 5; r >= 1 && col == 0; --r)
            for (int k = 5; k >= 1; --k)
                if (c.Grid.Cell(k, r) == 0) {
                    col = k, row = r;
                    break;
                }
        EXPECT_NE(col, 0);
        const QPoint point = TLetterBoard::CellPoint(col, row);
        char letter = c.ForbiddenLetter == 'E' ? 'A' : 'E';
        if (state == stPlaceLetter) {
            letter = c.TentativeLetter;
            EXPECT_EQ(EnabledLetters(board), std::string(1, letter));
            EXPECT_TRUE(board.PlaceTile()->isVisibleTo(&board));
        } else {
            EXPECT_EQ(EnabledLetters(board), all);
        }
        EXPECT_TRUE(board.CanDropOnGrid(letter, point));
        board.DropOnGrid(letter, point);
    }
    EXPECT_TRUE(board.IsDoneVisible());
    board.PressDone();
    EXPECT_FALSE(board.IsDoneVisible());
}

// Plays the local player's prompts until the game is over, recording the prompt texts seen
// against the state they belong to.
inline void PlayUntilGameOver(TScrivMainForm& form, std::map<int, QString>* wrongPrompts)
{
    TScrivClientObject* c = form.Client();
    ASSERT_NE(c, nullptr);
    TLetterBoard& board = *Find<TLetterBoard>(form, "Game");
    auto check = [&] {
        const QString expected = ExpectedPrompt(*c);
        if (!expected.isEmpty() && board.Prompt()->text() != expected)
            (*wrongPrompts)[static_cast<int>(c->ClientDisplayState)] = board.Prompt()->text();
    };
    for (int moves = 0; moves < 40; ++moves) {
        ASSERT_TRUE(WaitUntil([&] {
            check();
            return c->ClientDisplayState == stGameOver ||
                   (IsMoveState(c->ClientDisplayState) && !c->ChoiceSent());
        })) << "state "
            << static_cast<int>(c->ClientDisplayState);
        if (c->ClientDisplayState == stGameOver)
            return;
        EXPECT_EQ(form.CurrentPageName(), QStringLiteral("Game"));
        PlayPrompt(board, *c);
    }
    FAIL() << "the game did not end";
}
