// SPDX-License-Identifier: GPL-3.0-or-later
#include "transport/WyreServer.h"

#include <algorithm>
#include <unordered_map>

// Admission (the connection cap, who gives way, deadlines) and the socket notifications.

bool TCustomWyreBaseServer::IsSettled(const TWyreServerConnection* Connection) const
{
    return Connection->State == scActive;
}

bool TCustomWyreBaseServer::DeadlinePassed(const TWyreServerConnection* Connection) const
{
    return Connection->State == scNew && announceDeadline_ > 0 &&
           Connection->CycleCount > static_cast<uint32_t>(announceDeadline_);
}

bool TCustomWyreBaseServer::Unsettled(const TWyreServerConnection* Connection) const
{
    return Connection->State != scDropping && !Connection->retired_ && !IsSettled(Connection);
}

TWyreServerConnection* TCustomWyreBaseServer::OldestUnsettled(const std::string* Address) const
{
    // Those in play give way before those not yet processed: evicting these is silent.
    TWyreServerConnection* oldest = nullptr;
    for (TWyreServerConnection* connection : active_)
        if (Unsettled(connection) && (!Address || connection->RemoteAddress == *Address) &&
            (!oldest || connection->acceptOrder_ < oldest->acceptOrder_))
            oldest = connection;
    if (oldest)
        return oldest;
    for (TWyreServerConnection* connection : pending_)
        if ((!Address || connection->RemoteAddress == *Address) &&
            (!oldest || connection->acceptOrder_ < oldest->acceptOrder_))
            oldest = connection;
    return oldest;
}

int TCustomWyreBaseServer::UnsettledCount(const std::string& Address) const
{
    int count = 0;
    for (const TWyreServerConnection* connection : active_)
        if (Unsettled(connection) && connection->RemoteAddress == Address)
            ++count;
    for (const TWyreServerConnection* connection : pending_)
        if (connection->RemoteAddress == Address)
            ++count;
    return count;
}

void TCustomWyreBaseServer::Evict(TWyreServerConnection* Connection)
{
    ++evictedCount_;
    const int index = pending_.IndexOfPointer(Connection);
    if (index >= 0) {
        // Not yet processed: it goes at once and without events, as a re-applied host
        // releases it.
        pending_.ExtractAt(index);
        Retire(Connection);
        return;
    }
    Connection->State = scDropping;
    QueueDrop(Connection);
}

bool TCustomWyreBaseServer::MakeRoom(const std::string& Address)
{
    // One address holds at most MaxUnsettledPerAddress connections that have not settled: its
    // own oldest one gives way, so a flood from one address only ever displaces itself.
    if (!Address.empty() && UnsettledCount(Address) >= MaxUnsettledPerAddress) {
        if (TWyreServerConnection* oldest = OldestUnsettled(&Address))
            Evict(oldest);
    }
    // Connections leaving at the end of this cycle no longer hold a place.
    if (active_.Count() - drop_.Count() + pending_.Count() < MaxConnections)
        return true;
    // A full host: the address holding the most unsettled connections gives way (its oldest
    // one; among addresses holding as many, the oldest connection of them all), so many
    // addresses together cannot starve one that holds few.
    std::unordered_map<std::string, int> counts;
    int most = 0;
    const auto count = [&](const TWyreServerConnection* connection) {
        most = std::max(most, ++counts[connection->RemoteAddress]);
    };
    for (const TWyreServerConnection* connection : active_)
        if (Unsettled(connection))
            count(connection);
    for (const TWyreServerConnection* connection : pending_)
        count(connection);
    const auto busiest = [&](const TWyreServerConnection* connection) {
        return counts[connection->RemoteAddress] == most;
    };
    TWyreServerConnection* oldest = nullptr;
    for (TWyreServerConnection* connection : active_)
        if (Unsettled(connection) && busiest(connection) &&
            (!oldest || connection->acceptOrder_ < oldest->acceptOrder_))
            oldest = connection;
    if (!oldest)
        for (TWyreServerConnection* connection : pending_)
            if (busiest(connection) && (!oldest || connection->acceptOrder_ < oldest->acceptOrder_))
                oldest = connection;
    if (!oldest)
        return false;
    Evict(oldest);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Socket notifications

TWyreServerConnection* TCustomWyreBaseServer::FindConnection(IWyreSocket* Socket) const
{
    // A key search: no connection object (with its buffers) is made just to look one up.
    const uintptr_t id = reinterpret_cast<uintptr_t>(Socket);
    const auto bySocket = [id](const TWyreServerConnection* c) {
        return CompareSocketIds(id, c->socketId_);
    };
    int index = active_.IndexOfKey(bySocket);
    if (index >= 0)
        return active_.Items(index);
    index = pending_.IndexOfKey(bySocket);
    if (index >= 0)
        return pending_.Items(index);
    if (accepting_ && accepting_->Socket == Socket)
        return accepting_;
    return nullptr;
}

void TCustomWyreBaseServer::SocketAccepted(IWyreSocket* Socket)
{
    if (!serverActive_ || !MakeRoom(Socket->Connected() ? Socket->PeerAddress() : std::string())) {
        if (serverActive_)
            ++refusedCount_;
        Socket->Release();
        return;
    }
    Socket->OnDisconnected = [this](IWyreSocket* s) { SocketDisconnected(s); };
    Socket->OnError = [this](IWyreSocket* s, bool& handled) { SocketError(s, handled); };
    Socket->OnReadable = [this](IWyreSocket* s) { SocketReadable(s); };

    ++busy_;
    const uint32_t generation = generation_;
    std::unique_ptr<TWyreServerConnection> connection;
    bool allowConnect = false;
    Guarded([&] {
        connection = CreateConnection(Socket);
        if (!connection)
            return;
        accepting_ = connection.get();
        connection->acceptOrder_ = ++acceptCounter_;
        allowConnect = true;
        DoConnect(connection.get(), allowConnect);
    });
    if (accepting_ == connection.get())
        accepting_ = nullptr;
    if (connection && allowConnect && Socket->Connected() && connection->State != scDropping &&
        serverActive_ && generation == generation_) {
        pending_.Add(connection.release());
    } else if (connection) {
        Retire(connection.release()); // releases (and so closes) the socket
    } else {
        Socket->Release();
    }
    --busy_;
    ReleaseRetired();
}

void TCustomWyreBaseServer::SocketDisconnected(IWyreSocket* Socket)
{
    if (TWyreServerConnection* connection = FindConnection(Socket))
        connection->State = scDropping;
}

void TCustomWyreBaseServer::SocketError(IWyreSocket* Socket, bool& Handled)
{
    TWyreServerConnection* connection = FindConnection(Socket);
    if (!connection)
        return;
    connection->State = scDropping;
    ++busy_;
    Guarded([&] {
        if (OnSocketError)
            OnSocketError(this, connection);
    });
    --busy_;
    Handled = true;
    ReleaseRetired();
}

void TCustomWyreBaseServer::SocketReadable(IWyreSocket* Socket)
{
    TWyreServerConnection* connection = FindConnection(Socket);
    if (!connection) {
        Socket->Close();
        return;
    }
    uint8_t buffer[ReadChunkBytes];
    const int32_t count = Socket->Receive(buffer, ReadChunkBytes);
    if (count <= 0 || connection->State == scDropping)
        return;
    connection->Factory->AddData(buffer, count);
    if (connection->Factory->Broken())
        connection->State = scDropping;
}
