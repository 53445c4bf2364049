#pragma once
// Server side of the transport: listens on one TCP port, keeps one TWyreServerConnection per
// accepted client and runs everything in processing cycles (ProcessCycle), paced every
// ServerUpdateInterval ms by a main-thread timer. In each cycle: pending connections go
// active, queued packets are sent within the bandwidth allowance, pings keep connections
// alive (counted in cycles), received commands are dispatched to the events, finished
// connections are dropped.
//
// Threads: everything here runs on the main thread; nothing locks.
// Lifetime: connections are owned by the server's lists and released only at the end of a
// cycle (or later), never inside one of their own notifications or event handlers.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "transport/WyrePacket.h"
#include "transport/WyrePacketFactory.h"
#include "transport/WyreServerCommands.h"
#include "util/ObjectSortedList.h"

class IWyreNetwork;   // socket, clock and timer seam (transport/WyreSocket.h)
class IWyreSocket;
class TCustomWyreBaseServer;

enum : uint8_t { scNew = 0, scActive = 1, scClosing = 2, scDropping = 3 };

class TWyreServerConnection {
public:
    explicit TWyreServerConnection(IWyreSocket* socket);
    virtual ~TWyreServerConnection();

    uint8_t State = scNew;
    IWyreSocket* Socket = nullptr;      // owned by the socket layer
    std::string RemoteAddress;
    int32_t ClientVersion = 0;
    std::deque<std::unique_ptr<TWyrePacket>> SendQueue;
    std::unique_ptr<TWyrePacketFactory> Factory;   // never null
    int32_t BytesSent = 0;
    int32_t BandwidthDebt = 0;
    uint32_t CycleCount = 0;
    uint32_t PingSentCycle = 0;
    uint32_t PingAnsweredCycle = 0;
    // (implementation state for partial writes and the first ping lives in WyreServer.cpp)
};

using TNotifyEvent = std::function<void(TCustomWyreBaseServer* Sender)>;
using TWyreServerConnectEvent =
    std::function<void(TCustomWyreBaseServer* Sender, TWyreServerConnection* Connection, bool& AllowConnect)>;
using TWyreServerConnectionNotifyEvent =
    std::function<void(TCustomWyreBaseServer* Sender, TWyreServerConnection* Connection)>;
using TWyreServerHandleCommandEvent = std::function<void(
    TCustomWyreBaseServer* Sender, TWyreServerConnection* Connection, uint8_t Command, TWyrePacket* Packet, bool& Handled)>;
using TWyreServerUnhandledCommandEvent = std::function<void(
    TCustomWyreBaseServer* Sender, TWyreServerConnection* Connection, uint8_t Command, TWyrePacket* Packet)>;
using TWyreServerValidateCommandEvent = std::function<void(
    TCustomWyreBaseServer* Sender, TWyreServerConnection* Connection, uint8_t Command, bool& IsValid)>;
using TWyreServerPacketErrorEvent = std::function<void(
    TCustomWyreBaseServer* Sender, TWyreServerConnection* Connection, TWyrePacket* Packet, const std::string& ErrorMsg)>;
using TWyreServerListenEvent = std::function<void(TCustomWyreBaseServer* Sender)>;

class TCustomWyreBaseServer {
public:
    // network: the socket/clock/timer seam; null means the process's real (Qt) network.
    explicit TCustomWyreBaseServer(IWyreNetwork* network = nullptr);
    virtual ~TCustomWyreBaseServer();

    // Properties. Setters of ID, Version, ServerPort and ServerUpdateInterval re-apply the
    // settings when the value changes (while listening: drops every connection, listens anew).
    uint32_t ID() const;
    void SetID(uint32_t value);
    int32_t Version() const;
    void SetVersion(int32_t value);
    int32_t ConnectionBandwidthMaximum() const;          // default 4000 bytes/s, 0 = no limit
    void SetConnectionBandwidthMaximum(int32_t value);
    int32_t ConnectionPingInterval() const;              // default 600 cycles
    void SetConnectionPingInterval(int32_t value);
    int32_t ConnectionPingTimeOut() const;               // default 450 cycles
    void SetConnectionPingTimeOut(int32_t value);
    bool ServerActive() const;
    void SetServerActive(bool value);
    int32_t ServerPort() const;                          // default 4000
    void SetServerPort(int32_t value);
    uint32_t ServerUpdateInterval() const;               // default 100 ms, at least 1
    void SetServerUpdateInterval(uint32_t value);

    void Start();                                        // = SetServerActive(true)
    void Stop();                                         // orderly stop, see WyreServer.cpp
    // Runs the main thread's event loop until the cycles have stopped or timeoutMs passed;
    // returns at once while ServerActive is true.
    void WaitForStop(uint32_t timeoutMs);
    void BroadcastServerMessage(const std::string& text);

    // One processing cycle. The pacing timer calls it; tests call it by hand.
    void ProcessCycle();

    // Active connections in list order (by socket identity); for the layers above and tests.
    int ConnectionCount() const;
    TWyreServerConnection* Connections(int index) const;

    // Asks the application whether Connection may give admin sub-command Command.
    virtual bool DoValidateAdminCommand(TWyreServerConnection* Connection, uint8_t Command);

    TNotifyEvent OnStartup;
    TNotifyEvent OnShutdown;
    TWyreServerListenEvent OnServerListen;
    TWyreServerConnectEvent OnConnect;
    TWyreServerConnectionNotifyEvent OnAnnounce;
    TWyreServerConnectionNotifyEvent OnDisconnect;
    TWyreServerConnectionNotifyEvent OnSocketError;
    TWyreServerHandleCommandEvent OnHandleCommand;
    TWyreServerHandleCommandEvent OnHandleAdminCommand;
    TWyreServerUnhandledCommandEvent OnUnhandledCommand;
    TWyreServerUnhandledCommandEvent OnUnhandledAdminCommand;
    TWyreServerValidateCommandEvent OnValidateAdminCommand;
    TWyreServerPacketErrorEvent OnPacketError;
    TNotifyEvent OnBeforeProcessConnections;
    TWyreServerConnectionNotifyEvent OnProcessConnection;
    TNotifyEvent OnAfterProcessConnections;
    TNotifyEvent OnProcessServerUpdate;

protected:
    // Virtual operations in slot order.
    virtual void DoStartup();
    virtual void DoShutdown();
    virtual void ProcessConnections();
    virtual void DoBeforeProcessConnections();
    virtual void ProcessConnection(TWyreServerConnection* Connection);
    virtual void DoAfterProcessConnections();
    virtual void HandlePacket(TWyreServerConnection* Connection, TWyrePacket* Packet);
    virtual void HandleCommand(TWyreServerConnection* Connection, uint8_t Command, TWyrePacket* Packet);
    virtual void HandleAdminCommand(TWyreServerConnection* Connection, uint8_t Command, TWyrePacket* Packet);
    virtual void DoProcessServerUpdate();
    virtual std::unique_ptr<TWyreServerConnection> CreateConnection(IWyreSocket* Socket);
    virtual void AddConnection(TWyreServerConnection* Connection);
    virtual void RemoveConnection(TWyreServerConnection* Connection);
    virtual void DoConnect(TWyreServerConnection* Connection, bool& AllowConnect);
    virtual void DoAnnounce(TWyreServerConnection* Connection);

    // (private state: lists, listener, timer, restart flag; see WyreServer.cpp)
};
