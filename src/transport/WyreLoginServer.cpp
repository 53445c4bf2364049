// SPDX-License-Identifier: GPL-3.0-or-later
#include "transport/WyreLoginServer.h"

#include <algorithm>
#include <cstdio>

#include "util/TextUtil.h"

TCustomWyreLoginServer::TCustomWyreLoginServer(IWyreNetwork* network)
    : TCustomWyreBaseServer(network),
      loggedIn_(
          [](const TWyreLoginServerConnection* a, const TWyreLoginServerConnection* b) {
              return CompareNames(a->Handle, b->Handle);
          },
          false)
{
}

TCustomWyreLoginServer::~TCustomWyreLoginServer()
{
    while (loggedIn_.Count() > 0)
        loggedIn_.ExtractAt(loggedIn_.Count() - 1)->LoggedIn = false;
}

int32_t TCustomWyreLoginServer::ConnectionMaxLoginRefuse() const
{
    return maxLoginRefuse_;
}
void TCustomWyreLoginServer::SetConnectionMaxLoginRefuse(int32_t value)
{
    maxLoginRefuse_ = value;
}

int32_t TCustomWyreLoginServer::ConnectionLoginDeadline() const
{
    return loginDeadline_;
}
void TCustomWyreLoginServer::SetConnectionLoginDeadline(int32_t value)
{
    loginDeadline_ = std::max(value, 0);
}

bool TCustomWyreLoginServer::IsSettled(const TWyreServerConnection* connection) const
{
    const auto* login = dynamic_cast<const TWyreLoginServerConnection*>(connection);
    return login ? login->LoggedIn : TCustomWyreBaseServer::IsSettled(connection);
}

bool TCustomWyreLoginServer::DeadlinePassed(const TWyreServerConnection* connection) const
{
    if (TCustomWyreBaseServer::DeadlinePassed(connection))
        return true;
    const auto* login = dynamic_cast<const TWyreLoginServerConnection*>(connection);
    return login && !login->LoggedIn && loginDeadline_ > 0 &&
           login->CycleCount - login->outSinceCycle_ > static_cast<uint32_t>(loginDeadline_);
}

void TCustomWyreLoginServer::ForgetName(TWyreLoginServerConnection* connection)
{
    connection->Handle = connection->acceptedHandle_;
    connection->Password.clear();
}

int TCustomWyreLoginServer::LoggedInCount() const
{
    return loggedIn_.Count();
}

TWyreLoginServerConnection* TCustomWyreLoginServer::LoggedInConnection(int index) const
{
    return loggedIn_.Items(index);
}

TWyreLoginServerConnection*
TCustomWyreLoginServer::Verifying(TWyreServerConnection* connection) const
{
    if (!HoldsConnection(connection))
        return nullptr; // not ours, or already released: never dereferenced
    auto* login = dynamic_cast<TWyreLoginServerConnection*>(connection);
    return login && login->LoginState == lsVerifying ? login : nullptr;
}

void TCustomWyreLoginServer::EnterLoggedInList(TWyreLoginServerConnection* connection)
{
    if (loggedIn_.IndexOfPointer(connection) < 0)
        loggedIn_.Add(connection);
    connection->LoggedIn = true;
    connection->acceptedHandle_ = connection->Handle;
}

void TCustomWyreLoginServer::LeaveLoggedInList(TWyreLoginServerConnection* connection)
{
    // By pointer: a namesake differing only in letter case compares equal by handle.
    const int index = loggedIn_.IndexOfPointer(connection);
    if (index >= 0)
        loggedIn_.ExtractAt(index);
    connection->LoggedIn = false;
    connection->outSinceCycle_ = connection->CycleCount;
}

void TCustomWyreLoginServer::AcceptLogin(TWyreServerConnection* connection)
{
    Accept(connection, &TCustomWyreLoginServer::DoLogin);
}

void TCustomWyreLoginServer::AcceptNewAccount(TWyreServerConnection* connection)
{
    Accept(connection, &TCustomWyreLoginServer::DoNewAccount);
}

void TCustomWyreLoginServer::Accept(TWyreServerConnection* connection, TConnectionStep done)
{
    if (TWyreLoginServerConnection* login = Verifying(connection)) {
        login->LoginState = lsLoggedIn;
        (this->*done)(login);
    }
}

void TCustomWyreLoginServer::RejectLogin(TWyreServerConnection* connection)
{
    TWyreLoginServerConnection* login = Verifying(connection);
    if (!login)
        return;
    WriteServerMessage(*login->Factory, "Login failed.");
    ForgetName(login);
    DoLoginFail(login);
    login->LoginState = lsPrompted;
    ++login->LoginFailures;
    if (login->LoginFailures < maxLoginRefuse_) {
        WriteLoginPrompt(*login->Factory);
    } else {
        login->LoginState = lsNone;
        if (login->State != scDropping)
            login->State = scClosing;
    }
}

