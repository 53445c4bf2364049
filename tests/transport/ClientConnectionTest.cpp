// SPDX-License-Identifier: GPL-3.0-or-later
// The client login connection on the fake network: event order, prompts, ping answers,
// closing from handlers, settings changes, abandoned connects, partial writes, bad streams.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "FakeWyreNetwork.h"
#include "transport/WyreConnection.h"
#include "transport/WyreSocketThread.h"

namespace {

// Each test gets a fresh fake network and login connection, and every connection event is appended
// to events by name, so a test can compare the exact order in which the events were raised.
struct ClientFixture : ::testing::Test {
    FakeNetwork net;
    // The connection makes its sockets and timers through &net, so they run on the hand-moved
    // clock. net is declared first, so it is built before the client and destroyed after it.
    TWyreLoginConnection client{&net};
    std::vector<std::string> events;
    // The prompt handler reads handleToGive and cancel each time it runs, so a test changes the
    // answer by setting them before a prompt is delivered.
    std::string handleToGive = "Pat";
    bool cancel = false;

    void SetUp() override
    {
        client.SetHostName("127.0.0.1");
        client.SetServerID(9);
        client.SetClientVersion(2);
        // note returns a handler that records one fixed name. Each name is a string literal, so
        // the captured pointer stays valid for the whole test.
        auto note = [this](const char* name) {
            return [this, name](TCustomWyreBaseConnection*) { events.push_back(name); };
        };
        client.OnOpen = note("open");
        client.OnConnect = note("connect");
        client.OnAnnounce = note("announce");
        client.OnLoginComplete = note("complete");
        client.OnDisconnect = note("disconnect");
        client.OnClose = note("close");
        client.OnPing = note("ping");
        client.OnServerMessage = [this](TCustomWyreBaseConnection*, const std::string& text) {
            events.push_back("msg " + text);
        };
        // This handler never touches the password, so the login it answers carries an empty
        // password unless a test installs another handler.
        client.OnLoginPrompt = [this](TCustomWyreBaseConnection*, std::string& handle, std::string&,
                                      bool& c) {
            events.push_back("prompt");
            handle = handleToGive;
            c = cancel;
        };
    }

