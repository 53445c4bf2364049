// A joining window against a real dedicated host process: it plays a whole game and closes
// by itself when the host quits.
#include <gtest/gtest.h>

#include <QProcess>
#include <QTcpServer>

#include <memory>

#include "UiTestSupport.h"
#include "room/Halvo7Global.h"
#include "ui/IntroPage.h"
#include "ui/ScorePage.h"

namespace {

int FreePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

TEST(JoinWindow, playsAgainstADedicatedHostAndClosesWhenTheHostQuits)
{
    const int port = FreePort();
    QProcess host;
    host.start(QString::fromLatin1(SCRIVEL_SERVER_PATH),
               {QStringLiteral("--bots"), QStringLiteral("2"), QStringLiteral("--cycle-ms"),
                QStringLiteral("5"), QStringLiteral("--port"), QString::number(port)});
    ASSERT_TRUE(host.waitForStarted());
    QByteArray output;
    // The host says it listens (its first chat line) once the bots have joined.
    ASSERT_TRUE(WaitUntil([&] {
        output += host.readAllStandardOutput();
        return output.count("chat: ") >= 1 && host.state() == QProcess::Running;
    }));

    TScriptedDialogs::TLog boxes;
    auto form = std::make_unique<TScrivMainForm>(TestWindowOptions(false, port, "Joiner"),
                                                 std::make_unique<TScriptedDialogs>(boxes));
    form->show();
    ASSERT_NE(form->Client(), nullptr);
    ASSERT_TRUE(WaitUntil([&] {
        return form->Client() && form->Client()->Me && form->Client()->PlayingCount() == 3;
    })) << output.toStdString();
    EXPECT_FALSE(form->HasServerObject());
    EXPECT_FALSE(form->IntroPage()->StartButton()->isVisibleTo(form.get()));

    host.write("start\n");
    std::map<int, QString> wrongPrompts;
    PlayUntilGameOver(*form, &wrongPrompts);
    EXPECT_TRUE(wrongPrompts.empty());
    EXPECT_EQ(form->CurrentPageName(), QStringLiteral("Score"));
    EXPECT_FALSE(form->ScorePage()->StartButton()->isVisibleTo(form.get()));

    host.write("quit\n");
    EXPECT_TRUE(WaitUntil([&] { return !form->isVisible(); })) << "the window closes by itself";
    EXPECT_TRUE(host.waitForFinished(10000));
    form.reset();
    ReleaseRoomHosts();
}

TEST(JoinWindow, saysSoAndClosesWhenNoHostAnswers)
{
    TScriptedDialogs::TLog boxes;
    auto form = std::make_unique<TScrivMainForm>(TestWindowOptions(false, FreePort(), "Joiner"),
                                                 std::make_unique<TScriptedDialogs>(boxes));
    form->show();
    ASSERT_TRUE(WaitUntil([&] { return !form->isVisible(); }));
    EXPECT_EQ(boxes.Messages, QStringList{QStringLiteral("Could not join the game at 127.0.0.1.")});
    form.reset();
    ReleaseRoomHosts();
}

} // namespace
