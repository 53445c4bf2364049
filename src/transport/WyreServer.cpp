// SPDX-License-Identifier: GPL-3.0-or-later
#include "transport/WyreServer.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "transport/QtWyreNetwork.h"

// A burst as large as the connection cap waits in the system's accept queue, not refused.
static_assert(QtWyreNetwork::ListenBacklog >= TCustomWyreBaseServer::MaxConnections);

// ---------------------------------------------------------------------------------------------
// TWyreServerConnection

TWyreServerConnection::TWyreServerConnection(IWyreSocket* socket)
    : Socket(socket), Factory(std::make_unique<TWyrePacketFactory>()),
      ChatFactory(std::make_unique<TWyrePacketFactory>()),
      socketId_(reinterpret_cast<uintptr_t>(socket))
{
    if (socket && socket->Connected())
        RemoteAddress = socket->PeerAddress();
}

TWyreServerConnection::~TWyreServerConnection() = default;

int64_t TWyreServerConnection::QueuedBytes() const
{
    return SendQueue.HeldBytes() + Factory->HeldBytes() + ChatFactory->HeldBytes();
}

// ---------------------------------------------------------------------------------------------
// TCustomWyreBaseServer

TCustomWyreBaseServer::TCustomWyreBaseServer(IWyreNetwork* network)
    : network_(network ? network : DefaultWyreNetwork()),
      active_(
          [](const TWyreServerConnection* a, const TWyreServerConnection* b) {
              return CompareSocketIds(a->socketId_, b->socketId_);
          },
          true),
      pending_(
          [](const TWyreServerConnection* a, const TWyreServerConnection* b) {
              return CompareSocketIds(a->socketId_, b->socketId_);
          },
          true),
      drop_(
          [](const TWyreServerConnection* a, const TWyreServerConnection* b) {
              return CompareSocketIds(a->socketId_, b->socketId_);
          },
          false)
{
    cycleTimer_.reset(network_->CreateTimer());
    cycleTimer_->OnTimeout = [this] { CycleTimerFired(); };
}

TCustomWyreBaseServer::~TCustomWyreBaseServer()
{
    serverActive_ = false;
    ApplySettings();
    retired_.clear();
}

uint32_t TCustomWyreBaseServer::ID() const
{
    return id_;
}
void TCustomWyreBaseServer::SetID(uint32_t value)
{
    if (ChangeSetting(id_, value))
        ApplySettings();
}

int32_t TCustomWyreBaseServer::Version() const
{
    return version_;
}
void TCustomWyreBaseServer::SetVersion(int32_t value)
{
    if (ChangeSetting(version_, value))
        ApplySettings();
}

int32_t TCustomWyreBaseServer::ConnectionBandwidthMaximum() const
{
    return bandwidthMaximum_;
}
void TCustomWyreBaseServer::SetConnectionBandwidthMaximum(int32_t value)
{
    bandwidthMaximum_ = std::max(value, 0);
}

int32_t TCustomWyreBaseServer::ConnectionPingInterval() const
{
    return pingInterval_;
}
void TCustomWyreBaseServer::SetConnectionPingInterval(int32_t value)
{
    pingInterval_ = std::max(value, 0);
}

int32_t TCustomWyreBaseServer::ConnectionPingTimeOut() const
{
    return pingTimeOut_;
}
void TCustomWyreBaseServer::SetConnectionPingTimeOut(int32_t value)
{
    pingTimeOut_ = std::max(value, 0);
}

int32_t TCustomWyreBaseServer::ConnectionAnnounceDeadline() const
{
    return announceDeadline_;
}
void TCustomWyreBaseServer::SetConnectionAnnounceDeadline(int32_t value)
{
    announceDeadline_ = std::max(value, 0);
}

