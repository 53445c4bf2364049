// SPDX-License-Identifier: GPL-3.0-or-later
#include "room/Halvo7ServerForm.h"

#include "room/Halvo7GameServer.h"
#include "room/Halvo7Global.h"
#include "room/Halvo7Util.h"
#include "transport/WyrePacket.h"
#include "transport/WyreServerCommands.h"
#include "util/Colour.h"

using namespace std::placeholders;

// The login server starts with ID 0, version 0 and the game's port; StartServer later sets the ID
// and version from the attached server object. Every event is bound to a member through a lambda
// that captures this, so the login server must not outlive the form, which is why the destructor
// resets it.
TServerForm::TServerForm() : GameServer(std::make_unique<TWyreLoginServer>())
{
    TWyreLoginServer& s = *GameServer;
    s.SetID(0);
    s.SetVersion(0);
    s.SetConnectionMaxLoginRefuse(1);
    s.SetServerPort(GamePort);
    s.OnStartup = [this](TCustomWyreBaseServer* a) { GameServerStartup(a); };
    s.OnShutdown = [this](TCustomWyreBaseServer* a) { GameServerShutdown(a); };
    s.OnServerListen = [this](TCustomWyreBaseServer* a) { GameServerServerListen(a); };
    s.OnConnect = [this](TCustomWyreBaseServer* a, TWyreServerConnection* c, bool& allow) {
        GameServerConnect(a, c, allow);
    };
    s.OnAnnounce = [this](TCustomWyreBaseServer* a, TWyreServerConnection* c) {
        GameServerAnnounce(a, c);
    };
    s.OnLoginVerify = [this](TCustomWyreBaseServer* a, TWyreServerConnection* c,
                             const std::string& h, const std::string& p,
                             TWyreLoginServerLoginFlag& f) {
        GameServerLoginVerify(a, c, h, p, f);
    };
    s.OnLogin = [this](TCustomWyreBaseServer* a, TWyreServerConnection* c) {
        GameServerLogin(a, c);
    };
    s.OnLoginFail = [this](TCustomWyreBaseServer* a, TWyreServerConnection* c) {
        GameServerLoginFail(a, c);
    };
    s.OnDisconnect = [this](TCustomWyreBaseServer* a, TWyreServerConnection* c) {
        GameServerDisconnect(a, c);
    };
    s.OnSocketError = [this](TCustomWyreBaseServer* a, TWyreServerConnection* c) {
        GameServerSocketError(a, c);
    };
    s.OnPacketError = [this](TCustomWyreBaseServer* a, TWyreServerConnection* c, TWyrePacket* p,
                             const std::string& m) { GameServerPacketError(a, c, p, m); };
    s.OnHandleCommand = [this](TCustomWyreBaseServer* a, TWyreServerConnection* c, uint8_t cmd,
                               TWyrePacket* p,
                               bool& handled) { GameServerHandleCommand(a, c, cmd, p, handled); };
    s.OnHandleAdminCommand = [this](TCustomWyreBaseServer* a, TWyreServerConnection* c, uint8_t cmd,
                                    TWyrePacket* p, bool& handled) {
        GameServerHandleAdminCommand(a, c, cmd, p, handled);
    };
    s.OnValidateAdminCommand = [this](TCustomWyreBaseServer* a, TWyreServerConnection* c,
                                      uint8_t cmd, bool& valid) {
        GameServerValidateAdminCommand(a, c, cmd, valid);
    };
    s.OnNewAccountVerify = [this](TCustomWyreBaseServer* a, TWyreServerConnection* c,
                                  const std::string& h, const std::string& p,
                                  TWyreLoginServerLoginFlag& f) {
        GameServerNewAccountVerify(a, c, h, p, f);
    };
    s.OnNewAccountFail = [this](TCustomWyreBaseServer* a, TWyreServerConnection* c) {
        GameServerNewAccountFail(a, c);
    };
    // After each processing cycle the attached server object gets ProcessCycle; with none attached
    // the cycle ends here.
    s.OnAfterProcessConnections = [this](TCustomWyreBaseServer*) {
        if (ServerObject)
            ServerObject->ProcessCycle();
    };
    // OnNewAccount, OnUnhandledCommand, OnUnhandledAdminCommand and the other
    // processing events have nothing to do here and stay empty.
}

TServerForm::~TServerForm()
{
    // ServerObject is cleared before the login server is destroyed, so any handler that checks it
    // and is reached during that teardown does nothing.
    ServerObject = nullptr;
    GameServer.reset();
}

void TServerForm::Show(const std::string& Text)
{
    // Text goes out only through the attached object's ShowText; with none attached it is dropped.
    if (ServerObject)
        ServerObject->ShowText(Text, clWindowText);
}

void TServerForm::ShowVerbose(const std::string& Text)
{
    // Verbose lines need both an attached object and its Verbose switch on.
    if (ServerObject && ServerObject->Verbose)
        ServerObject->ShowText(Text, clWindowText);
}

void TServerForm::GameServerStartup(TCustomWyreBaseServer*)
{
    if (!ServerObject)
        return;
    // The object is told of the start before the status line is shown. On shutdown the line is
    // shown first and the object is told after.
    ServerObject->ServerStarted();
    Show("Multi-player " + ProductName + " running.");
}

