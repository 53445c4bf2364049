// SPDX-License-Identifier: GPL-3.0-or-later
// Starts real copies of the program on the offscreen platform and watches how the
// single-instance guard and the lobby link behave between processes, and what a joining copy
// tells a lobby on standard error when its game ends.
#include "app/SingleInstance.h"
#include "room/Halvo7Util.h"
#include "room/LobbyLink.h"

#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>

#include <unistd.h>

#include "support/TestWait.h"

namespace {

// Bounds a failing wait only; nothing is timed.
constexpr int StartWaitMs = 10000;

// True when the process with this id catches SIGTERM. A copy installs its handler once the guard
// has let it through, right before it shows its window, so from then on it can no longer hand
// over: the state a test waits for instead of watching a copy for a while.
bool CatchesTermination(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("SigCgt:")) {
            bool ok = false;
            const qulonglong caught = line.mid(7).trimmed().toULongLong(&ok, 16);
            return ok && (caught >> (SIGTERM - 1) & 1) != 0;
        }
    }
    return false;
}

class StartupProcessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test gets its own marker so parallel runs do not meet.
        static int counter = 0;
        suffix_ = QStringLiteral("T%1x%2").arg(::getpid()).arg(++counter);
        qputenv("SCRIVEL_MARKER_SUFFIX", suffix_.toLatin1());
        markerName_ = SingleInstanceServerName();
    }
    void TearDown() override
    {
        for (auto& process : processes_) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(StartWaitMs);
            }
        }
        qunsetenv("SCRIVEL_MARKER_SUFFIX");
        QFile::remove(markerName_);
    }

    // The copy's standard error is forwarded, or kept for the test to read (ReadErrors).
    QProcess& Start(const QStringList& arguments = {}, bool ReadErrors = false)
    {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("SCRIVEL_MARKER_SUFFIX"), suffix_);
        process->setProcessEnvironment(env);
        process->setProcessChannelMode(ReadErrors ? QProcess::SeparateChannels
                                                  : QProcess::ForwardedErrorChannel);
        process->start(QStringLiteral(SCRIVEL_EXE), arguments);
        EXPECT_TRUE(process->waitForStarted(StartWaitMs));
        processes_.push_back(std::move(process));
        return *processes_.back();
    }

    // True once some copy answers on the marker.
    bool WaitForMarkerHolder() const
    {
        return WaitUntil(
            [this] {
                QLocalSocket probe;
                probe.connectToServer(markerName_);
                if (!probe.waitForConnected(200))
                    return false;
                probe.disconnectFromServer();
                return true;
            },
            StartWaitMs);
    }

    // The copy ended by itself, cleanly: what a copy does that hands over to the running one.
    static bool HandsOver(QProcess& process)
    {
        return process.waitForFinished(StartWaitMs) &&
               process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }

    // The copy got past the guard and runs its window.
    static bool RunsItsWindow(QProcess& process)
    {
        WaitUntil(
            [&] {
                return process.state() != QProcess::Running ||
                       CatchesTermination(process.processId());
            },
            StartWaitMs);
        return process.state() == QProcess::Running && CatchesTermination(process.processId());
    }

    // Asks a copy to end the way a closed window would and checks it ended cleanly.
    static bool EndsCleanly(QProcess& process)
    {
        process.terminate();
        return process.waitForFinished(StartWaitMs) &&
               process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }

    bool MarkerFileExists() const { return QFileInfo::exists(markerName_); }

    QString suffix_;
    QString markerName_;
    std::vector<std::unique_ptr<QProcess>> processes_;
};

TEST_F(StartupProcessTest, SecondCopyHandsOverToRunningCopyAndEnds)
{
    QProcess& first = Start();
    ASSERT_TRUE(WaitForMarkerHolder());

    QProcess& second = Start();
    EXPECT_TRUE(HandsOver(second));
    EXPECT_EQ(first.state(), QProcess::Running);

    // The guard keeps catching later copies too.
    EXPECT_TRUE(HandsOver(Start({QStringLiteral("Anna")})));
    EXPECT_EQ(first.state(), QProcess::Running);

    // The clean exit of the holder gives the marker up.
    EXPECT_TRUE(EndsCleanly(first));
    EXPECT_FALSE(MarkerFileExists());
}

TEST_F(StartupProcessTest, ExactTestMarkerAsFourthArgumentSkipsTheGuard)
{
    const QStringList testCopy = {QStringLiteral("Anna"), QStringLiteral("10.0.0.5"),
                                  QStringLiteral("TRUE"), QStringLiteral("TEST")};
    QProcess& first = Start(testCopy);
    QProcess& second = Start(testCopy);
    EXPECT_TRUE(RunsItsWindow(first));
    EXPECT_TRUE(RunsItsWindow(second));
    EXPECT_FALSE(MarkerFileExists());
    EXPECT_TRUE(EndsCleanly(first));
    EXPECT_TRUE(EndsCleanly(second));

    // "test" in another letter case, or a fifth argument, does not skip the guard.
    const QStringList lowerCase = {QStringLiteral("Anna"), QStringLiteral("10.0.0.5"),
                                   QStringLiteral("true"), QStringLiteral("test")};
    QProcess& guarded = Start(lowerCase);
    ASSERT_TRUE(WaitForMarkerHolder());
    EXPECT_TRUE(HandsOver(Start(lowerCase)));
    EXPECT_TRUE(HandsOver(Start(testCopy + QStringList{QStringLiteral("extra")})));
    EXPECT_EQ(guarded.state(), QProcess::Running);
}

