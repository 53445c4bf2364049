// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The lobby's end of the lobby link (room/LobbyLink.h): a TCP server on 127.0.0.1 that counts
// the connections of the game copies it started. A link carries no data; its only signal is
// that it opens and, when the copy ends, closes.
//
// Bounds: only loopback peers are kept (any other is closed at once); at most MaxLinks links
// are open at a time (one more is closed at once); bytes a peer sends are read and thrown away
// as they arrive, never kept. Main thread only.
#include <QObject>
#include <QString>

#include <vector>

class QTcpServer;
class QTcpSocket;

class TLobbyLinkServer : public QObject {
    Q_OBJECT
public:
    static constexpr int MaxLinks = 16;

    explicit TLobbyLinkServer(QObject* Parent = nullptr);
    ~TLobbyLinkServer() override;

    // Starts listening on 127.0.0.1, ListenPort (0: any free port, for tests). False when the port
    // cannot be had (taken by another program); ErrorText() then says why.
    bool Listen(unsigned short ListenPort);
    bool IsListening() const;
    // The port listened on (the one chosen when 0 was asked for); 0 when not listening.
    unsigned short Port() const;
    QString ErrorText() const { return error_; }

    int OpenLinks() const { return static_cast<int>(links_.size()); }

signals:
    void LinkOpened();
    void LinkClosed();

private:
    void AcceptPending();
    void Drop(QTcpSocket* Link);

    QTcpServer* server_;
    std::vector<QTcpSocket*> links_;
    QString error_;
};
