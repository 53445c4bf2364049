// SPDX-License-Identifier: GPL-3.0-or-later
#include "transport/WyreServer.h"

#include <algorithm>
#include <unordered_map>

// Admission (the connection cap, who gives way, deadlines) and the socket notifications.

bool TCustomWyreBaseServer::IsSettled(const TWyreServerConnection* connection) const
{
    return connection->State == scActive;
}

bool TCustomWyreBaseServer::DeadlinePassed(const TWyreServerConnection* connection) const
{
    return connection->State == scNew && announceDeadline_ > 0 &&
           connection->CycleCount > static_cast<uint32_t>(announceDeadline_);
}

bool TCustomWyreBaseServer::Unsettled(const TWyreServerConnection* connection) const
{
    return connection->State != scDropping && !connection->retired_ && !IsSettled(connection);
}

TWyreServerConnection* TCustomWyreBaseServer::OldestUnsettled(const std::string* address) const
{
    // Those in play give way before those not yet processed: evicting these is silent.
    TWyreServerConnection* oldest = nullptr;
    for (TWyreServerConnection* connection : active_)
        if (Unsettled(connection) && (!address || connection->RemoteAddress == *address) &&
            (!oldest || connection->acceptOrder_ < oldest->acceptOrder_))
            oldest = connection;
    if (oldest)
        return oldest;
    for (TWyreServerConnection* connection : pending_)
        if ((!address || connection->RemoteAddress == *address) &&
            (!oldest || connection->acceptOrder_ < oldest->acceptOrder_))
            oldest = connection;
    return oldest;
}

int TCustomWyreBaseServer::UnsettledCount(const std::string& address) const
{
    int count = 0;
    for (const TWyreServerConnection* connection : active_)
        if (Unsettled(connection) && connection->RemoteAddress == address)
            ++count;
    for (const TWyreServerConnection* connection : pending_)
        if (connection->RemoteAddress == address)
            ++count;
    return count;
}

void TCustomWyreBaseServer::Evict(TWyreServerConnection* connection)
{
    ++evictedCount_;
    const int index = pending_.IndexOfPointer(connection);
    if (index >= 0) {
        // Not yet processed: it goes at once and without events, as a re-applied host
        // releases it.
        pending_.ExtractAt(index);
        Retire(connection);
        return;
    }
    connection->State = scDropping;
    QueueDrop(connection);
}

bool TCustomWyreBaseServer::MakeRoom(const std::string& address)
{
    // One address holds at most MaxUnsettledPerAddress connections that have not settled: its
    // own oldest one gives way, so a flood from one address only ever displaces itself.
    if (!address.empty() && UnsettledCount(address) >= MaxUnsettledPerAddress) {
        if (TWyreServerConnection* oldest = OldestUnsettled(&address))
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

TWyreServerConnection* TCustomWyreBaseServer::FindConnection(IWyreSocket* socket) const
{
    // A key search: no connection object (with its buffers) is made just to look one up.
    const uintptr_t id = reinterpret_cast<uintptr_t>(socket);
    const auto bySocket = [id](const TWyreServerConnection* c) {
        return CompareSocketIds(id, c->socketId_);
    };
    int index = active_.IndexOfKey(bySocket);
    if (index >= 0)
        return active_.Items(index);
    index = pending_.IndexOfKey(bySocket);
    if (index >= 0)
        return pending_.Items(index);
    if (accepting_ && accepting_->Socket == socket)
        return accepting_;
    return nullptr;
}

void TCustomWyreBaseServer::SocketAccepted(IWyreSocket* socket)
{
    if (!serverActive_ || !MakeRoom(socket->Connected() ? socket->PeerAddress() : std::string())) {
        if (serverActive_)
            ++refusedCount_;
        socket->Release();
        return;
    }
    socket->OnDisconnected = [this](IWyreSocket* s) { SocketDisconnected(s); };
    socket->OnError = [this](IWyreSocket* s, bool& handled) { SocketError(s, handled); };
    socket->OnReadable = [this](IWyreSocket* s) { SocketReadable(s); };

    ++busy_;
    const uint32_t generation = generation_;
    std::unique_ptr<TWyreServerConnection> connection;
    bool allowConnect = false;
    Guarded([&] {
        connection = CreateConnection(socket);
        if (!connection)
            return;
        accepting_ = connection.get();
        connection->acceptOrder_ = ++acceptCounter_;
        allowConnect = true;
        DoConnect(connection.get(), allowConnect);
    });
    if (accepting_ == connection.get())
        accepting_ = nullptr;
    if (connection && allowConnect && socket->Connected() && connection->State != scDropping &&
        serverActive_ && generation == generation_) {
        pending_.Add(connection.release());
    } else if (connection) {
        Retire(connection.release()); // releases (and so closes) the socket
    } else {
        socket->Release();
    }
    --busy_;
    ReleaseRetired();
}

void TCustomWyreBaseServer::SocketDisconnected(IWyreSocket* socket)
{
    if (TWyreServerConnection* connection = FindConnection(socket))
        connection->State = scDropping;
}

void TCustomWyreBaseServer::SocketError(IWyreSocket* socket, bool& handled)
{
    TWyreServerConnection* connection = FindConnection(socket);
    if (!connection)
        return;
    connection->State = scDropping;
    ++busy_;
    Guarded([&] {
        if (OnSocketError)
            OnSocketError(this, connection);
    });
    --busy_;
    handled = true;
    ReleaseRetired();
}

void TCustomWyreBaseServer::SocketReadable(IWyreSocket* socket)
{
    TWyreServerConnection* connection = FindConnection(socket);
    if (!connection) {
        socket->Close();
        return;
    }
    uint8_t buffer[ReadChunkBytes];
    const int32_t count = socket->Receive(buffer, ReadChunkBytes);
    if (count <= 0 || connection->State == scDropping)
        return;
    connection->Factory->AddData(buffer, count);
    if (connection->Factory->Broken())
        connection->State = scDropping;
}
