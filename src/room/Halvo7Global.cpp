// SPDX-License-Identifier: GPL-3.0-or-later
#include "room/Halvo7Global.h"

#include <memory>

#include "room/Halvo7GameClient.h"
#include "room/Halvo7GameServer.h"
#include "util/StartupValues.h"

std::string ProductName;
// The default is an empty lambda rather than an empty function, so LeaveGame can call it before
// any bot pool installs its own.
std::function<void()> CloseBotConnections = [] {};

namespace {

// The host lives in a function-local static that starts empty on the first call. ServerForm
// creates the object and ReleaseRoomHosts resets it.
std::unique_ptr<TServerForm>& ServerHost()
{
    static std::unique_ptr<TServerForm> host;
    return host;
}

std::unique_ptr<TClientForm>& MainClientHost()
{
    static std::unique_ptr<TClientForm> host;
    return host;
}

} // namespace

TServerForm* ServerForm()
{
    if (!ServerHost())
        ServerHost() = std::make_unique<TServerForm>();
    return ServerHost().get();
}

bool IsServerRunning()
{
    // The pointer is checked first, so asking whether the server runs never creates the host.
    return ServerHost() && ServerHost()->GameServer->ServerActive();
}

void StartServer(THalvo7ServerObject* ServerObject, int32_t Port)
{
    // Stopping first means the ID, version and port are only changed on a stopped server. With a
    // null ServerObject, the ID and version from before stay in place.
    StopServer();
    TServerForm* host = ServerForm();
    host->ServerObject = ServerObject;
    if (ServerObject) {
        host->GameServer->SetID(static_cast<uint32_t>(ServerObject->ServerID));
        host->GameServer->SetVersion(ServerObject->Version);
    }
    host->GameServer->SetServerPort(Port);
    host->GameServer->Start();
}

void StopServer()
{
    if (!IsServerRunning())
        return;
    ServerHost()->GameServer->Stop();
    ServerHost()->GameServer->WaitForStop(10000);
}

TClientForm* MainClientForm()
{
    if (!MainClientHost())
        MainClientHost() = std::make_unique<TClientForm>();
    return MainClientHost().get();
}

bool IsJoined()
{
    return MainClientHost() && MainClientHost()->GameConnection->Active();
}

void JoinGame(THalvo7ClientObject* ClientObject)
{
    JoinGame(ClientObject, HostAddress, GamePort);
}

void JoinGame(THalvo7ClientObject* ClientObject, const std::string& Address, int32_t Port)
{
    LeaveGame();
    MainClientForm()->Join(ClientObject, Address, Port);
}

void LeaveGame()
{
    if (!IsJoined())
        return;
    if (CloseBotConnections)
        CloseBotConnections();
    MainClientHost()->Leave(10000);
}

void ReleaseRoomHosts()
{
    LeaveGame();
    StopServer();
    // The client host is destroyed before the server host, and the server host is closed before it
    // is reset.
    MainClientHost().reset();
    if (ServerHost())
        ServerHost()->Close();
    ServerHost().reset();
}