void TServerForm::GameServerShutdown(TCustomWyreBaseServer*)
{
    if (!ServerObject)
        return;
    Show(ProductName + " shutdown.");
    ServerObject->ServerStopped();
}

void TServerForm::GameServerServerListen(TCustomWyreBaseServer*)
{
    ShowVerbose("Server listen.");
}

void TServerForm::GameServerConnect(TCustomWyreBaseServer*, TWyreServerConnection*, bool&)
{
    ShowVerbose("Server connection.");
}

void TServerForm::GameServerAnnounce(TCustomWyreBaseServer*, TWyreServerConnection*)
{
    ShowVerbose("Server announce.");
}

void TServerForm::GameServerLoginVerify(TCustomWyreBaseServer*, TWyreServerConnection* Connection,
                                        const std::string& Handle, const std::string&,
                                        TWyreLoginServerLoginFlag& LoginFlag)
{
    // With no server object the login passes unchecked and LoginFlag is left untouched.
    if (!ServerObject)
        return;
    bool refuse = false;
    // The checks run in a fixed order, and each later one runs only while nothing has refused yet:
    // a second login from a roster connection, the name check, a duplicate name, the game's own
    // VerifyLogin, the per-address limit, then the roster size. The first refusal sets the text.
    std::string text;
    // The name is checked before any message uses it: the refusals below, the version text and
    // every later broadcast and status line carry it.
    const std::string reason = InvalidNameReason(Handle);
    // This runs before anything else, so the roster player's handle is put back to his join name
    // even when the new one fails the check.
    if (RestoreRosterName(Connection)) {
        // A player already on the roster asks to log in again: refused like any second login,
        // under the name the other players know, so his leaving reaches their rosters.
        refuse = true;
        // The name goes into the text only when it passed the check; otherwise the reason alone is
        // given. For "Ann" the text reads "Ann' attempted to login in more than once."
        text = reason.empty() ? Handle + "' attempted to login in more than once."
                              : "Login refused: " + reason;
    } else if (!reason.empty()) {
        refuse = true;
        text = "Login refused: " + reason;
        // Clearing the handle means nothing shown later for this connection can carry the refused
        // name.
        if (TWyreLoginServerConnection* login = AsLoginConnection(Connection))
            login->Handle.clear(); // nothing may carry a name that failed the check
    } else if (ServerObject->FindPlayerByName(Handle)) {
        refuse = true;
        text = Handle + "' attempted to login in more than once.";
        // The refused connection's handle gets " (duplicate)" appended, so "Ann" becomes "Ann
        // (duplicate)" and no longer equals the roster player's name.
        if (TWyreLoginServerConnection* login = AsLoginConnection(Connection))
            login->Handle += " (duplicate)";
    }
    // The game's own check, such as the version, runs only after the name checks have passed.
    if (!refuse)
        ServerObject->VerifyLogin(Connection, refuse, text);
    if (!refuse && ServerObject->AddressFull(Connection, Handle)) {
        refuse = true;
        text = "Login refused: too many players from your address.";
    }
    // The roster stops at MaxListCount because cmdPlayerList carries a one-byte count: with 255
    // players on it, the next login is refused.
    if (!refuse && ServerObject->Players.Count() >= MaxListCount) {
        refuse = true;
        text = "Login refused: the game is full.";
    }
    ShowVerbose("Server login verify.");
    if (refuse) {
        // A refusal sets lfRefuse, shows the text on the host and writes it as a server message to
        // the connection's factory.
        LoginFlag = lfRefuse;
        Show("Login Error: " + text);
        WriteServerMessage(*Connection->Factory, text);
    }
}

void TServerForm::GameServerLogin(TCustomWyreBaseServer*, TWyreServerConnection* Connection)
{
    // The connected notice is broadcast even with no server object attached; only adding to the
    // roster needs one.
    const std::string handle = ConnectionHandle(Connection);
    GameServer->BroadcastServerMessage(handle + std::string(ConnectedSuffix));
    if (!ServerObject)
        return;
    ServerObject->AddPlayer(Connection);
    ShowVerbose("Server login: " + handle + ".");
}

void TServerForm::GameServerLoginFail(TCustomWyreBaseServer*, TWyreServerConnection*)
{
    ShowVerbose("Server login fail.");
}

void TServerForm::AnnounceLeaving(TWyreServerConnection* Connection)
{
    // Only a roster player's leaving is told, under the name the others know him by: a
    // connection that never logged in carries a name nobody has checked (or none).
    THalvo7ServerPlayer* player = ServerObject ? ServerObject->FindPlayer(Connection) : nullptr;
    // The lookup is on the roster, so a connection that never logged in produces no notice. The
    // notice uses JoinHandle, not the current handle.
    if (player)
        GameServer->BroadcastServerMessage(player->JoinHandle + std::string(DisconnectedSuffix));
}

