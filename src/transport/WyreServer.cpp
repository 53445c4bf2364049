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

TWyreServerConnection::TWyreServerConnection(IWyreSocket* ClientSocket)
    : Socket(ClientSocket), Factory(std::make_unique<TWyrePacketFactory>()),
      ChatFactory(std::make_unique<TWyrePacketFactory>()),
      socketId_(reinterpret_cast<uintptr_t>(ClientSocket))
{
    // RemoteAddress is read only from a socket that is connected; otherwise it stays empty.
    if (ClientSocket && ClientSocket->Connected())
        RemoteAddress = ClientSocket->PeerAddress();
}

TWyreServerConnection::~TWyreServerConnection() = default;

int64_t TWyreServerConnection::QueuedBytes() const
{
    // This counts memory rather than unsent bytes: the send queue's buffers plus the packets both
    // factories still hold. Flush compares the sum with MaxQueuedBytes.
    return SendQueue.HeldBytes() + Factory->HeldBytes() + ChatFactory->HeldBytes();
}

// ---------------------------------------------------------------------------------------------
// TCustomWyreBaseServer

TCustomWyreBaseServer::TCustomWyreBaseServer(IWyreNetwork* Network)
    : network_(Network ? Network : DefaultWyreNetwork()),
      active_(
          [](const TWyreServerConnection* a, const TWyreServerConnection* b) {
              // All three lists order by socketId_, which is the socket pointer value taken at
              // construction, so a connection keeps its place after its socket is released.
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
    // The timer is created once and lives as long as the server; ApplySettings only stops it and
    // starts it again.
    cycleTimer_.reset(network_->CreateTimer());
    cycleTimer_->OnTimeout = [this] { CycleTimerFired(); };
}

TCustomWyreBaseServer::~TCustomWyreBaseServer()
{
    // With serverActive_ false, ApplySettings releases every connection and the listener and does
    // not listen again. Clearing retired_ then destroys the connections it retired.
    serverActive_ = false;
    ApplySettings();
    retired_.clear();
}

uint32_t TCustomWyreBaseServer::ID() const
{
    return id_;
}
void TCustomWyreBaseServer::SetID(uint32_t Value)
{
    // Re-applying the settings drops every connection and reopens the listener, so it happens only
    // when the value changed.
    if (ChangeSetting(id_, Value))
        ApplySettings();
}

int32_t TCustomWyreBaseServer::Version() const
{
    return version_;
}
void TCustomWyreBaseServer::SetVersion(int32_t Value)
{
    if (ChangeSetting(version_, Value))
        ApplySettings();
}

int32_t TCustomWyreBaseServer::ConnectionBandwidthMaximum() const
{
    return bandwidthMaximum_;
}
void TCustomWyreBaseServer::SetConnectionBandwidthMaximum(int32_t Value)
{
    // Negative values become 0, which means no limit: the per-cycle allowance computed in
    // ProcessConnections is then 0.
    bandwidthMaximum_ = std::max(Value, 0);
}

int32_t TCustomWyreBaseServer::ConnectionPingInterval() const
{
    return pingInterval_;
}
void TCustomWyreBaseServer::SetConnectionPingInterval(int32_t Value)
{
    pingInterval_ = std::max(Value, 0);
}

int32_t TCustomWyreBaseServer::ConnectionPingTimeOut() const
{
    return pingTimeOut_;
}
void TCustomWyreBaseServer::SetConnectionPingTimeOut(int32_t Value)
{
    pingTimeOut_ = std::max(Value, 0);
}

int32_t TCustomWyreBaseServer::ConnectionAnnounceDeadline() const
{
    return announceDeadline_;
}
void TCustomWyreBaseServer::SetConnectionAnnounceDeadline(int32_t Value)
{
    announceDeadline_ = std::max(Value, 0);
}

bool TCustomWyreBaseServer::ServerActive() const
{
    return serverActive_;
}
void TCustomWyreBaseServer::SetServerActive(bool Value)
{
    if (Value == serverActive_)
        return;
    if (!Value) {
        Stop();
        return;
    }
    serverActive_ = true;
    // A Stop that no cycle has carried out yet is abandoned here; the ApplySettings call below
    // releases the old connections instead.
    stopPending_ = false;
    ApplySettings();
    // DoStartup runs after ApplySettings has tried to listen, and it runs guarded, so an error
    // thrown by the handler is counted.
    Guarded([this] { DoStartup(); });
}

int32_t TCustomWyreBaseServer::ServerPort() const
{
    return serverPort_;
}
void TCustomWyreBaseServer::SetServerPort(int32_t Value)
{
    if (ChangeSetting(serverPort_, Value))
        ApplySettings();
}

uint32_t TCustomWyreBaseServer::ServerUpdateInterval() const
{
    return updateInterval_;
}
void TCustomWyreBaseServer::SetServerUpdateInterval(uint32_t Value)
{
    Value = std::max<uint32_t>(Value, 1);
    if (ChangeSetting(updateInterval_, Value))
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
    // The message is only written into each factory. The closing flush below sends it, because a
    // closing connection is flushed with no limit in its next turn.
    BroadcastServerMessage("Server is shutting down.");
    // Connections already dropping keep that state. The others become closing, so their next turn
    // sends everything they hold and then queues them for the drop.
    for (TWyreServerConnection* connection : active_)
        if (connection->State != scDropping)
            connection->State = scClosing;
    serverActive_ = false;
    // The teardown happens in the first cycle that begins after this call, so that every
    // connection is flushed and gets its OnDisconnect, also when Stop runs inside a cycle.
    stopPending_ = true;
}

void TCustomWyreBaseServer::WaitForStop(uint32_t TimeoutMs)
{
    // The loop waits in slices of at most 50 ms so that it notices cycling_ turning false.
    // Unsigned subtraction keeps elapsed right across a wrap of the clock. With TimeoutMs 120 it
    // waits 50, 50 and then 20 ms.
    if (serverActive_)
        return;
    const uint32_t start = network_->Milliseconds();
    while (cycling_ && !serverActive_) {
        const uint32_t elapsed = network_->Milliseconds() - start;
        if (elapsed >= TimeoutMs)
            break;
        network_->WaitForEvents(std::min<uint32_t>(TimeoutMs - elapsed, 50));
    }
}

void TCustomWyreBaseServer::BroadcastServerMessage(const std::string& Text)
{
    // Each message is sent by that connection's next flush, within its allowance.
    for (TWyreServerConnection* connection : active_)
        WriteServerMessage(*connection->Factory, Text);
}

bool TCustomWyreBaseServer::HoldsConnection(const TWyreServerConnection* Connection) const
{
    return Connection && active_.IndexOfPointer(Connection) >= 0;
}

int TCustomWyreBaseServer::ConnectionCount() const
{
    return active_.Count();
}

TWyreServerConnection* TCustomWyreBaseServer::Connections(int Index) const
{
    return active_.Items(Index);
}

// ---------------------------------------------------------------------------------------------
// Settings, pacing and teardown

void TCustomWyreBaseServer::ApplySettings()
{
    // Cycling stops before the connections are released, so no cycle runs against lists that are
    // being emptied. The old listener is dropped before a new one is created.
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
    // When Listen fails, ServerActive reads false afterwards and no cycle is started.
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
    // Bumping generation_ ends the loops in ProcessConnections when a handler releases every
    // connection while those loops run.
    ++generation_;
    accepting_ = nullptr;
    // Entries in drop_ are also in active_, so here they are only removed; they are retired
    // through active_ below.
    while (drop_.Count() > 0)
        drop_.ExtractAt(drop_.Count() - 1);
    while (pending_.Count() > 0)
        Retire(pending_.ExtractAt(pending_.Count() - 1));
    while (active_.Count() > 0)
        RemoveConnection(active_.Items(active_.Count() - 1));
}

void TCustomWyreBaseServer::Retire(TWyreServerConnection* Connection)
{
    // The retired_ flag makes retiring happen once per connection. Nulling Socket makes SendQueued
    // stop sending to it. The vector entry takes ownership of the connection.
    if (!Connection || Connection->retired_)
        return;
    Connection->retired_ = true;
    Connection->State = scDropping;
    if (Connection->Socket) {
        Connection->Socket->Release(); // detaches notifications; closes after the flush
        Connection->Socket = nullptr;
    }
    Connection->SendQueue.Clear();
    retired_.emplace_back(Connection);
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
    // cycling_ is false when the cycle stopped the server or listening failed; the timer then
    // stays stopped.
    if (!cycling_)
        return;
    const uint32_t elapsed = network_->Milliseconds() - started;
    const uint32_t interval = updateInterval_;
    // The next cycle is scheduled for the interval minus the time this cycle took. With an
    // interval of 100, a 30 ms cycle restarts the timer after 70 ms, and a 130 ms cycle restarts
    // it after 100 ms.
    cycleTimer_->Start(elapsed > interval ? interval : interval - elapsed, true);
}

void TCustomWyreBaseServer::ProcessCycle()
{
    if (inCycle_)
        return; // a handler's nested event loop; the running cycle finishes first
    inCycle_ = true;
    // Raising busy_ keeps connections retired during the cycle alive until its end, because
    // handlers up the stack may still hold them.
    ++busy_;
    // stopPending_ is read before processing. A Stop made by a handler in this cycle is therefore
    // torn down only in the next cycle, after the connections it marked closing have been flushed.
    const bool stopRequested = stopPending_;
    Guarded([this] { ProcessConnections(); });
    Guarded([this] { DoProcessServerUpdate(); });
    if (!serverActive_ && stopRequested) {
        stopPending_ = false;
        ApplySettings();
        Guarded([this] { DoShutdown(); });
        // admRestart sets restart_, so the server starts again right after DoShutdown, with the
        // same settings.
        if (restart_) {
            restart_ = false;
            Start();
        }
    }
    --busy_;
    inCycle_ = false;
    // busy_ is already lowered here, so what this cycle retired is destroyed now, unless a
    // notification further up the stack is still running.
    ReleaseRetired();
}

// ---------------------------------------------------------------------------------------------
// Processing

void TCustomWyreBaseServer::ProcessConnections()
{
    DoBeforeProcessConnections();
    // Pending connections join active_ at the start of the cycle, in list order.
    while (pending_.Count() > 0)
        AddConnection(pending_.ExtractAt(0));

    // The allowance is bytes per cycle: the maximum divided by the number of cycles per second. At
    // 4000 bytes/s and 100 ms cycles that is 4000 / 10 = 400. A maximum of 0 gives 0, which
    // SendQueued treats as no limit.
    const int32_t allowance = static_cast<int32_t>(std::lround(
        static_cast<double>(bandwidthMaximum_) / (1000.0 / static_cast<double>(updateInterval_))));
    const uint32_t generation = generation_;
    for (int i = 0; i < active_.Count() && generation == generation_; ++i) {
        TWyreServerConnection* connection = active_.Items(i);
        Guarded([&] {
            if (connection->State != scDropping) {
                int32_t limit = allowance;
                // A closing connection is flushed with limit 0, so everything it holds goes out
                // unpaced before it is dropped at the end of this cycle.
                if (connection->State == scClosing) {
                    connection->State = scDropping;
                    limit = 0;
                }
                Flush(connection, limit, true);
            }
            // A dropping connection only enters the drop list; its commands are not dispatched any
            // more.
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
        // Closing connections are skipped here and are handled in their next turn. So are
        // connections whose factories hold no packets.
        if (connection->State == scDropping || connection->State == scClosing ||
            (!connection->Factory->HasPendingPacket() &&
             !connection->ChatFactory->HasPendingPacket()))
            continue;
        Guarded([&] {
            // PayOff is false, so the debt is not lowered a second time: both passes together send
            // about one allowance per cycle.
            Flush(connection, allowance, false);
            if (connection->State == scDropping)
                QueueDrop(connection);
        });
    }

    while (drop_.Count() > 0) {
        TWyreServerConnection* connection = drop_.ExtractAt(0);
        // A connection retired earlier, for example because a handler released every connection,
        // gets no OnDisconnect.
        if (connection->retired_)
            continue;
        Guarded([&] {
            if (OnDisconnect)
                OnDisconnect(this, connection);
        });
        // The OnDisconnect handler may itself have released the connection, so retired_ is checked
        // again before the socket is touched.
        if (connection->retired_)
            continue;
        if (connection->Socket && connection->Socket->Connected())
            connection->Socket->Close();
        RemoveConnection(connection);
    }
}

void TCustomWyreBaseServer::Flush(TWyreServerConnection* Connection, int32_t Limit, bool PayOff)
{
    // Game output goes into the urgent lane and chat into the waiting lane, so chat goes out only
    // when no game packet is queued.
    while (std::unique_ptr<TWyrePacket> packet = Connection->Factory->TakePacket())
        Connection->SendQueue.Push(std::move(packet));
    while (std::unique_ptr<TWyrePacket> packet = Connection->ChatFactory->TakePacket())
        Connection->SendQueue.Push(std::move(packet), true);
    SendQueued(Connection, Limit, PayOff);
    // This extra send is needed only for a paced flush; with Limit 0 the first call was already
    // unlimited.
    if (Connection->QueuedBytes() > MaxQueuedBytes && Limit > 0) {
        // The allowance is the host's own pacing: a peer that reads what it is given is never
        // dropped for it. Above the bound it is given more, as much as its socket takes.
        SendQueued(Connection, 0, false);
    }
    if (Connection->QueuedBytes() > MaxQueuedBytes)
        Connection->State = scDropping; // a peer that does not read
}

void TCustomWyreBaseServer::SendQueued(TWyreServerConnection* Connection, int32_t Limit,
                                       bool PayOff)
{
    // The debt is lowered by one allowance and not below 0. A debt of 900 with a limit of 400
    // becomes 500, which is still at least the limit, so nothing is sent this turn.
    if (Limit > 0 && PayOff)
        Connection->BandwidthDebt = std::max(Connection->BandwidthDebt - Limit, 0);
    // The packet that crosses the limit is sent whole, and its excess stays as debt carried into
    // the next cycles.
    while (!Connection->SendQueue.Empty() && (Limit == 0 || Connection->BandwidthDebt < Limit) &&
           Connection->Socket && Connection->Socket->Connected()) {
        const int32_t size = Connection->SendQueue.SendFront(*Connection->Socket);
        // A result of 0 means a partly sent packet and -1 means an empty queue or a socket that
        // cannot take data. retired_ means a re-entrant handler released the connection during the
        // send.
        if (size <= 0 || Connection->retired_)
            break; // a partly sent packet's rest goes first next time
        // The addition is done in unsigned arithmetic, so the counter wraps around instead of
        // overflowing a signed value.
        Connection->BytesSent = static_cast<int32_t>(static_cast<uint32_t>(Connection->BytesSent) +
                                                     static_cast<uint32_t>(size));
        if (Limit > 0)
            Connection->BandwidthDebt += size;
    }
}

void TCustomWyreBaseServer::QueueDrop(TWyreServerConnection* Connection)
{
    // Entering the drop list only once means each connection gets at most one OnDisconnect.
    if (Connection->retired_ || drop_.IndexOfPointer(Connection) >= 0)
        return;
    drop_.Add(Connection);
}

void TCustomWyreBaseServer::ProcessConnection(TWyreServerConnection* Connection)
{
    if (OnProcessConnection)
        OnProcessConnection(this, Connection);
    // CycleCount counts this connection's own turns; ping timing and the ping timeout are measured
    // in these turns.
    ++Connection->CycleCount;
    if (DeadlinePassed(Connection)) {
        Connection->State = scDropping;
        QueueDrop(Connection);
        return;
    }
    // A ping is outstanding while the last one sent is newer than the last reply recorded.
    const bool outstanding = Connection->PingSentCycle > Connection->PingAnsweredCycle;
    const uint32_t sincePing = Connection->CycleCount - Connection->PingSentCycle;
    // The first turn writes a ping at once. After that, a new ping goes out when none is
    // outstanding and more than pingInterval_ turns have passed: with an interval of 600 and a
    // ping sent in turn 1, the next goes in turn 602.
    if (!Connection->pingWritten_ ||
        (!outstanding && sincePing > static_cast<uint32_t>(pingInterval_))) {
        Connection->pingWritten_ = true;
        Connection->PingSentCycle = Connection->CycleCount;
        WritePing(*Connection->Factory, false, static_cast<int32_t>(network_->Milliseconds()));
    } else if (outstanding && sincePing > static_cast<uint32_t>(pingTimeOut_)) {
        Connection->State = scDropping;
        QueueDrop(Connection);
        return;
    }
    // Packets are dispatched in arrival order until none is left or a command marks the connection
    // dropping.
    while (Connection->State != scDropping) {
        std::unique_ptr<TWyrePacket> packet = Connection->Factory->NextPacket();
        if (!packet)
            break;
        HandlePacket(Connection, packet.get());
    }
    // A broken factory yields no more packets; the packets it cut out before breaking have already
    // been dispatched above.
    if (Connection->Factory->Broken())
        Connection->State = scDropping;
    if (Connection->State == scDropping)
        QueueDrop(Connection);
}

void TCustomWyreBaseServer::HandlePacket(TWyreServerConnection* Connection, TWyrePacket* Packet)
{
    // The predicate stops reading further commands from this packet as soon as the connection is
    // dropping.
    ReadCommands(
        *Packet, [Connection] { return Connection->State != scDropping; },
        [&](uint8_t command) {
            bool handled = false;
            // Only announced connections reach OnHandleCommand; a connection still in scNew has
            // its commands go to HandleCommand.
            if (Connection->State == scActive && OnHandleCommand)
                OnHandleCommand(this, Connection, command, Packet, handled);
            if (!handled)
                HandleCommand(Connection, command, Packet);
        },
        [&](const char* message) {
            if (OnPacketError)
                OnPacketError(this, Connection, Packet, message);
        });
}

void TCustomWyreBaseServer::HandleCommand(TWyreServerConnection* Connection, uint8_t Command,
                                          TWyrePacket* Packet)
{
    switch (Command) {
    case cmdAnnounce: {
        // An announce is accepted once, from a new connection. A second announce, or an ID other
        // than the server's, drops the connection.
        if (Connection->State != scNew) {
            Connection->State = scDropping;
            break;
        }
        const uint32_t serverID = static_cast<uint32_t>(Packet->ReadInteger());
        if (serverID != id_) {
            Connection->State = scDropping;
            break;
        }
        Connection->ClientVersion = Packet->ReadInteger();
        Connection->State = scActive;
        DoAnnounce(Connection);
        break;
    }
    case cmdPing: {
        const uint8_t isReply = Packet->ReadByte();
        const int32_t timeStamp = Packet->ReadInteger();
        // A request echoes its timestamp back as a reply. A reply only records the turn it arrived
        // in, which ends the outstanding ping.
        if (isReply == 0)
            WritePing(*Connection->Factory, true, timeStamp);
        else
            Connection->PingAnsweredCycle = Connection->CycleCount;
        break;
    }
    case cmdAdmin:
        // The admin sub-commands are read from the rest of the same packet, with the same rule of
        // stopping once the connection is dropping.
        ReadCommands(
            *Packet, [Connection] { return Connection->State != scDropping; },
            [&](uint8_t subCommand) {
                bool handled = false;
                if (OnHandleAdminCommand)
                    OnHandleAdminCommand(this, Connection, subCommand, Packet, handled);
                if (!handled)
                    HandleAdminCommand(Connection, subCommand, Packet);
            },
            [&](const char* message) {
                if (OnPacketError)
                    OnPacketError(this, Connection, Packet, message);
            });
        break;
    default:
        if (OnUnhandledCommand)
            OnUnhandledCommand(this, Connection, Command, Packet);
        break;
    }
}

void TCustomWyreBaseServer::HandleAdminCommand(TWyreServerConnection* Connection, uint8_t Command,
                                               TWyrePacket* Packet)
{
    switch (Command) {
    case admShutdown:
        // Clearing restart_ makes a shutdown that follows a restart request end the server instead
        // of restarting it.
        restart_ = false;
        if (DoValidateAdminCommand(Connection, admShutdown))
            Stop();
        break;
    case admRestart:
        if (DoValidateAdminCommand(Connection, admRestart)) {
            // restart_ is set before Stop, so the teardown cycle calls Start again after
            // DoShutdown.
            restart_ = true;
            Stop();
        }
        break;
    default:
        if (OnUnhandledAdminCommand)
            OnUnhandledAdminCommand(this, Connection, Command, Packet);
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

std::unique_ptr<TWyreServerConnection> TCustomWyreBaseServer::CreateConnection(IWyreSocket* Socket)
{
    // Subclasses override this to create their own connection type; the server owns the result
    // from then on.
    return std::make_unique<TWyreServerConnection>(Socket);
}

void TCustomWyreBaseServer::AddConnection(TWyreServerConnection* Connection)
{
    active_.Add(Connection);
}

void TCustomWyreBaseServer::RemoveConnection(TWyreServerConnection* Connection)
{
    // The connection leaves both lists before it is retired, so the drop loop and the later cycles
    // never see it again.
    const int index = active_.IndexOfPointer(Connection);
    if (index >= 0)
        active_.ExtractAt(index);
    const int dropIndex = drop_.IndexOfPointer(Connection);
    if (dropIndex >= 0)
        drop_.ExtractAt(dropIndex);
    Retire(Connection);
}

void TCustomWyreBaseServer::DoConnect(TWyreServerConnection* Connection, bool& AllowConnect)
{
    if (OnConnect)
        OnConnect(this, Connection, AllowConnect);
}

void TCustomWyreBaseServer::DoAnnounce(TWyreServerConnection* Connection)
{
    if (OnAnnounce)
        OnAnnounce(this, Connection);
}

bool TCustomWyreBaseServer::DoValidateAdminCommand(TWyreServerConnection* Connection,
                                                   uint8_t Command)
{
    // Without an OnValidateAdminCommand handler that sets the flag, every admin command is
    // refused.
    bool isValid = false;
    if (OnValidateAdminCommand)
        OnValidateAdminCommand(this, Connection, Command, isValid);
    return isValid;
}
