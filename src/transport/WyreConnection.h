// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Client side of the transport: connects to a server by host name or dotted IPv4 address,
// announces itself (ServerID, ClientVersion), answers pings, hands every received command to
// the events, and (login connection) answers the server's login prompt.
// Outgoing packets are queued by SendPacket and flushed every 50 ms by TWyreSocketThread's
// main-thread timer. Threads: main thread only; nothing locks.
// Lifetime: the socket and the factory are never destroyed inside their own notification;
// a Close() from inside an event handler stops the dispatch of the rest of the packet.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "transport/WyreCommon.h"
#include "transport/WyrePacket.h"
#include "transport/WyrePacketFactory.h"
#include "transport/WyreServerCommands.h"
#include "transport/WyreSocket.h"

class TCustomWyreBaseConnection;
class TWyreSocketThread;

enum : uint8_t {
    ccIdle = 0,
    ccConnecting = 1,
    ccConnected = 2,
    ccAnnounced = 3,
    ccDisconnected = 4
};

using TConnectionNotifyEvent = std::function<void(TCustomWyreBaseConnection* Sender)>;
using TWyreConnectionLoginPromptEvent =
    std::function<void(TCustomWyreBaseConnection* Sender, std::string& Handle,
                       std::string& Password, bool& CancelLogin)>;
using TWyreConnectionServerMessageEvent =
    std::function<void(TCustomWyreBaseConnection* Sender, const std::string& ServerMessage)>;
using TWyreConnectionHandleCommandEvent = std::function<void(
    TCustomWyreBaseConnection* Sender, uint8_t Command, TWyrePacket* Packet, bool& Handled)>;
using TWyreConnectionUnhandledCommandEvent =
    std::function<void(TCustomWyreBaseConnection* Sender, uint8_t Command, TWyrePacket* Packet)>;
using TWyreConnectionPacketErrorEvent = std::function<void(
    TCustomWyreBaseConnection* Sender, TWyrePacket* Packet, const std::string& ErrorMsg)>;

class TCustomWyreBaseConnection {
public:
    explicit TCustomWyreBaseConnection(IWyreNetwork* NetworkLayer = nullptr);
    virtual ~TCustomWyreBaseConnection();

    bool Active() const;
    void SetActive(bool Value);
    int32_t ClientVersion() const;
    void SetClientVersion(int32_t Value);
    const std::string& HostName() const; // default "localhost"
    void SetHostName(const std::string& Value);
    int32_t HostPort() const; // default 4000
    void SetHostPort(int32_t Value);
    uint32_t ServerID() const;
    void SetServerID(uint32_t Value);

    uint8_t State() const;
    int32_t PingTime() const;
    // Present while connected; the application writes its commands here, then SendPacket.
    TWyrePacketFactory* Factory() const;

    virtual void Open();
    virtual void Close();
    // Runs the event loop while Active and fewer than TimeoutMs ms passed, then Close().
    void WaitForClose(uint32_t TimeoutMs);
    // Queues the packet under construction (if any) for the next 50-ms flush. A host that
    // stops reading cannot grow the queue without bound: above MaxQueuedBytes held, the
    // connection is closed (as by Close).
    void SendPacket();
    static constexpr int64_t MaxQueuedBytes = 1024 * 1024;

    // Packets queued for the next flush (0 while not connected).
    int QueuedPacketCount() const;
    // Errors (other than a read past the end of a packet) that escaped an event handler
    // during a socket notification; the notification was abandoned, the connection stays.
    int32_t HandlerErrorCount() const { return errors_.Count; }
    const std::string& LastHandlerError() const { return errors_.Last; }

    TConnectionNotifyEvent OnAnnounce;
    TConnectionNotifyEvent OnClose;
    TConnectionNotifyEvent OnConnect;
    TConnectionNotifyEvent OnDisconnect;
    TWyreConnectionHandleCommandEvent OnHandleCommand;
    TConnectionNotifyEvent OnOpen;
    TWyreConnectionPacketErrorEvent OnPacketError;
    TConnectionNotifyEvent OnPing;
    TWyreConnectionServerMessageEvent OnServerMessage;
    TWyreConnectionUnhandledCommandEvent OnUnhandledCommand;

protected:
    // Virtual operations in slot order.
    virtual void DoOpen();
    virtual void DoClose();
    virtual void HandlePacket(TWyrePacket* Packet);
    virtual void HandleCommand(uint8_t Command, TWyrePacket* Packet);
    virtual void DoServerMessage(const std::string& ServerMessage);
    virtual void DoConnect();
    virtual void DoAnnounce();
    virtual void DoDisconnect();

    IWyreNetwork* Network() const { return network_; }

private:
    void ApplySettings();
    void ReleaseRetired();
    void SocketConnected();
    void SocketDisconnected();
    void SocketError();
    void SocketReadable();
    template <typename F> void Guarded(F&& Step);

    IWyreNetwork* network_;
    bool active_ = false;
    int32_t clientVersion_ = 0;
    std::string hostName_ = "localhost";
    int32_t hostPort_ = 4000;
    uint32_t serverID_ = 0;
    uint8_t state_ = ccIdle;
    int32_t pingTime_ = 0;
    TWyrePtr<IWyreSocket> socket_; // a fresh socket for every connect attempt
    std::unique_ptr<TWyreSocketThread> sender_;
    std::unique_ptr<TWyrePacketFactory> factory_;
    // Stopped senders and released factories, destroyed once nothing of theirs is on the stack.
    std::vector<std::unique_ptr<TWyreSocketThread>> retiredSenders_;
    std::vector<std::unique_ptr<TWyrePacketFactory>> retiredFactories_;
    int busy_ = 0;             // notifications on the stack
    bool dispatching_ = false; // a readable notification is dispatching packets
    uint32_t session_ = 0;     // bumped by every ApplySettings; stops stale dispatch loops
    uint32_t closeCount_ = 0;  // OnClose raised so far (Close raises it at most once)
    TWyreHandlerErrors errors_;
};

class TCustomWyreLoginConnection : public TCustomWyreBaseConnection {
public:
    explicit TCustomWyreLoginConnection(IWyreNetwork* NetworkLayer = nullptr);

    void Open() override;
    void Close() override;

    bool NewAccountMode = false;
    std::string Handle;
    std::string Password;

    TConnectionNotifyEvent OnLoginComplete;
    TWyreConnectionLoginPromptEvent OnLoginPrompt;
    TWyreConnectionLoginPromptEvent OnNewAccountPrompt;

protected:
    virtual void DoNewAccountPrompt();
    virtual void DoLoginPrompt();
    virtual void DoLoginComplete();
    void HandleCommand(uint8_t Command, TWyrePacket* Packet) override;

private:
    using TPromptAnswerWriter = void (*)(TWyrePacketFactory&, std::string_view, std::string_view);
    // Asks Prompt for the handle and password and sends them with WriteAnswer; closes the
    // connection when the prompt cancels or leaves the handle empty.
    void AnswerPrompt(const TWyreConnectionLoginPromptEvent& Prompt,
                      TPromptAnswerWriter WriteAnswer);
};

// The component the application places; adds nothing.
class TWyreLoginConnection : public TCustomWyreLoginConnection {
public:
    using TCustomWyreLoginConnection::TCustomWyreLoginConnection;
};
