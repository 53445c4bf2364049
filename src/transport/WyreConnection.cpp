// SPDX-License-Identifier: GPL-3.0-or-later
#include "transport/WyreConnection.h"

#include <algorithm>
#include <exception>

#include "transport/WyreSocketThread.h"

// ---------------------------------------------------------------------------------------------
// TCustomWyreBaseConnection

TCustomWyreBaseConnection::TCustomWyreBaseConnection(IWyreNetwork* NetworkLayer)
    : network_(NetworkLayer ? NetworkLayer : DefaultWyreNetwork())
{
}

// The handlers are cleared before Close, so a disconnected notification raised by Close cannot
// reach SocketDisconnected on an object being destroyed.
TCustomWyreBaseConnection::~TCustomWyreBaseConnection()
{
    // Torn down without events: the handlers' owners may already be gone.
    active_ = false;
    if (socket_) {
        socket_->OnConnected = nullptr;
        socket_->OnDisconnected = nullptr;
        socket_->OnReadable = nullptr;
        socket_->OnError = nullptr;
        socket_->Close();
    }
    // The sender was built with socket_.get(), so it is stopped before socket_.reset() destroys
    // the socket it uses.
    if (sender_)
        sender_->Stop();
    socket_.reset();
}

bool TCustomWyreBaseConnection::Active() const
{
    return active_;
}
void TCustomWyreBaseConnection::SetActive(bool Value)
{
    // Unlike Open and Close, this raises neither OnOpen nor OnClose. ApplySettings alone drops the
    // current socket and, when Value is true, starts a new connect.
    if (Value == active_)
        return;
    active_ = Value;
    ApplySettings();
}

int32_t TCustomWyreBaseConnection::ClientVersion() const
{
    return clientVersion_;
}
void TCustomWyreBaseConnection::SetClientVersion(int32_t Value)
{
    // A changed setting takes effect at once: ApplySettings discards the socket, sender and
    // factory and, while active, connects again with the new value.
    if (ChangeSetting(clientVersion_, Value))
        ApplySettings();
}

const std::string& TCustomWyreBaseConnection::HostName() const
{
    return hostName_;
}
void TCustomWyreBaseConnection::SetHostName(const std::string& Value)
{
    if (ChangeSetting(hostName_, Value))
        ApplySettings();
}

int32_t TCustomWyreBaseConnection::HostPort() const
{
    return hostPort_;
}
void TCustomWyreBaseConnection::SetHostPort(int32_t Value)
{
    if (ChangeSetting(hostPort_, Value))
        ApplySettings();
}

uint32_t TCustomWyreBaseConnection::ServerID() const
{
    return serverID_;
}
void TCustomWyreBaseConnection::SetServerID(uint32_t Value)
{
    if (ChangeSetting(serverID_, Value))
        ApplySettings();
}

uint8_t TCustomWyreBaseConnection::State() const
{
    return state_;
}
int32_t TCustomWyreBaseConnection::PingTime() const
{
    return pingTime_;
}
TWyrePacketFactory* TCustomWyreBaseConnection::Factory() const
{
    return factory_.get();
}

int TCustomWyreBaseConnection::QueuedPacketCount() const
{
    return sender_ ? sender_->SendQueue.Count() : 0;
}

void TCustomWyreBaseConnection::Open()
{
    if (active_)
        return;
    active_ = true;
    ApplySettings();
    DoOpen();
}

void TCustomWyreBaseConnection::Close()
{
    if (!active_)
        return;
    active_ = false;
    // ApplySettings may close a connected socket, whose disconnected notification runs
    // SocketDisconnected, raising OnClose and bumping closeCount_. DoClose then runs only if that
    // did not happen, so OnClose comes once.
    const uint32_t closes = closeCount_;
    ApplySettings();
    if (closeCount_ == closes)
        DoClose();
}

