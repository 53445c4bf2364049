// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program-wide room hosts: one server host and one main client host, each created on
// first use and kept until the program ends (or ReleaseRoomHosts). Main thread only.
#include <cstdint>
#include <functional>
#include <string>

#include "room/Halvo7ClientForm.h"
#include "room/Halvo7ServerForm.h"
#include "room/Halvo7Util.h"

class THalvo7ServerObject;
class THalvo7ClientObject;

// The product's name for the hosts' status lines; the program sets it to "Scrivel" at start.
extern std::string ProductName;

// Closes every bot connection (each Close then WaitForClose(1000)); LeaveGame runs it before
// closing the main connection. The bot pool installs it; the default does nothing.
extern std::function<void()> CloseBotConnections;

// The server host, created on first use.
TServerForm* ServerForm();
// True when the server host exists and its GameServer is active.
bool IsServerRunning();
// StopServer; attach ServerObject; set the login server's ID and Version from it and its port
// to Port (the game's port unless a test needs another); start it.
void StartServer(THalvo7ServerObject* ServerObject, int32_t Port = GamePort);
// If running: Stop, then WaitForStop(10000) (runs the event loop while waiting).
void StopServer();

// The main client host, created on first use.
TClientForm* MainClientForm();
// True when the main client host exists and its connection is active.
bool IsJoined();
// LeaveGame; join ClientObject through the main client host to HostAddress on the game's port.
void JoinGame(THalvo7ClientObject* ClientObject);
// The same to another address and port (tests, a host on a non-standard port).
void JoinGame(THalvo7ClientObject* ClientObject, const std::string& Address, int32_t Port);
// Only if IsJoined: CloseBotConnections, then Close and WaitForClose(10000) on the main
// connection.
void LeaveGame();

// Leaves, stops and destroys both hosts; for the end of the program and of tests, while the
// event loop still exists.
void ReleaseRoomHosts();
