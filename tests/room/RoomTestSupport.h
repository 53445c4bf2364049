// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Helpers shared by the room tests: packets through a real factory pair, a recording client
// object and a recording server object standing in for the game.
#include <memory>
#include <string>
#include <vector>

#include "room/Halvo7GameClient.h"
#include "room/Halvo7GameServer.h"
#include "transport/WyrePacket.h"
#include "transport/WyrePacketFactory.h"

// Takes the packet written into Sender and returns it as a receiver's factory cuts it out
// of the byte stream (decompressed).
inline std::unique_ptr<TWyrePacket> Transfer(TWyrePacketFactory& Sender)
{
    std::unique_ptr<TWyrePacket> sent = Sender.TakePacket();
    if (!sent)
        return nullptr;
    TWyrePacketFactory receiver;
    receiver.AddData(sent->Data(), sent->Size());
    return receiver.NextPacket();
}

// Every remaining byte of a received packet.
inline std::vector<uint8_t> RemainingBytes(TWyrePacket& Packet)
{
    std::vector<uint8_t> bytes;
    while (Packet.HasData())
        bytes.push_back(Packet.ReadByte());
    return bytes;
}

// Records every hook call as one line of text.
class TRecordingClient : public THalvo7ClientObject {
public:
    explicit TRecordingClient(const std::string& Name, int32_t Version = 3)
        : THalvo7ClientObject(Name, 0x3D6E9A01, Version)
    {
    }

    std::vector<std::string> Events;
    std::vector<std::string> ServerMessages;
    std::vector<std::string> Chats; // "Sender|Text"
    std::vector<std::string> GameData;
    std::vector<std::string> StatusLines;
    bool IsDisconnected = false;

    void Disconnected() override
    {
        IsDisconnected = true;
        Events.push_back("Disconnected");
    }
    void OwnFlagsChanged() override
    {
        Events.push_back("OwnFlagsChanged " + std::to_string(Me ? Me->Flags : -1));
    }
    void ShowStatus(const std::string& Text, TColour) override { StatusLines.push_back(Text); }
    void ShowServerMessage(const std::string& Text, TColour) override
    {
        ServerMessages.push_back(Text);
        Events.push_back("ServerMessage " + Text);
    }
    void ChatReceived(const std::string& Sender, const std::string& Text, TColour, TColour) override
    {
        Chats.push_back(Sender + "|" + Text);
    }
    void PlayerListReceived() override
    {
        Events.push_back("PlayerList " + std::to_string(Players.Count()));
    }
    void PlayerAdded(const std::string& Name, THalvo7ClientPlayer*) override
    {
        Events.push_back("Added " + Name);
    }
    void PlayerChanged(const std::string& Name, THalvo7ClientPlayer* Player) override
    {
        Events.push_back("Changed " + Name + " " + std::to_string(Player->Flags));
    }
    void PlayerRemoved(const std::string& Name, THalvo7ClientPlayer*) override
    {
        Events.push_back("Removed " + Name);
    }
    void GameDataReceived(const std::string& Text) override { GameData.push_back(Text); }
    void GameStarted() override { Events.push_back("GameStarted"); }
    void GameEnded() override { Events.push_back("GameEnded"); }
    void GameOver() override
    {
        Events.push_back("GameOver " + std::to_string(GameOverNames.size()));
    }

    bool HasEvent(const std::string& Event) const
    {
        for (const std::string& e : Events)
            if (e == Event)
                return true;
        return false;
    }
};

// Stands in for the game: records its hooks and lets a test decide when a turn is complete.
class TRecordingServer : public THalvo7ServerObject {
public:
    explicit TRecordingServer(int32_t MaxPlayers = 6, int32_t MinPlayers = 1)
        : THalvo7ServerObject("Scrivel", 0x3D6E9A01, 3, MaxPlayers, MinPlayers)
    {
    }

    std::vector<std::string> Shown;
    std::vector<std::string> Turns;        // the current player's name at each BeginTurn
    std::vector<std::string> GameDataFrom; // "Name|Text"
    std::vector<std::string> Dropped;
    bool TurnComplete = false;
    bool GameIsOver = false;

    void ShowText(const std::string& Text, TColour) override { Shown.push_back(Text); }
    void HandleGameData(THalvo7ServerPlayer* Player, const std::string& Text) override
    {
        GameDataFrom.push_back((Player ? Player->Name() : std::string("<none>")) + "|" + Text);
    }
    void BeginTurn() override { Turns.push_back(CurrentPlayer ? CurrentPlayer->Name() : "<none>"); }
    bool IsTurnComplete() override { return TurnComplete; }
    bool IsGameOver() override { return GameIsOver; }
    void DropFromGame(THalvo7ServerPlayer* Player) override { Dropped.push_back(Player->Name()); }

    bool WasShown(const std::string& Text) const
    {
        for (const std::string& s : Shown)
            if (s == Text)
                return true;
        return false;
    }
};