void TCustomWyreBaseConnection::WaitForClose(uint32_t TimeoutMs)
{
    const uint32_t start = network_->Milliseconds();
    while (active_) {
        // Unsigned subtraction keeps elapsed right across a wrap of Milliseconds. Each wait lasts
        // at most 50 ms so active_ and the timeout are rechecked, e.g. TimeoutMs 120 with 100
        // elapsed waits 20 ms.
        const uint32_t elapsed = network_->Milliseconds() - start;
        if (elapsed >= TimeoutMs)
            break;
        network_->WaitForEvents(std::min<uint32_t>(TimeoutMs - elapsed, 50));
    }
    Close();
}

void TCustomWyreBaseConnection::SendPacket()
{
    if (!factory_)
        return;
    // Every packet the factory yields is taken. One taken while no running sender exists is freed
    // at the end of the loop body.
    while (std::unique_ptr<TWyrePacket> packet = factory_->TakePacket())
        if (sender_ && !sender_->Stopped())
            sender_->SendQueue.Push(std::move(packet));
    if (sender_ && sender_->SendQueue.HeldBytes() > MaxQueuedBytes)
        Close(); // a host that does not read
}

// ---------------------------------------------------------------------------------------------
// Settings

void TCustomWyreBaseConnection::ApplySettings()
{
    // Dispatch loops and SocketConnected compare a saved session_ with this one to notice that the
    // connection they served was dropped or replaced.
    ++session_;
    if (sender_) {
        sender_->Stop();
        // These are retired rather than destroyed, since a notification still on the stack may be
        // using the sender or factory.
        retiredSenders_.push_back(std::move(sender_));
    }
    if (factory_)
        retiredFactories_.push_back(std::move(factory_));
    if (socket_) {
        if (socket_->Connected())
            socket_->Close(); // raises the disconnected notification (OnDisconnect, OnClose)
        socket_.reset();      // a connect still in progress is abandoned and never reports
    }
    state_ = ccIdle;
    ReleaseRetired();
    if (!active_)
        return;

    socket_.reset(network_->CreateSocket());
    socket_->OnConnected = [this](IWyreSocket*) { SocketConnected(); };
    socket_->OnDisconnected = [this](IWyreSocket*) { SocketDisconnected(); };
    socket_->OnReadable = [this](IWyreSocket*) { SocketReadable(); };
    socket_->OnError = [this](IWyreSocket*, bool&) { SocketError(); }; // left unhandled
    state_ = ccConnecting;
    socket_->Connect(hostName_, hostPort_, IsDottedIPv4(hostName_));
}

void TCustomWyreBaseConnection::ReleaseRetired()
{
    // Nothing is freed while a notification is on the stack. A retired sender still flushing is
    // kept until a later call finds Flushing() false.
    if (busy_ > 0)
        return;
    std::erase_if(retiredSenders_, [](const auto& sender) { return !sender->Flushing(); });
    retiredFactories_.clear();
}

template <typename F> void TCustomWyreBaseConnection::Guarded(F&& Step)
{
    // busy_ counts nested notifications. An error escaping Step goes to errors_ via GuardedCall.
    // The ReleaseRetired after the decrement frees retired objects once the outermost notification
    // returns.
    ++busy_;
    GuardedCall(errors_, std::forward<F>(Step));
    --busy_;
    ReleaseRetired();
}

// ---------------------------------------------------------------------------------------------
// Socket notifications

void TCustomWyreBaseConnection::SocketConnected()
{
    // Each step on its own: a failing handler must not leave a connection that never
    // announces, or one that stays active after its disconnect.
    const uint32_t session = session_;
    Guarded([this] {
        sender_ = std::make_unique<TWyreSocketThread>(network_, socket_.get());
        factory_ = std::make_unique<TWyrePacketFactory>();
        DoConnect();
    });
    // The announce runs only if the session is unchanged and the factory exists. If OnConnect
    // throws, the sender and factory were already built, so the announce still goes out.
    if (session == session_ && factory_)
        Guarded([this] { DoAnnounce(); });
}

