// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The queue of finalized packets between a connection and its socket, used by both ends. It
// has two lanes, each first-in first-out: urgent packets (game traffic, the protocol's own)
// and packets that may wait (chat). An urgent packet goes out before any waiting one, except
// that a packet the socket took only partly stays first: its unsent rest goes out before
// anything else, and it leaves the queue only once its last byte was taken.
//
// Threads: main thread only. Lifetime: owned by the connection (server) or the sender
// (client); packets still queued when it is cleared or destroyed are released unsent.
#include <cstdint>
#include <deque>
#include <memory>

#include "transport/WyrePacket.h"
#include "transport/WyreSocket.h"

class TWyreSendQueue {
public:
    // Queues Packet (null is ignored) in the urgent lane, or in the lane that waits when
    // MayWait; finalizes it without compression if it is not yet.
    void Push(std::unique_ptr<TWyrePacket> Packet, bool MayWait = false);
    // Hands the first packet, or its unsent rest, to Socket. Returns the packet's whole wire
    // size once its last byte was taken (the packet then leaves the queue), 0 when only part
    // of it was taken, -1 when the queue is empty or the socket cannot take data now.
    int32_t SendFront(IWyreSocket& Socket);
    void Clear();

    bool Empty() const { return urgent_.empty() && waiting_.empty(); }
    int Count() const { return static_cast<int>(urgent_.size() + waiting_.size()); }
    // Memory held by the queued packets (their buffers hold exactly their wire images).
    int64_t HeldBytes() const { return heldBytes_; }
    // Wire bytes not yet handed to the socket (the rest of a partly sent packet included).
    int64_t UnsentBytes() const { return unsentBytes_; }

private:
    std::deque<std::unique_ptr<TWyrePacket>>& FrontLane();

    std::deque<std::unique_ptr<TWyrePacket>> urgent_;
    std::deque<std::unique_ptr<TWyrePacket>> waiting_;
    int32_t offset_ = 0;        // bytes of the front packet already handed to the socket
    bool frontWaiting_ = false; // with offset_ > 0: the partly sent packet is a waiting one
    int64_t heldBytes_ = 0;
    int64_t unsentBytes_ = 0;
};
