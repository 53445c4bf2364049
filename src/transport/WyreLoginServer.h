// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Login handshake on top of the server core: announce -> prompt -> verify (accept, refuse,
// defer) -> complete; refused logins are counted and the connection dropped after
// ConnectionMaxLoginRefuse of them. Keeps no account store and checks no password: the
// application decides in OnLoginVerify / OnNewAccountVerify.
#include <cstdint>
#include <functional>
#include <string>

#include "transport/WyreServer.h"
#include "util/ObjectSortedList.h"

enum TWyreLoginServerLoginFlag : uint8_t { lfAccept = 0, lfRefuse = 1, lfDefer = 2 };
enum : uint8_t { lsNone = 0, lsPrompted = 1, lsVerifying = 2, lsLoggedIn = 3 };

class TWyreLoginServerConnection : public TWyreServerConnection {
public:
    using TWyreServerConnection::TWyreServerConnection;

    // The requested name (trimmed of leading/trailing spaces and control characters) while
    // it is verified and once it was accepted. A refusal gives back the name last accepted
    // on this connection, or none: a name nobody accepted never stays.
    std::string Handle;
    std::string Password; // as received; cleared with Handle
    uint8_t LoginState = lsNone;
    int32_t LoginFailures = 0;
    bool LoggedIn = false;

private:
    friend class TCustomWyreLoginServer;
    uint32_t outSinceCycle_ = 0; // CycleCount when it last was not logged in
    std::string acceptedHandle_; // the name of its last accepted request
};

using TWyreServerLoginVerifyEvent = std::function<void(
    TCustomWyreBaseServer* Sender, TWyreServerConnection* Connection, const std::string& Handle,
    const std::string& Password, TWyreLoginServerLoginFlag& LoginFlag)>;

class TCustomWyreLoginServer : public TCustomWyreBaseServer {
public:
    explicit TCustomWyreLoginServer(IWyreNetwork* Network = nullptr);
    ~TCustomWyreLoginServer() override;

    int32_t ConnectionMaxLoginRefuse() const; // default 3
    void SetConnectionMaxLoginRefuse(int32_t Value);
    // Cycles a connection may stay without being logged in, from its acceptance or from
    // leaving the logged-in list (0 = no deadline); pings do not extend it. Default 100 (10 s
    // with 100-ms cycles). A deferred verdict must come within it.
    int32_t ConnectionLoginDeadline() const;
    void SetConnectionLoginDeadline(int32_t Value);

    // Each acts only on a connection whose LoginState is lsVerifying.
    void AcceptLogin(TWyreServerConnection* Connection);
    void AcceptNewAccount(TWyreServerConnection* Connection);
    void RejectLogin(TWyreServerConnection* Connection);
    void RejectNewAccount(TWyreServerConnection* Connection);

    // The logged-in connections, ordered by Handle (case-insensitive).
    int LoggedInCount() const;
    TWyreLoginServerConnection* LoggedInConnection(int Index) const;

    TWyreServerLoginVerifyEvent OnLoginVerify;
    TWyreServerLoginVerifyEvent OnNewAccountVerify;
    TWyreServerConnectionNotifyEvent OnLogin;
    TWyreServerConnectionNotifyEvent OnLoginFail;
    TWyreServerConnectionNotifyEvent OnNewAccount;
    TWyreServerConnectionNotifyEvent OnNewAccountFail;

protected:
    virtual void DoNewAccountVerify(TWyreServerConnection* Connection, const std::string& Handle,
                                    const std::string& Password);
    virtual void DoNewAccount(TWyreServerConnection* Connection);
    virtual void DoNewAccountFail(TWyreServerConnection* Connection);
    virtual void DoLoginVerify(TWyreServerConnection* Connection, const std::string& Handle,
                               const std::string& Password);
    virtual void DoLogin(TWyreServerConnection* Connection);
    virtual void DoLoginFail(TWyreServerConnection* Connection);

    void HandleCommand(TWyreServerConnection* Connection, uint8_t Command,
                       TWyrePacket* Packet) override;
    std::unique_ptr<TWyreServerConnection> CreateConnection(IWyreSocket* Socket) override;
    void RemoveConnection(TWyreServerConnection* Connection) override;
    bool IsSettled(const TWyreServerConnection* Connection) const override;
    bool DeadlinePassed(const TWyreServerConnection* Connection) const override;
    void DoAnnounce(TWyreServerConnection* Connection) override;

private:
    // The connection as a login connection when it is one of this server's active ones.
    TWyreLoginServerConnection* Verifying(TWyreServerConnection* Connection) const;
    void LeaveLoggedInList(TWyreLoginServerConnection* Connection);
    void EnterLoggedInList(TWyreLoginServerConnection* Connection);

    // Refusal: the connection keeps no name that was not accepted.
    void ForgetName(TWyreLoginServerConnection* Connection);

    // The steps a login and a new-account request share; they differ only in the event asked
    // and the accept, refuse and completion steps taken.
    using TConnectionStep = void (TCustomWyreLoginServer::*)(TWyreServerConnection*);
    // Marks the connection verifying, asks Ask for the verdict (no handler accepts) and takes
    // Accepted or Refused; a deferred verdict comes later through AcceptLogin/RejectLogin and
    // their kin.
    void Verify(TWyreServerConnection* Connection, const std::string& Handle,
                const std::string& Password, const TWyreServerLoginVerifyEvent& Ask,
                TConnectionStep Accepted, TConnectionStep Refused);
    void Accept(TWyreServerConnection* Connection, TConnectionStep Done);
    // Enters the connection in the logged-in list, tells the client and raises Done.
    void Complete(TWyreServerConnection* Connection, const TWyreServerConnectionNotifyEvent& Done);

    int32_t maxLoginRefuse_ = 3;
    int32_t loginDeadline_ = 100;
    TObjectSortedList<TWyreLoginServerConnection> loggedIn_; // not owning
};

// The component the application places; adds nothing.
class TWyreLoginServer : public TCustomWyreLoginServer {
public:
    using TCustomWyreLoginServer::TCustomWyreLoginServer;
};