void TCustomWyreBaseConnection::SocketDisconnected()
{
    // Two separate steps: an error in OnDisconnect cannot stop the deactivation and OnClose that
    // follow.
    Guarded([this] { DoDisconnect(); });
    Guarded([this] {
        active_ = false;
        ApplySettings();
        // Bumped before DoClose, so a Close further up the stack sees that OnClose was raised and
        // skips its own.
        ++closeCount_;
        DoClose();
    });
}

void TCustomWyreBaseConnection::SocketError()
{
    // No OnDisconnect or OnClose is raised here. They come only if ApplySettings finds the socket
    // connected and its Close raises the disconnected notification.
    Guarded([this] {
        active_ = false;
        ApplySettings();
    });
}

void TCustomWyreBaseConnection::SocketReadable()
{
    Guarded([this] {
        if (!socket_)
            return;
        uint8_t buffer[1024];
        const int32_t count = socket_->Receive(buffer, sizeof buffer);
        if (count <= 0 || !factory_)
            return;
        factory_->AddData(buffer, count);
        if (dispatching_)
            return; // a handler further up runs a nested event loop; its loop takes these
        // TReset clears dispatching_ on every exit from this scope, including an error escaping a
        // handler, so later notifications can dispatch again.
        dispatching_ = true;
        struct TReset {
            bool& flag;
            ~TReset() { flag = false; }
        } reset{dispatching_};
        uint32_t session = session_;
        for (;;) {
            // Stops once a handler replaced the session, idled the connection or dropped the
            // factory, so packets of a dropped connection are not handled.
            while (session == session_ && state_ != ccIdle && factory_) {
                std::unique_ptr<TWyrePacket> packet = factory_->NextPacket();
                if (!packet)
                    break;
                HandlePacket(packet.get());
            }
            if (session == session_ || state_ == ccIdle || !factory_)
                break;
            // A handler closed and reopened the connection, and bytes of the new one arrived
            // while it ran: nothing else would dispatch them until more bytes come.
            session = session_;
        }
        // A broken stream closes the connection only if it still belongs to the session dispatched
        // here.
        if (session == session_ && factory_ && factory_->Broken())
            Close();
    });
}

// ---------------------------------------------------------------------------------------------
// Dispatch

void TCustomWyreBaseConnection::HandlePacket(TWyrePacket* Packet)
{
    const uint32_t session = session_;
    // The first callback tells ReadCommands whether to go on, returning false once the session
    // changed or the state went idle. OnHandleCommand may claim a command through handled.
    ReadCommands(
        *Packet, [&] { return session == session_ && state_ != ccIdle; },
        [&](uint8_t command) {
            bool handled = false;
            if (OnHandleCommand)
                OnHandleCommand(this, command, Packet, handled);
            if (!handled && session == session_)
                HandleCommand(command, Packet);
        },
        [&](const char* message) {
            if (OnPacketError)
                OnPacketError(this, Packet, message);
        });
}

void TCustomWyreBaseConnection::HandleCommand(uint8_t Command, TWyrePacket* Packet)
{
    switch (Command) {
    case cmdPing: {
        const uint8_t isReply = Packet->ReadByte();
        const int32_t timeStamp = Packet->ReadInteger();
        // A request (isReply 0) is echoed as a reply with the same stamp. A reply sets pingTime_
        // to Milliseconds minus the stamp in unsigned arithmetic, e.g. 1000 - 950 = 50, also
        // across a wrap.
        if (isReply == 0) {
            if (factory_) {
                WritePing(*factory_, true, timeStamp);
                SendPacket();
            }
        } else {
            pingTime_ =
                static_cast<int32_t>(network_->Milliseconds() - static_cast<uint32_t>(timeStamp));
            if (OnPing)
                OnPing(this);
        }
        break;
    }
    case cmdServerMessage:
        DoServerMessage(Packet->ReadString());
        break;
    default:
        if (OnUnhandledCommand)
            OnUnhandledCommand(this, Command, Packet);
        break;
    }
}

