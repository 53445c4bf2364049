// SPDX-License-Identifier: GPL-3.0-or-later
#include "transport/WyreSendQueue.h"

void TWyreSendQueue::Push(std::unique_ptr<TWyrePacket> packet)
{
    if (!packet)
        return;
    packet->Data(); // finalized: its size and buffer no longer change
    heldBytes_ += packet->HeldBytes();
    unsentBytes_ += packet->Size();
    packets_.push_back(std::move(packet));
}

int32_t TWyreSendQueue::SendFront(IWyreSocket& socket)
{
    if (packets_.empty())
        return -1;
    TWyrePacket* packet = packets_.front().get();
    const int32_t size = packet->Size();
    const int32_t sent = socket.Send(packet->Data() + offset_, size - offset_);
    // The socket may have re-entered the owner, which may have cleared the queue.
    if (sent < 0 || packets_.empty() || packets_.front().get() != packet)
        return -1;
    offset_ += sent;
    unsentBytes_ -= sent;
    if (offset_ < size)
        return 0;
    offset_ = 0;
    heldBytes_ -= packet->HeldBytes();
    packets_.pop_front();
    return size;
}

void TWyreSendQueue::Clear()
{
    packets_.clear();
    offset_ = 0;
    heldBytes_ = 0;
    unsentBytes_ = 0;
}