    // Open creates the socket through the network, so LastSocket is that socket. CompleteConnect
    // then plays the peer accepting, which raises connect and announce on the client.
    FakeSocket* Connect()
    {
        client.Open();
        FakeSocket* socket = net.LastSocket();
        socket->CompleteConnect();
        return socket;
    }
    // Advancing the clock by the flush interval lets the socket thread's timer fire and hand
    // queued output to the socket. Without it, socket->sent does not change.
    void Flush() { net.Advance(TWyreSocketThread::FlushIntervalMs); }
};

// A host that stops reading while the client keeps writing (answers to its pings, say): the
// client's queue is bounded and the connection closed, instead of growing without end.
TEST_F(ClientFixture, hostThatStopsReadingIsLeftOnceTheQueueIsFull)
{
    FakeSocket* socket = Connect();
    Flush();
    // From here on every Send answers -1, so nothing queued can leave and the client's queue only
    // grows.
    socket->refuseSend = true;
    std::string text(4000, ' ');
    uint32_t seed = 5;
    int written = 0;
    // The loop stops at 1000 messages or as soon as the client turns inactive, so written counts
    // the sends made before the close.
    for (; written < 1000 && client.Active(); ++written) {
        for (char& c : text) { // incompressible
            // The text is refilled from the running seed for each message, using 90 printable
            // characters from '!' upward.
            seed = seed * 1664525u + 1013904223u;
            c = static_cast<char>('!' + (seed >> 24) % 90);
        }
        // The message is written into the client's factory, SendPacket queues it, and Flush tries
        // to hand it over and fails.
        WriteServerMessage(*client.Factory(), text);
        client.SendPacket();
        Flush();
    }
    EXPECT_FALSE(client.Active());
    EXPECT_LT(written, 400); // about 1 MiB
    EXPECT_NE(std::find(events.begin(), events.end(), "close"), events.end());
}

TEST_F(ClientFixture, joinRaisesEventsInOrderAndAnnouncesFirst)
{
    FakeSocket* socket = Connect();
    EXPECT_TRUE(socket->connectByAddress);
    EXPECT_EQ(socket->connectHost, "127.0.0.1");
    EXPECT_EQ(socket->connectPort, 4000);
    // This flush sends the announce queued at connect before the prompt arrives, which keeps it
    // first in socket->sent.
    Flush();
    socket->Deliver(PacketBytes([](TWyrePacketFactory& f) { WriteLoginPrompt(f); }));
    Flush();
    // The two commands share one packet and are dispatched in the order they were written.
    socket->Deliver(PacketBytes([](TWyrePacketFactory& f) {
        WriteServerMessage(f, "Welcome");
        WriteLoginComplete(f);
    }));
    EXPECT_EQ(events, (std::vector<std::string>{"open", "connect", "announce", "prompt",
                                                "msg Welcome", "complete"}));
    EXPECT_EQ(client.State(), ccAnnounced);
    // An empty password travels as the single key byte.
    EXPECT_EQ(DecodeCommands(socket->sent),
              (std::vector<std::string>{"announce 9 2", "login Pat/"}));
    const std::vector<uint8_t> tail(socket->sent.end() - 2, socket->sent.end());
    EXPECT_EQ(tail, (std::vector<uint8_t>{'t', LoginKey}));
}

TEST_F(ClientFixture, hostNameConnectsByNameUnlessDottedIPv4)
{
    // Each host is paired with the expected IsDottedIPv4 result. 256 is out of range, three or
    // five parts are rejected, and so are names and the empty string.
    struct Case {
        const char* host;
        bool byAddress;
    };
    for (const Case c : {Case{"127.0.0.1", true}, Case{"192.168.10.255", true},
                         Case{"localhost", false}, Case{"256.1.1.1", false}, Case{"1.2.3", false},
                         Case{"1.2.3.4.5", false}, Case{"host.example", false}, Case{"", false}}) {
        EXPECT_EQ(IsDottedIPv4(c.host), c.byAddress) << c.host;
    }
    // Open alone is enough here, because Connect records the host and the by-address choice before
    // any completion.
    client.SetHostName("game.example");
    client.Open();
    EXPECT_FALSE(net.LastSocket()->connectByAddress);
    EXPECT_EQ(net.LastSocket()->connectHost, "game.example");
}

// A prompt handler that cancels or gives no handle closes the connection: nothing is sent and
// neither the rest of that packet nor a packet already received is dispatched.
TEST_F(ClientFixture, closingInPromptStopsTheRestOfTheDispatch)
{
    struct Case {
        const char* name;
        std::string handle;
        bool cancel;
    };
    // There are two ways to refuse: cancel with a handle, or leave the handle empty without
    // cancelling.
    for (const Case& c : {Case{"cancel", "Pat", true}, Case{"empty handle", "", false}}) {
        SCOPED_TRACE(c.name);
        handleToGive = c.handle;
        cancel = c.cancel;
        FakeSocket* socket = Connect();
        // Only the events raised while the packets are dispatched are compared.
        events.clear();
        std::vector<uint8_t> bytes = PacketBytes([](TWyrePacketFactory& f) {
            WriteLoginPrompt(f);
            WriteServerMessage(f, "same packet");
        });
        const auto second =
            PacketBytes([](TWyrePacketFactory& f) { WriteServerMessage(f, "next packet"); });
        // Both packets go in one Deliver, so the second is already received when the prompt
        // handler closes the connection.
        bytes.insert(bytes.end(), second.begin(), second.end());
        socket->Deliver(bytes);
        Flush();
        EXPECT_EQ(events, (std::vector<std::string>{"prompt", "disconnect", "close"}));
        // Not even the announce queued at connect reaches the socket, because the close happens
        // before any Flush.
        EXPECT_TRUE(socket->sent.empty());
        EXPECT_FALSE(client.Active());
        EXPECT_EQ(client.State(), ccIdle);
    }
}

// The login and the new-account prompt run the same steps; only the event asked and the
// command sent differ.
TEST_F(ClientFixture, promptAnswerFollowsTheAccountMode)
{
    struct Case {
        const char* name;
        bool newAccount;
        bool cancel;
        std::vector<std::string> events;
        std::vector<std::string> sent;
    };
    // Each case gives the events and decoded commands it expects. The cancelled new-account case
    // expects no command and a closed connection.
    const Case cases[] = {
        {"login", false, false, {"prompt"}, {"login Pat/pw"}},
        {"new account", true, false, {"new account prompt"}, {"new account Pat/pw"}},
        {"new account cancelled", true, true, {"new account prompt", "disconnect", "close"}, {}},
    };
    // The new-account handler fills the handle and the password "pw" and takes cancel from the
    // fixture.
    client.OnNewAccountPrompt = [this](TCustomWyreBaseConnection*, std::string& handle,
                                       std::string& password, bool& c) {
        events.push_back("new account prompt");
        handle = handleToGive;
        password = "pw";
        c = cancel;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This ends the connection left open by the previous case, so Connect below opens a new
        // one.
        client.Close();
        cancel = c.cancel;
        FakeSocket* socket = Connect();
        Flush();
        // The mode is set after connecting but before the prompt, and it decides which handler the
        // prompt reaches.
        client.NewAccountMode = c.newAccount;
        // The login handler is replaced by one that also fills the password and never cancels, so
        // only the new-account path can cancel.
        client.OnLoginPrompt = [this](TCustomWyreBaseConnection*, std::string& handle,
                                      std::string& password, bool&) {
            events.push_back("prompt");
            handle = handleToGive;
            password = "pw";
        };
        // Clearing after the Flush drops the announce, so only the answer to the prompt is
        // compared.
        socket->sent.clear();
        events.clear();
        socket->Deliver(PacketBytes([](TWyrePacketFactory& f) { WriteLoginPrompt(f); }));
        Flush();
        EXPECT_EQ(events, c.events);
        EXPECT_EQ(DecodeCommands(socket->sent), c.sent);
        EXPECT_EQ(client.Active(), !c.cancel);
    }
}

TEST_F(ClientFixture, pingRequestIsAnsweredUnlessHandled)
{
    // In one pass the connection answers the ping itself; in the other the app's command handler
    // consumes it.
    for (const bool handledByApp : {false, true}) {
        SCOPED_TRACE(handledByApp);
        FakeSocket* socket = Connect();
        Flush();
        socket->sent.clear();
        // A handler that sets handled must read the ping's flag byte and stamp itself, so that the
        // packet is left past them.
        client.OnHandleCommand = [&](TCustomWyreBaseConnection*, uint8_t command,
                                     TWyrePacket* packet, bool& handled) {
            if (handledByApp && command == cmdPing) {
                packet->ReadByte();
                packet->ReadInteger();
                handled = true;
            }
        };
        // This is a request, not a reply, carrying stamp 4242. The automatic answer echoes the
        // stamp with the reply flag set.
        socket->Deliver(PacketBytes([](TWyrePacketFactory& f) { WritePing(f, false, 4242); }));
        Flush();
        EXPECT_EQ(DecodeCommands(socket->sent), handledByApp
                                                    ? std::vector<std::string>{}
                                                    : std::vector<std::string>{"ping 1 4242"});
        // Closing here lets the next pass's Connect start from an idle connection.
        client.Close();
    }
}

TEST_F(ClientFixture, pingReplyMeasuresRoundTrip)
{
    FakeSocket* socket = Connect();
    // The stamp is the fake clock at send time. Moving the clock 35 ms before the reply arrives
    // makes the measured round trip exactly 35.
    const int32_t stamp = static_cast<int32_t>(net.now);
    net.now += 35;
    // No Flush is needed, because Deliver notifies the client at once and the reply is handled
    // inside it.
    socket->Deliver(PacketBytes([stamp](TWyrePacketFactory& f) { WritePing(f, true, stamp); }));
    EXPECT_EQ(client.PingTime(), 35);
    EXPECT_EQ(events.back(), "ping");
}

TEST_F(ClientFixture, changingPortWhileConnectedClosesAndStaysInactive)
{
    FakeSocket* socket = Connect();
    events.clear();
    // Changing the port of a live connection closes it and does not reopen it.
    client.SetHostPort(5001);
    EXPECT_EQ(events, (std::vector<std::string>{"disconnect", "close"}));
    EXPECT_FALSE(client.Active());
    EXPECT_FALSE(socket->connected);
    client.Open();
    EXPECT_EQ(net.LastSocket()->connectPort, 5001);
}

TEST_F(ClientFixture, closeOfConnectedConnectionRaisesDisconnectAndCloseOnce)
{
    Connect();
    events.clear();
    client.Close();
    EXPECT_EQ(events, (std::vector<std::string>{"disconnect", "close"}));
    // A second Close on a closed connection raises no further events.
    client.Close();
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(ClientFixture, abandonedConnectNeverComesBack)
{
    client.Open();
    FakeSocket* attempt = net.LastSocket();
    // The attempt never connected, so closing it raises close but no disconnect.
    client.Close();
    EXPECT_EQ(events, (std::vector<std::string>{"open", "close"}));
    attempt->CompleteConnect(); // a late notification of the abandoned attempt
    EXPECT_EQ(client.State(), ccIdle);
    EXPECT_FALSE(client.Active());
    // Release cleared the socket's handlers, so the late CompleteConnect above found no
    // OnConnected and changed nothing.
    EXPECT_TRUE(attempt->released);
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(ClientFixture, refusedConnectionMakesInactiveWithoutCloseEvents)
{
    client.Open();
    // A refused connect raises neither connect nor disconnect nor close, only the open already
    // recorded.
    net.LastSocket()->FailWithError();
    EXPECT_FALSE(client.Active());
    EXPECT_EQ(events, (std::vector<std::string>{"open"}));
}

TEST_F(ClientFixture, partlyTakenPacketIsFinishedBeforeTheNext)
{
    FakeSocket* socket = Connect();
    // The socket takes at most 5 bytes per Send, so each packet needs many partial sends.
    socket->acceptPerSend = 5;
    client.Factory()->WriteString("first text");
    client.SendPacket();
    client.Factory()->WriteString("second");
    client.SendPacket();
    // Repeated flushes let the partial sends drain the whole queue.
    for (int i = 0; i < 20; ++i)
        Flush();
    // The expected stream is the announce followed by the two packets, whole and in order. Any
    // interleaving of one packet's parts with the next would fail the comparison.
    const auto first = PacketBytes([](TWyrePacketFactory& f) { WriteAnnounce(f, 9, 2); });
    const auto second = PacketBytes([](TWyrePacketFactory& f) { f.WriteString("first text"); });
    const auto third = PacketBytes([](TWyrePacketFactory& f) { f.WriteString("second"); });
    std::vector<uint8_t> expected = first;
    expected.insert(expected.end(), second.begin(), second.end());
    expected.insert(expected.end(), third.begin(), third.end());
    EXPECT_EQ(socket->sent, expected);
    EXPECT_EQ(client.QueuedPacketCount(), 0);
}

// What the client writes between two sends goes out in as many packets as the bound needs.
TEST_F(ClientFixture, sendSplitsOutputAtTheBound)
{
    FakeSocket* socket = Connect();
    Flush();
    socket->sent.clear();
    // A 140000-character handle makes each login command large, so together the two cannot share
    // one packet.
    const std::string name(140000, 'n');
    WriteLogin(*client.Factory(), name, "");
    WriteLogin(*client.Factory(), name, "x");
    client.SendPacket();
    Flush();
    // The sizes are read from the packet headers, so each packet is checked on its own.
    const std::vector<int64_t> sizes = PacketSizes(socket->sent);
    ASSERT_EQ(sizes.size(), 2u);
    EXPECT_LE(std::max(sizes[0], sizes[1]), MaxPacketLength);
    // Both logins decode intact, so the split falls between commands, not inside one.
    EXPECT_EQ(DecodeCommands(socket->sent),
              (std::vector<std::string>{"login " + name + "/", "login " + name + "/x"}));
}

TEST_F(ClientFixture, closesConnectionWhenStreamIsBroken)
{
    FakeSocket* socket = Connect();
    events.clear();
    // A zero in the fourth byte selects the long header form, as PacketSizes reads it. The four
    // bytes after it give the length the test names as negative.
    const uint8_t negativeLength[] = {'W', 'Y', 'P', 0, 0xFF, 0xFF, 0xFF, 0xF0};
    socket->Deliver(negativeLength, sizeof negativeLength);
    EXPECT_FALSE(client.Active());
    EXPECT_EQ(events, (std::vector<std::string>{"disconnect", "close"}));
}

// Handlers that run a nested event loop or close the connection under a dispatch loop.
TEST_F(ClientFixture, reentrantHandlersDoNotBreakTheDispatch)
{
    FakeSocket* socket = Connect();
    std::vector<std::string> seen;
    // This handler runs inside the client's dispatch of each received packet.
    client.OnServerMessage = [&](TCustomWyreBaseConnection* sender, const std::string& text) {
        seen.push_back(text);
        if (text == "nested") {
            // More data arrives while this handler waits in a nested loop: dispatched after it.
            socket->Deliver(
                PacketBytes([](TWyrePacketFactory& f) { WriteServerMessage(f, "during"); }));
            seen.push_back("handler end");
        } else if (text == "wait") {
            sender->WaitForClose(200); // closes under the outer dispatch loop
        }
    };
    // The handler delivers "during" while it is still running. The expected order shows that
    // packet is dispatched after the handler ends, not nested inside it.
    socket->Deliver(PacketBytes([](TWyrePacketFactory& f) { WriteServerMessage(f, "nested"); }));
    // "never" follows "wait" in the same packet. Closing inside the "wait" handler stops the rest
    // of that packet.
    socket->Deliver(PacketBytes([](TWyrePacketFactory& f) {
        WriteServerMessage(f, "wait");
        WriteServerMessage(f, "never");
    }));
    EXPECT_EQ(seen, (std::vector<std::string>{"nested", "handler end", "during", "wait"}));
    EXPECT_FALSE(client.Active());
    // Flushing after the close lets any timer still pending run against the closed connection.
    Flush();
}

// A handler that closes and reopens the connection inside a nested loop, where the new
// connection's first packet arrives: that packet is dispatched when the handler returns.
TEST_F(ClientFixture, packetOfAConnectionReopenedInANestedLoopIsNotLeftWaiting)
{
    FakeSocket* socket = Connect();
    // The handler closes, reconnects and has the new socket deliver a prompt while the outer
    // dispatch is still running.
    client.OnServerMessage = [&](TCustomWyreBaseConnection* sender, const std::string&) {
        sender->Close();
        Connect()->Deliver(PacketBytes([](TWyrePacketFactory& f) { WriteLoginPrompt(f); }));
    };
    socket->Deliver(PacketBytes([](TWyrePacketFactory& f) { WriteServerMessage(f, "reopen"); }));
    // The new connection's prompt is dispatched once, after the handler returns.
    EXPECT_EQ(std::count(events.begin(), events.end(), "prompt"), 1);
    EXPECT_TRUE(client.Active());
}

TEST_F(ClientFixture, handlerErrorsAreRecordedAndConnectionStays)
{
    FakeSocket* socket = Connect();
    client.OnServerMessage = [](TCustomWyreBaseConnection*, const std::string&) {
        // The exception is caught by the connection and counted. The connection is not closed.
        throw std::runtime_error("boom");
    };
    socket->Deliver(PacketBytes([](TWyrePacketFactory& f) { WriteServerMessage(f, "x"); }));
    EXPECT_EQ(client.HandlerErrorCount(), 1);
    EXPECT_TRUE(client.Active());
}

// A failing OnConnect or OnDisconnect handler still lets the join announce, and the disconnect
// still end in an inactive connection with OnClose.
TEST_F(ClientFixture, failingConnectOrDisconnectHandlerDoesNotStallTheConnection)
{
    client.OnConnect = [](TCustomWyreBaseConnection*) { throw std::runtime_error("connect"); };
    client.OnDisconnect = [](TCustomWyreBaseConnection*) {
        throw std::runtime_error("disconnect");
    };
    FakeSocket* socket = Connect();
    // The throw in OnConnect does not stop the announce.
    EXPECT_EQ(client.State(), ccAnnounced);
    Flush();
    EXPECT_EQ(DecodeCommands(socket->sent), (std::vector<std::string>{"announce 9 2"}));
    // The peer closes the connection. The throwing disconnect handler still lets close be raised
    // and the state return to idle.
    socket->PeerClose();
    EXPECT_FALSE(client.Active());
    EXPECT_EQ(client.State(), ccIdle);
    EXPECT_EQ(events.back(), "close");
    EXPECT_EQ(client.HandlerErrorCount(), 2);
}

} // namespace
