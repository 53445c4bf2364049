// SPDX-License-Identifier: GPL-3.0-or-later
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
#include <vector>

#include "transport/WyreCommon.h"
#include "transport/WyrePacket.h"
#include "transport/WyrePacketFactory.h"
#include "transport/WyreSendQueue.h"
#include "transport/WyreServerCommands.h"
#include "transport/WyreSocket.h"
#include "util/ObjectSortedList.h"

class TCustomWyreBaseServer;

enum : uint8_t { scNew = 0, scActive = 1, scClosing = 2, scDropping = 3 };

class TWyreServerConnection {
public:
    explicit TWyreServerConnection(IWyreSocket* ClientSocket);
    virtual ~TWyreServerConnection();

    uint8_t State = scNew;
    IWyreSocket* Socket = nullptr; // owned by the socket layer
    std::string RemoteAddress;
    int32_t ClientVersion = 0;
    TWyreSendQueue SendQueue;
    std::unique_ptr<TWyrePacketFactory> Factory; // never null
    // Where output that may wait is written (chat): sent only when nothing from Factory is
    // queued, so a move never waits behind chat. Never null; its receiving side is unused.
    std::unique_ptr<TWyrePacketFactory> ChatFactory;
    int32_t BytesSent = 0;
    int32_t BandwidthDebt = 0;
    uint32_t CycleCount = 0;
    uint32_t PingSentCycle = 0;
    uint32_t PingAnsweredCycle = 0;

    // Memory held for output not yet taken by the socket: SendQueue and the packets the
    // factories have not handed over yet.
    int64_t QueuedBytes() const;

private:
    friend class TCustomWyreBaseServer;
    uintptr_t socketId_ = 0;   // list order; kept after the socket is released
    uint64_t acceptOrder_ = 0; // the older of two unsettled connections gives way first
    bool pingWritten_ = false; // the first ping request is due at once
    bool retired_ = false;     // released by the server; waiting to be destroyed
};

using TNotifyEvent = std::function<void(TCustomWyreBaseServer* Sender)>;
using TWyreServerConnectEvent = std::function<void(
    TCustomWyreBaseServer* Sender, TWyreServerConnection* Connection, bool& AllowConnect)>;
using TWyreServerConnectionNotifyEvent =
    std::function<void(TCustomWyreBaseServer* Sender, TWyreServerConnection* Connection)>;
using TWyreServerHandleCommandEvent =
    std::function<void(TCustomWyreBaseServer* Sender, TWyreServerConnection* Connection,
                       uint8_t Command, TWyrePacket* Packet, bool& Handled)>;
using TWyreServerUnhandledCommandEvent =
    std::function<void(TCustomWyreBaseServer* Sender, TWyreServerConnection* Connection,
                       uint8_t Command, TWyrePacket* Packet)>;
using TWyreServerValidateCommandEvent =
    std::function<void(TCustomWyreBaseServer* Sender, TWyreServerConnection* Connection,
                       uint8_t Command, bool& IsValid)>;
using TWyreServerPacketErrorEvent =
    std::function<void(TCustomWyreBaseServer* Sender, TWyreServerConnection* Connection,
                       TWyrePacket* Packet, const std::string& ErrorMsg)>;
using TWyreServerListenEvent = std::function<void(TCustomWyreBaseServer* Sender)>;

class TCustomWyreBaseServer {
public:
    // Hardening bounds (far above legitimate traffic; see docs/PROTOCOL.md, "Limits").
    static constexpr int MaxConnections = 512;             // accepted + pending; more are closed
    static constexpr int MaxUnsettledPerAddress = 8;       // not yet settled, from one address
    static constexpr int64_t MaxQueuedBytes = 1024 * 1024; // queued output per connection
    static constexpr int32_t ReadChunkBytes = 1024;        // bytes read per readable notification

    // Network: the socket/clock/timer seam; null means the process's real (Qt) network.
    explicit TCustomWyreBaseServer(IWyreNetwork* Network = nullptr);
    virtual ~TCustomWyreBaseServer();

    // Properties. Setters of ID, Version, ServerPort and ServerUpdateInterval re-apply the
    // settings when the value changes (while listening: drops every connection, listens anew).
    uint32_t ID() const;
    void SetID(uint32_t Value);
    int32_t Version() const;
    void SetVersion(int32_t Value);
    int32_t ConnectionBandwidthMaximum() const; // default 4000 bytes/s, 0 = no limit
    void SetConnectionBandwidthMaximum(int32_t Value);
    int32_t ConnectionPingInterval() const; // default 600 cycles
    void SetConnectionPingInterval(int32_t Value);
    int32_t ConnectionPingTimeOut() const; // default 450 cycles
    void SetConnectionPingTimeOut(int32_t Value);
    // Cycles a connection may take to announce itself (0 = no deadline); pings do not extend
    // it. Default 50 (5 s with 100-ms cycles).
    int32_t ConnectionAnnounceDeadline() const;
    void SetConnectionAnnounceDeadline(int32_t Value);
    bool ServerActive() const;
    void SetServerActive(bool Value);
    int32_t ServerPort() const; // default 4000
    void SetServerPort(int32_t Value);
    uint32_t ServerUpdateInterval() const; // default 100 ms, at least 1
    void SetServerUpdateInterval(uint32_t Value);

    void Start(); // = SetServerActive(true)
    void Stop();  // orderly stop, see WyreServer.cpp
    // Runs the main thread's event loop until the cycles have stopped or TimeoutMs passed;
    // returns at once while ServerActive is true.
    void WaitForStop(uint32_t TimeoutMs);
    void BroadcastServerMessage(const std::string& Text);

    // One processing cycle. The pacing timer calls it; tests call it by hand.
    void ProcessCycle();

