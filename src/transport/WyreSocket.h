// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The seam between the transport and the operating system: a millisecond clock, a listening
// socket, stream sockets, timers and "run the event loop". The server core and the client
// connection reach the network only through IWyreNetwork, so tests can pass a fake that
// counts cycles instead of waiting and controls partial writes and failures.
//
// Threads: main thread only. Every notification is delivered on the main thread from the
// event loop (or, for Close, synchronously from the call).
//
// Lifetime: objects made by an IWyreNetwork are released with Release(), never deleted.
// Release() detaches every notification at once (late notifications are dropped) and
// destroys the object later, at a point where none of its notifications is on the stack;
// it is therefore safe to call from inside the object's own notification.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class IWyreSocket {
public:
    // Socket notifications. Any of them may be left empty.
    std::function<void(IWyreSocket* Socket)> OnConnected;
    // The connection ended, whichever side ended it. Close() of a connected socket raises it
    // synchronously, before Close() returns; it is raised at most once per connection.
    std::function<void(IWyreSocket* Socket)> OnDisconnected;
    // Data can be received. Raised again (from the event loop) while data remain unread.
    std::function<void(IWyreSocket* Socket)> OnReadable;
    // A socket error other than the peer closing (that is a disconnect). Handled starts false;
    // an unhandled error goes on to the socket layer's own report (a warning on stderr).
    std::function<void(IWyreSocket* Socket, bool& Handled)> OnError;

    // Starts connecting (client sockets). ByAddress: Host is a dotted IPv4 address and is not
    // resolved; otherwise Host is a name resolved by the socket layer.
    virtual void Connect(const std::string& Host, int32_t Port, bool ByAddress) = 0;
    virtual bool Connected() const = 0;
    // Copies up to Count received bytes into Buffer; returns the count, 0 or less for nothing.
    virtual int32_t Receive(uint8_t* Buffer, int32_t Count) = 0;
    // Hands up to Count bytes to the socket. Returns the number accepted (possibly fewer than
    // Count), or -1 when the socket cannot take data now.
    virtual int32_t Send(const uint8_t* Data, int32_t Count) = 0;
    // Closes the connection after what was sent has gone out; a connected socket raises
    // OnDisconnected before this returns. A socket still connecting is abandoned silently.
    virtual void Close() = 0;
    // The peer's address as text (dotted form for IPv4 peers); empty when not connected.
    virtual std::string PeerAddress() const = 0;
    // Detaches all notifications and destroys the socket later (see the top of this file).
    virtual void Release() = 0;
    // Text of the last error, for status lines.
    virtual std::string ErrorText() const = 0;

protected:
    virtual ~IWyreSocket() = default;
};

class IWyreListener {
public:
    // A client was accepted. The receiver owns the socket (it must Release() it eventually).
    std::function<void(IWyreSocket* Socket)> OnAccept;
    // The listener has begun to listen (raised from Listen, on success).
    std::function<void()> OnListen;

    // Listens on ListenPort on every local address (IPv4 and IPv6). False when that failed.
    virtual bool Listen(int32_t ListenPort) = 0;
    // The port actually listened on (useful after Listen(0)); 0 when not listening.
    virtual int32_t Port() const = 0;
    // Stops listening, detaches notifications and destroys the listener later. Sockets already
    // handed out by OnAccept are not touched.
    virtual void Release() = 0;

protected:
    virtual ~IWyreListener() = default;
};

class IWyreTimer {
public:
    std::function<void()> OnTimeout;

    // (Re)starts the timer: OnTimeout after IntervalMs, then every IntervalMs unless SingleShot.
    virtual void Start(uint32_t IntervalMs, bool SingleShot) = 0;
    virtual void Stop() = 0;
    virtual bool Running() const = 0;
    // Stops the timer, detaches OnTimeout and destroys it later.
    virtual void Release() = 0;

protected:
    virtual ~IWyreTimer() = default;
};

class IWyreNetwork {
public:
    virtual ~IWyreNetwork() = default;

    // A monotonic millisecond clock (wraps around after 2^32 ms).
    virtual uint32_t Milliseconds() = 0;
    virtual IWyreListener* CreateListener() = 0;
    virtual IWyreSocket* CreateSocket() = 0;
    virtual IWyreTimer* CreateTimer() = 0;
    // Runs the main thread's event loop once (handles what is pending, does not wait).
    virtual void ProcessEvents() = 0;
    // Runs the event loop for up to MaxMs, returning earlier when something was handled.
    virtual void WaitForEvents(uint32_t MaxMs) = 0;
};

// The process's real network (Qt sockets, timers and event loop); never null. Used by the
// server and the connections when they are given no network.
IWyreNetwork* DefaultWyreNetwork();

// unique_ptr deleter for seam objects: calls Release() instead of delete.
struct TWyreRelease {
    template <typename T> void operator()(T* Object) const
    {
        if (Object)
            Object->Release();
    }
};
template <typename T> using TWyrePtr = std::unique_ptr<T, TWyreRelease>;

// True when Text is an IPv4 address in dotted form (four decimal parts 0..255).
bool IsDottedIPv4(const std::string& Text);
