// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The client connection's sender: a first-in first-out queue of finalized packets that a
// main-thread timer flushes to the socket every FlushIntervalMs. Client sends have no
// bandwidth limit. A packet the socket takes only partly is finished before the next one
// starts; it leaves the queue only when all its bytes are out.
//
// Threads: main thread only. Lifetime: made when the socket connects and stopped when the
// connection is re-applied; packets still queued then are released unsent. The owner must
// not destroy it while Flushing() is true (a socket notification raised from Send may
// re-enter the owner).
#include <cstdint>

#include "transport/WyreSendQueue.h"
#include "transport/WyreSocket.h"

class TWyreSocketThread {
public:
    static constexpr uint32_t FlushIntervalMs = 50;

    // Socket: not owned; must outlive the sender or be detached with Stop() first.
    TWyreSocketThread(IWyreNetwork* Network, IWyreSocket* Socket);
    TWyreSocketThread(const TWyreSocketThread&) = delete;
    TWyreSocketThread& operator=(const TWyreSocketThread&) = delete;
    ~TWyreSocketThread();

    TWyreSendQueue SendQueue;

    // Hands queued packets to the socket until it cannot take more. The timer calls it.
    void Flush();
    // Stops the timer, forgets the socket and releases the queued packets unsent.
    void Stop();
    bool Stopped() const { return stopped_; }
    bool Flushing() const { return flushing_; }

private:
    IWyreSocket* socket_;
    TWyrePtr<IWyreTimer> timer_;
    bool stopped_ = false;
    bool flushing_ = false;
};
