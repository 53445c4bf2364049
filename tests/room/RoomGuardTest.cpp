// SPDX-License-Identifier: GPL-3.0-or-later
// What no single peer may do to the room: speak unchecked, keep a refused name, ignore the
// host's orders, flood the chat, or grow the roster past what one player list describes.
#include "room/RoomLoopbackFixture.h"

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

// One address cannot fill the room: its logins beyond MaxPerAddress are refused, while other
// addresses, the host player and the host's own bots still get in.
TEST(RoomServerGuard, oneAddressHoldsAtMostItsShareOfTheRoster)
{
    TServerForm form;
    TRecordingServer room;
    form.ServerObject = &room;
    room.MaxPerAddress = 3;
    room.HostName = "Host";
    room.CapExemptNames = {"Bot"};
    std::vector<std::unique_ptr<TWyreLoginServerConnection>> connections;
    auto login = [&](const std::string& handle, const std::string& address) {
        connections.push_back(std::make_unique<TWyreLoginServerConnection>(nullptr));
        TWyreLoginServerConnection* c = connections.back().get();
        c->Handle = handle;
        c->RemoteAddress = address;
        c->ClientVersion = room.Version;
        TWyreLoginServerLoginFlag flag = lfAccept;
        form.GameServerLoginVerify(nullptr, c, handle, "", flag);
        if (flag == lfAccept)
            room.AddPlayer(c);
        return flag == lfAccept;
    };
    struct Case {
        const char* handle;
        const char* address;
        bool accepted;
    };
    const Case cases[] = {
        {"Host", "127.0.0.1", true}, {"Bot", "127.0.0.1", true}, {"a1", "127.0.0.1", true},
        {"a2", "127.0.0.1", true},   {"a3", "127.0.0.1", true},  {"a4", "127.0.0.1", false},
        {"b1", "127.0.0.2", true},   {"c1", "", true},           {"Host2", "127.0.0.1", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(login(c.handle, c.address), c.accepted) << c.handle;
    EXPECT_TRUE(room.WasShown("Login Error: Login refused: too many players from your address."));
    room.MaxPerAddress = 0; // no bound
    EXPECT_TRUE(login("a5", "127.0.0.1"));
    room.Players.Clear(); // before the connections go
}

// Two players, Ann and Bob, in Room (the connections have no socket).
struct TAnnAndBob {
    std::unique_ptr<TWyreLoginServerConnection> Ann, Bob;
    explicit TAnnAndBob(TRecordingServer& Room)
        : Ann(std::make_unique<TWyreLoginServerConnection>(nullptr)),
          Bob(std::make_unique<TWyreLoginServerConnection>(nullptr))
    {
        Ann->Handle = "Ann";
        Bob->Handle = "Bob";
        Room.AddPlayer(Ann.get());
        Room.AddPlayer(Bob.get());
    }
};

// A flags request that changes nothing reaches nobody else, and a connection has only a few
// requests handled per cycle: a packet full of them costs the room almost nothing.
TEST(RoomServerGuard, flagsRequestsAreBudgetedAndBroadcastOnlyOnChange)
{
    TRecordingServer room;
    const TAnnAndBob players(room);
    TWyreLoginServerConnection* ann = players.Ann.get();
    TWyreLoginServerConnection* bob = players.Bob.get();
    auto request = [&](int32_t mask, int32_t value) {
        TWyrePacketFactory f;
        WritePlayerFlags(f, mask, value);
        auto packet = Transfer(f);
        packet->ReadByte();
        room.HandleFlagsRequest(ann, packet.get());
    };
    // Counts of flags answers (to Ann) and roster updates (to Bob) since the last call.
    auto count = [](TWyreLoginServerConnection* c, uint8_t wanted) {
        int n = 0;
        auto packet = Transfer(*c->Factory);
        while (packet && packet->HasData()) {
            const uint8_t command = packet->ReadByte();
            n += command == wanted;
            SkipClientBoundCommand(command, *packet);
        }
        return n;
    };
    count(ann, cmdPlayerFlags);
    count(bob, cmdPlayerUpdate);

    ++ann->CycleCount;
    request(1, 0); // already playing
    request(0, 1); // mask 0
    EXPECT_EQ(count(bob, cmdPlayerUpdate), 0);
    EXPECT_EQ(count(ann, cmdPlayerFlags), 1);

    ++ann->CycleCount;
    for (int i = 0; i < 1000; ++i)
        request(1, (i + 1) % 2); // watch, play, watch, ...: each would change something
    EXPECT_EQ(count(bob, cmdPlayerUpdate), THalvo7BaseServerObject::FlagsRequestsPerCycle);
    ++ann->CycleCount;
    request(1, 1);
    EXPECT_EQ(count(bob, cmdPlayerUpdate), 1);
    room.Players.Clear();
}

TEST(RoomServerChat, oneFloodingPlayerIsSlowedAloneAndToldOnce)
{
    TRecordingServer room;
    int64_t now = 1000;
    room.Clock = [&now] { return now; };
    const TAnnAndBob players(room);
    TWyreLoginServerConnection* ann = players.Ann.get();
    TWyreLoginServerConnection* bob = players.Bob.get();
    auto say = [&](TWyreLoginServerConnection* from, const std::string& text) {
        TWyrePacketFactory f;
        WriteChat(f, text, 0, 0);
        auto packet = Transfer(f);
        packet->ReadByte();
        room.HandleChat(from, packet.get());
    };
    // What Bob's connection received since the last call: chat lines and server messages, in
    // the order they leave (chat waits behind everything else).
    auto received = [](TWyreLoginServerConnection* c) {
        std::vector<std::string> lines;
        for (TWyrePacketFactory* factory : {c->Factory.get(), c->ChatFactory.get()}) {
            auto packet = Transfer(*factory);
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
              (std::vector<std::string>{"server|" + std::string(ChatTooFastMessage), "Ann|later"}));
    room.Players.Clear();
}
