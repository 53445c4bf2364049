// The room hosts with a real server host and real client hosts on loopback, fast cycles.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "room/Halvo7Global.h"
#include "room/Halvo7ServerForm.h"
#include "room/Halvo7Util.h"
#include "room/RoomTestSupport.h"
#include "support/TestWait.h"
#include "transport/WyreConnection.h"
#include "transport/WyreServerCommands.h"
#include "util/Random.h"

namespace {

bool Contains(const std::vector<std::string>& List, const std::string& Item)
{
    for (const std::string& s : List)
        if (s == Item)
            return true;
    return false;
}

// A connection that announces but never logs in; the test writes raw commands into it.
struct RawConnection {
    TCustomWyreBaseConnection Connection;
    std::vector<std::string> ServerMessages;
    std::vector<std::string> Chats;
    int Pings = 0;
    bool Prompted = false;

    RawConnection(int32_t Port)
    {
        Connection.SetServerID(0x3D6E9A01);
        Connection.SetClientVersion(3);
        Connection.SetHostName("127.0.0.1");
        Connection.SetHostPort(Port);
        Connection.OnServerMessage = [this](TCustomWyreBaseConnection*, const std::string& m) {
            ServerMessages.push_back(m);
        };
        Connection.OnPing = [this](TCustomWyreBaseConnection*) { ++Pings; };
        Connection.OnUnhandledCommand = [this](TCustomWyreBaseConnection*, uint8_t c,
                                               TWyrePacket* p) {
            if (c == cmdLoginPrompt) {
                Prompted = true;
            } else if (c == cmdChat) {
                const THalvo7ChatRelay chat = ReadChatRelay(*p);
                Chats.push_back(chat.Sender + "|" + chat.Text);
            }
        };
        Connection.Open();
    }
    ~RawConnection() { Connection.Close(); }
    TWyrePacketFactory& Factory() { return *Connection.Factory(); }
    void Send() { Connection.SendPacket(); }
};

} // namespace

class RoomLoopback : public ::testing::Test {
protected:
    struct Client {
        std::unique_ptr<TRecordingClient> Object;
        std::unique_ptr<TClientForm> Form;
    };

    std::unique_ptr<TRecordingServer> server = std::make_unique<TRecordingServer>();
    std::vector<Client> clients;
    int32_t port = 0;

    void SetUp() override
    {
        ProductName = "Scrivel";
        SeedRandom(7);
        ServerForm()->GameServer->SetServerUpdateInterval(5);
        StartServer(server.get(), 0); // any free port
        ASSERT_TRUE(IsServerRunning());
        port = ServerForm()->GameServer->ListeningPort();
        ASSERT_NE(port, 0);
    }

    void TearDown() override
    {
        for (Client& c : clients)
            c.Form->Leave(1000);
        StopServer();
        ServerForm()->Close();
        clients.clear();
    }

    TRecordingClient* Join(const std::string& Name, int32_t Version = 3)
    {
        Client c{std::make_unique<TRecordingClient>(Name, Version),
                 std::make_unique<TClientForm>()};
        c.Form->Join(c.Object.get(), "127.0.0.1", port);
        clients.push_back(std::move(c));
        return clients.back().Object.get();
    }

    // Joins and waits until the server has the player and the client knows its flags.
    TRecordingClient* JoinPlayer(const std::string& Name)
    {
        TRecordingClient* client = Join(Name);
        const bool joined = WaitUntil([&] {
            return server->FindPlayerByName(Name) && client->Me && !client->Events.empty() &&
                   client->Events.back().rfind("OwnFlagsChanged", 0) == 0;
        });
        EXPECT_TRUE(joined) << Name;
        return client;
    }

    // A barrier: From chats a marker and waits until To has it back. Everything the host did
    // for From's earlier requests, and wrote to To before them, has then arrived.
    void Barrier(TRecordingClient* From, TRecordingClient* To)
    {
        const std::string marker = "marker " + std::to_string(++markers);
        From->SendChat(marker, 0, 0);
        ASSERT_TRUE(
            WaitUntil([&] { return Contains(To->Chats, From->PlayerName + "|" + marker); }));
    }
    int markers = 0;

    // Every client has seen the whole roster (so nothing is still in flight from joining).
    void WaitForRoster()
    {
        ASSERT_TRUE(WaitUntil([&] {
            for (Client& c : clients)
                if (c.Form->Joined() && c.Object->Players.Count() != server->Players.Count())
                    return false;
            return true;
        }));
    }

    // Ann, Bob and Cy play a running game in which it is Bob's turn; no turn recorded yet.
    TRecordingClient* StartAnnBobCyWithBobCurrent()
    {
        JoinPlayer("Ann");
        TRecordingClient* bob = JoinPlayer("Bob");
        JoinPlayer("Cy");
        server->StartGame();
        server->CurrentPlayer = server->FindPlayerByName("Bob");
        server->Turns.clear();
        return bob;
    }
    TClientForm* FormOf(TRecordingClient* Object)
    {
        for (Client& c : clients)
            if (c.Object.get() == Object)
                return c.Form.get();
        return nullptr;
    }

