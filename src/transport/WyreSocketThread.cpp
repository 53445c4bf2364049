#include "transport/WyreSocketThread.h"

TWyreSocketThread::TWyreSocketThread(IWyreNetwork* network, IWyreSocket* socket)
    : socket_(socket), timer_(network->CreateTimer())
{
    timer_->OnTimeout = [this] { Flush(); };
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
    flushing_ = true;
    while (!stopped_ && !SendQueue.empty() && socket_ && socket_->Connected()) {
        TWyrePacket* packet = SendQueue.front().get();
        const uint8_t* data = packet->Data();
        const int32_t size = packet->Size();
        const int32_t sent = socket_->Send(data + sendOffset_, size - sendOffset_);
        if (sent < 0 || stopped_)
            break;
        sendOffset_ += sent;
        if (sendOffset_ < size)
            break; // the rest goes first at the next flush
        sendOffset_ = 0;
        SendQueue.pop_front();
    }
    flushing_ = false;
}

void TWyreSocketThread::Stop()
{
    stopped_ = true;
    socket_ = nullptr;
    if (timer_)
        timer_->Stop();
    SendQueue.clear();
    sendOffset_ = 0;
}
