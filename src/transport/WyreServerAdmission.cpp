// SPDX-License-Identifier: GPL-3.0-or-later
#include "transport/WyreServer.h"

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

bool TCustomWyreBaseServer::MakeRoom()
{
    // Connections leaving at the end of this cycle no longer hold a place.
    if (active_.Count() - drop_.Count() + pending_.Count() < MaxConnections)
        return true;
    TWyreServerConnection* oldest = nullptr;
    for (TWyreServerConnection* connection : active_)
        if (connection->State != scDropping && !connection->retired_ && !IsSettled(connection) &&
            (!oldest || connection->acceptOrder_ < oldest->acceptOrder_))
            oldest = connection;
    if (!oldest) {
        // Those not yet processed have not settled either; the oldest of them goes, at once
        // and without events, as a re-applied host releases them.
        for (TWyreServerConnection* connection : pending_)
            if (!oldest || connection->acceptOrder_ < oldest->acceptOrder_)
                oldest = connection;
        if (!oldest)
            return false;
        pending_.ExtractAt(pending_.IndexOfPointer(oldest));
        ++evictedCount_;
        Retire(oldest);
        return true;
    }
    oldest->State = scDropping;
    QueueDrop(oldest);
    ++evictedCount_;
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
    if (!serverActive_ || !MakeRoom()) {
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
