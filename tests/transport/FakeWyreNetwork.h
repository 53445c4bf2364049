// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A hand-driven network for transport tests: a clock that moves only when told, timers that
// fire when the clock passes them, sockets whose peer side the test plays (deliver bytes,
// close, fail, take only a few bytes per send). Everything it makes lives until the network
// is destroyed, so a released object is never freed under a caller.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "transport/WyrePacketFactory.h"
#include "transport/WyreServer.h"
#include "transport/WyreServerCommands.h"
#include "transport/WyreSocket.h"

// Tests read and set the public fields as the peer side. The IWyreSocket overrides are what the
// code under test calls, and the notifications go back through the handlers the code installed.
class FakeSocket : public IWyreSocket {
public:
    ~FakeSocket() override = default;

    // Test side.
    std::string peer = "10.0.0.9";
    std::vector<uint8_t> inbound; // bytes the peer sent, not yet received
    std::vector<uint8_t> sent;    // bytes this side handed over
    int32_t acceptPerSend = -1;   // at most this many bytes per Send; -1: all
    bool refuseSend = false;      // Send answers -1
    bool connected = false;
    // Release sets this and clears every handler, so later test-side notifications reach nobody.
    bool released = false;
    // Every Close is counted, whether or not the socket was connected.
    int closeCount = 0;
    std::string connectHost;
    int32_t connectPort = 0;
    bool connectByAddress = false;
    // This is true from Connect until CompleteConnect, Close or Release.
    bool connecting = false;

    // The peer sends bytes; the socket layer notifies while some remain (bounded).
    void Deliver(const uint8_t* data, size_t count)
    {
        // OnReadable is raised while unread bytes remain, at most 1000 times, so a reader that
        // takes nothing cannot loop forever.
        inbound.insert(inbound.end(), data, data + count);
        for (int i = 0; i < 1000 && !inbound.empty() && OnReadable; ++i) {
            // The handler is copied before the call, so a handler that replaces or clears it
            // (Release does) does not destroy the function that is running.
            auto notify = OnReadable;
            notify(this);
        }
    }
    void Deliver(const std::vector<uint8_t>& bytes) { Deliver(bytes.data(), bytes.size()); }
    void PeerClose()
    {
        // PeerClose does nothing on an unconnected socket. The flag is cleared before notifying,
        // so the handler already sees the socket as disconnected.
        if (!connected)
            return;
        connected = false;
        if (OnDisconnected) {
            auto notify = OnDisconnected;
            notify(this);
        }
    }
    void FailWithError()
    {
        // handled starts false, and the fake ignores whatever the handler sets it to.
        bool handled = false;
        if (OnError) {
            auto notify = OnError;
            notify(this, handled);
        }
    }
    void CompleteConnect()
    {
        // With no OnConnected handler, for example after Release, nothing changes, so a late
        // completion of an abandoned attempt has no effect.
        if (!OnConnected)
            return;
        connecting = false;
        connected = true;
        auto notify = OnConnected;
        notify(this);
    }

    // IWyreSocket.
    void Connect(const std::string& host, int32_t port, bool byAddress) override
    {
        // Connect only records its arguments. The connection completes when the test calls
        // CompleteConnect.
        connectHost = host;
        connectPort = port;
        connectByAddress = byAddress;
        connecting = true;
    }
    // A released socket reports itself disconnected even if the test still sets connected.
    bool Connected() const override { return connected && !released; }
    int32_t Receive(uint8_t* buffer, int32_t count) override
    {
        // Up to count bytes are taken from the front of inbound. For example, with 10 bytes
        // waiting and count 4, 4 are copied and 6 remain; with nothing waiting the result is 0.
        const int32_t n = std::min<int32_t>(count, static_cast<int32_t>(inbound.size()));
        std::copy(inbound.begin(), inbound.begin() + n, buffer);
        inbound.erase(inbound.begin(), inbound.begin() + n);
        return n;
    }
    int32_t Send(const uint8_t* data, int32_t count) override
    {
        // Send answers -1 when refused or not connected. Otherwise it keeps min(count,
        // acceptPerSend): with acceptPerSend 5 and count 12 it returns 5, and the caller must send
        // the other 7 later.
        if (refuseSend || !Connected())
            return -1;
        const int32_t n = acceptPerSend < 0 ? count : std::min(count, acceptPerSend);
        sent.insert(sent.end(), data, data + n);
        return n;
    }
    void Close() override
    {
        // OnDisconnected is raised only when the socket was connected, so closing a pending
        // attempt raises nothing.
        ++closeCount;
        connecting = false;
        if (connected) {
            connected = false;
            if (OnDisconnected) {
                auto notify = OnDisconnected;
                notify(this);
            }
        }
    }
    std::string PeerAddress() const override { return connected ? peer : std::string(); }
    void Release() override
    {
        // Nothing is freed here; the FakeNetwork owns the object, so pointers held by the code
        // under test stay valid.
        released = true;
        connected = false;
        connecting = false;
        OnConnected = nullptr;
        OnDisconnected = nullptr;
        OnReadable = nullptr;
        OnError = nullptr;
    }
    std::string ErrorText() const override { return "fake error"; }
};

