// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TServerForm: the invisible server host. Holds the login-server component (GameServer) and
// the room server object attached to it, and turns the transport's events into calls on that
// object: logins and disconnects become roster changes, room commands are routed by their
// byte, status events become status lines. It also decides who may log in (no second login
// under a roster name, a valid name, the same version, a bounded roster) and who may give
// admin orders (only the logged-in host player).
//
// Threads: main thread only. Ownership: owns GameServer; ServerObject is not owned.
#include <cstdint>
#include <memory>
#include <string>

#include "transport/WyreLoginServer.h"

class THalvo7ServerObject;
class TWyrePacket;

class TServerForm {
public:
    TServerForm();
    ~TServerForm();
    TServerForm(const TServerForm&) = delete;
    TServerForm& operator=(const TServerForm&) = delete;

    // ID 0, Version 0, ConnectionMaxLoginRefuse 1, ServerPort 7772; every event wired to the
    // handler of the same name.
    std::unique_ptr<TWyreLoginServer> GameServer;
    THalvo7ServerObject* ServerObject = nullptr;

    // Detaches the server object.
    void Close() { ServerObject = nullptr; }

    // Event handlers.
    void GameServerStartup(TCustomWyreBaseServer* Sender);
    void GameServerShutdown(TCustomWyreBaseServer* Sender);
    void GameServerServerListen(TCustomWyreBaseServer* Sender);
    void GameServerConnect(TCustomWyreBaseServer* Sender, TWyreServerConnection* Connection,
                           bool& AllowConnect);
    void GameServerAnnounce(TCustomWyreBaseServer* Sender, TWyreServerConnection* Connection);
    void GameServerLoginVerify(TCustomWyreBaseServer* Sender, TWyreServerConnection* Connection,
                               const std::string& Handle, const std::string& Password,
                               TWyreLoginServerLoginFlag& LoginFlag);
    void GameServerLogin(TCustomWyreBaseServer* Sender, TWyreServerConnection* Connection);
    void GameServerLoginFail(TCustomWyreBaseServer* Sender, TWyreServerConnection* Connection);
    void GameServerDisconnect(TCustomWyreBaseServer* Sender, TWyreServerConnection* Connection);
    void GameServerSocketError(TCustomWyreBaseServer* Sender, TWyreServerConnection* Connection);
    void GameServerPacketError(TCustomWyreBaseServer* Sender, TWyreServerConnection* Connection,
                               TWyrePacket* Packet, const std::string& ErrorMsg);
    void GameServerHandleCommand(TCustomWyreBaseServer* Sender, TWyreServerConnection* Connection,
                                 uint8_t Command, TWyrePacket* Packet, bool& Handled);
    void GameServerHandleAdminCommand(TCustomWyreBaseServer* Sender,
                                      TWyreServerConnection* Connection, uint8_t Command,
                                      TWyrePacket* Packet, bool& Handled);
    void GameServerValidateAdminCommand(TCustomWyreBaseServer* Sender,
                                        TWyreServerConnection* Connection, uint8_t Command,
                                        bool& IsValid);
    // Refuses every new-account request: the game has no accounts, and an accepted one would
    // log a connection in without the login checks.
    void GameServerNewAccountVerify(TCustomWyreBaseServer* Sender,
                                    TWyreServerConnection* Connection, const std::string& Handle,
                                    const std::string& Password,
                                    TWyreLoginServerLoginFlag& LoginFlag);
    // A roster player's connection that asked for an account keeps the name he joined under
    // (the refusal message, written before, names the handle asked for).
    void GameServerNewAccountFail(TCustomWyreBaseServer* Sender, TWyreServerConnection* Connection);

private:
    // When Connection is already a roster player (a second login or new-account request on
    // the same connection), gives the connection back the handle the player joined under and
    // returns true.
    bool RestoreRosterName(TWyreServerConnection* Connection);
    // " disconnected." to everyone, for a roster player only, under his roster name.
    void AnnounceLeaving(TWyreServerConnection* Connection);
    void Show(const std::string& Text);
    void ShowVerbose(const std::string& Text);
};
