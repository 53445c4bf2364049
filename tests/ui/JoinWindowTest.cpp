// SPDX-License-Identifier: GPL-3.0-or-later
// A joining window against a real dedicated host process: it plays a whole game and closes
// by itself when the host quits; a window that went away mid-game is replaced by a new one
// that gets the kept seat back with its board and finishes the game; whatever ends its
// connection (a refusal, the host quitting or removing the player, a lost connection), the
// window says why in a box before it closes.
#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>

#include <memory>

#include "UiTestSupport.h"
#include "room/Halvo7Global.h"
#include "ui/board/IntroPage.h"
#include "ui/board/LetterBoard.h"
#include "ui/board/ScorePage.h"

namespace {

// The port from the host's line "chat: Listening on port N."; 0 until it came.
int ListeningPort(const QByteArray& Output)
{
    static const QRegularExpression line(QStringLiteral("chat: Listening on port (\\d+)\\."));
    const QRegularExpressionMatch match = line.match(QString::fromLatin1(Output));
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

// A dedicated host with two bots on a free port, cycling every 5 ms, and what it printed.
struct THostWithTwoBots {
    QProcess Process;
    QByteArray Output;
    int Port = 0;

    // Starts the host and waits until it says on which port it listens.
    bool Start()
    {
        Process.start(QString::fromLatin1(SCRIVEL_SERVER_PATH),
                      {QStringLiteral("--bots"), QStringLiteral("2"), QStringLiteral("--cycle-ms"),
                       QStringLiteral("5"), QStringLiteral("--port"), QStringLiteral("0")});
        if (!Process.waitForStarted() || !WaitUntil([&] {
                Output += Process.readAllStandardOutput();
                return ListeningPort(Output) > 0 && Process.state() == QProcess::Running;
            }))
            return false;
        Port = ListeningPort(Output);
        return true;
    }
};

// A shown joining window for the host on Port, its boxes logged in Boxes.
std::unique_ptr<TScrivMainForm> OpenJoiner(int Port, const char* Name,
                                           TScriptedDialogs::TLog& Boxes)
{
    auto form = std::make_unique<TScrivMainForm>(TestWindowOptions(false, Port, Name),
                                                 std::make_unique<TScriptedDialogs>(Boxes));
    form->show();
    return form;
}

// True once the window's player is in the room with the host's two bots.
bool JoinedWithTheBots(TScrivMainForm& Form)
{
    return Form.Client() && Form.Client()->Me && Form.Client()->PlayingCount() == 3;
}

TEST(JoinWindow, playsAgainstADedicatedHostAndClosesWhenTheHostQuits)
{
    THostWithTwoBots host;
    ASSERT_TRUE(host.Start()) << host.Output.toStdString();

    TScriptedDialogs::TLog boxes;
    auto form = OpenJoiner(host.Port, "Joiner", boxes);
    ASSERT_NE(form->Client(), nullptr);
    ASSERT_TRUE(WaitUntil([&] { return JoinedWithTheBots(*form); })) << host.Output.toStdString();
    EXPECT_EQ(form->Lifecycle(), TWindowLifecycle::Joined);
    EXPECT_FALSE(form->HasServerObject());
    EXPECT_FALSE(Find<TIntroPage>(*form, "Intro")->StartButton()->isVisibleTo(form.get()));

    host.Process.write("start\n");
    std::map<int, QString> wrongPrompts;
    PlayUntilGameOver(*form, &wrongPrompts);
    EXPECT_TRUE(wrongPrompts.empty());
    EXPECT_EQ(form->CurrentPageName(), QStringLiteral("Score"));
    EXPECT_FALSE(Find<TScorePage>(*form, "Score")->StartButton()->isVisibleTo(form.get()));

    host.Process.write("quit\n");
    EXPECT_TRUE(WaitUntil([&] { return !form->isVisible(); })) << "the window closes by itself";
    EXPECT_EQ(form->Lifecycle(), TWindowLifecycle::Closed);
    EXPECT_EQ(boxes.Messages, QStringList{QStringLiteral("The host ended the game.")})
        << "a player who was in the game is not told he could not join";
    EXPECT_TRUE(host.Process.waitForFinished(10000));
    form.reset();
    ReleaseRoomHosts();
}

TEST(JoinWindow, aPlayerWhoseWindowWentAwayGetsHisBoardBackAndFinishes)
{
    THostWithTwoBots host;
    ASSERT_TRUE(host.Start()) << host.Output.toStdString();

    TScriptedDialogs::TLog boxes;
    auto open = [&] { return OpenJoiner(host.Port, "Joiner", boxes); };
    auto form = open();
    ASSERT_TRUE(WaitUntil([&] { return JoinedWithTheBots(*form); })) << host.Output.toStdString();
    host.Process.write("start\n");

    // Play until two letters are in the grid and the next prompt waits for the player.
    TScrivClientObject* c = form->Client();
    TLetterBoard& board = *Find<TLetterBoard>(*form, "Game");
    auto letters = [](const TLetterGrid& g) {
        int n = 0;
        for (int col = 1; col <= 5; ++col)
            for (int row = 1; row <= 5; ++row)
                n += g.Cell(col, row) != 0;
        return n;
    };
    while (letters(c->Grid) < 2) {
        ASSERT_TRUE(WaitUntil([&] {
            return c->ClientDisplayState == stGameOver ||
                   (IsMoveState(c->ClientDisplayState) && !c->ChoiceSent());
        }));
        ASSERT_NE(c->ClientDisplayState, stGameOver);
        PlayPrompt(board, *c);
        ASSERT_TRUE(WaitUntil([&] { return c->ChoiceSent() == false || letters(c->Grid) >= 2; }));
    }
    const TLetterGrid grid = c->Grid;
    const char forbidden = c->ForbiddenLetter;

    // The window goes away without a word; a new one logs in under the same name.
    form.reset();
    ReleaseRoomHosts();
    form = open();
    ASSERT_TRUE(WaitUntil([&] {
        TScrivClientObject* d = form->Client();
        return d && d->Me && letters(d->Grid) >= letters(grid);
    })) << host.Output.toStdString();
    EXPECT_TRUE(WaitUntil([&] {
        host.Output += host.Process.readAllStandardOutput();
        return host.Output.contains("Joiner is back.");
    })) << host.Output.toStdString();
    EXPECT_TRUE(host.Output.contains("Joiner lost the connection; the seat is kept for 60 s."));
    c = form->Client();
    EXPECT_EQ(c->ForbiddenLetter, forbidden);
    for (int col = 1; col <= 5; ++col)
        for (int row = 1; row <= 5; ++row)
            if (grid.Cell(col, row)) {
                EXPECT_EQ(c->Grid.Cell(col, row), grid.Cell(col, row)) << col << "," << row;
                // The board on screen shows it too.
                EXPECT_TRUE(
                    Find<TLetterBoard>(*form, "Game")
                        ->Grid()
                        ->PartName((row - 1) * 5 + col - 1)
                        .endsWith(QStringLiteral("letter ") + QLatin1Char(grid.Cell(col, row))))
                    << col << "," << row;
            }
    EXPECT_FALSE(c->Me->IsWatching());
    EXPECT_EQ(form->CurrentPageName(), QStringLiteral("Game"));

    std::map<int, QString> wrongPrompts;
    PlayUntilGameOver(*form, &wrongPrompts);
    EXPECT_EQ(form->CurrentPageName(), QStringLiteral("Score"));
    host.Process.write("quit\n");
    EXPECT_TRUE(WaitUntil([&] { return !form->isVisible(); }));
    EXPECT_TRUE(host.Process.waitForFinished(10000));
    form.reset();
    ReleaseRoomHosts();
}

// How each case ends the joining window's connection.
enum class TEnding { RefusedName, HostQuits, HostRemovesPlayer, HostDies };

TEST(JoinWindow, saysWhyItClosesWhenItsConnectionEnds)
{
    struct TCase {
        const char* Name;
        TEnding Ending;
        const char* Box; // "%1": the name refused
    };
    const TCase cases[] = {
        {"a name already in the game", TEnding::RefusedName,
         "Could not join the game at 127.0.0.1: %1' attempted to login in more than once."},
        {"the host quits", TEnding::HostQuits, "The host ended the game."},
        {"the host removes the player", TEnding::HostRemovesPlayer,
         "The host made you leave the game."},
        {"the host process dies", TEnding::HostDies, "The connection to the host was lost."},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        THostWithTwoBots host;
        ASSERT_TRUE(host.Start()) << host.Output.toStdString();
        TScriptedDialogs::TLog boxes;
        auto open = [&](const std::string& name) {
            return OpenJoiner(host.Port, name.c_str(), boxes);
        };

        std::string name = "Joiner";
        if (c.Ending == TEnding::RefusedName) {
            // A first window learns a bot's name from the roster; a second asks for it.
            auto first = open(name);
            ASSERT_TRUE(WaitUntil([&] { return JoinedWithTheBots(*first); }))
                << host.Output.toStdString();
            for (const THalvo7ClientPlayer* p : first->Client()->Players)
                if (p != first->Client()->Me)
                    name = p->Name;
            first.reset();
            ReleaseRoomHosts();
        }
        auto form = open(name);
        if (c.Ending != TEnding::RefusedName) {
            ASSERT_TRUE(WaitUntil([&] { return JoinedWithTheBots(*form); }))
                << host.Output.toStdString();
            if (c.Ending == TEnding::HostQuits)
                host.Process.write("quit\n");
            else if (c.Ending == TEnding::HostRemovesPlayer)
                host.Process.write("leave Joiner\n");
            else
                host.Process.kill();
        }
        EXPECT_TRUE(WaitUntil([&] { return !form->isVisible(); })) << "the window closes";
        EXPECT_EQ(form->Lifecycle(), TWindowLifecycle::Closed);
        EXPECT_EQ(boxes.Messages, QStringList{QString::fromLatin1(c.Box).replace(
                                      QStringLiteral("%1"), QString::fromLatin1(name))});
        form.reset();
        ReleaseRoomHosts();
        host.Process.kill();
        host.Process.waitForFinished(10000);
    }
}

TEST(JoinWindow, saysSoAndClosesWhenNoHostAnswers)
{
    TScriptedDialogs::TLog boxes;
    // Nothing can listen on port 0, so the connection is refused.
    auto form = std::make_unique<TScrivMainForm>(TestWindowOptions(false, 0, "Joiner"),
                                                 std::make_unique<TScriptedDialogs>(boxes));
    form->show();
    ASSERT_TRUE(WaitUntil([&] { return !form->isVisible(); }));
    EXPECT_EQ(form->Lifecycle(), TWindowLifecycle::Closed);
    EXPECT_EQ(boxes.Messages, QStringList{QStringLiteral("Could not join the game at 127.0.0.1.")});
    form.reset();
    ReleaseRoomHosts();
}

} // namespace
