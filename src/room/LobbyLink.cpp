// SPDX-License-Identifier: GPL-3.0-or-later
#include "room/LobbyLink.h"

#include <QByteArray>
#include <QHostAddress>
#include <QTcpSocket>

#include <memory>

namespace {
std::unique_ptr<QTcpSocket>& LobbyLink()
{
    static std::unique_ptr<QTcpSocket> link;
    return link;
}
} // namespace

unsigned short LobbyLinkPortFromEnvironment()
{
    const QByteArray text = qgetenv("SCRIVEL_LOBBY_PORT");
    bool ok = false;
    const uint port = text.size() <= 5 ? text.toUInt(&ok, 10) : 0;
    return ok && port >= 1 && port <= 65535 ? static_cast<unsigned short>(port) : LobbyLinkPort;
}

void OpenLobbyLink(unsigned short Port)
{
    CloseLobbyLink();
    try {
        auto socket = std::make_unique<QTcpSocket>();
        // An address literal starts the non-blocking connect at once; no name look-up.
        socket->connectToHost(QHostAddress(QString::fromLatin1(LobbyLinkAddress)), Port);
        LobbyLink() = std::move(socket);
    } catch (...) {
        CloseLobbyLink();
    }
}

void CloseLobbyLink()
{
    std::unique_ptr<QTcpSocket> socket = std::move(LobbyLink());
    if (!socket)
        return;
    // abort() drops the connection without waiting; there is never data to send.
    if (socket->state() != QAbstractSocket::UnconnectedState)
        socket->abort();
}

bool IsLobbyLinked()
{
    return LobbyLink() != nullptr;
}