void TCustomWyreLoginServer::RejectNewAccount(TWyreServerConnection* connection)
{
    TWyreLoginServerConnection* login = Verifying(connection);
    if (!login)
        return;
    WriteServerMessage(*login->Factory,
                       "New account '" + login->Handle + "' could not be created.");
    ForgetName(login);
    DoNewAccountFail(login);
    login->LoginState = lsPrompted;
    WriteLoginPrompt(*login->Factory);
}

void TCustomWyreLoginServer::DoNewAccountVerify(TWyreServerConnection* connection,
                                                const std::string& handle,
                                                const std::string& password)
{
    Verify(connection, handle, password, OnNewAccountVerify,
           &TCustomWyreLoginServer::AcceptNewAccount, &TCustomWyreLoginServer::RejectNewAccount);
}

void TCustomWyreLoginServer::DoLoginVerify(TWyreServerConnection* connection,
                                           const std::string& handle, const std::string& password)
{
    auto* login = dynamic_cast<TWyreLoginServerConnection*>(connection);
    if (login && login->LoginFailures >= maxLoginRefuse_)
        return;
    Verify(connection, handle, password, OnLoginVerify, &TCustomWyreLoginServer::AcceptLogin,
           &TCustomWyreLoginServer::RejectLogin);
}

void TCustomWyreLoginServer::Verify(TWyreServerConnection* connection, const std::string& handle,
                                    const std::string& password,
                                    const TWyreServerLoginVerifyEvent& ask,
                                    TConnectionStep accepted, TConnectionStep refused)
{
    auto* login = dynamic_cast<TWyreLoginServerConnection*>(connection);
    if (!login)
        return;
    login->LoginState = lsVerifying;
    TWyreLoginServerLoginFlag flag = lfAccept;
    if (ask)
        ask(this, connection, handle, password, flag);
    if (flag == lfAccept)
        (this->*accepted)(connection);
    else if (flag == lfRefuse)
        (this->*refused)(connection);
}

void TCustomWyreLoginServer::DoNewAccount(TWyreServerConnection* connection)
{
    Complete(connection, OnNewAccount);
}

void TCustomWyreLoginServer::Complete(TWyreServerConnection* connection,
                                      const TWyreServerConnectionNotifyEvent& done)
{
    auto* login = static_cast<TWyreLoginServerConnection*>(connection);
    EnterLoggedInList(login);
    WriteLoginComplete(*login->Factory);
    if (done)
        done(this, connection);
}

void TCustomWyreLoginServer::DoNewAccountFail(TWyreServerConnection* connection)
{
    if (OnNewAccountFail)
        OnNewAccountFail(this, connection);
}

void TCustomWyreLoginServer::DoLogin(TWyreServerConnection* connection)
{
    Complete(connection, OnLogin);
}

void TCustomWyreLoginServer::DoLoginFail(TWyreServerConnection* connection)
{
    if (OnLoginFail)
        OnLoginFail(this, connection);
}

void TCustomWyreLoginServer::HandleCommand(TWyreServerConnection* connection, uint8_t command,
                                           TWyrePacket* packet)
{
    auto* login = dynamic_cast<TWyreLoginServerConnection*>(connection);
    if (!login || (command != cmdNewAccount && command != cmdLogin && command != cmdLogout)) {
        TCustomWyreBaseServer::HandleCommand(connection, command, packet);
        return;
    }
    if (command == cmdLogout) {
        connection->State = scDropping;
        login->LoginState = lsNone;
        return;
    }
    const uint8_t key = command == cmdLogin ? LoginKey : NewAccountKey;
    const std::string handle = TrimBlanksAndControls(packet->ReadScrambledString(key));
    const std::string password = packet->ReadScrambledString(key);
    if (command == cmdLogin && login->LoginFailures >= maxLoginRefuse_)
        return; // ignored: the connection is closing after its last allowed refusal
    // A request from a connection already logged in takes it out of the list first: the list
    // is ordered by Handle, which changes now, and the verdict may put it back (once).
    if (login->LoggedIn)
        LeaveLoggedInList(login);
    login->Handle = handle;
    login->Password = password;
    if (command == cmdLogin)
        DoLoginVerify(connection, handle, password);
    else
        DoNewAccountVerify(connection, handle, password);
}

std::unique_ptr<TWyreServerConnection> TCustomWyreLoginServer::CreateConnection(IWyreSocket* socket)
{
    return std::make_unique<TWyreLoginServerConnection>(socket);
}

void TCustomWyreLoginServer::RemoveConnection(TWyreServerConnection* connection)
{
    if (auto* login = dynamic_cast<TWyreLoginServerConnection*>(connection);
        login && login->LoggedIn)
        LeaveLoggedInList(login);
    TCustomWyreBaseServer::RemoveConnection(connection);
}

void TCustomWyreLoginServer::DoAnnounce(TWyreServerConnection* connection)
{
    TCustomWyreBaseServer::DoAnnounce(connection);
    if (auto* login = dynamic_cast<TWyreLoginServerConnection*>(connection)) {
        login->LoginState = lsPrompted;
        WriteLoginPrompt(*login->Factory);
    }
}
