// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The loopback fixture of the room tests: a real server host on a free port with fast cycles,
// real client hosts, a raw connection that announces but never logs in, and a chat barrier.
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

inline bool Contains(const std::vector<std::string>& List, const std::string& Item)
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
