// SPDX-License-Identifier: GPL-3.0-or-later
// The login handshake on the fake network: refusals and their limit, deferred verdicts,
// handle trimming, logout and the logged-in list.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "FakeWyreNetwork.h"
#include "transport/WyreLoginServer.h"

namespace {

// A server on the fake network whose handlers append to events, so tests compare the order of
// callbacks. verdict decides what OnLoginVerify answers and starts as accept; tests change it
// before sending.
struct LoginFixture : ::testing::Test {
    FakeNetwork net;
    TWyreLoginServer server{&net};
    std::vector<std::string> events;
    TWyreLoginServerLoginFlag verdict = lfAccept;

    void SetUp() override
    {
        server.SetConnectionBandwidthMaximum(0);
        server.OnLoginVerify = [this](TCustomWyreBaseServer*, TWyreServerConnection*,
                                      const std::string& handle, const std::string& password,
                                      TWyreLoginServerLoginFlag& flag) {
            events.push_back("verify [" + handle + "] [" + password + "]");
            flag = verdict;
        };
        server.OnLogin = [this](TCustomWyreBaseServer*, TWyreServerConnection*) {
            events.push_back("login");
        };
        server.OnLoginFail = [this](TCustomWyreBaseServer*, TWyreServerConnection*) {
            events.push_back("fail");
        };
        server.OnDisconnect = [this](TCustomWyreBaseServer*, TWyreServerConnection*) {
            events.push_back("disconnect");
        };
        server.Start();
    }

    // Connects, announces and lets two cycles pass (the prompt goes out).
    FakeSocket* Announce()
    {
        FakeSocket* socket = net.Accept();
        socket->Deliver(PacketBytes([](TWyrePacketFactory& f) { WriteAnnounce(f, 0, 1); }));
        server.ProcessCycle();
        server.ProcessCycle();
        return socket;
    }
    void SendLogin(FakeSocket* socket, const std::string& handle, const std::string& password = "")
    {
        socket->Deliver(
            PacketBytes([&](TWyrePacketFactory& f) { WriteLogin(f, handle, password); }));
        server.ProcessCycle();
    }
    static std::vector<std::string> Received(FakeSocket* socket)
    {
        std::vector<std::string> out;
        // rfind at position 0 is a prefix test: every command starting with "ping" is dropped, so
        // expectations list only login traffic.
        for (const std::string& command : DecodeCommands(socket->sent))
            if (command.rfind("ping", 0) != 0)
                out.push_back(command);
        return out;
    }
    // Index into the logged-in list, which later tests expect sorted by handle.
    TWyreLoginServerConnection* Login(int index) { return server.LoggedInConnection(index); }
};

// Each refusal answers with the failure message and a new prompt, except the last one, which
// closes the connection. With limit 3 the peer sees the Announce prompt, two message/prompt pairs
// and a final message, and three fail events fire before the disconnect.
TEST_F(LoginFixture, refusalsAreCountedUpToTheLimit)
{
    struct Case {
        int32_t limit;
        std::vector<std::string> received;
    };
    const std::vector<Case> cases = {
        {1, {"prompt", "msg Login failed."}},
        {3,
         {"prompt", "msg Login failed.", "prompt", "msg Login failed.", "prompt",
          "msg Login failed."}},
    };
    // The fixture is reused across cases. Each case's connection is closed by its own refusals, so
    // the next Announce starts from an empty server.
    verdict = lfRefuse;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        server.SetConnectionMaxLoginRefuse(c.limit);
        FakeSocket* socket = Announce();
        events.clear();
        for (int i = 0; i < c.limit; ++i) {
            EXPECT_EQ(server.ConnectionCount(), 1) << "refusal " << i;
            SendLogin(socket, "Eve");
        }
        // This login after the limit must draw neither a reply nor another fail event.
        SendLogin(socket, "Eve"); // ignored, or arrives after the close
        server.ProcessCycle();
        EXPECT_EQ(server.ConnectionCount(), 0);
        EXPECT_FALSE(socket->connected);
        EXPECT_EQ(Received(socket), c.received);
        EXPECT_EQ(std::count(events.begin(), events.end(), "fail"), c.limit);
        EXPECT_EQ(events.back(), "disconnect");
    }
}