class FakeListener : public IWyreListener {
public:
    ~FakeListener() override = default;
    bool failListen = false;
    bool listening = false;
    bool released = false;
    int32_t port = 0;

    bool Listen(int32_t p) override
    {
        // With failListen set, Listen answers false without raising OnListen.
        if (failListen)
            return false;
        listening = true;
        // Port 0 asks for any port, and the fake answers 40000.
        port = p == 0 ? 40000 : p;
        if (OnListen) {
            auto notify = OnListen;
            notify();
        }
        return true;
    }
    int32_t Port() const override { return listening ? port : 0; }
    void Release() override
    {
        released = true;
        listening = false;
        OnAccept = nullptr;
        OnListen = nullptr;
    }
};

// dueAt is measured on the network's clock. CreateTimer sets clock, and Start dereferences it.
class FakeTimer : public IWyreTimer {
public:
    ~FakeTimer() override = default;
    uint32_t interval = 0;
    uint32_t dueAt = 0;
    bool singleShot = false;
    bool running = false;
    bool released = false;
    uint32_t* clock = nullptr;

    void Start(uint32_t intervalMs, bool single) override
    {
        interval = intervalMs;
        singleShot = single;
        // A released timer stays stopped even if it is started again.
        running = !released;
        // For example, with the clock at 1000 and an interval of 50, the timer falls due at 1050.
        dueAt = *clock + intervalMs;
    }
    void Stop() override { running = false; }
    bool Running() const override { return running; }
    void Release() override
    {
        released = true;
        running = false;
        OnTimeout = nullptr;
    }
    void Fire()
    {
        // A single-shot timer stops before its handler runs, so the handler may restart it. A
        // repeating timer is re-armed from the clock, which Advance has already moved to the due
        // time: due at 1050 with interval 50, it is next due at 1100.
        if (singleShot)
            running = false;
        else
            dueAt = *clock + interval;
        if (OnTimeout) {
            auto notify = OnTimeout;
            notify();
        }
    }
};

// The network owns every socket, listener and timer it creates until it is destroyed. Its clock
// starts at 1000 and moves only through Advance or WaitForEvents.
class FakeNetwork : public IWyreNetwork {
public:
    uint32_t now = 1000;
    // This is copied into each listener as it is created, so a change affects only listeners made
    // afterwards.
    bool failListen = false;
    std::vector<std::unique_ptr<FakeSocket>> sockets;
    std::vector<std::unique_ptr<FakeListener>> listeners;
    std::vector<std::unique_ptr<FakeTimer>> timers;

    uint32_t Milliseconds() override { return now; }
    IWyreListener* CreateListener() override
    {
        listeners.push_back(std::make_unique<FakeListener>());
        listeners.back()->failListen = failListen;
        return listeners.back().get();
    }
    IWyreSocket* CreateSocket() override
    {
        sockets.push_back(std::make_unique<FakeSocket>());
        return sockets.back().get();
    }
    IWyreTimer* CreateTimer() override
    {
        timers.push_back(std::make_unique<FakeTimer>());
        timers.back()->clock = &now;
        return timers.back().get();
    }
    // Only timers already due fire here; the clock does not move.
    void ProcessEvents() override { FireDue(); }
    // Waiting always moves the clock by the full maxMs.
    void WaitForEvents(uint32_t maxMs) override { Advance(maxMs); }

    // Moves the clock forward, firing each timer as it falls due (in time order).
    void Advance(uint32_t ms)
    {
        // Each pass fires the earliest running timer due by end, with ties going to the one
        // created first. Timers re-armed within the window fire again. Example: clock 1000, a
        // repeating 40 ms timer started at 1000, Advance(100) fires at 1040 and 1080, then the
        // clock ends at 1100.
        const uint32_t end = now + ms;
        while (true) {
            FakeTimer* next = nullptr;
            for (auto& timer : timers)
                if (timer->running && timer->dueAt <= end && (!next || timer->dueAt < next->dueAt))
                    next = timer.get();
            if (!next)
                break;
            // The clock never goes back, even for a timer whose due time is already past.
            now = std::max(now, next->dueAt);
            next->Fire();
        }
        now = end;
    }
    void FireDue() { Advance(0); }

