// SPDX-License-Identifier: GPL-3.0-or-later
// Real loopback sockets: a client logs in to a server and they exchange commands; a slow
// reader gets a large burst intact.
#include <QCoreApplication>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <memory>

#include <string>
#include <vector>

#include "FakeWyreNetwork.h" // PacketBytes
#include "support/TestWait.h"
#include "transport/WyreConnection.h"
#include "transport/WyreLoginServer.h"

namespace {

constexpr uint8_t cmdEcho = 0x60;

struct LoopbackFixture : ::testing::Test {
    TWyreLoginServer server;
    TWyreLoginConnection client;
    std::vector<std::string> clientEvents;
    std::vector<std::string> serverEvents;

    void SetUp() override
    {
        server.SetServerPort(0); // any free port
        server.SetID(77);
        server.SetServerUpdateInterval(10);
        server.OnLogin = [this](TCustomWyreBaseServer*, TWyreServerConnection* c) {
            serverEvents.push_back("login " + static_cast<TWyreLoginServerConnection*>(c)->Handle);
        };
        server.OnDisconnect = [this](TCustomWyreBaseServer*, TWyreServerConnection*) {
            serverEvents.push_back("disconnect");
        };
        server.Start();
        ASSERT_TRUE(server.ServerActive());
        ASSERT_GT(server.ListeningPort(), 0);

        client.SetHostName("127.0.0.1");
        client.SetHostPort(server.ListeningPort());
        client.SetServerID(77);
        client.OnOpen = [this](TCustomWyreBaseConnection*) { clientEvents.push_back("open"); };
        client.OnConnect = [this](TCustomWyreBaseConnection*) {
            clientEvents.push_back("connect");
        };
        client.OnAnnounce = [this](TCustomWyreBaseConnection*) {
            clientEvents.push_back("announce");
        };
        client.OnLoginPrompt = [this](TCustomWyreBaseConnection*, std::string& handle, std::string&,
                                      bool&) {
            clientEvents.push_back("prompt");
            handle = "Alice";
        };
        client.OnLoginComplete = [this](TCustomWyreBaseConnection*) {
            clientEvents.push_back("complete");
        };
        client.OnDisconnect = [this](TCustomWyreBaseConnection*) {
            clientEvents.push_back("disconnect");
        };
        client.OnClose = [this](TCustomWyreBaseConnection*) { clientEvents.push_back("close"); };
    }

    // Connects Peer as a raw socket with the given read buffers, announces it and waits until
    // the server holds it as its one active connection.
    ::testing::AssertionResult ConnectAnnouncedPeer(QTcpSocket& Peer, qint64 ReadBufferSize,
                                                    int ReceiveBufferSize)
    {
        Peer.setReadBufferSize(ReadBufferSize);
        Peer.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, ReceiveBufferSize);
        Peer.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(server.ListeningPort()));
        if (!Peer.waitForConnected(5000))
            return ::testing::AssertionFailure() << "the peer did not connect";
        const auto announce = PacketBytes([](TWyrePacketFactory& f) { WriteAnnounce(f, 77, 0); });
        Peer.write(reinterpret_cast<const char*>(announce.data()),
                   static_cast<qint64>(announce.size()));
        if (!WaitUntil([&] {
                return server.ConnectionCount() == 1 && server.Connections(0)->State == scActive;
            }))
            return ::testing::AssertionFailure() << "the server did not take the peer";
        return ::testing::AssertionSuccess();
    }

    void TearDown() override
    {
        client.Close();
        server.Stop();
        server.WaitForStop(2000);
    }
};

