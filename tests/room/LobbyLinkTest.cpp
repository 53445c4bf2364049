// SPDX-License-Identifier: GPL-3.0-or-later
#include "room/LobbyLink.h"
#include "room/LobbyProgram.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

#include "support/TestWait.h"

namespace {

// The lobby of a test listens on any free port, so the test runs whatever holds the real one.
bool ListenAsLobby(QTcpServer& server)
{
    return server.listen(QHostAddress::LocalHost, 0);
}

bool WaitUntilClosed(QTcpSocket& peer)
{
    return WaitUntil([&] { return peer.state() != QAbstractSocket::ConnectedState; });
}

TEST(LobbyLink, LobbySeesOneSilentConnectionThatClosesWithTheLink)
{
    QTcpServer lobby;
    ASSERT_TRUE(ListenAsLobby(lobby));
    const unsigned short port = lobby.serverPort();

    OpenLobbyLink(port);
    EXPECT_TRUE(IsLobbyLinked());
    ASSERT_TRUE(lobby.waitForNewConnection(5000));
    std::unique_ptr<QTcpSocket> first(lobby.nextPendingConnection());

    // Opening again replaces the link: the earlier connection closes.
    OpenLobbyLink(port);
    ASSERT_TRUE(lobby.waitForNewConnection(5000));
    std::unique_ptr<QTcpSocket> second(lobby.nextPendingConnection());
    EXPECT_TRUE(WaitUntilClosed(*first));

    CloseLobbyLink();
    EXPECT_FALSE(IsLobbyLinked());
    EXPECT_TRUE(WaitUntilClosed(*second));
    EXPECT_TRUE(second->readAll().isEmpty()) << "the link carries no data";
    CloseLobbyLink(); // a second close is harmless
}

TEST(LobbyLink, StaysLinkedWhenNothingListens)
{
    unsigned short port = 0;
    {
        // A port that nobody listens on any more. Should another program take it meanwhile, the
        // link connects instead, and the test holds all the same.
        QTcpServer probe;
        ASSERT_TRUE(ListenAsLobby(probe));
        port = probe.serverPort();
    }
    OpenLobbyLink(port);
    // The marker: a second connection to the same port, started after the link's. Once its
    // refusal has arrived, the link's has been reported too, and must have been ignored.
    QTcpSocket marker;
    marker.connectToHost(QHostAddress::LocalHost, port);
    ASSERT_TRUE(WaitUntil([&] {
        return marker.state() == QAbstractSocket::UnconnectedState ||
               marker.state() == QAbstractSocket::ConnectedState;
    }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(IsLobbyLinked());
    CloseLobbyLink();
    EXPECT_FALSE(IsLobbyLinked());
}

// The lobby counts as installed only as an executable file of its name, in the game's folder
// or in a folder of the search path.
TEST(LobbyProgram, isFoundOnlyAsAnExecutableFileInTheGamesFolderOrOnThePath)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString name = QString::fromLatin1(LobbyProgramName.data(), LobbyProgramName.size());
    const auto folder = [&](const char* sub) {
        QDir(root.path()).mkpath(QString::fromLatin1(sub));
        return root.path() + QLatin1Char('/') + QString::fromLatin1(sub);
    };
    const auto place = [&](const QString& dir, bool executable) {
        QFile file(dir + QLatin1Char('/') + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n");
        file.close();
        file.setPermissions(executable ? QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                       : QFile::ReadOwner | QFile::WriteOwner);
    };
    const QString game = folder("game");
    const QString withLobby = folder("bin");
    place(withLobby, true);
    const QString notExecutable = folder("plain");
    place(notExecutable, false);
    const QString asFolder = folder("odd");
    QDir(asFolder).mkpath(name);
    const QString empty = folder("empty");

    const auto s = [](const QString& text) { return QFile::encodeName(text).toStdString(); };
    struct TCase {
        const char* What;
        std::string Folder;
        std::string Path;
        bool Installed;
    } cases[] = {
        {"beside the game", s(withLobby), "", true},
        {"on the path, second folder", s(game), s(empty) + ":" + s(withLobby), true},
        {"on the path with a slash", "", s(withLobby) + "/", true},
        {"nowhere", s(game), s(empty) + "::" + s(game), false},
        {"a file that is not executable", s(notExecutable), s(notExecutable), false},
        {"a folder of its name", s(asFolder), s(asFolder), false},
        {"nothing to search", "", "", false},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(IsLobbyInstalled(c.Folder, c.Path), c.Installed) << c.What;
}

} // namespace