void TServerForm::GameServerDisconnect(TCustomWyreBaseServer*, TWyreServerConnection* Connection)
{
    // The leaving is announced before RemovePlayer, because AnnounceLeaving finds the player on
    // the roster and would find nothing after.
    AnnounceLeaving(Connection);
    if (!ServerObject)
        return;
    ServerObject->RemovePlayer(Connection);
    ShowVerbose("Server disconnect.");
}

void TServerForm::GameServerSocketError(TCustomWyreBaseServer*, TWyreServerConnection* Connection)
{
    // Unlike a disconnect, a socket error with no server object shows nothing and announces
    // nothing.
    if (!ServerObject)
        return;
    Show("Server socket error: " + ConnectionHandle(Connection));
    AnnounceLeaving(Connection);
    ServerObject->RemovePlayer(Connection);
}

void TServerForm::GameServerPacketError(TCustomWyreBaseServer*, TWyreServerConnection*,
                                        TWyrePacket*, const std::string& ErrorMsg)
{
    Show("Server packet error: " + ErrorMsg + ".");
}

void TServerForm::GameServerHandleCommand(TCustomWyreBaseServer*, TWyreServerConnection* Connection,
                                          uint8_t Command, TWyrePacket* Packet, bool& Handled)
{
    // Only the three room commands the server accepts are claimed; any other command returns with
    // Handled untouched, leaving it to the transport.
    if (Command != cmdChat && Command != cmdPlayerFlags && Command != cmdGameData)
        return;
    if (!ServerObject) {
        // Without an object the fields are still read and dropped, so the next command in the
        // packet can be read.
        SkipServerBoundCommand(Command, *Packet);
    } else if (Command == cmdChat) {
        ServerObject->HandleChat(Connection, Packet);
    } else if (Command == cmdPlayerFlags) {
        ServerObject->HandleFlagsRequest(Connection, Packet);
    } else {
        ServerObject->HandleGameDataCommand(Connection, Packet);
    }
    // Handled is set for all three commands, whether an object acted on them or not.
    Handled = true;
}

void TServerForm::GameServerHandleAdminCommand(TCustomWyreBaseServer*,
                                               TWyreServerConnection* Connection, uint8_t Command,
                                               TWyrePacket* Packet, bool& Handled)
{
    if (Command != admForceWatch && Command != admForceLeave)
        return;
    // Handled is set before validation, so a refused force request is still consumed here: its
    // name is skipped instead of being read as further sub-commands.
    Handled = true;
    if (ServerObject && GameServer->DoValidateAdminCommand(Connection, Command)) {
        if (Command == admForceWatch)
            ServerObject->HandleForceWatch(Packet);
        else
            ServerObject->HandleForceLeave(Packet);
    } else {
        SkipServerBoundCommand(Command, *Packet);
    }
}

void TServerForm::GameServerValidateAdminCommand(TCustomWyreBaseServer*,
                                                 TWyreServerConnection* Connection, uint8_t,
                                                 bool& IsValid)
{
    // The request is invalid unless an object is attached with a non-empty HostName and the
    // connection is logged in under exactly that handle. With HostName "Host", only a logged-in
    // connection whose handle is "Host" passes.
    IsValid = false;
    if (!ServerObject || ServerObject->HostName.empty())
        return;
    const TWyreLoginServerConnection* login = AsLoginConnection(Connection);
    IsValid = login && login->LoggedIn && login->Handle == ServerObject->HostName;
}

void TServerForm::GameServerNewAccountVerify(TCustomWyreBaseServer*,
                                             TWyreServerConnection* Connection,
                                             const std::string& Handle, const std::string&,
                                             TWyreLoginServerLoginFlag& LoginFlag)
{
    // Every new-account request is refused. Only a handle that fails the name check gets a message
    // and a cleared handle; a handle that passes is refused with no message from here.
    LoginFlag = lfRefuse;
    const std::string reason = InvalidNameReason(Handle);
    TWyreLoginServerConnection* login = AsLoginConnection(Connection);
    if (reason.empty() || !login)
        return;
    // The refusal that follows names the handle asked for: it must not carry one that failed
    // the name check.
    const std::string text = "Login refused: " + reason;
    Show("Login Error: " + text);
    WriteServerMessage(*Connection->Factory, text);
    // Clearing after the message means the refusal text carries the reason, and no later line can
    // carry the rejected handle.
    login->Handle.clear();
}

// The fail event puts a roster player's join name back and leaves any other connection with an
// empty handle.
void TServerForm::GameServerNewAccountFail(TCustomWyreBaseServer*,
                                           TWyreServerConnection* Connection)
{
    // A roster player keeps the name he joined under; any other connection is left without a
    // name, since nobody checked the one it asked for.
    if (!RestoreRosterName(Connection))
        if (TWyreLoginServerConnection* login = AsLoginConnection(Connection))
            login->Handle.clear();
}

bool TServerForm::RestoreRosterName(TWyreServerConnection* Connection)
{
    THalvo7ServerPlayer* player = ServerObject ? ServerObject->FindPlayer(Connection) : nullptr;
    if (!player)
        return false;
    // The player's Connection is the connection that was looked up, so the transport's rename is
    // undone on that same object.
    player->Connection->Handle = player->JoinHandle;
    return true;
}