TEST_F(LoopbackFixture, clientLogsInAndExchangesCommands)
{
    client.Open();
    ASSERT_TRUE(WaitUntil([&] { return server.LoggedInCount() == 1; }));
    ASSERT_TRUE(WaitUntil([&] { return clientEvents.size() >= 5; }));
    EXPECT_EQ(clientEvents,
              (std::vector<std::string>{"open", "connect", "announce", "prompt", "complete"}));
    EXPECT_EQ(server.LoggedInConnection(0)->Handle, "Alice");
    EXPECT_EQ(server.LoggedInConnection(0)->RemoteAddress, "127.0.0.1");

    // Client -> server -> client: the server echoes an application command back.
    server.OnHandleCommand = [](TCustomWyreBaseServer*, TWyreServerConnection* c, uint8_t command,
                                TWyrePacket* packet, bool& handled) {
        if (command != cmdEcho)
            return;
        const std::string text = packet->ReadString();
        c->Factory->WriteNumber(cmdEcho, 1);
        c->Factory->WriteString(text + " back");
        handled = true;
    };
    std::string echoed;
    client.OnHandleCommand = [&](TCustomWyreBaseConnection*, uint8_t command, TWyrePacket* packet,
                                 bool& handled) {
        if (command == cmdEcho) {
            echoed = packet->ReadString();
            handled = true;
        }
    };
    client.Factory()->WriteNumber(cmdEcho, 1);
    client.Factory()->WriteString("hello");
    client.SendPacket();
    ASSERT_TRUE(WaitUntil([&] { return !echoed.empty(); }));
    EXPECT_EQ(echoed, "hello back");

    // Stopping the server: the client hears the goodbye, then the disconnect.
    std::vector<std::string> messages;
    client.OnServerMessage = [&](TCustomWyreBaseConnection*, const std::string& text) {
        messages.push_back(text);
    };
    server.Stop();
    server.WaitForStop(5000);
    EXPECT_FALSE(server.ServerActive());
    ASSERT_TRUE(WaitUntil([&] { return !client.Active(); }));
    EXPECT_EQ(messages, (std::vector<std::string>{"Server is shutting down."}));
    EXPECT_EQ(serverEvents, (std::vector<std::string>{"login Alice", "disconnect"}));
    EXPECT_EQ(clientEvents.back(), "close");
}

// A peer that reads only a little at a time: the host's socket fills up, packets are taken in
// parts and wait in the queue, and everything still arrives whole and in order.
TEST_F(LoopbackFixture, burstArrivesIntactAtSlowReader)
{
    server.SetConnectionBandwidthMaximum(0);
    server.SetConnectionPingTimeOut(1000000); // this peer never answers pings
    QTcpSocket peer;
    ASSERT_TRUE(ConnectAnnouncedPeer(peer, 2048, 4096));

    TWyreServerConnection* connection = server.Connections(0);
    constexpr int Packets = 600; // about 600 KB: far above the socket's 64-KiB send bound
    std::string filler(1000, 'x');
    uint32_t seed = 12345;
    for (int i = 0; i < Packets; ++i) {
        for (char& c : filler) { // incompressible, no zero bytes
            seed = seed * 1664525u + 1013904223u;
            c = static_cast<char>(1 + (seed >> 24) % 255);
        }
        connection->Factory->WriteNumber(cmdEcho, 1);
        connection->Factory->WriteNumber(static_cast<uint32_t>(i), 4);
        connection->Factory->WriteString(filler);
        connection->SendQueue.Push(connection->Factory->TakePacket());
    }

    TWyrePacketFactory reader;
    std::vector<int32_t> received;
    int64_t mostQueued = 0;
    // A slow reader: at most 1 KiB per turn of the event loop.
    const auto readSome = [&] {
        if (server.ConnectionCount() == 1)
            mostQueued = std::max(mostQueued, server.Connections(0)->QueuedBytes());
        char chunk[1024];
        const qint64 n = peer.read(chunk, sizeof chunk);
        if (n > 0)
            reader.AddData(reinterpret_cast<const uint8_t*>(chunk), static_cast<int32_t>(n));
        while (std::unique_ptr<TWyrePacket> packet = reader.NextPacket()) {
            while (packet->HasData()) {
                const uint8_t command = packet->ReadByte();
                if (command == cmdEcho) {
                    received.push_back(packet->ReadInteger());
                    packet->ReadString();
                } else if (command == cmdPing) {
                    packet->ReadByte();
                    packet->ReadInteger();
                } else if (command != cmdLoginPrompt) {
                    break;
                }
            }
        }
        return received.size() == static_cast<size_t>(Packets);
    };
    WaitUntil(readSome);
    ASSERT_EQ(received.size(), static_cast<size_t>(Packets));
    for (int i = 0; i < Packets; ++i)
        ASSERT_EQ(received[static_cast<size_t>(i)], i);
    EXPECT_GT(mostQueued, 0); // the host really had to hold packets back
    EXPECT_EQ(server.ConnectionCount(), 1);
}