    std::vector<std::string> Roster() const
    {
        std::vector<std::string> names;
        for (const THalvo7ServerPlayer* p : server->Players)
            names.push_back(p->Name());
        return names;
    }
};

TEST_F(RoomLoopback, joinOrderAndQuietStatusLines)
{
    TRecordingClient* ann = JoinPlayer("Ann");
    TRecordingClient* bob = JoinPlayer("bob");
    WaitForRoster();

    EXPECT_EQ(bob->Events, (std::vector<std::string>{"ServerMessage bob connected.", "PlayerList 1",
                                                     "Added bob", "OwnFlagsChanged 0"}));
    EXPECT_EQ(ann->Events.back(), "Added bob");
    EXPECT_TRUE(Contains(ann->ServerMessages, "bob connected."));
    ASSERT_NE(bob->Me, nullptr);
    EXPECT_EQ(bob->Me->Name, "bob");
    EXPECT_EQ(Roster(), (std::vector<std::string>{"Ann", "bob"}));
    // With Verbose clear the joining line is the only status line of a client.
    EXPECT_EQ(bob->StatusLines, std::vector<std::string>{"Joining Scrivel..."});
    EXPECT_TRUE(server->WasShown("Multi-player Scrivel running."));
    EXPECT_EQ(server->Shown.size(), 1u);
}

TEST_F(RoomLoopback, newcomersWatchWhenSeatsAreFullOrAGameRuns)
{
    server->MaxPlayers = 2;
    TRecordingClient* a = JoinPlayer("A");
    TRecordingClient* b = JoinPlayer("B");
    TRecordingClient* c = JoinPlayer("C");
    EXPECT_EQ(c->Events.front(), "ServerMessage C connected.");
    EXPECT_TRUE(Contains(c->ServerMessages,
                         "You have been set to Just Watching: The game is at max players."));
    EXPECT_TRUE(c->Me->IsWatching());
    EXPECT_EQ(server->PlayingCount(), 2);

    server->MaxPlayers = 6;
    server->StartGame();
    ASSERT_TRUE(
        WaitUntil([&] { return a->HasEvent("GameStarted") && b->HasEvent("GameStarted"); }));
    TRecordingClient* d = JoinPlayer("D");
    EXPECT_TRUE(Contains(d->ServerMessages,
                         "You have been set to Just Watching: There is a game in progress."));
    EXPECT_TRUE(d->Me->IsWatching());
    Barrier(a, c);
    EXPECT_FALSE(c->HasEvent("GameStarted")); // watchers hear nothing of the game's start
}

TEST_F(RoomLoopback, returnWatchersToPlayFillsFreeSeatsInRosterOrder)
{
    for (const char* name : {"a1", "a2", "a3", "a4"})
        JoinPlayer(name);
    std::vector<TRecordingClient*> watchers;
    for (const char* name : {"Wren", "vic", "xan"}) { // roster order: vic, Wren, xan
        TRecordingClient* w = JoinPlayer(name);
        w->SetJustWatching(true);
        ASSERT_TRUE(WaitUntil([&] { return w->Me->IsWatching(); }));
        watchers.push_back(w);
    }
    server->StartGame();
    server->ReturnWatchersToPlay(); // during a game: nobody
    EXPECT_EQ(server->PlayingCount(), 4);
    server->EndGame();

    server->ReturnWatchersToPlay();
    EXPECT_EQ(server->PlayingCount(), 6);
    EXPECT_TRUE(server->FindPlayerByName("vic")->IsPlaying());
    EXPECT_TRUE(server->FindPlayerByName("Wren")->IsPlaying());
    EXPECT_TRUE(server->FindPlayerByName("xan")->IsWatching());
    ASSERT_TRUE(WaitUntil(
        [&] { return !watchers[0]->Me->IsWatching() && !watchers[1]->Me->IsWatching(); }));
    EXPECT_TRUE(watchers[2]->Me->IsWatching());
}

TEST_F(RoomLoopback, flagsRequestsAreAlwaysAnswered)
{
    TRecordingClient* ann = JoinPlayer("Ann");
    TRecordingClient* bob = JoinPlayer("Bob");
    WaitForRoster();

    // Mask 0: nothing changes, but the answer and the announcement still go out.
    ann->Events.clear();
    bob->Events.clear();
    TClientForm* bobForm = FormOf(bob);
    WritePlayerFlags(*bobForm->GameConnection->Factory(), 0, 1);
    bobForm->GameConnection->SendPacket();
    ASSERT_TRUE(WaitUntil([&] { return ann->HasEvent("Changed Bob 0"); }));
    EXPECT_FALSE(bob->HasEvent("OwnFlagsChanged 1"));

    // A request to play while a game runs is answered with the flags unchanged.
    bob->SetJustWatching(true);
    ASSERT_TRUE(WaitUntil([&] { return bob->Me->IsWatching(); }));
    server->StartGame();
    bob->Events.clear();
    bob->SetJustWatching(false);
    ASSERT_TRUE(WaitUntil([&] { return bob->HasEvent("OwnFlagsChanged 1"); }));
    EXPECT_TRUE(server->FindPlayerByName("Bob")->IsWatching());
    EXPECT_EQ(server->GameState, TGameState::gsPlaying);
}

