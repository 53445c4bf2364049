// SPDX-License-Identifier: GPL-3.0-or-later
#include "room/LobbyLink.h"

#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>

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

} // namespace