// lfDefer holds the answer until AcceptLogin or RejectLogin; the extra cycle shows nothing is sent
// meanwhile. Accepting sends "complete" and fires login. Rejecting counts one failure and prompts
// again, and because the limit is not reached the connection stays.
TEST_F(LoginFixture, deferredVerdictIsGivenLater)
{
    struct Case {
        bool accept;
        std::vector<std::string> received, events;
    };
    const std::vector<Case> cases = {
        {true, {"prompt", "complete"}, {"verify [Ann] []", "login"}},
        {false, {"prompt", "msg Login failed.", "prompt"}, {"verify [Ann] []", "fail"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.accept);
        verdict = lfDefer;
        FakeSocket* socket = Announce();
        events.clear();
        SendLogin(socket, "Ann");
        server.ProcessCycle();
        EXPECT_EQ(Received(socket), (std::vector<std::string>{"prompt"})); // no answer yet
        // Earlier cases close their connections at the end of each loop, so the last entry is this
        // case's connection.
        TWyreServerConnection* connection = server.Connections(server.ConnectionCount() - 1);
        if (c.accept)
            server.AcceptLogin(connection);
        else
            server.RejectLogin(connection);
        server.AcceptLogin(connection); // no longer verifying: changes nothing
        server.ProcessCycle();
        EXPECT_EQ(Received(socket), c.received);
        EXPECT_EQ(events, c.events);
        EXPECT_EQ(static_cast<TWyreLoginServerConnection*>(connection)->LoginFailures,
                  c.accept ? 0 : 1);
        // Closing here empties the server for the next case.
        socket->PeerClose();
        server.ProcessCycle();
    }
}

// The connection has only been prompted and sent no request, so these calls must send nothing,
// list nothing and fire no event.
TEST_F(LoginFixture, acceptOnPromptedConnectionChangesNothing)
{
    FakeSocket* socket = Announce();
    events.clear();
    server.AcceptLogin(server.Connections(0));
    server.AcceptNewAccount(server.Connections(0));
    server.ProcessCycle();
    EXPECT_EQ(Received(socket), (std::vector<std::string>{"prompt"}));
    EXPECT_EQ(server.LoggedInCount(), 0);
    EXPECT_TRUE(events.empty());
}

// Spaces around the handle are stripped before verification sees it, while the password is passed
// on and stored exactly as sent.
TEST_F(LoginFixture, handleIsTrimmedPasswordKeepsItsSpaces)
{
    FakeSocket* socket = Announce();
    events.clear();
    SendLogin(socket, "  Bob ", " pass word ");
    EXPECT_EQ(events, (std::vector<std::string>{"verify [Bob] [ pass word ]", "login"}));
    EXPECT_EQ(Login(0)->Handle, "Bob");
    EXPECT_EQ(Login(0)->Password, " pass word ");
}

// A logout command closes the connection and removes it from the logged-in list, firing only
// OnDisconnect and not OnLoginFail.
TEST_F(LoginFixture, logoutLeavesTheListWithDisconnectNotFail)
{
    FakeSocket* socket = Announce();
    SendLogin(socket, "Cy");
    ASSERT_EQ(server.LoggedInCount(), 1);
    events.clear();
    socket->Deliver(PacketBytes([](TWyrePacketFactory& f) { f.WriteNumber(cmdLogout, 1); }));
    server.ProcessCycle();
    EXPECT_EQ(server.LoggedInCount(), 0);
    EXPECT_EQ(server.ConnectionCount(), 0);
    EXPECT_EQ(events, (std::vector<std::string>{"disconnect"}));
}

// A second accepted login on the same connection replaces its handle instead of adding an entry; a
// later refused login takes it off the list.
TEST_F(LoginFixture, secondLoginNeverListsAConnectionTwice)
{
    FakeSocket* socket = Announce();
    SendLogin(socket, "Dora");
    SendLogin(socket, "Abe");
    ASSERT_EQ(server.LoggedInCount(), 1);
    EXPECT_EQ(Login(0)->Handle, "Abe");
    verdict = lfRefuse;
    SendLogin(socket, "Zed"); // refused: no longer logged in
    EXPECT_EQ(server.LoggedInCount(), 0);
}

// With limit 1 the refused Eve login is the last allowed, yet the new-account requests in the same
// packet are still handled. With no new-account handler set they are accepted; Aaron replaces Zoe
// on that connection and sorts before Bert, who logged in earlier.
TEST_F(LoginFixture, newAccountAfterTheLastRefusalKeepsTheListInHandleOrder)
{
    server.SetConnectionMaxLoginRefuse(1);
    FakeSocket* bert = Announce();
    SendLogin(bert, "Bert");
    FakeSocket* closing = Announce();
    verdict = lfRefuse;
    // One packet: the last allowed refusal, then two accepted new accounts (no handler).
    closing->Deliver(PacketBytes([](TWyrePacketFactory& f) {
        WriteLogin(f, "Eve", "");
        WriteNewAccount(f, "Zoe", "");
        WriteNewAccount(f, "Aaron", "");
    }));
    server.ProcessCycle();
    ASSERT_EQ(server.LoggedInCount(), 2);
    EXPECT_EQ(Login(0)->Handle, "Aaron");
    EXPECT_EQ(Login(1)->Handle, "Bert");
}

// Two handles differ only in case. Plain byte order would put "Bert" (0x42) before "alice" (0x61),
// so the expected order shows handles compared without regard to case. Dropping "ALICE" must still
// remove that connection's own entry and leave "alice".
TEST_F(LoginFixture, removalTakesOutExactlyTheDroppedNamesake)
{
    FakeSocket* lower = Announce();
    FakeSocket* upper = Announce();
    FakeSocket* other = Announce();
    SendLogin(lower, "alice");
    SendLogin(upper, "ALICE");
    SendLogin(other, "Bert");
    ASSERT_EQ(server.LoggedInCount(), 3);
    const auto handles = [this] {
        std::vector<std::string> out;
        for (int i = 0; i < server.LoggedInCount(); ++i)
            out.push_back(Login(i)->Handle);
        return out;
    };
    upper->PeerClose();
    server.ProcessCycle();
    EXPECT_EQ(handles(), (std::vector<std::string>{"alice", "Bert"}));
    lower->PeerClose();
    server.ProcessCycle();
    EXPECT_EQ(handles(), (std::vector<std::string>{"Bert"}));
}

// Four refused new-account requests each quote the trimmed name and prompt again, giving 1 + 4 = 5
// prompts. The connection stays because new-account refusals are not counted toward the refusal
// limit.
TEST_F(LoginFixture, newAccountRefusalPromptsAgainWithoutCounting)
{
    server.OnNewAccountVerify = [](TCustomWyreBaseServer*, TWyreServerConnection*,
                                   const std::string&, const std::string&,
                                   TWyreLoginServerLoginFlag& flag) { flag = lfRefuse; };
    FakeSocket* socket = Announce();
    for (int i = 0; i < 4; ++i) {
        socket->Deliver(
            PacketBytes([](TWyrePacketFactory& f) { WriteNewAccount(f, " Neo", "x"); }));
        server.ProcessCycle();
    }
    server.ProcessCycle();
    EXPECT_EQ(server.ConnectionCount(), 1);
    const auto received = Received(socket);
    EXPECT_EQ(
        std::count(received.begin(), received.end(), "msg New account 'Neo' could not be created."),
        4);
    EXPECT_EQ(std::count(received.begin(), received.end(), "prompt"), 5);
}

// A refused request leaves the connection with the name last accepted on it, or none, and
// the failure event already sees that: nothing later can use a name nobody accepted.
TEST_F(LoginFixture, refusedRequestLeavesNoUnacceptedName)
{
    struct Case {
        const char* name;
        const char* acceptedFirst; // logged in under this name first, or null
        bool newAccount;
        bool deferred;
        std::string handleAfter;
    };
    const Case cases[] = {
        {"login", nullptr, false, false, ""},
        {"new account", nullptr, true, false, ""},
        {"deferred login", nullptr, false, true, ""},
        {"second login of a logged-in player", "Ann", false, false, "Ann"},
        {"new account of a logged-in player", "Ann", true, false, "Ann"},
    };
    // Both failure handlers write here. Resetting it to "(no event)" each case makes a missing
    // event visible in the comparison.
    std::string seenByFailEvent;
    const auto recordHandle = [&](TCustomWyreBaseServer*, TWyreServerConnection* connection) {
        seenByFailEvent = static_cast<TWyreLoginServerConnection*>(connection)->Handle;
    };
    server.OnLoginFail = recordHandle;
    server.OnNewAccountFail = recordHandle;
    server.OnNewAccountVerify = [this](TCustomWyreBaseServer*, TWyreServerConnection*,
                                       const std::string&, const std::string&,
                                       TWyreLoginServerLoginFlag& flag) { flag = verdict; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeSocket* socket = Announce();
        auto* connection = static_cast<TWyreLoginServerConnection*>(
            server.Connections(server.ConnectionCount() - 1));
        if (c.acceptedFirst) {
            verdict = lfAccept;
            SendLogin(socket, c.acceptedFirst);
            ASSERT_TRUE(connection->LoggedIn);
        }
        // A deferred case gets no verdict in the cycle and is rejected explicitly after it.
        verdict = c.deferred ? lfDefer : lfRefuse;
        seenByFailEvent = "(no event)";
        socket->Deliver(PacketBytes([&](TWyrePacketFactory& f) {
            // After refusal, neither this escape-prefixed name nor the password may remain on the
            // connection, and the fail event must already see the earlier state.
            if (c.newAccount)
                WriteNewAccount(f, "\x1b[2JMallory", "secret");
            else
                WriteLogin(f, "\x1b[2JMallory", "secret");
        }));
        server.ProcessCycle();
        if (c.deferred)
            server.RejectLogin(connection);
        EXPECT_EQ(connection->Handle, c.handleAfter);
        EXPECT_EQ(connection->Password, "");
        EXPECT_EQ(seenByFailEvent, c.handleAfter);
        EXPECT_FALSE(connection->LoggedIn);
        socket->PeerClose();
        server.ProcessCycle();
    }
}

// Deadlines are counted in cycles from acceptance; a peer that keeps pinging does not extend
// them. A logged-in connection has none.
TEST_F(LoginFixture, deadlinesToAnnounceAndLogInAreNotExtendedByPings)
{
    struct Case {
        const char* name;
        bool announce, logIn;
        // The cycle number is counted from the accept. Both deadlines hold even though pings
        // arrive every cycle.
        uint32_t droppedInCycle; // 0: still there after 300 cycles
    };
    const Case cases[] = {
        {"never announces", false, false, 51},
        {"never logs in", true, false, 101},
        {"logs in", true, true, 0},
    };
    // Both ping forms are sent every cycle, so no kind of ping may extend a deadline.
    const std::vector<uint8_t> pings = PacketBytes([](TWyrePacketFactory& f) {
        WritePing(f, false, 1);
        WritePing(f, true, 0);
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        FakeSocket* socket = net.Accept();
        if (c.announce)
            socket->Deliver(PacketBytes([](TWyrePacketFactory& f) { WriteAnnounce(f, 0, 1); }));
        if (c.logIn)
            socket->Deliver(PacketBytes([](TWyrePacketFactory& f) { WriteLogin(f, "Al", ""); }));
        uint32_t cycle = 0;
        // Stops when the server releases the socket, or after 300 cycles for a connection that is
        // expected to stay.
        while (!socket->released && cycle < 300) {
            socket->Deliver(pings);
            server.ProcessCycle();
            ++cycle;
        }
        EXPECT_EQ(socket->released ? cycle : 0, c.droppedInCycle);
        // Pings fire no events, so a connection that stays ends with its login event.
        EXPECT_EQ(events.back(), socket->released ? "disconnect" : "login");
        socket->PeerClose();
        server.ProcessCycle();
    }
}

// Hundreds of connections from many addresses hold every place without logging in; the player
// still gets in at once, in place of the oldest of them.
TEST_F(LoginFixture, honestPlayerLogsInWhileIdleConnectionsFillTheHost)
{
    std::vector<FakeSocket*> idle;
    // Each idle connection comes from its own SpreadAddress(i), so no per-address share is
    // involved in making room.
    for (int i = 0; i < TCustomWyreBaseServer::MaxConnections; ++i) {
        idle.push_back(net.Accept(SpreadAddress(i)));
        idle.back()->Deliver(PacketBytes([](TWyrePacketFactory& f) { WriteAnnounce(f, 0, 1); }));
    }
    server.ProcessCycle();
    ASSERT_EQ(server.ConnectionCount(), TCustomWyreBaseServer::MaxConnections);
    events.clear();
    FakeSocket* player = net.Accept();
    // The host is already full, but the newcomer is not refused at accept.
    ASSERT_FALSE(player->released);
    player->Deliver(PacketBytes([](TWyrePacketFactory& f) {
        WriteAnnounce(f, 0, 1);
        WriteLogin(f, "Honest", "");
    }));
    // In the next cycle the player comes into play and logs in; the oldest idle connection
    // leaves at its end.
    server.ProcessCycle();
    EXPECT_EQ(events, (std::vector<std::string>{"verify [Honest] []", "login", "disconnect"}));
    ASSERT_EQ(server.LoggedInCount(), 1);
    EXPECT_EQ(server.LoggedInConnection(0)->Handle, "Honest");
    // The first accepted idle connection is the oldest, and it is the one displaced.
    EXPECT_TRUE(idle.front()->released);
    EXPECT_EQ(server.ConnectionCount(), TCustomWyreBaseServer::MaxConnections);
}

// One address opening connections as fast as it can only ever displaces its own; and on a full
// host the address holding the most unsettled connections gives way, not one holding few.
TEST_F(LoginFixture, floodFromOneAddressNeverEvictsAnotherAddressesConnection)
{
    const int perAddress = TCustomWyreBaseServer::MaxUnsettledPerAddress;
    FakeSocket* honest = net.Accept("10.2.0.1");
    std::vector<FakeSocket*> flood;
    // 2000 accepts from one address with a cycle every 100. Only perAddress of them may remain,
    // and the other address's connection is untouched.
    for (int i = 0; i < 2000; ++i) {
        flood.push_back(net.Accept("10.6.6.6"));
        if (i % 100 == 0)
            server.ProcessCycle();
    }
    server.ProcessCycle();
    EXPECT_FALSE(honest->released);
    EXPECT_EQ(std::count_if(flood.begin(), flood.end(), [](FakeSocket* s) { return !s->released; }),
              perAddress);
    // The flood's surviving share plus the honest connection.
    EXPECT_EQ(server.ConnectionCount(), perAddress + 1);
    honest->Deliver(PacketBytes([](TWyrePacketFactory& f) {
        WriteAnnounce(f, 0, 1);
        WriteLogin(f, "Honest", "");
    }));
    server.ProcessCycle();
    ASSERT_EQ(server.LoggedInCount(), 1);

    // Fill every place: many addresses with a full share each, one (the second honest peer)
    // holding a single unsettled connection.
    FakeSocket* few = net.Accept("10.2.0.2");
    server.ProcessCycle();
    std::vector<FakeSocket*> many = flood;
    for (int i = server.ConnectionCount(); i < TCustomWyreBaseServer::MaxConnections; ++i)
        many.push_back(net.Accept(SpreadAddress(i)));
    server.ProcessCycle();
    ASSERT_EQ(server.ConnectionCount(), TCustomWyreBaseServer::MaxConnections);
    const auto released = [](FakeSocket* s) { return s->released; };
    const auto releasedBefore = std::count_if(many.begin(), many.end(), released);
    // 50 new peers from distinct addresses arrive on a full host. Each displaces exactly one
    // connection from many, none from few or the logged-in honest peer, and the count stays at the
    // maximum.
    for (int i = 0; i < 50; ++i)
        net.Accept("10.7.7." + std::to_string(i));
    server.ProcessCycle();
    EXPECT_FALSE(few->released);
    EXPECT_FALSE(honest->released);
    EXPECT_EQ(server.ConnectionCount(), TCustomWyreBaseServer::MaxConnections);
    EXPECT_EQ(std::count_if(many.begin(), many.end(), released), releasedBefore + 50);
}

// Two requests with 140,000-character names in one cycle: each refusal quotes its name, and
// the host's answer is cut into packets a receiver accepts.
TEST_F(LoginFixture, longNamesNeverMakeAnOversizedPacket)
{
    // Refusing every new account makes each reply quote the full 140,000-character name.
    server.OnNewAccountVerify = [](TCustomWyreBaseServer*, TWyreServerConnection*,
                                   const std::string&, const std::string&,
                                   TWyreLoginServerLoginFlag& flag) { flag = lfRefuse; };
    FakeSocket* socket = Announce();
    const std::string name(140000, 'n');
    std::vector<uint8_t> requests;
    for (int i = 0; i < 2; ++i) {
        const std::vector<uint8_t> one =
            PacketBytes([&](TWyrePacketFactory& f) { WriteNewAccount(f, name, ""); });
        requests.insert(requests.end(), one.begin(), one.end());
    }
    // Both requests are handled in one cycle, so both long replies are queued together.
    socket->Deliver(requests); // both arrive before the next cycle
    server.ProcessCycle();
    server.ProcessCycle();
    // Every packet the host sent must be within MaxPacketLength, while both messages still arrive
    // whole after decoding.
    const std::vector<int64_t> sizes = PacketSizes(socket->sent);
    ASSERT_FALSE(sizes.empty());
    EXPECT_LE(*std::max_element(sizes.begin(), sizes.end()), MaxPacketLength);
    const auto received = Received(socket);
    EXPECT_EQ(std::count(received.begin(), received.end(),
                         "msg New account '" + name + "' could not be created."),
              2);
}

} // namespace