bool TCustomWyreBaseServer::ServerActive() const
{
    return serverActive_;
}
void TCustomWyreBaseServer::SetServerActive(bool value)
{
    if (value == serverActive_)
        return;
    if (!value) {
        Stop();
        return;
    }
    serverActive_ = true;
    stopPending_ = false;
    ApplySettings();
    Guarded([this] { DoStartup(); });
}

int32_t TCustomWyreBaseServer::ServerPort() const
{
    return serverPort_;
}
void TCustomWyreBaseServer::SetServerPort(int32_t value)
{
    if (ChangeSetting(serverPort_, value))
        ApplySettings();
}

uint32_t TCustomWyreBaseServer::ServerUpdateInterval() const
{
    return updateInterval_;
}
void TCustomWyreBaseServer::SetServerUpdateInterval(uint32_t value)
{
    value = std::max<uint32_t>(value, 1);
    if (ChangeSetting(updateInterval_, value))
        ApplySettings();
}

int32_t TCustomWyreBaseServer::ListeningPort() const
{
    return listener_ ? listener_->Port() : 0;
}

void TCustomWyreBaseServer::Start()
{
    SetServerActive(true);
}

void TCustomWyreBaseServer::Stop()
{
    if (!serverActive_)
        return;
    BroadcastServerMessage("Server is shutting down.");
    for (TWyreServerConnection* connection : active_)
        if (connection->State != scDropping)
            connection->State = scClosing;
    serverActive_ = false;
    // The teardown happens in the first cycle that begins after this call, so that every
    // connection is flushed and gets its OnDisconnect, also when Stop runs inside a cycle.
    stopPending_ = true;
}

void TCustomWyreBaseServer::WaitForStop(uint32_t timeoutMs)
{
    if (serverActive_)
        return;
    const uint32_t start = network_->Milliseconds();
    while (cycling_ && !serverActive_) {
        const uint32_t elapsed = network_->Milliseconds() - start;
        if (elapsed >= timeoutMs)
            break;
        network_->WaitForEvents(std::min<uint32_t>(timeoutMs - elapsed, 50));
    }
}

void TCustomWyreBaseServer::BroadcastServerMessage(const std::string& text)
{
    for (TWyreServerConnection* connection : active_)
        WriteServerMessage(*connection->Factory, text);
}

bool TCustomWyreBaseServer::HoldsConnection(const TWyreServerConnection* connection) const
{
    return connection && active_.IndexOfPointer(connection) >= 0;
}

int TCustomWyreBaseServer::ConnectionCount() const
{
    return active_.Count();
}

TWyreServerConnection* TCustomWyreBaseServer::Connections(int index) const
{
    return active_.Items(index);
}

// ---------------------------------------------------------------------------------------------
// Settings, pacing and teardown

void TCustomWyreBaseServer::ApplySettings()
{
    cycling_ = false;
    cycleTimer_->Stop();
    ReleaseAllConnections();
    listener_.reset();
    if (!serverActive_)
        return;
    listener_.reset(network_->CreateListener());
    listener_->OnListen = [this] {
        Guarded([this] {
            if (OnServerListen)
                OnServerListen(this);
        });
    };
    listener_->OnAccept = [this](IWyreSocket* socket) { SocketAccepted(socket); };
    if (!listener_->Listen(serverPort_)) {
        serverActive_ = false;
        listener_.reset();
        return;
    }
    cycling_ = true;
    cycleTimer_->Start(updateInterval_, true);
}

void TCustomWyreBaseServer::ReleaseAllConnections()
{
    ++generation_;
    accepting_ = nullptr;
    while (drop_.Count() > 0)
        drop_.ExtractAt(drop_.Count() - 1);
    while (pending_.Count() > 0)
        Retire(pending_.ExtractAt(pending_.Count() - 1));
    while (active_.Count() > 0)
        RemoveConnection(active_.Items(active_.Count() - 1));
}

