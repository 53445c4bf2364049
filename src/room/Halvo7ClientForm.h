// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TClientForm: an invisible client host. Holds one login connection (GameConnection) and the
// room client object attached to it, answers the login prompt with the object's PlayerName,
// routes received room commands to the object and turns the connection's events into status
// lines. The program's main client host is one TClientForm; every bot gets one of its own,
// built the same way, so any number may exist in a process.
//
// Threads: main thread only. Ownership: owns GameConnection; ClientObject is not owned.
#include <cstdint>
#include <memory>
#include <string>

#include "room/ConnectionEnd.h"
#include "transport/WyreConnection.h"

class THalvo7ClientObject;
class TWyrePacket;

class TClientForm {
public:
    TClientForm();
    ~TClientForm();
    TClientForm(const TClientForm&) = delete;
    TClientForm& operator=(const TClientForm&) = delete;

    // ClientVersion 0, HostName "127.0.0.1", HostPort 7772, ServerID 0; every event wired to
    // the handler of the same name.
    std::unique_ptr<TWyreLoginConnection> GameConnection;
    THalvo7ClientObject* ClientObject = nullptr;
    // Commands of this host being handled right now (a bot's move runs inside one and may let
    // other events run): whoever would free the client object waits while it is above 0.
    int HandlingDepth = 0;

    // Leaves any current game (Leave(10000)), attaches ClientObject (setting its Form), shows
    // "Joining <ProductName>...", sets the connection's identity and address and opens it.
    void Join(THalvo7ClientObject* Object, const std::string& Address, int32_t Port);
    // When connected or connecting: Close, then WaitForClose(TimeoutMs) (runs the event loop).
    void Leave(uint32_t TimeoutMs);
    bool Joined() const;
    // Why the connection of the last Join ended so far (None while it lasts, and after a
    // Leave of this side's own). Read by the client object's Disconnected hook.
    TConnectionEnd End() const;

    // Event handlers.
    void GameConnectionOpen(TCustomWyreBaseConnection* Sender);
    void GameConnectionClose(TCustomWyreBaseConnection* Sender);
    void GameConnectionConnect(TCustomWyreBaseConnection* Sender);
    void GameConnectionAnnounce(TCustomWyreBaseConnection* Sender);
    void GameConnectionLoginPrompt(TCustomWyreBaseConnection* Sender, std::string& Handle,
                                   std::string& Password, bool& CancelLogin);
    void GameConnectionNewAccountPrompt(TCustomWyreBaseConnection* Sender, std::string& Handle,
                                        std::string& Password, bool& CancelLogin);
    void GameConnectionLoginComplete(TCustomWyreBaseConnection* Sender);
    void GameConnectionPing(TCustomWyreBaseConnection* Sender);
    void GameConnectionPacketError(TCustomWyreBaseConnection* Sender, TWyrePacket* Packet,
                                   const std::string& ErrorMsg);
    void GameConnectionServerMessage(TCustomWyreBaseConnection* Sender,
                                     const std::string& ServerMessage);
    void GameConnectionDisconnect(TCustomWyreBaseConnection* Sender);
    void GameConnectionHandleCommand(TCustomWyreBaseConnection* Sender, uint8_t Command,
                                     TWyrePacket* Packet, bool& Handled);

private:
    void Show(const std::string& Text);
    // What this connection heard of its end; reset by Join.
    bool loggedIn_ = false;
    bool leaving_ = false;      // this side closed it (Leave)
    bool toldToLeave_ = false;  // the host's leave command came
    bool heardGoodbye_ = false; // the host's goodbye came
    bool handleSent_ = false;   // a login prompt was answered and not yet settled
    std::string refusal_;       // the first message after the handle was sent, cleaned

    void ShowVerbose(const std::string& Text);
};
