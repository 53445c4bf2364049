// SPDX-License-Identifier: GPL-3.0-or-later
#include "transport/WyreSendQueue.h"

void TWyreSendQueue::Push(std::unique_ptr<TWyrePacket> Packet, bool MayWait)
{
    if (!Packet)
        return;
    // Data() finalizes the packet before its sizes are read, so the HeldBytes and Size counted
    // here are the same values that SendFront and Clear later subtract.
    Packet->Data(); // finalized: its size and buffer no longer change
    heldBytes_ += Packet->HeldBytes();
    unsentBytes_ += Packet->Size();
    (MayWait ? waiting_ : urgent_).push_back(std::move(Packet));
}

std::deque<std::unique_ptr<TWyrePacket>>& TWyreSendQueue::FrontLane()
{
    // While a packet is partly sent, its lane is chosen by frontWaiting_ and not by urgency, so an
    // urgent packet pushed meanwhile cannot cut in before the rest of a waiting one.
    if (offset_ > 0)
        return frontWaiting_ ? waiting_ : urgent_;
    return urgent_.empty() ? waiting_ : urgent_;
}

int32_t TWyreSendQueue::SendFront(IWyreSocket& Socket)
{
    if (Empty())
        return -1;
    std::deque<std::unique_ptr<TWyrePacket>>& lane = FrontLane();
    const bool waiting = &lane == &waiting_;
    TWyrePacket* packet = lane.front().get();
    const int32_t size = packet->Size();
    const int32_t sent = Socket.Send(packet->Data() + offset_, size - offset_);
    // The socket may have re-entered the owner, which may have cleared the queue.
    if (sent < 0 || lane.empty() || lane.front().get() != packet)
        return -1;
    offset_ += sent;
    unsentBytes_ -= sent;
    if (offset_ < size) {
        // frontWaiting_ is set only when some bytes went out. For example, if the socket takes 40
        // of a 100-byte waiting packet, offset_ becomes 40, frontWaiting_ becomes true and the
        // call returns 0.
        frontWaiting_ = offset_ > 0 && waiting;
        return 0;
    }
    offset_ = 0;
    frontWaiting_ = false;
    heldBytes_ -= packet->HeldBytes();
    lane.pop_front();
    return size;
}

void TWyreSendQueue::Clear()
{
    urgent_.clear();
    waiting_.clear();
    offset_ = 0;
    frontWaiting_ = false;
    heldBytes_ = 0;
    unsentBytes_ = 0;
}
