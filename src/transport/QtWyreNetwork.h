// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Qt implementation of the socket seam (transport/WyreSocket.h): QTcpServer, QTcpSocket,
// QTimer, QElapsedTimer and QCoreApplication's event loop. DefaultWyreNetwork() returns the
// process's one instance. Main thread only; needs a QCoreApplication.
//
// Mapping choices:
//  - Send treats a socket whose own write buffer holds more than SendBufferBound bytes as
//    "cannot take data now" (-1); otherwise QTcpSocket takes the whole buffer. An accepted
//    socket's system send buffer is fixed at KernelSendBufferBytes, so what a peer that stops
//    reading can hold in the host beyond the transport's own queue is bounded too, and the
//    queue's bound is reached (and the peer dropped) instead of the system buffering more.
//  - The peer closing (RemoteHostClosedError) is a disconnect, not an error.
//  - OnReadable is raised again from the event loop while bytes remain unread, since the
//    transport reads at most 1024 bytes per notification. Each socket's own read buffer is
//    bounded (ReadBufferBound), so a flooding peer is held back by TCP flow control.
//  - The listening socket's accept queue holds ListenBacklog connections (the system may cap
//    it lower: net.core.somaxconn), far above Qt's default of 50, so a burst of connections
//    is never turned away before the host has seen it; accepted sockets are taken from Qt at
//    once.
//  - Release of a socket that is still flushing keeps the Qt socket alive until it has
//    disconnected, or aborts it after CloseFlushTimeoutMs.
#include <QElapsedTimer>

#include "transport/WyreSocket.h"

class QtWyreNetwork : public IWyreNetwork {
public:
    static constexpr int64_t SendBufferBound = 64 * 1024;
    // The system's send buffer of an accepted socket (SO_SNDBUF; Linux doubles it for its own
    // bookkeeping): left alone, it grows to megabytes for a peer that stopped reading.
    static constexpr int KernelSendBufferBytes = 64 * 1024;
    static constexpr int64_t ReadBufferBound = 64 * 1024;
    static constexpr int CloseFlushTimeoutMs = 10000;
    static constexpr int ListenBacklog = 1024;

    QtWyreNetwork();

    uint32_t Milliseconds() override;
    IWyreListener* CreateListener() override;
    IWyreSocket* CreateSocket() override;
    IWyreTimer* CreateTimer() override;
    void ProcessEvents() override;
    void WaitForEvents(uint32_t MaxMs) override;

private:
    QElapsedTimer clock_;
};
