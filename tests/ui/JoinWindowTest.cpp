// SPDX-License-Identifier: GPL-3.0-or-later
// A joining window against a real dedicated host process: it plays a whole game and closes
// by itself when the host quits.
#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>

#include <memory>

#include "UiTestSupport.h"
#include "room/Halvo7Global.h"
#include "ui/board/IntroPage.h"
#include "ui/board/ScorePage.h"

namespace {

// The port from the host's line "chat: Listening on port N."; 0 until it came.
int ListeningPort(const QByteArray& output)
{
    static const QRegularExpression line(QStringLiteral("chat: Listening on port (\\d+)\\."));
    const QRegularExpressionMatch match = line.match(QString::fromLatin1(output));
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

TEST(JoinWindow, playsAgainstADedicatedHostAndClosesWhenTheHostQuits)
{
    QProcess host;
    host.start(QString::fromLatin1(SCRIVEL_SERVER_PATH),
               {QStringLiteral("--bots"), QStringLiteral("2"), QStringLiteral("--cycle-ms"),
                QStringLiteral("5"), QStringLiteral("--port"), QStringLiteral("0")});
    ASSERT_TRUE(host.waitForStarted());
    QByteArray output;
    // The host says on which port it listens.
    ASSERT_TRUE(WaitUntil([&] {
        output += host.readAllStandardOutput();
        return ListeningPort(output) > 0 && host.state() == QProcess::Running;
    })) << output.toStdString();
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
    EXPECT_TRUE(boxes.Messages.isEmpty())
        << "a player who was in the game is not told he could not join";
    EXPECT_TRUE(host.waitForFinished(10000));
    form.reset();
    ReleaseRoomHosts();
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