void TCustomWyreBaseServer::Retire(TWyreServerConnection* connection)
{
    if (!connection || connection->retired_)
        return;
    connection->retired_ = true;
    connection->State = scDropping;
    if (connection->Socket) {
        connection->Socket->Release(); // detaches notifications; closes after the flush
        connection->Socket = nullptr;
    }
    connection->SendQueue.Clear();
    retired_.emplace_back(connection);
    ReleaseRetired();
}

void TCustomWyreBaseServer::ReleaseRetired()
{
    // Destroyed only when no cycle or notification (whose stack may hold one) is running.
    if (busy_ == 0)
        retired_.clear();
}

void TCustomWyreBaseServer::CycleTimerFired()
{
    const uint32_t started = network_->Milliseconds();
    ProcessCycle();
    if (!cycling_)
        return;
    const uint32_t elapsed = network_->Milliseconds() - started;
    const uint32_t interval = updateInterval_;
    cycleTimer_->Start(elapsed > interval ? interval : interval - elapsed, true);
}

void TCustomWyreBaseServer::ProcessCycle()
{
    if (inCycle_)
        return; // a handler's nested event loop; the running cycle finishes first
    inCycle_ = true;
    ++busy_;
    const bool stopRequested = stopPending_;
    Guarded([this] { ProcessConnections(); });
    Guarded([this] { DoProcessServerUpdate(); });
    if (!serverActive_ && stopRequested) {
        stopPending_ = false;
        ApplySettings();
        Guarded([this] { DoShutdown(); });
        if (restart_) {
            restart_ = false;
            Start();
        }
    }
    --busy_;
    inCycle_ = false;
    ReleaseRetired();
}

// ---------------------------------------------------------------------------------------------
// Processing

void TCustomWyreBaseServer::ProcessConnections()
{
    DoBeforeProcessConnections();
    while (pending_.Count() > 0)
        AddConnection(pending_.ExtractAt(0));

    const int32_t allowance = static_cast<int32_t>(std::lround(
        static_cast<double>(bandwidthMaximum_) / (1000.0 / static_cast<double>(updateInterval_))));
    const uint32_t generation = generation_;
    for (int i = 0; i < active_.Count() && generation == generation_; ++i) {
        TWyreServerConnection* connection = active_.Items(i);
        Guarded([&] {
            if (connection->State != scDropping) {
                int32_t limit = allowance;
                if (connection->State == scClosing) {
                    connection->State = scDropping;
                    limit = 0;
                }
                Flush(connection, limit, true);
            }
            if (connection->State == scDropping)
                QueueDrop(connection);
            else
                ProcessConnection(connection);
        });
    }

    DoAfterProcessConnections();

    // What the dispatch above wrote for connections whose turn had already passed would
    // otherwise wait a whole cycle: send it now, within what is left of this cycle's
    // allowance (the debt was paid off once, in the connection's turn).
    for (int i = 0; i < active_.Count() && generation == generation_; ++i) {
        TWyreServerConnection* connection = active_.Items(i);
        if (connection->State == scDropping || connection->State == scClosing ||
            (!connection->Factory->HasPendingPacket() &&
             !connection->ChatFactory->HasPendingPacket()))
            continue;
        Guarded([&] {
            Flush(connection, allowance, false);
            if (connection->State == scDropping)
                QueueDrop(connection);
        });
    }

    while (drop_.Count() > 0) {
        TWyreServerConnection* connection = drop_.ExtractAt(0);
        if (connection->retired_)
            continue;
        Guarded([&] {
            if (OnDisconnect)
                OnDisconnect(this, connection);
        });
        if (connection->retired_)
            continue;
        if (connection->Socket && connection->Socket->Connected())
            connection->Socket->Close();
        RemoveConnection(connection);
    }
}

