// SPDX-License-Identifier: GPL-3.0-or-later
// The room hosts with a real server host and real client hosts on loopback, fast cycles.
#include "room/RoomLoopbackFixture.h"

TEST_F(RoomLoopback, joinOrderAndQuietStatusLines)
{
    TRecordingClient* ann = JoinPlayer("Ann");
    TRecordingClient* bob = JoinPlayer("bob");
    WaitForRoster();

    // Bob's list counts only Ann, who was there before him; his own entry comes after it as an
    // "Added" update, and his own flags come last, which is the event JoinPlayer waits for.
    EXPECT_EQ(bob->Events, (std::vector<std::string>{"ServerMessage bob connected.", "PlayerList 1",
                                                     "Added bob", "OwnFlagsChanged 0"}));
    EXPECT_EQ(ann->Events.back(), "Added bob");
    EXPECT_TRUE(Contains(ann->ServerMessages, "bob connected."));
    ASSERT_NE(bob->Me, nullptr);
    EXPECT_EQ(bob->Me->Name, "bob");
    EXPECT_EQ(Roster(), (std::vector<std::string>{"Ann", "bob"}));
    // With Verbose clear the joining line is the only status line of a client.
    EXPECT_EQ(bob->StatusLines, std::vector<std::string>{"Joining Scrivel..."});
    // Joins add nothing to the host's display: the one line it showed is the running notice from
    // SetUp.
    EXPECT_TRUE(server->WasShown("Multi-player Scrivel running."));
    EXPECT_EQ(server->Shown.size(), 1u);
}

TEST_F(RoomLoopback, newcomersWatchWhenSeatsAreFullOrAGameRuns)
{
    // With two seats, the third player to join can only watch.
    server->MaxPlayers = 2;
    TRecordingClient* a = JoinPlayer("A");
    TRecordingClient* b = JoinPlayer("B");
    TRecordingClient* c = JoinPlayer("C");
    EXPECT_EQ(c->Events.front(), "ServerMessage C connected.");
    EXPECT_TRUE(Contains(c->ServerMessages,
                         "You have been set to Just Watching: The game is at max players."));
    EXPECT_TRUE(c->Me->IsWatching());
    EXPECT_EQ(server->PlayingCount(), 2);

    // Seats are no longer short when D joins, so his watching comes from the running game alone.
    server->MaxPlayers = 6;
    server->StartGame();
    ASSERT_TRUE(
        WaitUntil([&] { return a->HasEvent("GameStarted") && b->HasEvent("GameStarted"); }));
    TRecordingClient* d = JoinPlayer("D");
    EXPECT_TRUE(Contains(d->ServerMessages,
                         "You have been set to Just Watching: There is a game in progress."));
    EXPECT_TRUE(d->Me->IsWatching());
    // A's marker reaches C only after anything written to C before it; if a GameStarted had been
    // sent to C, it would be there by now.
    Barrier(a, c);
    EXPECT_FALSE(c->HasEvent("GameStarted")); // watchers hear nothing of the game's start
}

TEST_F(RoomLoopback, returnWatchersToPlayFillsFreeSeatsInRosterOrder)
{
    for (const char* name : {"a1", "a2", "a3", "a4"})
        JoinPlayer(name);
    std::vector<TRecordingClient*> watchers;
    // Wren joins first, yet the roster sorts without regard to case, so vic comes before Wren.
    for (const char* name : {"Wren", "vic", "xan"}) { // roster order: vic, Wren, xan
        TRecordingClient* w = JoinPlayer(name);
        w->SetJustWatching(true);
        ASSERT_TRUE(WaitUntil([&] { return w->Me->IsWatching(); }));
        watchers.push_back(w);
    }
    server->StartGame();
    // While a game runs the call returns nobody, so the playing count stays at the four who
    // started.
    server->ReturnWatchersToPlay(); // during a game: nobody
    EXPECT_EQ(server->PlayingCount(), 4);
    server->EndGame();

    // After the game, two seats are free beside the four players: vic and Wren, first in roster
    // order, take them, and xan keeps watching.
    server->ReturnWatchersToPlay();
    EXPECT_EQ(server->PlayingCount(), 6);
    EXPECT_TRUE(server->FindPlayerByName("vic")->IsPlaying());
    EXPECT_TRUE(server->FindPlayerByName("Wren")->IsPlaying());
    EXPECT_TRUE(server->FindPlayerByName("xan")->IsWatching());
    // The server has changed the flags; the clients learn of it only through their connections, so
    // the test waits.
    ASSERT_TRUE(WaitUntil(
        [&] { return !watchers[0]->Me->IsWatching() && !watchers[1]->Me->IsWatching(); }));
    EXPECT_TRUE(watchers[2]->Me->IsWatching());
}