// A peer that stops reading while the host keeps writing to it: the host's output queue
// reaches its bound and the peer is dropped, and what the socket took on the way (the socket's
// own buffer, the system's send buffer and the peer's receive window) stays small instead of
// the system's send buffer growing to megabytes.
TEST_F(LoopbackFixture, stoppedReaderIsDroppedWithBoundedSystemBuffers)
{
    server.SetConnectionBandwidthMaximum(0);
    QTcpSocket peer;
    // A 4-KiB read buffer: Qt reads no further for this peer, it has stopped reading.
    ASSERT_TRUE(ConnectAnnouncedPeer(peer, 4096, 64 * 1024));

    std::string filler(4000, 'x');
    uint32_t seed = 99;
    int32_t taken = 0; // bytes the socket took from the host's queue
    WaitUntil([&] {
        if (server.ConnectionCount() != 1)
            return true;
        TWyreServerConnection* connection = server.Connections(0);
        taken = std::max(taken, connection->BytesSent);
        for (int i = 0; i < 16; ++i) {
            for (char& c : filler) { // incompressible, no zero bytes
                seed = seed * 1664525u + 1013904223u;
                c = static_cast<char>(1 + (seed >> 24) % 255);
            }
            WriteServerMessage(*connection->Factory, filler);
        }
        return false;
    });
    EXPECT_EQ(server.ConnectionCount(), 0);
    EXPECT_LT(taken, 1024 * 1024)
        << "the system buffered a stopped reader's output"; // ~4 MiB unbounded
}

// A burst of connections as large as the host allows, all at once, from many addresses, from
// peers that wait for the host to speak first: every one is answered (served with the first ping,
// or closed).
TEST_F(LoopbackFixture, everyConnectionOfABurstIsAnswered)
{
#ifdef RLIMIT_NOFILE
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max; // both ends of 500 connections live in this process
        setrlimit(RLIMIT_NOFILE, &files);
    }
#endif
    constexpr int Burst = 500;
    std::vector<std::unique_ptr<QTcpSocket>> peers;
    int answered = 0;
    for (int i = 0; i < Burst; ++i) {
        peers.push_back(std::make_unique<QTcpSocket>());
        QTcpSocket* peer = peers.back().get();
        auto done = std::make_shared<bool>(false);
        const auto answer = [&answered, done] {
            if (!*done) {
                *done = true;
                ++answered;
            }
        };
        QObject::connect(peer, &QTcpSocket::readyRead, answer);
        QObject::connect(peer, &QTcpSocket::disconnected, answer);
        QObject::connect(peer, &QAbstractSocket::errorOccurred, answer);
        // Spread over loopback addresses (127.0.0.2 ...), each holding as many connections as
        // one address may hold before they are logged in.
        peer->bind(QHostAddress(static_cast<quint32>(
            0x7F000002u +
            static_cast<quint32>(i / TCustomWyreBaseServer::MaxUnsettledPerAddress))));
        peer->connectToHost(QHostAddress::LocalHost, static_cast<quint16>(server.ListeningPort()));
    }
    ASSERT_TRUE(WaitUntil([&] { return answered == Burst; }, 60000)) << answered;
    EXPECT_EQ(server.ConnectionCount(), Burst);
}

// A refused connection makes the client inactive without OnDisconnect or OnClose, and its
// error goes on to the socket layer's own report although the client released the socket.
std::vector<std::string> reportedWarnings;

void CollectWarnings(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtWarningMsg)
        reportedWarnings.push_back(text.toStdString());
}

TEST(LoopbackRefused, refusedConnectionIsStillReportedBySocketLayer)
{
    // A socket bound to a port, never listening, keeps the port taken and unserved for the
    // whole test: connecting to it is refused.
    QTcpSocket holder;
    ASSERT_TRUE(holder.bind(QHostAddress::LocalHost, 0));
    const int port = holder.localPort();

    TWyreLoginConnection client;
    std::vector<std::string> events;
    client.OnOpen = [&](TCustomWyreBaseConnection*) { events.push_back("open"); };
    client.OnDisconnect = [&](TCustomWyreBaseConnection*) { events.push_back("disconnect"); };
    client.OnClose = [&](TCustomWyreBaseConnection*) { events.push_back("close"); };
    client.SetHostName("127.0.0.1");
    client.SetHostPort(port);

    reportedWarnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(CollectWarnings);
    client.Open();
    const bool closed = WaitUntil([&] { return !client.Active(); });
    qInstallMessageHandler(previous);

    ASSERT_TRUE(closed);
    EXPECT_EQ(events, (std::vector<std::string>{"open"}));
    ASSERT_EQ(reportedWarnings.size(), 1u);
    EXPECT_EQ(reportedWarnings[0].rfind("Socket error: ", 0), 0u) << reportedWarnings[0];
}

} // namespace
