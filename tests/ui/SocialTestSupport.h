// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A room client that records what it would send, with a roster filled by hand.
#include <string>
#include <vector>

#include "room/Halvo7BaseClient.h"

// Stands in for the room client: chat and game data sent through it are only recorded, in call
// order, and AddPlayer fills the roster directly.
class TSendRecordingClient : public THalvo7BaseClientObject {
public:
    explicit TSendRecordingClient(const std::string& Name = "Me") : THalvo7BaseClientObject(Name) {}

    struct TChat {
        std::string Text;
        TColour Chat;
        TColour Action;
    };
    std::vector<TChat> Chats;
    std::vector<std::string> GameData;

    void SendChat(const std::string& Text, TColour ChatColour, TColour ActionColour) override
    {
        // Each call adds one entry, so Chats.size() counts the sends and the colours stay paired
        // with their text.
        Chats.push_back({Text, ChatColour, ActionColour});
    }
    void SendGameData(const std::string& Text) override { GameData.push_back(Text); }

    THalvo7ClientPlayer* AddPlayer(const std::string& Name, bool Watching = false,
                                   int32_t Status = 0)
    {
        auto* player = new THalvo7ClientPlayer;
        player->Name = Name;
        // Watching gives Flags the value 1; otherwise Flags is 0.
        player->Flags = Watching ? 1 : 0;
        player->Status = Status;
        // The new player goes into Players, and the caller gets the same pointer back so it can
        // adjust fields later.
        Players.Add(player);
        return player;
    }
};
