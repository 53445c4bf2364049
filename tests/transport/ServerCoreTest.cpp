// SPDX-License-Identifier: GPL-3.0-or-later
// The server core driven cycle by cycle through a fake network: pings and time-outs,
// bandwidth allowance, pacing, announce rules, stop and restart, partial writes, bounds on
// hostile peers and re-entrant handlers.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "FakeWyreNetwork.h"
#include "transport/WyreServer.h"

namespace {

// Every announce in this file carries this ID, which SetUp gives the server; an announce with any
// other ID gets its connection dropped, as the "wrong id" case of announceRules shows.
constexpr uint32_t ServerId = 7;

// Each test drives a real server core over a fake network whose sockets, timers and clock the test
// controls; connection and lifecycle events are logged as strings so their order can be checked.
struct ServerFixture : ::testing::Test {
    FakeNetwork net;
    // Members are built in declaration order, so net exists before the server that is given its
    // address, and it outlives the server on teardown.
    TCustomWyreBaseServer server{&net};
    std::vector<std::string> events;

    void SetUp() override
    {
        server.SetID(ServerId);
        server.OnAnnounce = [this](TCustomWyreBaseServer*, TWyreServerConnection*) {
            events.push_back("announce");
        };
        server.OnDisconnect = [this](TCustomWyreBaseServer*, TWyreServerConnection*) {
            events.push_back("disconnect");
        };
        server.OnShutdown = [this](TCustomWyreBaseServer*) { events.push_back("shutdown"); };
        server.OnStartup = [this](TCustomWyreBaseServer*) { events.push_back("startup"); };
        server.Start();
        // Start raises "startup", which is cleared so each test sees only the events it causes.
        events.clear();
    }

