// SPDX-License-Identifier: GPL-3.0-or-later
// The lobby starting copies of the game as child processes: real copies of the program for the
// lobby link and the single-instance guard, small shell scripts standing in for a copy where
// what it prints or how it ends must be controlled.
#include "lobby/FoundGamesModel.h"
#include "lobby/GameListView.h"
#include "lobby/GameProcess.h"
#include "lobby/JoinAddressBox.h"
#include "lobby/LobbyLinkServer.h"
#include "lobby/LobbyWindow.h"
#include "lobby/PlayerNameField.h"

#include <QFile>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <unistd.h>

#include "support/TestWait.h"

namespace {

const QString kPlaying = QStringLiteral("Playing\u2026");

// Established TCP connections on this machine to the game port: how many players' copies are
// connected to a host here (the hosting copy's own player is one of them).
int ConnectionsToGamePort()
{
    int count = 0;
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        QFile file(QString::fromLatin1(table));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& line : file.readAll().split('\n')) {
            const QList<QByteArray> fields = line.simplified().split(' ');
            // sl local_address rem_address st ...; st 01 is ESTABLISHED
            if (fields.size() > 3 && fields[2].endsWith(":1E5C") && fields[3] == "01")
                ++count;
        }
    }
    return count;
}

class LobbyProcessTest : public ::testing::Test {
protected:
    // A window whose copies each get their own marker and configuration folder (or all the
    // same marker, with SharedMarker), and which links on a free port.
    TLobbyWindow& MakeWindow(const QString& Program, unsigned short LinkPort = 0,
                             bool SharedMarker = false)
    {
        TLobbyWindowOptions options;
        options.SettingsFile = folder_.filePath(QStringLiteral("lobby.ini"));
        options.Launcher.LinkPort = LinkPort;
        options.Launcher.GameProgram = Program;
        options.Launcher.ChildEnvironment = [this, SharedMarker] {
            const int n = ++copies_;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
            env.insert(QStringLiteral("SCRIVEL_MARKER_SUFFIX"),
                       QStringLiteral("L%1x%2").arg(::getpid()).arg(SharedMarker ? 0 : n));
            const QString config = folder_.filePath(QStringLiteral("config%1").arg(n));
            env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
            return env;
        };
        windows_.push_back(std::make_unique<TLobbyWindow>(options));
        windows_.back()->NameField().SetName(QStringLiteral("Robin"));
        return *windows_.back();
    }

