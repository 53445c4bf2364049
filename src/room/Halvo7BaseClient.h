// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// THalvo7BaseClientObject: the room client. Mirrors the roster the server sends, knows its own
// entry (Me), sends chat, the Just Watching choice, game data and the host's force orders, and
// reports every change through virtual hooks that the word game overrides.
//
// Sending acts only while the object's client host (Form) is connected; each request is
// written and sent at once in a packet of its own. Threads: main thread only.
// Ownership: the mirror owns its entries; Me points into it; Form is not owned.
#include <cstdint>
#include <string>
#include <vector>

#include "room/Halvo7GameClientPlayer.h"
#include "room/Halvo7ServerCommands.h"
#include "util/Colour.h"
#include "util/ObjectSortedList.h"

class TClientForm;
class TWyrePacket;

class THalvo7BaseClientObject {
public:
    explicit THalvo7BaseClientObject(std::string Handle);
    virtual ~THalvo7BaseClientObject();
    THalvo7BaseClientObject(const THalvo7BaseClientObject&) = delete;
    THalvo7BaseClientObject& operator=(const THalvo7BaseClientObject&) = delete;

    TClientForm* Form = nullptr; // the client host this object is joined through; not owned
    bool Verbose = false;
    std::string PlayerName;                         // the login handle
    TObjectSortedList<THalvo7ClientPlayer> Players; // roster mirror, roster order, owning
    THalvo7ClientPlayer* Me = nullptr;              // own entry in Players, or null
    std::vector<std::string> GameOverNames;         // winners of the last cmdGameOver
    bool IsBot = false;                             // for the game; never read here

    // Virtual operations, in slot order.
    virtual void SendChat(const std::string& Text, TColour ChatColour, TColour ActionColour);
    virtual void SetJustWatching(bool Flag);
    virtual void SendGameData(const std::string& Text);
    virtual void Disconnected();
    virtual void OwnFlagsChanged();
    virtual void SetOwnStatus(int32_t Mask, int32_t Value);
    virtual void ShowStatus(const std::string& Text, TColour Colour);
    virtual void ShowServerMessage(const std::string& Text, TColour Colour);
    virtual void ChatReceived(const std::string& Sender, const std::string& Text,
                              TColour ChatColour, TColour ActionColour);
    virtual void PlayerListReceived();
    virtual void PlayerAdded(const std::string& Name, THalvo7ClientPlayer* Player);
    virtual void PlayerChanged(const std::string& Name, THalvo7ClientPlayer* Player);
    // The entry is destroyed right after the call.
    virtual void PlayerRemoved(const std::string& Name, THalvo7ClientPlayer* Player);
    virtual void GameDataReceived(const std::string& Text);
    virtual void GameStarted();
    virtual void GameEnded();
    virtual void GameOver();
    virtual void TakeTurn();

    // Mirror entries that do not watch.
    int PlayingCount() const;
    // Asks the server to make Player watch; nothing when Player already watches.
    void ForceWatch(const THalvo7ClientPlayer* Player);
    // Asks the server to make Player leave.
    void ForceLeave(const THalvo7ClientPlayer* Player);
    // The mirror entry whose Name equals Name without regard to case, or null.
    THalvo7ClientPlayer* FindPlayerByName(const std::string& Name) const;
    // True while Form's connection is connected, so requests can be written.
    bool CanSend() const;

    // Command handlers, called by the client host (the command byte already read).
    void ReceiveChat(TWyrePacket* Packet);
    void ReceivePlayerList(TWyrePacket* Packet);
    void ReceivePlayerUpdate(TWyrePacket* Packet);
    void ReceivePlayerFlags(TWyrePacket* Packet);
    void ReceiveGameData(TWyrePacket* Packet);
    void ReceiveLeave();
    void ReceiveGameRunning(TWyrePacket* Packet);
    void ReceiveGameOver(TWyrePacket* Packet);
    void ReceivePlayerStatus(TWyrePacket* Packet);

private:
    // Sends the packet under construction on Form's connection.
    void Send();
    void ClearMirror();
};
