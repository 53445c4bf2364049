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
int ListeningPort(const QByteArray& output)
{
    static const QRegularExpression line(QStringLiteral("chat: Listening on port (\\d+)\\."));
    const QRegularExpressionMatch match = line.match(QString::fromLatin1(output));
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

// Starts a dedicated host with two bots on a free port, cycling every 5 ms.
bool StartHostWithTwoBots(QProcess& Host)
{
    Host.start(QString::fromLatin1(SCRIVEL_SERVER_PATH),
               {QStringLiteral("--bots"), QStringLiteral("2"), QStringLiteral("--cycle-ms"),
                QStringLiteral("5"), QStringLiteral("--port"), QStringLiteral("0")});
    return Host.waitForStarted();
}

// Waits until the host says on which port it listens (collecting its output in Output).
bool WaitForListeningHost(QProcess& Host, QByteArray& Output)
{
    return WaitUntil([&] {
        Output += Host.readAllStandardOutput();
        return ListeningPort(Output) > 0 && Host.state() == QProcess::Running;
    });
}

TEST(JoinWindow, playsAgainstADedicatedHostAndClosesWhenTheHostQuits)
{
    QProcess host;
    ASSERT_TRUE(StartHostWithTwoBots(host));
    QByteArray output;
    ASSERT_TRUE(WaitForListeningHost(host, output)) << output.toStdString();
    const int port = ListeningPort(output);

    TScriptedDialogs::TLog boxes;
    auto form = std::make_unique<TScrivMainForm>(TestWindowOptions(false, port, "Joiner"),
                                                 std::make_unique<TScriptedDialogs>(boxes));
    form->show();
    ASSERT_NE(form->Client(), nullptr);
    ASSERT_TRUE(WaitUntil([&] {
        return form->Client() && form->Client()->Me && form->Client()->PlayingCount() == 3;
    })) << output.toStdString();
    EXPECT_EQ(form->Lifecycle(), TWindowLifecycle::Joined);
    EXPECT_FALSE(form->HasServerObject());
    EXPECT_FALSE(Find<TIntroPage>(*form, "Intro")->StartButton()->isVisibleTo(form.get()));

    host.write("start\n");
    std::map<int, QString> wrongPrompts;
    PlayUntilGameOver(*form, &wrongPrompts);
    EXPECT_TRUE(wrongPrompts.empty());
    EXPECT_EQ(form->CurrentPageName(), QStringLiteral("Score"));
    EXPECT_FALSE(Find<TScorePage>(*form, "Score")->StartButton()->isVisibleTo(form.get()));

    host.write("quit\n");
    EXPECT_TRUE(WaitUntil([&] { return !form->isVisible(); })) << "the window closes by itself";
    EXPECT_EQ(form->Lifecycle(), TWindowLifecycle::Closed);
    EXPECT_EQ(boxes.Messages, QStringList{QStringLiteral("The host ended the game.")})
        << "a player who was in the game is not told he could not join";
    EXPECT_TRUE(host.waitForFinished(10000));
    form.reset();
    ReleaseRoomHosts();
}

TEST(JoinWindow, aPlayerWhoseWindowWentAwayGetsHisBoardBackAndFinishes)
{
    QProcess host;
    ASSERT_TRUE(StartHostWithTwoBots(host));
    QByteArray output;
    ASSERT_TRUE(WaitForListeningHost(host, output)) << output.toStdString();
    const int port = ListeningPort(output);

    TScriptedDialogs::TLog boxes;
    auto open = [&] {
        auto form = std::make_unique<TScrivMainForm>(TestWindowOptions(false, port, "Joiner"),
                                                     std::make_unique<TScriptedDialogs>(boxes));
        form->show();
        return form;
    };
    auto form = open();
    ASSERT_TRUE(WaitUntil([&] {
        return form->Client() && form->Client()->Me && form->Client()->PlayingCount() == 3;
    })) << output.toStdString();
    host.write("start\n");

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
    })) << output.toStdString();
    EXPECT_TRUE(WaitUntil([&] {
        output += host.readAllStandardOutput();
        return output.contains("Joiner is back.");
    })) << output.toStdString();
    EXPECT_TRUE(output.contains("Joiner lost the connection; the seat is kept for 60 s."));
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
    host.write("quit\n");
    EXPECT_TRUE(WaitUntil([&] { return !form->isVisible(); }));
    EXPECT_TRUE(host.waitForFinished(10000));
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
        QProcess host;
        ASSERT_TRUE(StartHostWithTwoBots(host));
        QByteArray output;
        ASSERT_TRUE(WaitForListeningHost(host, output)) << output.toStdString();
        const int port = ListeningPort(output);
        TScriptedDialogs::TLog boxes;
        auto open = [&](const std::string& name) {
            auto form =
                std::make_unique<TScrivMainForm>(TestWindowOptions(false, port, name.c_str()),
                                                 std::make_unique<TScriptedDialogs>(boxes));
            form->show();
            return form;
        };
        auto joined = [](TScrivMainForm& form) {
            return form.Client() && form.Client()->Me && form.Client()->PlayingCount() == 3;
        };

        std::string name = "Joiner";
        if (c.Ending == TEnding::RefusedName) {
            // A first window learns a bot's name from the roster; a second asks for it.
            auto first = open(name);
            ASSERT_TRUE(WaitUntil([&] { return joined(*first); })) << output.toStdString();
            for (const THalvo7ClientPlayer* p : first->Client()->Players)
                if (p != first->Client()->Me)
                    name = p->Name;
            first.reset();
            ReleaseRoomHosts();
        }
        auto form = open(name);
        if (c.Ending != TEnding::RefusedName) {
            ASSERT_TRUE(WaitUntil([&] { return joined(*form); })) << output.toStdString();
            if (c.Ending == TEnding::HostQuits)
                host.write("quit\n");
            else if (c.Ending == TEnding::HostRemovesPlayer)
                host.write("leave Joiner\n");
            else
                host.kill();
        }
        EXPECT_TRUE(WaitUntil([&] { return !form->isVisible(); })) << "the window closes";
        EXPECT_EQ(form->Lifecycle(), TWindowLifecycle::Closed);
        EXPECT_EQ(boxes.Messages, QStringList{QString::fromLatin1(c.Box).replace(
                                      QStringLiteral("%1"), QString::fromLatin1(name))});
        form.reset();
        ReleaseRoomHosts();
        host.kill();
        host.waitForFinished(10000);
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