TEST_F(RoomLoopback, chatIsTrimmedCutAndRelayedToEveryone)
{
    TRecordingClient* ann = JoinPlayer("Ann");
    TRecordingClient* bob = JoinPlayer("Bob");
    bob->SetJustWatching(true);
    WaitForRoster();

    ann->SendChat("   \t  ", 1, 2); // nothing to send
    ann->SendChat("  hello \r\n", 1, 2);
    ann->SendChat(std::string(301, 'x'), 1, 2);
    ann->SendChat("end", 1, 2);
    ASSERT_TRUE(WaitUntil(
        [&] { return Contains(bob->Chats, "Ann|end") && Contains(ann->Chats, "Ann|end"); }));
    const std::vector<std::string> expected{"Ann|hello", "Ann|" + std::string(300, 'x'), "Ann|end"};
    EXPECT_EQ(ann->Chats, expected);
    EXPECT_EQ(bob->Chats, expected);
}

TEST_F(RoomLoopback, connectionWithoutLoginIsNotHeardAndOwnsNoPlayer)
{
    TRecordingClient* ann = JoinPlayer("Ann");
    RawConnection raw(port);
    ASSERT_TRUE(WaitUntil([&] { return raw.Prompted; }));

    // Chat is relayed only from roster players: the raw connection's name was never checked.
    WriteChat(raw.Factory(), std::string(400, 'y'), 1, 2);
    WritePlayerFlags(raw.Factory(), 1, 1);
    WriteGameData(raw.Factory(), "QLPG");
    raw.Send();
    ASSERT_TRUE(WaitUntil([&] { return !server->GameDataFrom.empty(); }));
    Barrier(ann, ann);
    EXPECT_EQ(ann->Chats, std::vector<std::string>{"Ann|marker 1"});
    EXPECT_EQ(server->GameDataFrom, std::vector<std::string>{"<none>|QLPG"});
    EXPECT_TRUE(raw.Chats.empty()); // not on the roster
    EXPECT_EQ(Roster(), std::vector<std::string>{"Ann"});

    // A sender that does not cut is cut to 300 characters by the server.
    TClientForm* annForm = FormOf(ann);
    WriteChat(*annForm->GameConnection->Factory(), std::string(400, 'y'), 1, 2);
    annForm->GameConnection->SendPacket();
    ASSERT_TRUE(WaitUntil([&] { return ann->Chats.size() == 2; }));
    EXPECT_EQ(ann->Chats.back(), "Ann|" + std::string(300, 'y'));

    // A command cut short is reported and the rest of its packet dropped.
    raw.Factory().WriteNumber(cmdChat, 1);
    raw.Factory().WriteString("short");
    raw.Send();
    EXPECT_TRUE(WaitUntil([&] { return server->WasShown("Server packet error: ."); }));
}

TEST_F(RoomLoopback, refusedLoginsCarryTheirReasons)
{
    JoinPlayer("Ann");
    const struct {
        std::string handle;
        int32_t version;
        std::string reason;
    } cases[] = {
        {"ANN", 3, "ANN' attempted to login in more than once."},
        {"Old", 2, "Old attempted to log in with a different version of Scrivel."},
        {"Bad\x01Name", 3, "Login refused: the name holds a control character."},
        {"Tab\tName", 3, "Login refused: the name holds a control character."},
        // The name is checked before the version text would print it.
        {"Esc\x1b[2J", 2, "Login refused: the name holds a control character."},
        {"x123456789x123456789x123456789x12", 3,
         "Login refused: the name is longer than 32 characters."},
        // Once echoed in the " disconnected." broadcast, a packet too large for every reader.
        {std::string(140000, 'n'), 3, "Login refused: the name is longer than 32 characters."},
    };
    TRecordingClient* ann = clients.front().Object.get();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.handle.substr(0, 40));
        TRecordingClient* refused = Join(c.handle, c.version);
        ASSERT_TRUE(WaitUntil([&] { return refused->IsDisconnected; }));
        EXPECT_EQ(refused->ServerMessages, (std::vector<std::string>{c.reason, "Login failed."}));
        EXPECT_TRUE(server->WasShown("Login Error: " + c.reason));
    }
    // A name of exactly 32 characters is fine. Its " connected." is also the barrier: the
    // refused connections' closes came before it, and none of them was announced.
    const std::string longest(MaxNameLength, 'z');
    JoinPlayer(longest);
    ASSERT_TRUE(WaitUntil([&] { return Contains(ann->ServerMessages, longest + " connected."); }));
    for (const std::string& m : ann->ServerMessages)
        EXPECT_EQ(m.find("disconnected"), std::string::npos) << m;
    EXPECT_EQ(Roster(), (std::vector<std::string>{"Ann", longest}));
}