    // A peer connects and (unless announce is false) announces; one cycle makes it active.
    FakeSocket* Join(bool announce = true)
    {
        // Accept hands the server a new socket; the announce is only read during the ProcessCycle
        // below, which is why one cycle is needed before the connection is active.
        FakeSocket* socket = net.Accept();
        if (announce)
            socket->Deliver(
                PacketBytes([](TWyrePacketFactory& f) { WriteAnnounce(f, ServerId, 3); }));
        server.ProcessCycle();
        return socket;
    }
    TWyreServerConnection* Only()
    {
        // Null whenever the server holds zero connections or more than one, so tests detect a drop
        // with ASSERT_NE.
        return server.ConnectionCount() == 1 ? server.Connections(0) : nullptr;
    }
};

// Each ping is answered as soon as it is seen. Join has already run one cycle, so the loop covers
// cycles up to about 1300: enough to catch three pings 601 cycles apart (1, 602, 1203).
TEST_F(ServerFixture, pingsInFirstCycleThenEvery601CyclesWhenAnswered)
{
    FakeSocket* socket = Join();
    std::vector<uint32_t> pingCycles;
    for (int cycle = 1; cycle < 1300; ++cycle) {
        TWyreServerConnection* connection = Only();
        ASSERT_NE(connection, nullptr) << "dropped in cycle " << cycle;
        // A ping went out in the cycle just run when PingSentCycle equals CycleCount; the second
        // check keeps one ping from being recorded or answered twice.
        if (connection->PingSentCycle == connection->CycleCount &&
            (pingCycles.empty() || pingCycles.back() != connection->CycleCount)) {
            pingCycles.push_back(connection->CycleCount);
            socket->Deliver(PacketBytes([](TWyrePacketFactory& f) { WritePing(f, true, 0); }));
        }
        server.ProcessCycle();
    }
    EXPECT_EQ(pingCycles, (std::vector<uint32_t>{1, 602, 1203}));
}

// Chat waits in its own lane: a backlog of chat held back by the bandwidth allowance never
// delays what the game writes; the game's packet is the next one to leave.
TEST_F(ServerFixture, gameTrafficOvertakesQueuedChat)
{
    FakeSocket* socket = Join();
    uint32_t seed = 1;
    for (int cycle = 0; cycle < 10; ++cycle) {
        std::string text(900, ' '); // does not compress
        for (char& c : text)
            c = static_cast<char>('!' + ((seed = seed * 1103515245u + 12345u) >> 16) % 90);
        // Ten cycles of 900-byte chat go through the chat factory; with the default bandwidth
        // allowance most of it stays in SendQueue, which the next assertion requires.
        WriteServerMessage(*Only()->ChatFactory, text);
        server.ProcessCycle();
    }
    ASSERT_GT(Only()->SendQueue.Count(), 3); // a real backlog
    const size_t before = socket->sent.size();
    // Game traffic goes through Factory, not ChatFactory, so it must not wait behind the queued
    // chat.
    WriteServerMessage(*Only()->Factory, "move");
    for (int cycle = 0; cycle < 5 && socket->sent.size() == before; ++cycle)
        server.ProcessCycle();
    // Only bytes sent after the game write are decoded; the first command among them must be the
    // game's.
    const std::vector<std::string> next =
        DecodeCommands(std::vector<uint8_t>(socket->sent.begin() + before, socket->sent.end()));
    ASSERT_FALSE(next.empty());
    EXPECT_EQ(next.front(), "msg move");
}

// With no ping answers, the drop must come in cycle 452, counting the cycle from Join, and must
// raise exactly one disconnect after the announce.
TEST_F(ServerFixture, dropsConnectionInCycle452WithoutPingAnswers)
{
    Join();
    uint32_t lastCycle = 0;
    while (server.ConnectionCount() == 1 && lastCycle < 1000) {
        // Taken before the cycle runs, so when the loop ends because the connection is gone,
        // lastCycle is the cycle in which it was dropped.
        lastCycle = Only()->CycleCount + 1;
        server.ProcessCycle();
    }
    EXPECT_EQ(lastCycle, 452u);
    EXPECT_EQ(events, (std::vector<std::string>{"announce", "disconnect"}));
}

// Three 300-byte packets with allowance 400: two in the first cycle (debt 600), the third in
// the second (debt 200 before, 500 after). With no limit everything goes at once.
TEST_F(ServerFixture, bandwidthAllowanceCarriesDebtAcrossCycles)
{
    // The first case checks the debt described above; the second, with no limit, expects all 900
    // bytes in cycle 1 and no debt at all.
    struct Case {
        int32_t maximum;
        int32_t sentAfterCycle1, debtAfterCycle1, sentAfterCycle2, debtAfterCycle2;
    };
    for (const Case c : {Case{4000, 600, 600, 900, 500}, Case{0, 900, 0, 900, 0}}) {
        SCOPED_TRACE(c.maximum);
        // The limit stays off while joining and sending the first ping, so those bytes do not
        // count against the allowance under test.
        server.SetConnectionBandwidthMaximum(0);
        FakeSocket* socket = Join();
        server.ProcessCycle(); // the first ping leaves freely
        // The newest connection is taken by index, whatever remains of the previous case's
        // connection.
        TWyreServerConnection* connection = server.Connections(server.ConnectionCount() - 1);
        const int32_t before = connection->BytesSent;
        server.SetConnectionBandwidthMaximum(c.maximum);
        for (int i = 0; i < 3; ++i) {
            // 292 one-byte fields plus the finalized packet's framing give exactly 300 bytes,
            // which the ASSERT pins so the byte counts in the cases hold.
            auto packet = std::make_unique<TWyrePacket>();
            for (int b = 0; b < 292; ++b)
                packet->WriteNumber(static_cast<uint32_t>(b * 7), 1);
            packet->Finalize(nullptr);
            ASSERT_EQ(packet->Size(), 300);
            connection->SendQueue.Push(std::move(packet));
        }
        server.ProcessCycle();
        EXPECT_EQ(connection->BytesSent - before, c.sentAfterCycle1);
        EXPECT_EQ(connection->BandwidthDebt, c.debtAfterCycle1);
        server.ProcessCycle();
        EXPECT_EQ(connection->BytesSent - before, c.sentAfterCycle2);
        EXPECT_EQ(connection->BandwidthDebt, c.debtAfterCycle2);
        // Closing the peer and running one cycle removes this connection before the next case
        // joins another.
        socket->PeerClose();
        server.ProcessCycle();
    }
}

TEST_F(ServerFixture, nextCycleFollowsIntervalMinusCycleTime)
{
    struct Case {
        uint32_t cycleMs, expectedDelay;
    };
    // The server's cycle timer is the first one the fake network created; at rest it fires every
    // 100 ms.
    FakeTimer* timer = net.timers.front().get();
    ASSERT_TRUE(timer->running);
    EXPECT_EQ(timer->interval, 100u);
    for (const Case c : {Case{150, 100}, Case{30, 70}, Case{100, 0}, Case{0, 100}}) {
        // Each case makes the update handler advance the fake clock by cycleMs, so the next delay
        // depends only on that time. Worked: 30 ms leaves 70 ms; exactly 100 ms leaves 0; 150 ms,
        // longer than the interval, expects the full 100 ms again.
        server.OnProcessServerUpdate = [&](TCustomWyreBaseServer*) { net.now += c.cycleMs; };
        timer->Fire();
        EXPECT_TRUE(timer->running) << c.cycleMs;
        EXPECT_EQ(timer->interval, c.expectedDelay) << c.cycleMs;
    }
}

// Each case delivers bytes to a connection that has not yet announced and records which commands
// reach OnHandleCommand (offered) and OnUnhandledCommand (unhandled).
TEST_F(ServerFixture, announceRules)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        bool announced, dropped;
        std::vector<int> offered, unhandled; // command bytes seen by the two events
    };
    const auto announce = [](uint32_t id) {
        return PacketBytes([id](TWyrePacketFactory& f) { WriteAnnounce(f, id, 3); });
    };
    const auto appCommand = PacketBytes([](TWyrePacketFactory& f) { f.WriteNumber(0x40, 1); });
    auto concat = [](std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // A second announce is offered to the handler and then drops the connection. A command before
    // the announce is never offered, only reported unhandled, and the connection stays. After the
    // announce, a command the handler does not mark handled is offered and then reported
    // unhandled.
    const std::vector<Case> cases = {
        {"right id", announce(ServerId), true, false, {}, {}},
        {"wrong id", announce(ServerId + 1), false, true, {}, {}},
        {"second announce", concat(announce(ServerId), announce(ServerId)), true, true, {0}, {}},
        {"command before announce",
         concat(appCommand, announce(ServerId)),
         true,
         false,
         {},
         {0x40}},
        {"command after announce",
         concat(announce(ServerId), appCommand),
         true,
         false,
         {0x40},
         {0x40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        std::vector<int> offered, unhandled;
        server.OnHandleCommand = [&](TCustomWyreBaseServer*, TWyreServerConnection*,
                                     uint8_t command, TWyrePacket*,
                                     bool&) { offered.push_back(command); };
        server.OnUnhandledCommand = [&](TCustomWyreBaseServer*, TWyreServerConnection*,
                                        uint8_t command,
                                        TWyrePacket*) { unhandled.push_back(command); };
        // Join(false) accepts and runs one cycle without an announce, so c.bytes is the first
        // thing the server reads.
        FakeSocket* socket = Join(false);
        socket->Deliver(c.bytes);
        server.ProcessCycle();
        EXPECT_EQ(events.size() > 0 && events[0] == "announce", c.announced);
        EXPECT_EQ(server.ConnectionCount() == 0, c.dropped);
        EXPECT_EQ(offered, c.offered);
        EXPECT_EQ(unhandled, c.unhandled);
        if (c.dropped) {
            EXPECT_FALSE(socket->connected); // dropped without a message
        }
        // The peer closes and a cycle runs so each case starts from zero connections, which the
        // dropped check relies on.
        socket->PeerClose();
        server.ProcessCycle();
    }
}

TEST_F(ServerFixture, stopSendsGoodbyeThenDisconnectsThenShutsDown)
{
    FakeSocket* a = Join();
    FakeSocket* b = Join();
    server.OnProcessServerUpdate = [this](TCustomWyreBaseServer*) { events.push_back("update"); };
    events.clear();
    // Stop turns the server inactive at once, but the goodbye, the disconnects, the last update
    // and "shutdown" all come in the next cycle, in that order.
    server.Stop();
    EXPECT_FALSE(server.ServerActive());
    server.ProcessCycle();
    EXPECT_EQ(events, (std::vector<std::string>{"disconnect", "disconnect", "update", "shutdown"}));
    // Each peer's last command must be the goodbye, and its socket must be closed after it.
    for (FakeSocket* socket : {a, b}) {
        const auto commands = DecodeCommands(socket->sent);
        ASSERT_FALSE(commands.empty());
        EXPECT_EQ(commands.back(), "msg Server is shutting down.");
        EXPECT_FALSE(socket->connected);
    }
    // After the shutdown cycle the timer is stopped and the listener is gone.
    EXPECT_FALSE(net.timers.front()->running);
    EXPECT_EQ(net.Listener(), nullptr);
}

// An admin stop given inside a cycle still flushes and reports every connection: the
// teardown waits for the next cycle.
TEST_F(ServerFixture, adminCommandsNeedValidation)
{
    struct Case {
        uint8_t sub;
        bool validator;
        std::vector<std::string> expected;
    };
    // Without a validator, both admin commands are refused: no events and both connections remain.
    // With one, shutdown reports both disconnects and "shutdown"; restart adds "startup" after
    // them.
    const std::vector<Case> cases = {
        {admShutdown, false, {}},
        {admRestart, false, {}},
        {admShutdown, true, {"disconnect", "disconnect", "shutdown"}},
        {admRestart, true, {"disconnect", "disconnect", "shutdown", "startup"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.sub) + (c.validator ? " validated" : " refused"));
        // A validated shutdown in an earlier case leaves the server inactive, so it is started
        // again here.
        if (!server.ServerActive())
            server.Start();
        // Cleared first so that in the refused cases no validator from an earlier case is left in
        // place.
        server.OnValidateAdminCommand = nullptr;
        if (c.validator)
            server.OnValidateAdminCommand = [](TCustomWyreBaseServer*, TWyreServerConnection*,
                                               uint8_t, bool& isValid) { isValid = true; };
        // The first connection only gives the admin's peer company; both must be reported on
        // shutdown.
        Join();
        FakeSocket* admin = Join();
        events.clear();
        const uint8_t sub = c.sub;
        admin->Deliver(PacketBytes([sub](TWyrePacketFactory& f) {
            f.WriteNumber(cmdAdmin, 1);
            f.WriteNumber(sub, 1);
        }));
        // The first cycle reads the admin command; the teardown it causes happens only in the
        // second cycle.
        server.ProcessCycle();
        server.ProcessCycle();
        EXPECT_EQ(events, c.expected);
        if (c.validator) {
            EXPECT_EQ(DecodeCommands(admin->sent).back(), "msg Server is shutting down.");
            EXPECT_EQ(server.ServerActive(), c.sub == admRestart);
        } else {
            EXPECT_EQ(server.ConnectionCount(), 2);
        }
        // A new port releases every connection without events, so the next case starts empty.
        server.SetServerPort(server.ServerPort() + 1); // drops everything without events
    }
}

// The socket takes 7 bytes per send, so a packet leaves over several cycles; BytesSent grows only
// when a whole packet is out, and the next packet starts only after it.
TEST_F(ServerFixture, partlyTakenPacketIsFinishedBeforeTheNextAndCountedWhenComplete)
{
    server.SetConnectionBandwidthMaximum(0);
    FakeSocket* socket = Join();
    server.ProcessCycle(); // first ping out
    TWyreServerConnection* connection = Only();
    socket->sent.clear();
    socket->acceptPerSend = 7;
    WriteServerMessage(*connection->Factory, "first message");
    server.ProcessCycle();                // queues packet 1, 7 bytes out
    // Worked: "first message" is 13 characters plus its zero, giving 14; with 4 header bytes and 1
    // command byte that is 19.
    const int32_t firstSize = 4 + 1 + 14; // header, command, text and its zero
    ASSERT_EQ(socket->sent.size(), 7u);
    // The 10 counted bytes are the first ping's; the 7 bytes of the first message are not yet
    // counted.
    EXPECT_EQ(connection->BytesSent, 10); // only the earlier ping counts yet
    WriteServerMessage(*connection->Factory, "second");
    // Ten cycles at 7 bytes each cover the 12 bytes left of packet 1 plus the 12 bytes of packet
    // 2.
    for (int i = 0; i < 10; ++i)
        server.ProcessCycle();
    EXPECT_EQ(DecodeCommands(socket->sent),
              (std::vector<std::string>{"msg first message", "msg second"}));
    EXPECT_EQ(connection->BytesSent, 10 + firstSize + (4 + 1 + 7));
    EXPECT_EQ(connection->QueuedBytes(), 0);
}

TEST_F(ServerFixture, dropsConnectionThatStopsReading)
{
    FakeSocket* socket = Join();
    // The socket takes nothing, so every packet stays queued.
    socket->refuseSend = true;
    std::string chat(1000, 'x');
    int cycles = 0;
    while (server.ConnectionCount() == 1 && cycles < 2000) {
        TWyreServerConnection* connection = Only();
        for (int i = 0; i < 20; ++i) {
            chat[i % chat.size()] = static_cast<char>('a' + (cycles + i) % 26);
            WriteServerMessage(*connection->Factory, chat);
            connection->SendQueue.Push(connection->Factory->TakePacket());
        }
        // Queued bytes may exceed the bound by at most this cycle's 20 pushed packets plus one
        // more, about 1100 bytes each; the loop must end with a drop well before 2000 cycles.
        ASSERT_LE(connection->QueuedBytes(), TCustomWyreBaseServer::MaxQueuedBytes + 21 * 1100);
        server.ProcessCycle();
        ++cycles;
    }
    EXPECT_EQ(server.ConnectionCount(), 0);
    EXPECT_EQ(events.back(), "disconnect");
}

// One player floods chat that the host relays to 40 readers, far above the bandwidth
// allowance: readers whose sockets take what they are given are never dropped for the host's
// own pacing; those that stop reading are dropped; no connection ever holds much more than
// the queue bound.
TEST_F(ServerFixture, floodDropsOnlyReadersThatStopReadingAndHoldsBoundedMemory)
{
    constexpr int Readers = 40;
    constexpr int ChatsPerCycle = 40;
    std::vector<FakeSocket*> sockets;
    for (int i = 0; i < Readers; ++i)
        sockets.push_back(Join());
    // Even-indexed readers refuse every send; odd ones take all they are given.
    for (int i = 0; i < Readers; i += 2)
        sockets[size_t(i)]->refuseSend = true; // every other reader stops reading
    std::string chat(300, ' ');
    uint32_t seed = 1;
    // The estimated bytes of one cycle's chats per reader: 300 characters plus about 16 bytes of
    // command framing, times 40.
    const int64_t cycleBytes = ChatsPerCycle * int64_t(chat.size() + 16);
    for (int cycle = 0; cycle < 150; ++cycle) {
        // ConnectionCount is read on every pass because dropped readers leave the list during the
        // run.
        for (int i = 0; i < server.ConnectionCount(); ++i) {
            TWyreServerConnection* reader = server.Connections(i);
            for (int k = 0; k < ChatsPerCycle; ++k) {
                for (char& c : chat) { // text that barely compresses
                    seed = seed * 1103515245u + 12345u;
                    c = static_cast<char>('!' + (seed >> 16) % 90);
                }
                WriteServerMessage(*reader->Factory, chat);
            }
            // The bound, plus this cycle's chats in a packet still growing.
            ASSERT_LE(reader->QueuedBytes(),
                      TCustomWyreBaseServer::MaxQueuedBytes + 2 * cycleBytes);
        }
        server.ProcessCycle();
    }
    // Exactly the readers that stopped reading are released: 20 of 40 remain.
    for (int i = 0; i < Readers; ++i)
        EXPECT_EQ(sockets[size_t(i)]->released, i % 2 == 0) << "reader " << i;
    EXPECT_EQ(server.ConnectionCount(), Readers / 2);
}

// Bytes the stream reader cannot go on from make the stream broken, and the connection goes in
// that same cycle, with a disconnect event and its socket released.
TEST_F(ServerFixture, dropsConnectionWhenStreamIsBroken)
{
    FakeSocket* socket = Join();
    const uint8_t lengthBelowHeader[] = {'W', 'Y', 'P', 2, 0, 0, 0};
    socket->Deliver(lengthBelowHeader, sizeof lengthBelowHeader);
    server.ProcessCycle();
    EXPECT_EQ(server.ConnectionCount(), 0);
    EXPECT_EQ(events, (std::vector<std::string>{"announce", "disconnect"}));
    EXPECT_TRUE(socket->released);
}

// A full host takes a new connection in place of the oldest one that has not announced
// itself (held or not yet processed); only a host full of announced connections refuses it.
TEST_F(ServerFixture, fullHostGivesWayToNewConnectionsUnlessAllHaveAnnounced)
{
    struct Case {
        const char* name;
        bool announce;   // the held connections announce themselves
        bool processed;  // a cycle ran after they were accepted
        bool newIsTaken; // the extra connection gets a place
    };
    for (const Case c : {Case{"announced", true, true, false}, Case{"silent", false, true, true},
                         Case{"not yet processed", false, false, true}}) {
        SCOPED_TRACE(c.name);
        std::vector<FakeSocket*> held;
        for (int i = 0; i < TCustomWyreBaseServer::MaxConnections; ++i) {
            // The server is filled to MaxConnections, with or without announces, before the extra
            // connection arrives.
            held.push_back(net.Accept(SpreadAddress(i)));
            if (c.announce)
                held.back()->Deliver(
                    PacketBytes([](TWyrePacketFactory& f) { WriteAnnounce(f, ServerId, 3); }));
        }
        if (c.processed)
            server.ProcessCycle();
        events.clear();
        // Exactly one more connection must be turned away, either by eviction or by refusal.
        const int32_t turnedAway = server.EvictedCount() + server.RefusedCount();
        FakeSocket* extra = net.Accept("10.9.9.9");
        // A host of announced connections refuses the extra one at once. Otherwise, when no cycle
        // has run yet, the oldest held connection is released on the spot; after a cycle, it goes
        // in the next cycle.
        EXPECT_EQ(extra->released, !c.newIsTaken);
        EXPECT_EQ(held.front()->released, c.newIsTaken && !c.processed);
        server.ProcessCycle();
        EXPECT_EQ(server.ConnectionCount(), TCustomWyreBaseServer::MaxConnections);
        EXPECT_EQ(held.front()->released, c.newIsTaken);
        EXPECT_FALSE(held[1]->released);
        // An evicted connection that was in play is reported like any other drop.
        EXPECT_EQ(events, (c.newIsTaken && c.processed ? std::vector<std::string>{"disconnect"}
                                                       : std::vector<std::string>{}));
        EXPECT_EQ(server.EvictedCount() + server.RefusedCount(), turnedAway + 1);
        // Changing the ID and setting it back releases every connection without events, clearing
        // the host for the next case.
        server.SetID(ServerId + 1); // re-applying releases every connection, without events
        server.SetID(ServerId);
        server.ProcessCycle();
        ASSERT_EQ(server.ConnectionCount(), 0);
    }
}

TEST_F(ServerFixture, connectionsReleasedBySettingsRaiseNoEventsAndAreNeverProcessed)
{
    Join();
    // Accepted but not yet taken in by a cycle.
    FakeSocket* pending = net.Accept(); // accepted, not yet in play
    int processed = 0;
    server.OnProcessConnection = [&](TCustomWyreBaseServer*, TWyreServerConnection*) {
        ++processed;
    };
    events.clear();
    // Changing the port releases the pending socket at once; the joined connection is never handed
    // to OnProcessConnection afterwards.
    server.SetServerPort(5000);
    EXPECT_TRUE(pending->released);
    server.ProcessCycle();
    EXPECT_EQ(processed, 0);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(server.ConnectionCount(), 0);
    EXPECT_EQ(net.Listener()->port, 5000);
}

// Handlers that tear down their own connection, or let its socket close under them, while
// more packets wait: the dispatch stops cleanly and nothing is freed under the handler.
TEST_F(ServerFixture, handlerThatDropsItsOwnConnectionStopsTheDispatch)
{
    struct Case {
        const char* name;
        std::function<void(TCustomWyreBaseServer&, FakeSocket*)> act;
        bool disconnectEvent;
    };
    // Re-applying settings drops the connection without an event; a peer close or a socket error
    // inside the handler both report a disconnect.
    const std::vector<Case> cases = {
        {"settings re-applied",
         [](TCustomWyreBaseServer& s, FakeSocket*) { s.SetServerPort(s.ServerPort() + 1); }, false},
        {"peer closes in nested loop",
         [](TCustomWyreBaseServer&, FakeSocket* so) { so->PeerClose(); }, true},
        {"socket error", [](TCustomWyreBaseServer&, FakeSocket* so) { so->FailWithError(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeSocket* socket = Join();
        int offered = 0;
        // The handler acts on the first command and then keeps writing to its connection's
        // factory, so the connection object must still exist while the handler runs.
        server.OnHandleCommand = [&](TCustomWyreBaseServer*, TWyreServerConnection* connection,
                                     uint8_t, TWyrePacket*, bool& handled) {
            ++offered;
            handled = true;
            c.act(server, socket);
            connection->Factory->WriteString("still valid");
        };
        // Two packets of two commands each are queued; only the first command may be offered,
        // since the dispatch stops once the connection is gone.
        const auto two = PacketBytes([](TWyrePacketFactory& f) {
            f.WriteNumber(0x40, 1);
            f.WriteNumber(0x41, 1);
        });
        socket->Deliver(two);
        socket->Deliver(two);
        events.clear();
        server.ProcessCycle();
        server.ProcessCycle();
        EXPECT_EQ(offered, 1);
        EXPECT_EQ(server.ConnectionCount(), 0);
        EXPECT_EQ(!events.empty() && events[0] == "disconnect", c.disconnectEvent);
        server.OnHandleCommand = nullptr;
    }
}

TEST_F(ServerFixture, handlerErrorsAreRecordedAndCyclesGoOn)
{
    FakeSocket* socket = Join();
    // Every command makes the handler throw; the server must catch it, count it and keep the
    // message text.
    server.OnHandleCommand = [](TCustomWyreBaseServer*, TWyreServerConnection*, uint8_t,
                                TWyrePacket*,
                                bool&) { throw std::runtime_error("handler failed"); };
    socket->Deliver(PacketBytes([](TWyrePacketFactory& f) { f.WriteNumber(0x40, 1); }));
    server.ProcessCycle();
    EXPECT_EQ(server.HandlerErrorCount(), 1);
    EXPECT_EQ(server.LastHandlerError(), "handler failed");
    server.OnHandleCommand = nullptr;
    // With the handler gone, a further cycle runs and the connection is still there.
    server.ProcessCycle();
    EXPECT_EQ(server.ConnectionCount(), 1);
}

TEST_F(ServerFixture, packetThatRunsOutRaisesPacketErrorAndKeepsConnection)
{
    FakeSocket* socket = Join();
    int errors = 0;
    server.OnPacketError = [&](TCustomWyreBaseServer*, TWyreServerConnection*, TWyrePacket*,
                               const std::string& text) {
        ++errors;
        EXPECT_EQ(text, "");
    };
    // A ping command byte with none of its fields makes the packet run out; that raises
    // OnPacketError with empty text and keeps the connection.
    socket->Deliver(PacketBytes([](TWyrePacketFactory& f) { f.WriteNumber(cmdPing, 1); }));
    server.ProcessCycle();
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(server.ConnectionCount(), 1);
}

TEST_F(ServerFixture, failedListenLeavesServerInactiveButReportsStartup)
{
    // The fixture's running server is stopped and its shutdown cycle run, so Start begins again
    // from rest.
    server.Stop();
    server.ProcessCycle();
    net.failListen = true;
    events.clear();
    server.Start();
    // A failed listen still reports "startup", but the server stays inactive and its timer never
    // starts.
    EXPECT_FALSE(server.ServerActive());
    EXPECT_EQ(events, (std::vector<std::string>{"startup"}));
    EXPECT_FALSE(net.timers.front()->running);
}

TEST_F(ServerFixture, waitForStopRunsTheLoopUntilCyclesEnd)
{
    Join();
    server.Stop();
    // WaitForStop runs cycles on the fake clock until the shutdown cycle is done; the announce
    // from Join is still in events because they were not cleared.
    server.WaitForStop(10000);
    EXPECT_FALSE(net.timers.front()->running);
    EXPECT_EQ(events, (std::vector<std::string>{"announce", "disconnect", "shutdown"}));
    // The stop must finish in well under the 10000 ms allowed: less than 2000 ms on the fake
    // clock.
    EXPECT_LT(net.now, 1000u + 1000u);
}

} // namespace

TEST(ServerCycle, replyForAConnectionWhoseTurnHasPassedLeavesInTheSameCycle)
{
    FakeNetwork net;
    TCustomWyreBaseServer server{&net};
    server.SetID(ServerId);
    server.Start();
    FakeSocket* sockets[2];
    for (FakeSocket*& socket : sockets) {
        socket = net.Accept();
        socket->Deliver(PacketBytes([](TWyrePacketFactory& f) { WriteAnnounce(f, ServerId, 3); }));
    }
    server.ProcessCycle();
    // After two cycles both connections are active and their first pings are out, so only the
    // reply below remains to send.
    server.ProcessCycle(); // the first pings have left
    ASSERT_EQ(server.ConnectionCount(), 2);
    TWyreServerConnection* first = server.Connections(0);
    TWyreServerConnection* second = server.Connections(1);
    // The later connection's command makes the host write to the earlier one.
    server.OnHandleCommand = [&](TCustomWyreBaseServer*, TWyreServerConnection* from,
                                 uint8_t command, TWyrePacket*, bool& handled) {
        // Connections are served in order, so by the time the second one's command is handled, the
        // first's turn in this cycle is over.
        if (command == 0x60 && from == second) {
            WriteServerMessage(*first->Factory, "your move");
            handled = true;
        }
    };
    // The server's sockets are the FakeSocket objects this fake network created, which is what
    // makes the cast hold.
    FakeSocket* firstSocket = static_cast<FakeSocket*>(first->Socket);
    FakeSocket* secondSocket = static_cast<FakeSocket*>(second->Socket);
    const size_t before = firstSocket->sent.size();
    secondSocket->Deliver(PacketBytes([](TWyrePacketFactory& f) { f.WriteNumber(0x60, 1); }));
    server.ProcessCycle();
    // The reply must leave within this same cycle, not wait in the first connection's factory for
    // the next cycle.
    EXPECT_GT(firstSocket->sent.size(), before);
    EXPECT_FALSE(first->Factory->HasPendingPacket());
}
