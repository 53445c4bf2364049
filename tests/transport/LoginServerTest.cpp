// The login handshake on the fake network: refusals and their limit, deferred verdicts,
// handle trimming, logout and the logged-in list.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "FakeWyreNetwork.h"
#include "transport/WyreLoginServer.h"

namespace {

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
        for (const std::string& command : DecodeCommands(socket->sent))
            if (command.rfind("ping", 0) != 0)
                out.push_back(command);
        return out;
    }
    TWyreLoginServerConnection* Login(int index) { return server.LoggedInConnection(index); }
};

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
        SendLogin(socket, "Eve"); // ignored, or arrives after the close
        server.ProcessCycle();
        EXPECT_EQ(server.ConnectionCount(), 0);
        EXPECT_FALSE(socket->connected);
        EXPECT_EQ(Received(socket), c.received);
        EXPECT_EQ(std::count(events.begin(), events.end(), "fail"), c.limit);
        EXPECT_EQ(events.back(), "disconnect");
    }
}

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
        socket->PeerClose();
        server.ProcessCycle();
    }
}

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

TEST_F(LoginFixture, handleIsTrimmedPasswordKeepsItsSpaces)
{
    FakeSocket* socket = Announce();
    events.clear();
    SendLogin(socket, "  Bob ", " pass word ");
    EXPECT_EQ(events, (std::vector<std::string>{"verify [Bob] [ pass word ]", "login"}));
    EXPECT_EQ(Login(0)->Handle, "Bob");
    EXPECT_EQ(Login(0)->Password, " pass word ");
}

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

} // namespace