// ---------------------------------------------------------------------------------------------
// Virtual operations raising events

void TCustomWyreBaseConnection::DoOpen()
{
    if (OnOpen)
        OnOpen(this);
}

void TCustomWyreBaseConnection::DoClose()
{
    if (OnClose)
        OnClose(this);
}

void TCustomWyreBaseConnection::DoServerMessage(const std::string& ServerMessage)
{
    if (OnServerMessage)
        OnServerMessage(this, ServerMessage);
}

void TCustomWyreBaseConnection::DoConnect()
{
    state_ = ccConnected;
    if (OnConnect)
        OnConnect(this);
}

void TCustomWyreBaseConnection::DoAnnounce()
{
    if (!factory_)
        return;
    WriteAnnounce(*factory_, serverID_, clientVersion_);
    SendPacket();
    // As in DoConnect and DoDisconnect, the state is set before the event, so the handler already
    // sees it.
    state_ = ccAnnounced;
    if (OnAnnounce)
        OnAnnounce(this);
}

void TCustomWyreBaseConnection::DoDisconnect()
{
    state_ = ccDisconnected;
    if (OnDisconnect)
        OnDisconnect(this);
}

// ---------------------------------------------------------------------------------------------
// TCustomWyreLoginConnection

TCustomWyreLoginConnection::TCustomWyreLoginConnection(IWyreNetwork* NetworkLayer)
    : TCustomWyreBaseConnection(NetworkLayer)
{
}

void TCustomWyreLoginConnection::Open()
{
    if (Active())
        return;
    // Reset before the base Open, so NewAccountMode takes effect only when set afterwards, e.g. in
    // OnOpen or once Open returns.
    NewAccountMode = false;
    Handle.clear();
    Password.clear();
    TCustomWyreBaseConnection::Open();
}

void TCustomWyreLoginConnection::Close()
{
    if (!Active())
        return;
    Handle.clear();
    Password.clear();
    TCustomWyreBaseConnection::Close();
}

void TCustomWyreLoginConnection::HandleCommand(uint8_t Command, TWyrePacket* Packet)
{
    switch (Command) {
    case cmdLoginPrompt:
        if (NewAccountMode)
            DoNewAccountPrompt();
        else
            DoLoginPrompt();
        break;
    case cmdLoginComplete:
        DoLoginComplete();
        break;
    default:
        TCustomWyreBaseConnection::HandleCommand(Command, Packet);
        break;
    }
}

void TCustomWyreLoginConnection::DoLoginPrompt()
{
    AnswerPrompt(OnLoginPrompt, WriteLogin);
}

void TCustomWyreLoginConnection::DoNewAccountPrompt()
{
    AnswerPrompt(OnNewAccountPrompt, WriteNewAccount);
}

void TCustomWyreLoginConnection::AnswerPrompt(const TWyreConnectionLoginPromptEvent& Prompt,
                                              TPromptAnswerWriter WriteAnswer)
{
    // Cleared first, so a prompt handler that fills nothing leaves the handle empty and closes the
    // connection instead of resending old credentials.
    Handle.clear();
    Password.clear();
    bool cancelLogin = false;
    if (Prompt)
        Prompt(this, Handle, Password, cancelLogin);
    if (cancelLogin || Handle.empty()) {
        Close();
        return;
    }
    // Factory() is null when the prompt handler itself closed or reconnected, and then nothing is
    // written.
    if (TWyrePacketFactory* factory = Factory()) {
        WriteAnswer(*factory, Handle, Password);
        SendPacket();
    }
}

void TCustomWyreLoginConnection::DoLoginComplete()
{
    if (OnLoginComplete)
        OnLoginComplete(this);
}