TEST_F(StartupProcessTest, MarkerLeftByKilledCopyDoesNotStopNextCopy)
{
    QProcess& crashed = Start();
    ASSERT_TRUE(WaitForMarkerHolder());
    crashed.kill();
    ASSERT_TRUE(crashed.waitForFinished(StartWaitMs));
    EXPECT_TRUE(MarkerFileExists()) << "a killed copy leaves its marker behind";

    QProcess& next = Start();
    EXPECT_TRUE(RunsItsWindow(next));
    // The new copy took the marker over, so the one after it is caught.
    ASSERT_TRUE(WaitForMarkerHolder());
    EXPECT_TRUE(HandsOver(Start()));
    EXPECT_TRUE(EndsCleanly(next));
    EXPECT_FALSE(MarkerFileExists());
}

TEST_F(StartupProcessTest, LobbySeesConnectionForTheWholeRunOfALobbyStartedCopy)
{
    QTcpServer lobby;
    if (!lobby.listen(QHostAddress::LocalHost, LobbyLinkPort))
        GTEST_SKIP() << "port 9001 is taken";

    QProcess& game =
        Start({QStringLiteral("Anna"), QStringLiteral("127.0.0.1"), QStringLiteral("FALSE")});
    ASSERT_TRUE(lobby.waitForNewConnection(StartWaitMs));
    std::unique_ptr<QTcpSocket> link(lobby.nextPendingConnection());
    EXPECT_TRUE(RunsItsWindow(game));
    EXPECT_EQ(link->state(), QAbstractSocket::ConnectedState);

    EXPECT_TRUE(EndsCleanly(game));
    EXPECT_TRUE(WaitUntil([&] { return link->state() != QAbstractSocket::ConnectedState; }));
    EXPECT_TRUE(link->readAll().isEmpty());

    // A copy told it is a test copy opens no link. A copy links before its guard runs, so once
    // it runs its window a link would already be waiting; the marker connection made after that
    // must be the first the lobby sees.
    QProcess& testCopy = Start({QStringLiteral("Anna"), QStringLiteral("127.0.0.1"),
                                QStringLiteral("FALSE"), QStringLiteral("Test")});
    ASSERT_TRUE(RunsItsWindow(testCopy));
    QTcpSocket marker;
    marker.connectToHost(QHostAddress::LocalHost, LobbyLinkPort);
    ASSERT_TRUE(marker.waitForConnected(StartWaitMs));
    ASSERT_TRUE(lobby.waitForNewConnection(StartWaitMs));
    std::unique_ptr<QTcpSocket> first(lobby.nextPendingConnection());
    EXPECT_EQ(first->peerPort(), marker.localPort()) << "the test copy linked to the lobby";
}

TEST_F(StartupProcessTest, CopyThatHandsOverTellsItsLauncherWhyEvenWhenNobodyReads)
{
    QProcess& first = Start();
    ASSERT_TRUE(WaitForMarkerHolder());

    QProcess second;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("SCRIVEL_MARKER_SUFFIX"), suffix_);
    second.setProcessEnvironment(env);
    second.start(QStringLiteral(SCRIVEL_EXE), {QStringLiteral("Anna")});
    ASSERT_TRUE(HandsOver(second));
    EXPECT_TRUE(
        second.readAllStandardError().contains("Game ended: A Scrivel game is already open.\n"));

    // A launcher that is gone (the read end of the pipe closed) does not end the copy by
    // SIGPIPE: it still ends cleanly.
    QProcess orphan;
    orphan.setProcessEnvironment(env);
    orphan.start(QStringLiteral("bash"),
                 {QStringLiteral("-c"),
                  QStringLiteral("set -o pipefail; \"$0\" Anna 2>&1 >/dev/null | true"),
                  QStringLiteral(SCRIVEL_EXE)});
    ASSERT_TRUE(orphan.waitForFinished(StartWaitMs));
    EXPECT_EQ(orphan.exitCode(), 0) << "141 is death by SIGPIPE";
    EXPECT_EQ(first.state(), QProcess::Running);
}

TEST_F(StartupProcessTest, JoiningCopyTellsTheLobbyWhyItsGameEnded)
{
    // A dedicated host on the game port, the one a copy started by a lobby joins.
    QProcess host;
    host.start(QStringLiteral(SCRIVEL_SERVER_PATH),
               {QStringLiteral("--port"), QString::number(GamePort), QStringLiteral("--cycle-ms"),
                QStringLiteral("5")});
    ASSERT_TRUE(host.waitForStarted(StartWaitMs));
    QByteArray hostOutput;
    const bool listening = WaitUntil(
        [&] {
            hostOutput += host.readAllStandardOutput();
            return hostOutput.contains("Listening on port") || host.state() != QProcess::Running;
        },
        StartWaitMs);
    if (!listening || host.state() != QProcess::Running)
        GTEST_SKIP() << "no host could listen on the game port";

    QProcess& game = Start({QStringLiteral("Anna"), QStringLiteral("127.0.0.1"),
                            QStringLiteral("FALSE"), QStringLiteral("TEST")},
                           true);
    // The host removes Anna as soon as she is in the game (until then it knows no Anna).
    QByteArray errors;
    const bool told = WaitUntil(
        [&] {
            host.write("leave Anna\n");
            errors += game.readAllStandardError();
            return errors.contains("Game ended: ") && errors.endsWith('\n');
        },
        StartWaitMs);
    EXPECT_TRUE(told) << errors.toStdString();
    EXPECT_TRUE(errors.contains("\nGame ended: The host made you leave the game.\n") ||
                errors.startsWith("Game ended: The host made you leave the game.\n"))
        << errors.toStdString();
    host.write("quit\n");
    EXPECT_TRUE(host.waitForFinished(StartWaitMs));
}

} // namespace
