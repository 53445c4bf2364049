// SPDX-License-Identifier: GPL-3.0-or-later
#include "room/LobbyLink.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Runs the event loop for about Ms milliseconds.
void RunEvents(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// The lobby of a test listens on any free port, so the test runs whatever holds the real one.
bool ListenAsLobby(QTcpServer& server)
{
    return server.listen(QHostAddress::LocalHost, 0);
}

bool WaitUntilClosed(QTcpSocket& peer, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (peer.state() == QAbstractSocket::ConnectedState && clock.elapsed() < ms)
        peer.waitForReadyRead(50);
    return peer.state() != QAbstractSocket::ConnectedState;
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
    EXPECT_TRUE(WaitUntilClosed(*first, 5000));

    CloseLobbyLink();
    EXPECT_FALSE(IsLobbyLinked());
    EXPECT_TRUE(WaitUntilClosed(*second, 5000));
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
    RunEvents(300); // the refused connection is reported in here and must be ignored
    EXPECT_TRUE(IsLobbyLinked());
    CloseLobbyLink();
    EXPECT_FALSE(IsLobbyLinked());
}

} // namespace