TEST_F(RoomLoopback, flagsRequestsAreAlwaysAnswered)
{
    TRecordingClient* ann = JoinPlayer("Ann");
    TRecordingClient* bob = JoinPlayer("Bob");
    WaitForRoster();

    // Mask 0: nothing changes, and nothing is sent to anybody.
    ann->Events.clear();
    bob->Events.clear();
    TClientForm* bobForm = FormOf(bob);
    // The request is written straight into Bob's connection, past the client's own
    // SetJustWatching, so the server sees mask 0 exactly as sent.
    WritePlayerFlags(*bobForm->GameConnection->Factory(), 0, 1);
    bobForm->GameConnection->SendPacket();
    // The first barrier proves that any broadcast to Ann has arrived, and the second that any
    // reply to Bob has; the relayed chat itself adds no event.
    Barrier(bob, ann);
    Barrier(bob, bob);
    EXPECT_FALSE(ann->HasEvent("Changed Bob 0"));
    EXPECT_TRUE(bob->Events.empty());

    // A request to play while a game runs is answered with the flags unchanged.
    bob->SetJustWatching(true);
    ASSERT_TRUE(WaitUntil([&] { return bob->Me->IsWatching(); }));
    server->StartGame();
    bob->Events.clear();
    // Bob asks to play while the game runs; the answer carries flags 1, so he still watches, and
    // the game is left running.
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

    // Sent in this order, the four chats arrive in order; once "end" has reached both clients, the
    // lines before it have too.
    ann->SendChat("   \t  ", 1, 2); // nothing to send
    ann->SendChat("  hello \r\n", 1, 2);
    ann->SendChat(std::string(301, 'x'), 1, 2);
    ann->SendChat("end", 1, 2);
    ASSERT_TRUE(WaitUntil(
        [&] { return Contains(bob->Chats, "Ann|end") && Contains(ann->Chats, "Ann|end"); }));
    // The blank line is dropped, "  hello \r\n" loses its surrounding whitespace, and 301 x's
    // become 300. The sender gets his own lines back like any other player.
    const std::vector<std::string> expected{"Ann|hello", "Ann|" + std::string(300, 'x'), "Ann|end"};
    EXPECT_EQ(ann->Chats, expected);
    EXPECT_EQ(bob->Chats, expected);
}

