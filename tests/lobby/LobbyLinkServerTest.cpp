// SPDX-License-Identifier: GPL-3.0-or-later
// The lobby's link server over loopback TCP: it counts links, caps them, throws away what a
// link sends, and says so when its port is taken.
#include "lobby/LobbyLinkServer.h"
#include "lobby/LobbyLauncher.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "support/TestWait.h"

namespace {

std::unique_ptr<QTcpSocket> Connect(unsigned short Port)
{
    auto socket = std::make_unique<QTcpSocket>();
    socket->connectToHost(QHostAddress::LocalHost, Port);
    return socket;
}

TEST(LobbyLinkServerTest, CountsLinksUntilTheyCloseAndCapsThem)
{
    TLobbyLinkServer server;
    ASSERT_TRUE(server.Listen(0));
    int opened = 0;
    int closed = 0;
    QObject::connect(&server, &TLobbyLinkServer::LinkOpened, [&] { ++opened; });
    QObject::connect(&server, &TLobbyLinkServer::LinkClosed, [&] { ++closed; });

    std::vector<std::unique_ptr<QTcpSocket>> links;
    for (int i = 0; i < TLobbyLinkServer::MaxLinks + 2; ++i)
        links.push_back(Connect(server.Port()));
    ASSERT_TRUE(WaitUntil([&] { return opened == TLobbyLinkServer::MaxLinks; }));
    // The two over the cap are closed by the server.
    int dropped = 0;
    ASSERT_TRUE(WaitUntil([&] {
        dropped = 0;
        for (auto& link : links)
            dropped += link->state() == QAbstractSocket::UnconnectedState;
        return dropped == 2;
    }));
    EXPECT_EQ(server.OpenLinks(), TLobbyLinkServer::MaxLinks);

    for (auto& link : links)
        link->abort();
    ASSERT_TRUE(WaitUntil([&] { return server.OpenLinks() == 0; }));
    EXPECT_EQ(closed, TLobbyLinkServer::MaxLinks);
}

TEST(LobbyLinkServerTest, DataSentOnALinkIsThrownAwayAndTheLinkStays)
{
    TLobbyLinkServer server;
    ASSERT_TRUE(server.Listen(0));
    auto link = Connect(server.Port());
    ASSERT_TRUE(WaitUntil([&] { return server.OpenLinks() == 1; }));
    const QByteArray junk(64 * 1024, 'j');
    qint64 written = 0;
    // 16 MiB: more than the kernel buffers between the two ends hold, so it only gets through
    // when the server reads it.
    for (int i = 0; i < 256; ++i)
        written += link->write(junk);
    ASSERT_TRUE(WaitUntil([&] {
        link->flush();
        return link->bytesToWrite() == 0;
    }));
    EXPECT_EQ(written, 256 * junk.size());
    EXPECT_EQ(server.OpenLinks(), 1);
    EXPECT_EQ(link->state(), QAbstractSocket::ConnectedState);
    link->disconnectFromHost();
    EXPECT_TRUE(WaitUntil([&] { return server.OpenLinks() == 0; }));
}

TEST(LobbyLinkServerTest, TakenPortIsReportedOnTheStatusLine)
{
    QTcpServer other;
    ASSERT_TRUE(other.listen(QHostAddress::LocalHost, 0));
    TLobbyLauncherOptions options;
    options.LinkPort = other.serverPort();
    TLobbyLauncher launcher(options);
    EXPECT_FALSE(launcher.StartLinkServer());
    EXPECT_FALSE(launcher.Links().IsListening());
    EXPECT_EQ(launcher.StatusText(),
              QStringLiteral("Port %1 is in use: games started here run without a lobby link.")
                  .arg(other.serverPort()));
}

} // namespace