void TCustomWyreBaseServer::Flush(TWyreServerConnection* connection, int32_t limit, bool payOff)
{
    while (std::unique_ptr<TWyrePacket> packet = connection->Factory->TakePacket())
        connection->SendQueue.Push(std::move(packet));
    while (std::unique_ptr<TWyrePacket> packet = connection->ChatFactory->TakePacket())
        connection->SendQueue.Push(std::move(packet), true);
    SendQueued(connection, limit, payOff);
    if (connection->QueuedBytes() > MaxQueuedBytes && limit > 0) {
        // The allowance is the host's own pacing: a peer that reads what it is given is never
        // dropped for it. Above the bound it is given more, as much as its socket takes.
        SendQueued(connection, 0, false);
    }
    if (connection->QueuedBytes() > MaxQueuedBytes)
        connection->State = scDropping; // a peer that does not read
}

void TCustomWyreBaseServer::SendQueued(TWyreServerConnection* connection, int32_t limit,
                                       bool payOff)
{
    if (limit > 0 && payOff)
        connection->BandwidthDebt = std::max(connection->BandwidthDebt - limit, 0);
    while (!connection->SendQueue.Empty() && (limit == 0 || connection->BandwidthDebt < limit) &&
           connection->Socket && connection->Socket->Connected()) {
        const int32_t size = connection->SendQueue.SendFront(*connection->Socket);
        if (size <= 0 || connection->retired_)
            break; // a partly sent packet's rest goes first next time
        connection->BytesSent = static_cast<int32_t>(static_cast<uint32_t>(connection->BytesSent) +
                                                     static_cast<uint32_t>(size));
        if (limit > 0)
            connection->BandwidthDebt += size;
    }
}

void TCustomWyreBaseServer::QueueDrop(TWyreServerConnection* connection)
{
    if (connection->retired_ || drop_.IndexOfPointer(connection) >= 0)
        return;
    drop_.Add(connection);
}

void TCustomWyreBaseServer::ProcessConnection(TWyreServerConnection* connection)
{
    if (OnProcessConnection)
        OnProcessConnection(this, connection);
    ++connection->CycleCount;
    if (DeadlinePassed(connection)) {
        connection->State = scDropping;
        QueueDrop(connection);
        return;
    }
    const bool outstanding = connection->PingSentCycle > connection->PingAnsweredCycle;
    const uint32_t sincePing = connection->CycleCount - connection->PingSentCycle;
    if (!connection->pingWritten_ ||
        (!outstanding && sincePing > static_cast<uint32_t>(pingInterval_))) {
        connection->pingWritten_ = true;
        connection->PingSentCycle = connection->CycleCount;
        WritePing(*connection->Factory, false, static_cast<int32_t>(network_->Milliseconds()));
    } else if (outstanding && sincePing > static_cast<uint32_t>(pingTimeOut_)) {
        connection->State = scDropping;
        QueueDrop(connection);
        return;
    }
    while (connection->State != scDropping) {
        std::unique_ptr<TWyrePacket> packet = connection->Factory->NextPacket();
        if (!packet)
            break;
        HandlePacket(connection, packet.get());
    }
    if (connection->Factory->Broken())
        connection->State = scDropping;
    if (connection->State == scDropping)
        QueueDrop(connection);
}

void TCustomWyreBaseServer::HandlePacket(TWyreServerConnection* connection, TWyrePacket* packet)
{
    ReadCommands(
        *packet, [connection] { return connection->State != scDropping; },
        [&](uint8_t command) {
            bool handled = false;
            if (connection->State == scActive && OnHandleCommand)
                OnHandleCommand(this, connection, command, packet, handled);
            if (!handled)
                HandleCommand(connection, command, packet);
        },
        [&](const char* message) {
            if (OnPacketError)
                OnPacketError(this, connection, packet, message);
        });
}