    QString Script(const QString& Name, const QByteArray& Body)
    {
        const QString path = folder_.filePath(Name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n" + Body + "\n");
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

    static bool AllEnded(TLobbyWindow& Window)
    {
        for (TGameProcess* game : Window.Launcher().Games())
            if (game->IsRunning())
                return false;
        return true;
    }

    void TearDown() override
    {
        // Copies still running after a failure are ended here, so none outlives the test.
        for (auto& window : windows_)
            for (TGameProcess* game : window->Launcher().Games())
                if (game->IsRunning())
                    game->Terminate();
        for (auto& window : windows_)
            EXPECT_TRUE(WaitUntil([&] { return AllEnded(*window); }));
    }

    QTemporaryDir folder_;
    int copies_ = 0;
    std::vector<std::unique_ptr<TLobbyWindow>> windows_;
};

TEST_F(LobbyProcessTest, HostedAndJoinedCopiesKeepTheirLinksOpenUntilTheyEnd)
{
    TLobbyWindow& lobby = MakeWindow(QStringLiteral(SCRIVEL_EXE));
    ASSERT_TRUE(lobby.Launcher().Links().IsListening());

    lobby.HostButton().click();
    ASSERT_TRUE(WaitUntil([&] { return lobby.Launcher().Links().OpenLinks() == 1; }));
    EXPECT_EQ(lobby.StatusText(), kPlaying);
    // The hosting copy takes the game port.
    ASSERT_TRUE(WaitUntil([] {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, 7772);
        return probe.waitForConnected(200);
    }));

    ASSERT_TRUE(WaitUntil([] { return ConnectionsToGamePort() == 1; }))
        << ConnectionsToGamePort() << " connections to the game port";

    lobby.NameField().SetName(QStringLiteral("Ann"));
    lobby.AddressBox().SetText(QStringLiteral("127.0.0.1"));
    lobby.AddressBox().Submit();
    ASSERT_TRUE(WaitUntil([&] { return lobby.Launcher().Links().OpenLinks() == 2; }));
    ASSERT_EQ(lobby.Launcher().Games().size(), 2u);
    // The joining copy really joined: the host's own player and Ann are connected to it.
    EXPECT_TRUE(WaitUntil([] { return ConnectionsToGamePort() == 2; }))
        << ConnectionsToGamePort() << " connections to the game port";
    EXPECT_EQ(lobby.AddressBox().Recent().value(0), QStringLiteral("127.0.0.1"));

    // The joining copy ends first, then the host: each link closes with its copy.
    lobby.Launcher().Games()[1]->Terminate();
    ASSERT_TRUE(WaitUntil([&] { return lobby.Launcher().Links().OpenLinks() == 1; }));
    EXPECT_TRUE(lobby.Launcher().Games()[0]->IsRunning());
    lobby.Launcher().Games()[0]->Terminate();
    ASSERT_TRUE(WaitUntil([&] { return lobby.Launcher().Links().OpenLinks() == 0; }));
    ASSERT_TRUE(WaitUntil([&] { return AllEnded(lobby); }));
    EXPECT_EQ(lobby.StatusText(), QStringLiteral("Ended."));
}

TEST_F(LobbyProcessTest, CopyThatFindsAGameOpenSaysSoOnTheStatusLine)
{
    TLobbyWindow& lobby = MakeWindow(QStringLiteral(SCRIVEL_EXE), 0, true);
    lobby.HostGame();
    ASSERT_TRUE(WaitUntil([&] { return lobby.StatusText() == kPlaying; }));
    lobby.HostGame();
    ASSERT_TRUE(WaitUntil([&] { return !lobby.Launcher().Games()[1]->IsRunning(); }));
    ASSERT_TRUE(
        WaitUntil([&] { return lobby.StatusText().startsWith(QStringLiteral("Ended")); }, 5000));
    EXPECT_EQ(lobby.StatusText(), QStringLiteral("Ended: A Scrivel game is already open."));
    EXPECT_TRUE(lobby.Launcher().Games()[0]->IsRunning());
    EXPECT_EQ(lobby.Launcher().Links().OpenLinks(), 1);
}

TEST_F(LobbyProcessTest, HowACopyEndsReachesTheStatusLine)
{
    struct TCase {
        const char* Name;
        QByteArray Body;
        QString Status;
    };
    const TCase cases[] = {
        {"refused join",
         "echo 'connecting' >&2\necho \"Game ended: Someone already plays as $1 ($2 $3).\" >&2",
         QStringLiteral("Ended: Someone already plays as Robin (127.0.0.1 TRUE).")},
        {"flood before the line",
         "head -c 3000000 /dev/zero | tr '\\0' x >&2\necho >&2\necho 'Game ended: Host quit.' >&2",
         QStringLiteral("Ended: Host quit.")},
        {"quiet", "exit 0", QStringLiteral("Ended.")},
        {"error exit", "exit 3", QStringLiteral("Ended: the game stopped with exit status 3.")},
        {"crash", "kill -SEGV $$", QStringLiteral("Ended: the game stopped unexpectedly.")},
    };
    int n = 0;
    for (const TCase& c : cases) {
        TLobbyWindow* window = &MakeWindow(Script(QStringLiteral("copy%1").arg(++n), c.Body));
        window->HostGame();
        ASSERT_TRUE(WaitUntil([&] {
            return !window->Launcher().Games().empty() && AllEnded(*window) &&
                   window->StatusText().startsWith(QStringLiteral("Ended"));
        })) << c.Name;
        EXPECT_EQ(window->StatusText(), c.Status) << c.Name;
    }

    TLobbyWindow* missing = &MakeWindow(folder_.filePath(QStringLiteral("no-such-program")));
    missing->HostGame();
    ASSERT_TRUE(WaitUntil(
        [&] { return missing->StatusText().startsWith(QStringLiteral("Could not start")); }));
    EXPECT_TRUE(missing->StatusText().contains(QStringLiteral("no-such-program")));
}

TEST_F(LobbyProcessTest, GamesStartWithoutALinkWhenThePortIsTaken)
{
    QTcpServer other;
    ASSERT_TRUE(other.listen(QHostAddress::LocalHost, 0));
    TLobbyWindow* window = &MakeWindow(
        Script(QStringLiteral("copy"), "echo \"Game ended: port $SCRIVEL_LOBBY_PORT\" >&2"),
        other.serverPort());
    EXPECT_TRUE(window->StatusText().startsWith(
        QStringLiteral("Port %1 is in use").arg(other.serverPort())));
    window->HostGame();
    ASSERT_TRUE(
        WaitUntil([&] { return window->StatusText().startsWith(QStringLiteral("Ended")); }));
    // Nothing tells the copy of a port the lobby does not listen on.
    EXPECT_EQ(window->StatusText(), QStringLiteral("Ended: port"));
}

TEST_F(LobbyProcessTest, ListedGameIsJoinedOnlyOnTheGamePort)
{
    TLobbyWindow& lobby =
        MakeWindow(Script(QStringLiteral("copy"), "echo \"Game ended: $1 $2 $3\" >&2"));
    TFoundGame game;
    game.Key = "k";
    game.RoomName = "Room";
    game.Address = "192.168.1.20";
    game.Port = 7772;
    lobby.Games().Found(game);
    game.Key = "elsewhere";
    game.Port = 7773;
    lobby.Games().Found(game);

    // A game on another port cannot be selected, and a double-click on it starts nothing.
    lobby.GameList().setCurrentIndex(lobby.Games().index(1, 0));
    EXPECT_FALSE(lobby.JoinListedButton().isEnabled());
    emit lobby.GameList().activated(lobby.Games().index(1, 0));
    EXPECT_TRUE(lobby.Launcher().Games().empty());

    lobby.GameList().setCurrentIndex(lobby.Games().index(0, 0));
    ASSERT_TRUE(lobby.JoinListedButton().isEnabled());
    lobby.JoinListedButton().click();
    ASSERT_TRUE(WaitUntil([&] { return lobby.StatusText().startsWith(QStringLiteral("Ended")); }));
    EXPECT_EQ(lobby.StatusText(), QStringLiteral("Ended: Robin 192.168.1.20 FALSE"));

    // The game is lost while selected: nothing is left to join.
    lobby.Games().Lost(QStringLiteral("k"));
    EXPECT_FALSE(lobby.JoinListedButton().isEnabled());
}

} // namespace