TEST_F(RoomLoopback, emptyHandleIsRefused)
{
    RawConnection raw(port);
    ASSERT_TRUE(WaitUntil([&] { return raw.Prompted; }));
    WriteLogin(raw.Factory(), " \t ", ""); // trimmed to nothing by the transport
    raw.Send();
    // A refusal sends two messages, the reason and then "Login failed."; the test waits for both
    // before comparing.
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
    // Each case starts from an empty room and ends by emptying it again, so Ann and Bob can join
    // under the same names in the next case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TRecordingClient* ann = JoinPlayer("Ann");
        TRecordingClient* bob = JoinPlayer("Bob");
        WaitForRoster();
        TClientForm* bobForm = FormOf(bob);
        // The second login or account request goes out on Bob's open game connection, after he is
        // already on the roster.
        c.write(*bobForm->GameConnection->Factory());
        bobForm->GameConnection->SendPacket();
        // Refused either way (a new account is refused, and the prompt that follows is answered
        // with a login on the same connection): Bob leaves under his own name.
        ASSERT_TRUE(WaitUntil([&] { return bob->IsDisconnected && ann->HasEvent("Removed Bob"); }));
        EXPECT_EQ(Roster(), std::vector<std::string>{"Ann"});
        // Ann's own list also drops Bob's entry, found by the name he joined with.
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
    // Each sender gives both orders and then chats; the orders are handled before the chat, so
    // when the chat reaches Bob, both orders have been dealt with.
    for (const auto& r : refused) {
        SCOPED_TRACE(r.hostName);
        // An empty HostName stands for a dedicated host; "HOST" differs from the player's name
        // only in case and is still refused.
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
    // The raw connection's account request under the host's name is refused, so the connection
    // stays off the roster and is not logged in.
    RawConnection raw(port);
    ASSERT_TRUE(WaitUntil([&] { return raw.Prompted; }));
    WriteNewAccount(raw.Factory(), "Host", "");
    raw.Send();
    ASSERT_TRUE(WaitUntil([&] { return !raw.ServerMessages.empty(); }));
    EXPECT_EQ(raw.ServerMessages.front(), "New account 'Host' could not be created.");
    WriteForceLeave(raw.Factory(), "Bob");
    raw.Send();
    // The ping is answered only after the force-leave before it has been handled, so once a pong
    // arrives, the order has been read and ignored.
    WritePing(raw.Factory(), false, 1234); // answered once the order has been dealt with
    raw.Send();
    ASSERT_TRUE(WaitUntil([&] { return raw.Pings > 0; }));
    // Bob is untouched: not watching, not ordered to leave, and his flags still 0.
    EXPECT_FALSE(bob->Me->IsWatching());
    EXPECT_FALSE(server->FindPlayerByName("Bob")->OrderedToLeave);
    EXPECT_EQ(server->FindPlayerByName("Bob")->Flags, 0);

    // The host's own orders are obeyed.
    bob->Events.clear();
    // With HostName "Host" and the order coming from that player, Bob first gets the notice and
    // then his own new flags.
    host->ForceWatch(bobEntry);
    ASSERT_TRUE(WaitUntil([&] { return bob->Me->IsWatching(); }));
    EXPECT_EQ(bob->Events,
              (std::vector<std::string>{"ServerMessage You have been forced to Just Watch.",
                                        "OwnFlagsChanged 1"}));
    ASSERT_TRUE(WaitUntil([&] { return cy->HasEvent("Changed Bob 1"); }));
    EXPECT_FALSE(bob->HasEvent("Changed Bob 1")); // never a puChanged about oneself

    // The client's lookup matches "cy" to Cy despite the case: Cy is the one who is disconnected.
    host->ForceLeave(host->FindPlayerByName("cy"));
    ASSERT_TRUE(WaitUntil([&] { return cy->IsDisconnected && !server->FindPlayerByName("Cy"); }));
    EXPECT_TRUE(Contains(cy->ServerMessages, "You have been forced to Just Leave."));
    ASSERT_TRUE(WaitUntil([&] { return host->HasEvent("Removed Cy"); }));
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
    // The lowercase "bob" still reaches Bob, so the server matches the name without regard to
    // case.
    WriteForceWatch(*hostForm->GameConnection->Factory(), "bob");
    hostForm->GameConnection->SendPacket();
    ASSERT_TRUE(
        WaitUntil([&] { return bob->Events.size() >= 2 && host->HasEvent("Changed Bob 1"); }));
    // Forcing a watcher to watch still sends him both the notice and his unchanged flags.
    EXPECT_EQ(bob->Events,
              (std::vector<std::string>{"ServerMessage You have been forced to Just Watch.",
                                        "OwnFlagsChanged 1"}));
}

TEST_F(RoomLoopback, turnsFollowRosterOrderAndWrap)
{
    // Join order is cy, Ann, bob, but turns follow the roster order Ann, bob, cy.
    for (const char* name : {"cy", "Ann", "bob"})
        JoinPlayer(name);
    server->StartGame();
    // StartGame records one turn; the four EndTurn calls make five in all.
    ASSERT_EQ(server->Turns.size(), 1u);
    for (int i = 0; i < 4; ++i)
        server->EndTurn();
    const std::vector<std::string> order{"Ann", "bob", "cy"};
    size_t start = 0;
    // The first turn may go to any of the three, so the check begins at whoever took it; starting
    // with Ann, the five turns must read Ann, bob, cy, Ann, bob.
    while (order[start] != server->Turns[0])
        ++start;
    for (size_t i = 0; i < server->Turns.size(); ++i)
        EXPECT_EQ(server->Turns[i], order[(start + i) % 3]) << "turn " << i;
}

TEST_F(RoomLoopback, currentPlayerWatchingHandsTheTurnToTheFirstPlayer)
{
    // When Bob turns to watching while it is his turn, he is dropped and the turn goes to Ann,
    // first in the roster, rather than to Cy, who comes after him.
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
    // Each case is a request that leaves Ann playing: mask 0 changes nothing, and value 0 under
    // mask 1 asks to play while she already plays.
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
        // Mask 0 gets no flags answer, so only the second case can wait for one; for both, the
        // barrier then proves that the request was handled.
        ASSERT_TRUE(WaitUntil([&] { return c.mask == 0 || ann->HasEvent("OwnFlagsChanged 0"); }));
        Barrier(ann, ann);
        EXPECT_EQ(server->GameState, TGameState::gsPlaying);
        EXPECT_TRUE(server->Turns.empty());
        EXPECT_EQ(server->CurrentPlayer, server->FindPlayerByName("Ann"));
        // Ann leaves and the game is ended so that the next case starts with an empty idle room.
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
    // Ann was the only player, so once she watches, nobody can take the turn, and the game goes
    // idle with no current player.
    ASSERT_TRUE(WaitUntil([&] { return server->GameState == TGameState::gsIdle; }));
    EXPECT_EQ(server->CurrentPlayer, nullptr);
    // Nobody left to take the turn ends the game quietly: no abort line.
    Barrier(ann, ann);
    // The barrier proves that anything sent before Ann's marker has arrived; the empty game data
    // shows that no abort line was among it.
    EXPECT_TRUE(ann->GameData.empty());
}

TEST_F(RoomLoopback, lastPlayerLeavingAbortsTheGame)
{
    TRecordingClient* ann = JoinPlayer("Ann");
    TRecordingClient* bob = JoinPlayer("Bob");
    TRecordingClient* cy = JoinPlayer("Cy");
    // Cy watches, so only Ann and Bob play when the game starts.
    cy->SetJustWatching(true);
    ASSERT_TRUE(WaitUntil([&] { return server->PlayingCount() == 2; }));
    server->StartGame();

    // Two playing, one leaves: the game goes on.
    FormOf(bob)->Leave(1000);
    ASSERT_TRUE(WaitUntil([&] { return !server->FindPlayerByName("Bob"); }));
    EXPECT_EQ(server->GameState, TGameState::gsPlaying);

    // With Ann gone no player remains; the game goes idle and the watcher Cy still gets the abort
    // line as game data.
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
    // EndTurn with GameIsOver set ends in the over state instead of passing the turn on.
    server->GameIsOver = true;
    server->EndTurn();
    EXPECT_EQ(server->GameState, TGameState::gsOver);
    server->GameIsOver = false;
    server->StartGame(); // its EndGame after a game over sends nothing
    Barrier(ann, ann);
    // The last three events show GameOver 0 between the two starts, with no GameEnded after it.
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
        // Ann holds the turn and the step counts as finished, so Bob's leaving both ends the step
        // and passes the turn.
        server->TurnComplete = true;
        // clients[1] is Bob, the second name joined in both cases.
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
    // Unlike turning to watch, leaving passes the turn to the player after Bob in the roster, Cy,
    // not to the first.
    FormOf(bob)->Leave(1000);
    ASSERT_TRUE(WaitUntil([&] { return !server->FindPlayerByName("Bob"); }));
    EXPECT_EQ(server->Turns, std::vector<std::string>{"Cy"});
    EXPECT_EQ(server->Dropped, std::vector<std::string>{"Bob"});
}

TEST_F(RoomLoopback, routedCommandsWithoutARoomObjectAreConsumed)
{
    // The listening host keeps running, since the raw connection below still connects and is
    // prompted, but commands routed to a room find none.
    ServerForm()->Close();
    RawConnection raw(port);
    ASSERT_TRUE(WaitUntil([&] { return raw.Prompted; }));
    WriteChat(raw.Factory(), "hi", 1, 2);
    WritePlayerFlags(raw.Factory(), 1, 1);
    WriteGameData(raw.Factory(), "QCPL");
    // The pong shows the three routed commands were each read through to their end; had any been
    // left half read, the ping after it would be misread.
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
        // Each routed command is followed by a game-data command; reading it back intact proves
        // the handler consumed exactly its own command's bytes.
        WriteGameData(factory, "next");
        auto packet = Transfer(factory);
        bool handled = false;
        // With no room object and no connection the handler must still report the command handled.
        form.GameConnectionHandleCommand(nullptr, packet->ReadByte(), packet.get(), handled);
        EXPECT_TRUE(handled);
        ASSERT_EQ(packet->ReadByte(), cmdGameData);
        EXPECT_EQ(ReadGameData(*packet), "next");
    }
}