void TCustomWyreBaseServer::HandleCommand(TWyreServerConnection* connection, uint8_t command,
                                          TWyrePacket* packet)
{
    switch (command) {
    case cmdAnnounce: {
        if (connection->State != scNew) {
            connection->State = scDropping;
            break;
        }
        const uint32_t serverID = static_cast<uint32_t>(packet->ReadInteger());
        if (serverID != id_) {
            connection->State = scDropping;
            break;
        }
        connection->ClientVersion = packet->ReadInteger();
        connection->State = scActive;
        DoAnnounce(connection);
        break;
    }
    case cmdPing: {
        const uint8_t isReply = packet->ReadByte();
        const int32_t timeStamp = packet->ReadInteger();
        if (isReply == 0)
            WritePing(*connection->Factory, true, timeStamp);
        else
            connection->PingAnsweredCycle = connection->CycleCount;
        break;
    }
    case cmdAdmin:
        ReadCommands(
            *packet, [connection] { return connection->State != scDropping; },
            [&](uint8_t subCommand) {
                bool handled = false;
                if (OnHandleAdminCommand)
                    OnHandleAdminCommand(this, connection, subCommand, packet, handled);
                if (!handled)
                    HandleAdminCommand(connection, subCommand, packet);
            },
            [&](const char* message) {
                if (OnPacketError)
                    OnPacketError(this, connection, packet, message);
            });
        break;
    default:
        if (OnUnhandledCommand)
            OnUnhandledCommand(this, connection, command, packet);
        break;
    }
}

void TCustomWyreBaseServer::HandleAdminCommand(TWyreServerConnection* connection, uint8_t command,
                                               TWyrePacket* packet)
{
    switch (command) {
    case admShutdown:
        restart_ = false;
        if (DoValidateAdminCommand(connection, admShutdown))
            Stop();
        break;
    case admRestart:
        if (DoValidateAdminCommand(connection, admRestart)) {
            restart_ = true;
            Stop();
        }
        break;
    default:
        if (OnUnhandledAdminCommand)
            OnUnhandledAdminCommand(this, connection, command, packet);
        break;
    }
}

// ---------------------------------------------------------------------------------------------
// Virtual operations raising events

void TCustomWyreBaseServer::DoStartup()
{
    if (OnStartup)
        OnStartup(this);
}

void TCustomWyreBaseServer::DoShutdown()
{
    if (OnShutdown)
        OnShutdown(this);
}

void TCustomWyreBaseServer::DoBeforeProcessConnections()
{
    if (OnBeforeProcessConnections)
        OnBeforeProcessConnections(this);
}

void TCustomWyreBaseServer::DoAfterProcessConnections()
{
    if (OnAfterProcessConnections)
        OnAfterProcessConnections(this);
}

void TCustomWyreBaseServer::DoProcessServerUpdate()
{
    if (OnProcessServerUpdate)
        OnProcessServerUpdate(this);
}

std::unique_ptr<TWyreServerConnection> TCustomWyreBaseServer::CreateConnection(IWyreSocket* socket)
{
    return std::make_unique<TWyreServerConnection>(socket);
}

void TCustomWyreBaseServer::AddConnection(TWyreServerConnection* connection)
{
    active_.Add(connection);
}

void TCustomWyreBaseServer::RemoveConnection(TWyreServerConnection* connection)
{
    const int index = active_.IndexOfPointer(connection);
    if (index >= 0)
        active_.ExtractAt(index);
    const int dropIndex = drop_.IndexOfPointer(connection);
    if (dropIndex >= 0)
        drop_.ExtractAt(dropIndex);
    Retire(connection);
}

void TCustomWyreBaseServer::DoConnect(TWyreServerConnection* connection, bool& allowConnect)
{
    if (OnConnect)
        OnConnect(this, connection, allowConnect);
}

void TCustomWyreBaseServer::DoAnnounce(TWyreServerConnection* connection)
{
    if (OnAnnounce)
        OnAnnounce(this, connection);
}

bool TCustomWyreBaseServer::DoValidateAdminCommand(TWyreServerConnection* connection,
                                                   uint8_t command)
{
    bool isValid = false;
    if (OnValidateAdminCommand)
        OnValidateAdminCommand(this, connection, command, isValid);
    return isValid;
}
