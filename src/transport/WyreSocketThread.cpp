// SPDX-License-Identifier: GPL-3.0-or-later
#include "transport/WyreSocketThread.h"

TWyreSocketThread::TWyreSocketThread(IWyreNetwork* Network, IWyreSocket* Socket)
    : socket_(Socket), timer_(Network->CreateTimer())
{
    timer_->OnTimeout = [this] { Flush(); };
    // Repeating, not single-shot: Flush runs every FlushIntervalMs until Stop.
    timer_->Start(FlushIntervalMs, false);
}

TWyreSocketThread::~TWyreSocketThread()
{
    Stop();
}

void TWyreSocketThread::Flush()
{
    if (stopped_ || flushing_)
        return;
    // Guards re-entry: a notification raised from Send may call Flush again, which then returns at
    // once.
    flushing_ = true;
    while (!stopped_ && !SendQueue.Empty() && socket_ && socket_->Connected()) {
        // stopped_ is checked again after each send, since a notification from Send may have
        // called Stop.
        if (SendQueue.SendFront(*socket_) <= 0 || stopped_)
            break; // the rest of a partly sent packet goes first at the next flush
    }
    flushing_ = false;
}

void TWyreSocketThread::Stop()
{
    stopped_ = true;
    socket_ = nullptr;
    if (timer_)
        timer_->Stop();
    SendQueue.Clear();
}
