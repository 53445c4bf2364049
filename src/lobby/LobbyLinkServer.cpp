// SPDX-License-Identifier: GPL-3.0-or-later
#include "lobby/LobbyLinkServer.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <algorithm>

TLobbyLinkServer::TLobbyLinkServer(QObject* Parent) : QObject(Parent), server_(new QTcpServer(this))
{
    connect(server_, &QTcpServer::newConnection, this, &TLobbyLinkServer::AcceptPending);
}

TLobbyLinkServer::~TLobbyLinkServer()
{
    // The sockets are children of this object; their disconnected signals must not reach a
    // half-destroyed server.
    for (QTcpSocket* link : links_)
        link->disconnect(this);
}

bool TLobbyLinkServer::Listen(unsigned short ListenPort)
{
    // Listen may be called again; the old listening socket is closed first, so the new port
    // replaces it.
    if (server_->isListening())
        server_->close();
    error_.clear();
    // Listening on LocalHost only keeps the port unreachable from other machines.
    if (server_->listen(QHostAddress::LocalHost, ListenPort))
        return true;
    error_ = server_->errorString();
    return false;
}

bool TLobbyLinkServer::IsListening() const
{
    return server_->isListening();
}

unsigned short TLobbyLinkServer::Port() const
{
    // When port 0 was asked for, serverPort gives the port the system chose.
    return server_->isListening() ? server_->serverPort() : 0;
}

void TLobbyLinkServer::AcceptPending()
{
    // Every pending connection is taken on each signal, since one newConnection may stand for
    // several.
    while (QTcpSocket* socket = server_->nextPendingConnection()) {
        // An accepted socket is parented here so that it is deleted with the server even if it is
        // never dropped.
        socket->setParent(this);
        // For example, with 16 links open a 17th loopback connection is aborted, and a peer that
        // is not loopback is aborted whatever the count.
        if (!socket->peerAddress().isLoopback() || OpenLinks() >= MaxLinks) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // Nothing is ever expected on a link: whatever arrives is discarded unread.
        socket->setReadBufferSize(4096);
        connect(socket, &QTcpSocket::readyRead, socket, [socket] {
            char scratch[512];
            while (socket->read(scratch, sizeof scratch) > 0) {
            }
        });
        // Drop ignores sockets that are not in links_, so a second disconnected signal for the
        // same socket emits nothing.
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] { Drop(socket); });
        links_.push_back(socket);
        emit LinkOpened();
    }
}

void TLobbyLinkServer::Drop(QTcpSocket* Link)
{
    const auto it = std::find(links_.begin(), links_.end(), Link);
    if (it == links_.end())
        return;
    links_.erase(it);
    // deleteLater is used because Drop runs inside the socket's own disconnected signal.
    Link->deleteLater();
    emit LinkClosed();
}