    // Active connections in list order (by socket identity); for the layers above and tests.
    int ConnectionCount() const;
    TWyreServerConnection* Connections(int Index) const;

    // Connections closed or given way since the start: a full host that took a new
    // connection by dropping an unsettled one, and connections refused because every place
    // was held by a settled one.
    int32_t EvictedCount() const { return evictedCount_; }
    int32_t RefusedCount() const { return refusedCount_; }

    // Asks the application whether Connection may give admin sub-command Command.
    virtual bool DoValidateAdminCommand(TWyreServerConnection* Connection, uint8_t Command);

    // The port actually listened on (ServerPort, or the one chosen for port 0); 0 when idle.
    int32_t ListeningPort() const;
    // Errors (other than a read past the end of a packet) that escaped an event handler; the
    // cycle or notification that met one went on with its next step.
    int32_t HandlerErrorCount() const { return errors_.Count; }
    const std::string& LastHandlerError() const { return errors_.Last; }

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
    virtual void HandleCommand(TWyreServerConnection* Connection, uint8_t Command,
                               TWyrePacket* Packet);
    virtual void HandleAdminCommand(TWyreServerConnection* Connection, uint8_t Command,
                                    TWyrePacket* Packet);
    virtual void DoProcessServerUpdate();
    virtual std::unique_ptr<TWyreServerConnection> CreateConnection(IWyreSocket* Socket);
    virtual void AddConnection(TWyreServerConnection* Connection);
    virtual void RemoveConnection(TWyreServerConnection* Connection);
    virtual void DoConnect(TWyreServerConnection* Connection, bool& AllowConnect);
    virtual void DoAnnounce(TWyreServerConnection* Connection);

    // A settled connection keeps its place when the host is full; an unsettled one gives way
    // to a new connection. Here: it has announced itself.
    virtual bool IsSettled(const TWyreServerConnection* Connection) const;
    // True when Connection has run out of time to settle (checked in its turn, before its
    // commands are dispatched); it is then dropped.
    virtual bool DeadlinePassed(const TWyreServerConnection* Connection) const;

    // True when Connection is in the active list (compares pointers only, so a stale pointer
    // is safe to ask about).
    bool HoldsConnection(const TWyreServerConnection* Connection) const;
    // Puts Connection into the drop list (once); it is dropped at the end of the cycle.
    void QueueDrop(TWyreServerConnection* Connection);

private:
    void ApplySettings();
    void ReleaseAllConnections();
    void Retire(TWyreServerConnection* Connection);
    void ReleaseRetired();
    // Moves what the factory holds into the send queue and sends within Limit (0 = no limit);
    // PayOff lowers the debt by one allowance first: once per cycle, in the connection's own
    // turn. Past MaxQueuedBytes it sends beyond the allowance while the socket takes data; a
    // connection still above the bound then does not read and is dropped.
    void Flush(TWyreServerConnection* Connection, int32_t Limit, bool PayOff);
    void SendQueued(TWyreServerConnection* Connection, int32_t Limit, bool PayOff);
    // Makes a place for one more connection from Address: drops that address's oldest
    // unsettled connection when it holds MaxUnsettledPerAddress of them, and on a full host
    // the oldest unsettled one of the address holding the most; false when every place is
    // held by a settled connection.
    bool MakeRoom(const std::string& Address);
    bool Unsettled(const TWyreServerConnection* Connection) const;
    // The oldest unsettled connection (of Address, when given): one in play first, else one
    // not yet processed; null when there is none.
    TWyreServerConnection* OldestUnsettled(const std::string* Address) const;
    int UnsettledCount(const std::string& Address) const;
    void Evict(TWyreServerConnection* Connection);
    void CycleTimerFired();
    TWyreServerConnection* FindConnection(IWyreSocket* Socket) const;
    void SocketAccepted(IWyreSocket* Socket);
    void SocketDisconnected(IWyreSocket* Socket);
    void SocketError(IWyreSocket* Socket, bool& Handled);
    void SocketReadable(IWyreSocket* Socket);
    // One event or cycle step; an error escaping it is counted and processing goes on.
    template <typename F> void Guarded(F&& Step) { GuardedCall(errors_, std::forward<F>(Step)); }
    static int CompareSocketIds(uintptr_t A, uintptr_t B) { return A < B ? -1 : (A > B ? 1 : 0); }

    IWyreNetwork* network_;
    uint32_t id_ = 0;
    int32_t version_ = 0;
    int32_t bandwidthMaximum_ = 4000;
    int32_t pingInterval_ = 600;
    int32_t pingTimeOut_ = 450;
    int32_t announceDeadline_ = 50;
    bool serverActive_ = false;
    int32_t serverPort_ = 4000;
    uint32_t updateInterval_ = 100;

    TWyrePtr<IWyreListener> listener_;
    TWyrePtr<IWyreTimer> cycleTimer_;
    bool cycling_ = false;     // the pacing timer runs cycles (the "processing thread")
    bool stopPending_ = false; // Stop was called; the next cycle tears down
    bool restart_ = false;
    bool inCycle_ = false;
    int busy_ = 0;            // notifications and cycles on the stack
    uint32_t generation_ = 0; // bumped whenever every connection is released
    TObjectSortedList<TWyreServerConnection> active_;
    TObjectSortedList<TWyreServerConnection> pending_;
    TObjectSortedList<TWyreServerConnection> drop_; // not owning; entries are in active_
    TWyreServerConnection* accepting_ = nullptr;    // between CreateConnection and pending_
    std::vector<std::unique_ptr<TWyreServerConnection>> retired_;
    TWyreHandlerErrors errors_;
    uint64_t acceptCounter_ = 0;
    int32_t evictedCount_ = 0;
    int32_t refusedCount_ = 0;
};