TEST_F(RoomLoopback, emptyHandleIsRefused)
{
    RawConnection raw(port);
    ASSERT_TRUE(WaitUntil([&] { return raw.Prompted; }));
    WriteLogin(raw.Factory(), " \t ", ""); // trimmed to nothing by the transport
    raw.Send();
    ASSERT_TRUE(WaitUntil([&] { return raw.ServerMessages.size() >= 2; }));
    EXPECT_EQ(raw.ServerMessages,
              (std::vector<std::string>{"Login refused: the name is empty.", "Login failed."}));
    EXPECT_TRUE(server->Players.Count() == 0);
}

TEST_F(RoomLoopback, anotherLoginRequestCannotRenameARosterPlayer)
{
    // The transport lets a logged-in connection send cmdLogin or cmdNewAccount again and sets
    // its handle to the new one; the other players must still know him by his name and see
    // him leave.
    const struct {
        const char* name;
        std::function<void(TWyrePacketFactory&)> write;
    } cases[] = {
        {"login under another name", [](auto& f) { WriteLogin(f, "Zed", ""); }},
        {"login under his own name", [](auto& f) { WriteLogin(f, "bob", ""); }},
        {"new account", [](auto& f) { WriteNewAccount(f, "Zed", ""); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TRecordingClient* ann = JoinPlayer("Ann");
        TRecordingClient* bob = JoinPlayer("Bob");
        WaitForRoster();
        TClientForm* bobForm = FormOf(bob);
        c.write(*bobForm->GameConnection->Factory());
        bobForm->GameConnection->SendPacket();
        // Refused either way (a new account is refused, and the prompt that follows is answered
        // with a login on the same connection): Bob leaves under his own name.
        ASSERT_TRUE(WaitUntil([&] { return bob->IsDisconnected && ann->HasEvent("Removed Bob"); }));
        EXPECT_EQ(Roster(), std::vector<std::string>{"Ann"});
        ASSERT_EQ(ann->Players.Count(), 1);
        EXPECT_EQ(ann->Players[0]->Name, "Ann");
        EXPECT_TRUE(Contains(ann->ServerMessages, "Bob disconnected."));
        for (Client& cl : clients)
            cl.Form->Leave(1000);
        ASSERT_TRUE(WaitUntil([&] { return server->Players.Count() == 0; }));
        clients.clear();
    }
}

TEST_F(RoomLoopback, adminOrdersOnlyFromTheLoggedInHost)
{
    TRecordingClient* host = JoinPlayer("Host");
    TRecordingClient* bob = JoinPlayer("Bob");
    TRecordingClient* cy = JoinPlayer("Cy");
    WaitForRoster();
    THalvo7ClientPlayer* bobEntry = host->FindPlayerByName("Bob");
    ASSERT_NE(bobEntry, nullptr);

    // Not obeyed: a dedicated host (no HostName), a HostName differing in case, a non-host.
    const struct {
        const char* hostName;
        TRecordingClient* from;
    } refused[] = {{"", host}, {"HOST", host}, {"Host", cy}};
    for (const auto& r : refused) {
        SCOPED_TRACE(r.hostName);
        server->HostName = r.hostName;
        r.from->ForceWatch(r.from->FindPlayerByName("Bob"));
        r.from->ForceLeave(r.from->FindPlayerByName("Bob"));
        // A chat after the orders, relayed back, shows they have been dealt with.
        const std::string sync = std::string("sync:") + r.hostName;
        r.from->SendChat(sync, 0, 0);
        ASSERT_TRUE(
            WaitUntil([&] { return Contains(bob->Chats, r.from->PlayerName + "|" + sync); }));
    }
    // Nor a connection that asked for an account under the host's name (refused) and is
    // therefore not logged in.
    server->HostName = "Host";
    RawConnection raw(port);
    ASSERT_TRUE(WaitUntil([&] { return raw.Prompted; }));
    WriteNewAccount(raw.Factory(), "Host", "");
    raw.Send();
    ASSERT_TRUE(WaitUntil([&] { return !raw.ServerMessages.empty(); }));
    EXPECT_EQ(raw.ServerMessages.front(), "New account 'Host' could not be created.");
    WriteForceLeave(raw.Factory(), "Bob");
    raw.Send();
    WritePing(raw.Factory(), false, 1234); // answered once the order has been dealt with
    raw.Send();
    ASSERT_TRUE(WaitUntil([&] { return raw.Pings > 0; }));
    EXPECT_FALSE(bob->Me->IsWatching());
    EXPECT_FALSE(server->FindPlayerByName("Bob")->OrderedToLeave);
    EXPECT_EQ(server->FindPlayerByName("Bob")->Flags, 0);

    // The host's own orders are obeyed.
    bob->Events.clear();
    host->ForceWatch(bobEntry);
    ASSERT_TRUE(WaitUntil([&] { return bob->Me->IsWatching(); }));
    EXPECT_EQ(bob->Events,
              (std::vector<std::string>{"ServerMessage You have been forced to Just Watch.",
                                        "OwnFlagsChanged 1"}));
    ASSERT_TRUE(WaitUntil([&] { return cy->HasEvent("Changed Bob 1"); }));
    EXPECT_FALSE(bob->HasEvent("Changed Bob 1")); // never a puChanged about oneself

    host->ForceLeave(host->FindPlayerByName("cy"));
    ASSERT_TRUE(WaitUntil([&] { return cy->IsDisconnected && !server->FindPlayerByName("Cy"); }));
    EXPECT_TRUE(Contains(cy->ServerMessages, "You have been forced to Just Leave."));
    ASSERT_TRUE(WaitUntil([&] { return host->HasEvent("Removed Cy"); }));
}

TEST_F(RoomLoopback, hostOrdersHoldWithoutTheClientObeying)
{
    TRecordingClient* host = JoinPlayer("Host");
    TRecordingClient* bob = JoinPlayer("Bob");
    server->HostName = "Host";
    // A client that ignores the leave order (it reads nothing but the prompt).
    RawConnection raw(port);
    ASSERT_TRUE(WaitUntil([&] { return raw.Prompted; }));
    WriteLogin(raw.Factory(), "Raw", "");
    raw.Send();
    ASSERT_TRUE(WaitUntil([&] { return host->FindPlayerByName("Raw") != nullptr; }));

    host->ForceLeave(host->FindPlayerByName("Raw"));
    ASSERT_TRUE(WaitUntil([&] { return host->HasEvent("Removed Raw"); }));
    EXPECT_TRUE(Contains(raw.ServerMessages, "You have been forced to Just Leave."));
    EXPECT_TRUE(Contains(host->ServerMessages, "Raw disconnected."));
    EXPECT_EQ(Roster(), (std::vector<std::string>{"Bob", "Host"}));

    // A forced watcher cannot ask to play again before the next game; the reply still comes.
    host->ForceWatch(host->FindPlayerByName("Bob"));
    ASSERT_TRUE(WaitUntil([&] { return bob->Me->IsWatching(); }));
    bob->Events.clear();
    bob->SetJustWatching(false);
    ASSERT_TRUE(WaitUntil([&] { return bob->HasEvent("OwnFlagsChanged 1"); }));
    EXPECT_TRUE(server->FindPlayerByName("Bob")->IsWatching());
    // The host returns him with the other watchers (the game does so at each start).
    server->ReturnWatchersToPlay();
    EXPECT_TRUE(server->FindPlayerByName("Bob")->IsPlaying());
}

TEST_F(RoomLoopback, refusedNewAccountLeavesNoNameBehind)
{
    TRecordingClient* ann = JoinPlayer("Ann");
    const struct {
        std::string handle;
        std::vector<std::string> messages;
    } cases[] = {
        {"Ann", {"New account 'Ann' could not be created."}},
        {std::string(140000, 'n'),
         {"Login refused: the name is longer than 32 characters.",
          "New account '' could not be created."}},
        {"Fake\nlog: x",
         {"Login refused: the name holds a control character.",
          "New account '' could not be created."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.handle.substr(0, 10));
        auto raw = std::make_unique<RawConnection>(port);
        ASSERT_TRUE(WaitUntil([&] { return raw->Prompted; }));
        raw->Prompted = false;
        WriteNewAccount(raw->Factory(), c.handle, "");
        WriteChat(raw->Factory(), "I am Ann", 0, 0);
        raw->Send();
        ASSERT_TRUE(WaitUntil([&] { return raw->Prompted; })); // prompted again
        EXPECT_EQ(raw->ServerMessages, c.messages);
        raw.reset();
    }
    // The closes were not announced, and nobody spoke under the names asked for.
    JoinPlayer("Zed");
    ASSERT_TRUE(WaitUntil([&] { return Contains(ann->ServerMessages, "Zed connected."); }));
    EXPECT_EQ(ann->ServerMessages, (std::vector<std::string>{"Ann connected.", "Zed connected."}));
    EXPECT_TRUE(ann->Chats.empty());
}

TEST_F(RoomLoopback, forceWatchOfAWatcherStillAnswers)
{
    TRecordingClient* host = JoinPlayer("Host");
    TRecordingClient* bob = JoinPlayer("Bob");
    server->HostName = "Host";
    bob->SetJustWatching(true);
    ASSERT_TRUE(
        WaitUntil([&] { return bob->Me->IsWatching() && host->HasEvent("Changed Bob 1"); }));
    host->Events.clear();
    bob->Events.clear();

    // The client sends nothing for a watcher; a request written anyway is still carried out.
    host->ForceWatch(host->FindPlayerByName("Bob"));
    TClientForm* hostForm = FormOf(host);
    WriteForceWatch(*hostForm->GameConnection->Factory(), "bob");
    hostForm->GameConnection->SendPacket();
    ASSERT_TRUE(
        WaitUntil([&] { return bob->Events.size() >= 2 && host->HasEvent("Changed Bob 1"); }));
    EXPECT_EQ(bob->Events,
              (std::vector<std::string>{"ServerMessage You have been forced to Just Watch.",
                                        "OwnFlagsChanged 1"}));
}

TEST_F(RoomLoopback, turnsFollowRosterOrderAndWrap)
{
    for (const char* name : {"cy", "Ann", "bob"})
        JoinPlayer(name);
    server->StartGame();
    ASSERT_EQ(server->Turns.size(), 1u);
    for (int i = 0; i < 4; ++i)
        server->EndTurn();
    const std::vector<std::string> order{"Ann", "bob", "cy"};
    size_t start = 0;
    while (order[start] != server->Turns[0])
        ++start;
    for (size_t i = 0; i < server->Turns.size(); ++i)
        EXPECT_EQ(server->Turns[i], order[(start + i) % 3]) << "turn " << i;
}

TEST_F(RoomLoopback, currentPlayerWatchingHandsTheTurnToTheFirstPlayer)
{
    TRecordingClient* bob = StartAnnBobCyWithBobCurrent();
    bob->SetJustWatching(true);
    ASSERT_TRUE(WaitUntil([&] { return !server->Turns.empty(); }));
    EXPECT_EQ(server->Turns, std::vector<std::string>{"Ann"});
    EXPECT_EQ(server->Dropped, std::vector<std::string>{"Bob"});
}

TEST_F(RoomLoopback, flagsRequestThatKeepsAPlayerPlayingNeitherEndsHisTurnNorAbortsTheGame)
{
    struct Case {
        const char* name;
        int32_t mask;
        int32_t value;
    };
    for (const Case& c : {Case{"mask 0", 0, 1}, Case{"play while playing", 1, 0}}) {
        SCOPED_TRACE(c.name);
        TRecordingClient* ann = JoinPlayer("Ann");
        server->StartGame();
        ASSERT_EQ(server->CurrentPlayer, server->FindPlayerByName("Ann"));
        server->Turns.clear();
        ann->Events.clear();
        TClientForm* annForm = FormOf(ann);
        WritePlayerFlags(*annForm->GameConnection->Factory(), c.mask, c.value);
        annForm->GameConnection->SendPacket();
        ASSERT_TRUE(WaitUntil([&] { return c.mask == 0 || ann->HasEvent("OwnFlagsChanged 0"); }));
        Barrier(ann, ann);
        EXPECT_EQ(server->GameState, TGameState::gsPlaying);
        EXPECT_TRUE(server->Turns.empty());
        EXPECT_EQ(server->CurrentPlayer, server->FindPlayerByName("Ann"));
        annForm->Leave(1000);
        ASSERT_TRUE(WaitUntil([&] { return server->Players.Count() == 0; }));
        server->EndGame();
    }
}

TEST_F(RoomLoopback, onlyPlayerWatchingEndsTheGame)
{
    TRecordingClient* ann = JoinPlayer("Ann");
    server->StartGame();
    ann->SetJustWatching(true);
    ASSERT_TRUE(WaitUntil([&] { return server->GameState == TGameState::gsIdle; }));
    EXPECT_EQ(server->CurrentPlayer, nullptr);
    // Nobody left to take the turn ends the game quietly: no abort line.
    Barrier(ann, ann);
    EXPECT_TRUE(ann->GameData.empty());
}

TEST_F(RoomLoopback, lastPlayerLeavingAbortsTheGame)
{
    TRecordingClient* ann = JoinPlayer("Ann");
    TRecordingClient* bob = JoinPlayer("Bob");
    TRecordingClient* cy = JoinPlayer("Cy");
    cy->SetJustWatching(true);
    ASSERT_TRUE(WaitUntil([&] { return server->PlayingCount() == 2; }));
    server->StartGame();

    // Two playing, one leaves: the game goes on.
    FormOf(bob)->Leave(1000);
    ASSERT_TRUE(WaitUntil([&] { return !server->FindPlayerByName("Bob"); }));
    EXPECT_EQ(server->GameState, TGameState::gsPlaying);

    FormOf(ann)->Leave(1000);
    ASSERT_TRUE(WaitUntil([&] { return !server->FindPlayerByName("Ann"); }));
    EXPECT_EQ(server->GameState, TGameState::gsIdle);
    ASSERT_TRUE(WaitUntil([&] { return !cy->GameData.empty(); }));
    EXPECT_EQ(cy->GameData.back(), LogLine("Game Aborted: Insufficient players."));
}

TEST_F(RoomLoopback, gameOverIsNotFollowedByGameEnded)
{
    TRecordingClient* ann = JoinPlayer("Ann");
    server->StartGame();
    server->GameIsOver = true;
    server->EndTurn();
    EXPECT_EQ(server->GameState, TGameState::gsOver);
    server->GameIsOver = false;
    server->StartGame(); // its EndGame after a game over sends nothing
    Barrier(ann, ann);
    const std::vector<std::string> tail(ann->Events.end() - 3, ann->Events.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"GameStarted", "GameOver 0", "GameStarted"}));
}

TEST_F(RoomLoopback, leavingPlayerIsNeverGivenTheTurn)
{
    // Ann holds the turn, everybody else has finished the step, and Bob (next in order)
    // leaves: the step ends and the turn skips him.
    const struct {
        std::vector<const char*> names;
        const char* expectedTurn;
    } cases[] = {{{"Ann", "Bob", "Cy"}, "Cy"}, {{"Ann", "Bob"}, "Ann"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expectedTurn);
        for (const char* name : c.names)
            JoinPlayer(name);
        server->StartGame();
        server->CurrentPlayer = server->FindPlayerByName("Ann");
        server->Turns.clear();
        server->TurnComplete = true;
        FormOf(clients[1].Object.get())->Leave(1000);
        ASSERT_TRUE(WaitUntil([&] { return !server->FindPlayerByName("Bob"); }));
        EXPECT_EQ(server->Turns, std::vector<std::string>{c.expectedTurn});
        ASSERT_NE(server->CurrentPlayer, nullptr);
        EXPECT_EQ(server->CurrentPlayer->Name(), c.expectedTurn);
        EXPECT_EQ(server->GameState, TGameState::gsPlaying);
        // Next case starts from an empty room.
        server->TurnComplete = false;
        server->EndGame();
        for (Client& cl : clients)
            cl.Form->Leave(1000);
        ASSERT_TRUE(WaitUntil([&] { return server->Players.Count() == 0; }));
        clients.clear();
    }
}

TEST_F(RoomLoopback, currentPlayerLeavingHandsTheTurnToTheNextOne)
{
    TRecordingClient* bob = StartAnnBobCyWithBobCurrent();
    FormOf(bob)->Leave(1000);
    ASSERT_TRUE(WaitUntil([&] { return !server->FindPlayerByName("Bob"); }));
    EXPECT_EQ(server->Turns, std::vector<std::string>{"Cy"});
    EXPECT_EQ(server->Dropped, std::vector<std::string>{"Bob"});
}

TEST_F(RoomLoopback, routedCommandsWithoutARoomObjectAreConsumed)
{
    ServerForm()->Close();
    RawConnection raw(port);
    ASSERT_TRUE(WaitUntil([&] { return raw.Prompted; }));
    WriteChat(raw.Factory(), "hi", 1, 2);
    WritePlayerFlags(raw.Factory(), 1, 1);
    WriteGameData(raw.Factory(), "QCPL");
    WritePing(raw.Factory(), false, 1234); // still read and answered after the three above
    raw.Send();
    EXPECT_TRUE(WaitUntil([&] { return raw.Pings > 0; }));
}

TEST(RoomClientHost, routedCommandsWithoutARoomObjectAreConsumed)
{
    TClientForm form;
    const std::vector<std::function<void(TWyrePacketFactory&)>> writers = {
        [](auto& f) { WriteChatRelay(f, "a", "b", 1, 2); },
        [](auto& f) {
            WritePlayerList(f, std::vector<THalvo7PlayerRecord>{{"a", 0, 0}});
        },
        [](auto& f) {
            WritePlayerUpdate(f, puRemoved, THalvo7PlayerRecord{"a", 0, 0});
        },
        [](auto& f) { WritePlayerFlags(f, 1, 1); },
        [](auto& f) { WriteGameData(f, "x"); },
        [](auto& f) { WriteLeave(f); },
        [](auto& f) { WriteGameRunning(f, false); },
        [](auto& f) { WriteGameOver(f, {"a"}); },
        [](auto& f) { WritePlayerStatus(f, 1, 1); },
    };
    for (size_t i = 0; i < writers.size(); ++i) {
        SCOPED_TRACE(i);
        TWyrePacketFactory factory;
        writers[i](factory);
        WriteGameData(factory, "next");
        auto packet = Transfer(factory);
        bool handled = false;
        form.GameConnectionHandleCommand(nullptr, packet->ReadByte(), packet.get(), handled);
        EXPECT_TRUE(handled);
        ASSERT_EQ(packet->ReadByte(), cmdGameData);
        EXPECT_EQ(ReadGameData(*packet), "next");
    }
}

TEST(RoomServerHost, rosterStopsAtWhatOnePlayerListCanDescribe)
{
    TServerForm form;
    TRecordingServer room;
    form.ServerObject = &room;
    std::vector<std::unique_ptr<TWyreLoginServerConnection>> connections;
    auto login = [&](const std::string& handle, TWyreLoginServerLoginFlag& flag) {
        connections.push_back(std::make_unique<TWyreLoginServerConnection>(nullptr));
        TWyreLoginServerConnection* c = connections.back().get();
        c->Handle = handle;
        c->ClientVersion = room.Version;
        flag = lfAccept;
        form.GameServerLoginVerify(nullptr, c, handle, "", flag);
        if (flag == lfAccept)
            room.AddPlayer(c);
        return c;
    };
    TWyreLoginServerLoginFlag flag = lfAccept;
    for (int i = 0; i < MaxListCount; ++i) {
        login("p" + std::to_string(i), flag);
        ASSERT_EQ(flag, lfAccept) << i;
    }
    TWyreLoginServerConnection* refused = login("late", flag);
    EXPECT_EQ(flag, lfRefuse);
    EXPECT_EQ(room.Players.Count(), MaxListCount);
    EXPECT_TRUE(room.WasShown("Login Error: Login refused: the game is full."));
    auto packet = Transfer(*refused->Factory);
    ASSERT_TRUE(packet);
    ASSERT_EQ(packet->ReadByte(), cmdServerMessage);
    EXPECT_EQ(packet->ReadString(), "Login refused: the game is full.");
    // The newest player's list still counts everybody before him.
    auto last = Transfer(*connections[MaxListCount - 1]->Factory);
    ASSERT_EQ(last->ReadByte(), cmdServerMessage); // set to watch: seats are full
    last->ReadString();
    ASSERT_EQ(last->ReadByte(), cmdPlayerList);
    EXPECT_EQ(ReadPlayerListCount(*last), MaxListCount - 1);
    room.Players.Clear(); // before the connections go
}

TEST(RoomServerChat, oneFloodingPlayerIsSlowedAloneAndToldOnce)
{
    TRecordingServer room;
    int64_t now = 1000;
    room.Clock = [&now] { return now; };
    std::vector<std::unique_ptr<TWyreLoginServerConnection>> connections;
    for (const char* name : {"Ann", "Bob"}) {
        connections.push_back(std::make_unique<TWyreLoginServerConnection>(nullptr));
        connections.back()->Handle = name;
        room.AddPlayer(connections.back().get());
    }
    TWyreLoginServerConnection* ann = connections[0].get();
    TWyreLoginServerConnection* bob = connections[1].get();
    auto say = [&](TWyreLoginServerConnection* from, const std::string& text) {
        TWyrePacketFactory f;
        WriteChat(f, text, 0, 0);
        auto packet = Transfer(f);
        packet->ReadByte();
        room.HandleChat(from, packet.get());
    };
    // What Bob's connection received since the last call: chat lines and server messages.
    auto received = [](TWyreLoginServerConnection* c) {
        std::vector<std::string> lines;
        auto packet = Transfer(*c->Factory);
        while (packet && packet->HasData()) {
            const uint8_t command = packet->ReadByte();
            if (command == cmdChat) {
                const THalvo7ChatRelay chat = ReadChatRelay(*packet);
                lines.push_back(chat.Sender + "|" + chat.Text);
            } else if (command == cmdServerMessage) {
                lines.push_back("server|" + packet->ReadString());
            } else {
                SkipClientBoundCommand(command, *packet);
            }
        }
        return lines;
    };
    received(ann);
    received(bob);

    for (int i = 0; i < 3 * THalvo7BaseServerObject::ChatBurst; ++i)
        say(ann, "flood");
    say(bob, "still heard");
    const std::vector<std::string> atBob = received(bob);
    EXPECT_EQ(atBob.size(), static_cast<size_t>(THalvo7BaseServerObject::ChatBurst) + 1);
    EXPECT_EQ(atBob.back(), "Bob|still heard");
    const std::vector<std::string> atAnn = received(ann);
    int notices = 0;
    for (const std::string& line : atAnn)
        notices += line == "server|" + std::string(ChatTooFastMessage);
    EXPECT_EQ(notices, 1);

    // The allowance comes back with time: one line per interval, and a new run of dropped
    // lines is told again.
    now += THalvo7BaseServerObject::ChatIntervalMs;
    say(ann, "later");
    say(ann, "too soon");
    EXPECT_EQ(received(bob), std::vector<std::string>{"Ann|later"});
    EXPECT_EQ(received(ann),
              (std::vector<std::string>{"Ann|later", "server|" + std::string(ChatTooFastMessage)}));
    room.Players.Clear();
}