    FakeListener* Listener() const
    {
        // The newest listener not yet released is chosen, so after a server listens again the
        // latest listener is used.
        for (auto it = listeners.rbegin(); it != listeners.rend(); ++it)
            if (!(*it)->released)
                return it->get();
        return nullptr;
    }
    // A peer at Peer connects to the listening server.
    FakeSocket* Accept(const std::string& peer = "10.0.0.9")
    {
        // The accepted socket is already connected with the given peer address. It is returned and
        // kept even when no listener or OnAccept handler takes it.
        sockets.push_back(std::make_unique<FakeSocket>());
        FakeSocket* socket = sockets.back().get();
        socket->peer = peer;
        socket->connected = true;
        if (FakeListener* listener = Listener(); listener && listener->OnAccept) {
            auto notify = listener->OnAccept;
            notify(socket);
        }
        return socket;
    }
    FakeSocket* LastSocket() const { return sockets.empty() ? nullptr : sockets.back().get(); }
};

// The I-th of many peer addresses, each holding as many connections as one address may hold
// before it gives way to itself.
inline std::string SpreadAddress(int i)
{
    // Consecutive indices share one address in groups of MaxUnsettledPerAddress. The group number
    // fills the last part up to 255, then carries into the third part.
    const int n = i / TCustomWyreBaseServer::MaxUnsettledPerAddress;
    return "10.1." + std::to_string(n / 256) + "." + std::to_string(n % 256);
}

// Wire bytes of one packet built by Write (which writes into a factory).
template <typename F> std::vector<uint8_t> PacketBytes(F write)
{
    // A fresh factory holds only what write puts into it, so the bytes are exactly one packet.
    TWyrePacketFactory factory;
    write(factory);
    std::unique_ptr<TWyrePacket> packet = factory.TakePacket();
    const uint8_t* data = packet->Data();
    return std::vector<uint8_t>(data, data + packet->Size());
}

// Whole lengths of the packets in a byte stream, read from their headers.
inline std::vector<int64_t> PacketSizes(const std::vector<uint8_t>& bytes)
{
    std::vector<int64_t> sizes;
    size_t at = 0;
    // A header needs at least 4 bytes. The byte at offset 3 is the short length, and a zero there
    // takes the next four bytes as a big-endian length. A short byte of 32 puts the next header 32
    // bytes on.
    while (at + 4 <= bytes.size()) {
        int64_t size = bytes[at + 3];
        if (size == 0 && at + 8 <= bytes.size())
            size = (int64_t(bytes[at + 4]) << 24) | (int64_t(bytes[at + 5]) << 16) |
                   (int64_t(bytes[at + 6]) << 8) | int64_t(bytes[at + 7]);
        // Sizes below 4, including an incomplete long header left at 0, cannot advance the
        // position, so reading stops there.
        if (size < 4)
            break;
        sizes.push_back(size);
        at += size_t(size);
    }
    return sizes;
}

// The transport commands in a byte stream, as short texts: "announce 7 1", "ping 0",
// "ping 1 <stamp>", "msg <text>", "prompt", "complete", "login <handle>/<password>",
// "cmd <n>" for others (the rest of that packet is skipped).
inline std::vector<std::string> DecodeCommands(const std::vector<uint8_t>& bytes)
{
    std::vector<std::string> out;
    TWyrePacketFactory factory;
    // The stream goes through a receiving factory, so packets are cut and decompressed the way a
    // peer would receive them.
    factory.AddData(bytes.data(), static_cast<int32_t>(bytes.size()));
    while (std::unique_ptr<TWyrePacket> packet = factory.NextPacket()) {
        // If a packet runs out of data in the middle of a command, the error adds "truncated" and
        // decoding continues with the next packet.
        try {
            while (packet->HasData()) {
                const uint8_t command = packet->ReadByte();
                if (command == cmdAnnounce) {
                    const int32_t id = packet->ReadInteger();
                    out.push_back("announce " + std::to_string(id) + " " +
                                  std::to_string(packet->ReadInteger()));
                } else if (command == cmdPing) {
                    const int isReply = packet->ReadByte();
                    const int32_t stamp = packet->ReadInteger();
                    out.push_back(isReply ? "ping 1 " + std::to_string(stamp) : "ping 0");
                } else if (command == cmdServerMessage) {
                    out.push_back("msg " + packet->ReadString());
                } else if (command == cmdLoginPrompt) {
                    out.push_back("prompt");
                } else if (command == cmdLoginComplete) {
                    out.push_back("complete");
                } else if (command == cmdLogin) {
                    // The handle and password are each scrambled with LoginKey. New-account
                    // commands use NewAccountKey instead.
                    const std::string handle = packet->ReadScrambledString(LoginKey);
                    out.push_back("login " + handle + "/" + packet->ReadScrambledString(LoginKey));
                } else if (command == cmdNewAccount) {
                    const std::string handle = packet->ReadScrambledString(NewAccountKey);
                    out.push_back("new account " + handle + "/" +
                                  packet->ReadScrambledString(NewAccountKey));
                } else {
                    // The arguments of an unknown command are not known, so the rest of its packet
                    // cannot be parsed and is skipped.
                    out.push_back("cmd " + std::to_string(command));
                    break;
                }
            }
        } catch (const EWyrePacketError&) {
            out.push_back("truncated");
        }
    }
    return out;
}
