// SPDX-License-Identifier: GPL-3.0-or-later
#include "transport/WyreLoginServer.h"

#include <algorithm>
#include <cstdio>

#include "util/TextUtil.h"

TCustomWyreLoginServer::TCustomWyreLoginServer(IWyreNetwork* Network)
    : TCustomWyreBaseServer(Network),
      loggedIn_(
          [](const TWyreLoginServerConnection* a, const TWyreLoginServerConnection* b) {
              // loggedIn_ is kept in CompareNames order of Handle, so a listed connection's Handle
              // must not change; HandleCommand takes it out of the list first.
              return CompareNames(a->Handle, b->Handle);
          },
          false)
{
}

TCustomWyreLoginServer::~TCustomWyreLoginServer()
{
    // Each remaining entry is extracted from the back and its LoggedIn flag cleared, so no
    // connection still claims membership.
    while (loggedIn_.Count() > 0)
        loggedIn_.ExtractAt(loggedIn_.Count() - 1)->LoggedIn = false;
}

int32_t TCustomWyreLoginServer::ConnectionMaxLoginRefuse() const
{
    return maxLoginRefuse_;
}
void TCustomWyreLoginServer::SetConnectionMaxLoginRefuse(int32_t Value)
{
    // Not clamped. With 0 or less, LoginFailures starting at 0 already meets the limit, so every
    // login request is ignored.
    maxLoginRefuse_ = Value;
}

int32_t TCustomWyreLoginServer::ConnectionLoginDeadline() const
{
    return loginDeadline_;
}
void TCustomWyreLoginServer::SetConnectionLoginDeadline(int32_t Value)
{
    // Negative values become 0, which turns the login deadline off in DeadlinePassed.
    loginDeadline_ = std::max(Value, 0);
}

bool TCustomWyreLoginServer::IsSettled(const TWyreServerConnection* Connection) const
{
    const auto* login = dynamic_cast<const TWyreLoginServerConnection*>(Connection);
    return login ? login->LoggedIn : TCustomWyreBaseServer::IsSettled(Connection);
}

bool TCustomWyreLoginServer::DeadlinePassed(const TWyreServerConnection* Connection) const
{
    if (TCustomWyreBaseServer::DeadlinePassed(Connection))
        return true;
    const auto* login = dynamic_cast<const TWyreLoginServerConnection*>(Connection);
    // Counts cycles since the connection last left the logged-in list. E.g. deadline 5 and
    // outSinceCycle_ 10 pass at CycleCount 16 (6 > 5), not at 15; the unsigned difference survives
    // a wrap.
    return login && !login->LoggedIn && loginDeadline_ > 0 &&
           login->CycleCount - login->outSinceCycle_ > static_cast<uint32_t>(loginDeadline_);
}

void TCustomWyreLoginServer::ForgetName(TWyreLoginServerConnection* Connection)
{
    // Back to the handle of the last accepted login, so a refused attempt does not keep its new
    // name.
    Connection->Handle = Connection->acceptedHandle_;
    Connection->Password.clear();
}

int TCustomWyreLoginServer::LoggedInCount() const
{
    return loggedIn_.Count();
}

TWyreLoginServerConnection* TCustomWyreLoginServer::LoggedInConnection(int Index) const
{
    return loggedIn_.Items(Index);
}

TWyreLoginServerConnection*
TCustomWyreLoginServer::Verifying(TWyreServerConnection* Connection) const
{
    if (!HoldsConnection(Connection))
        return nullptr; // not ours, or already released: never dereferenced
    auto* login = dynamic_cast<TWyreLoginServerConnection*>(Connection);
    // Only a connection awaiting a verdict qualifies, so a second accept or reject for the same
    // request does nothing.
    return login && login->LoginState == lsVerifying ? login : nullptr;
}

void TCustomWyreLoginServer::EnterLoggedInList(TWyreLoginServerConnection* Connection)
{
    // Checked by pointer, so entering again does not list the connection twice.
    if (loggedIn_.IndexOfPointer(Connection) < 0)
        loggedIn_.Add(Connection);
    Connection->LoggedIn = true;
    Connection->acceptedHandle_ = Connection->Handle;
}

void TCustomWyreLoginServer::LeaveLoggedInList(TWyreLoginServerConnection* Connection)
{
    // By pointer: a namesake differing only in letter case compares equal by handle.
    const int index = loggedIn_.IndexOfPointer(Connection);
    if (index >= 0)
        loggedIn_.ExtractAt(index);
    Connection->LoggedIn = false;
    // The login deadline is counted from this cycle.
    Connection->outSinceCycle_ = Connection->CycleCount;
}

void TCustomWyreLoginServer::AcceptLogin(TWyreServerConnection* Connection)
{
    Accept(Connection, &TCustomWyreLoginServer::DoLogin);
}

void TCustomWyreLoginServer::AcceptNewAccount(TWyreServerConnection* Connection)
{
    Accept(Connection, &TCustomWyreLoginServer::DoNewAccount);
}

void TCustomWyreLoginServer::Accept(TWyreServerConnection* Connection, TConnectionStep Done)
{
    if (TWyreLoginServerConnection* login = Verifying(Connection)) {
        // The state leaves lsVerifying before Done runs, so a nested accept or reject from its
        // handlers is ignored.
        login->LoginState = lsLoggedIn;
        (this->*Done)(login);
    }
}

void TCustomWyreLoginServer::RejectLogin(TWyreServerConnection* Connection)
{
    TWyreLoginServerConnection* login = Verifying(Connection);
    if (!login)
        return;
    WriteServerMessage(*login->Factory, "Login failed.");
    ForgetName(login);
    DoLoginFail(login);
    login->LoginState = lsPrompted;
    ++login->LoginFailures;
    // With maxLoginRefuse_ 3, the first two refusals prompt again; the third marks the connection
    // closing unless it is already dropping.
    if (login->LoginFailures < maxLoginRefuse_) {
        WriteLoginPrompt(*login->Factory);
    } else {
        login->LoginState = lsNone;
        if (login->State != scDropping)
            login->State = scClosing;
    }
}

void TCustomWyreLoginServer::RejectNewAccount(TWyreServerConnection* Connection)
{
    TWyreLoginServerConnection* login = Verifying(Connection);
    if (!login)
        return;
    // The message quotes the refused handle, so it is built before ForgetName replaces it. Unlike
    // a refused login, no failure is counted and a new prompt always follows.
    WriteServerMessage(*login->Factory,
                       "New account '" + login->Handle + "' could not be created.");
    ForgetName(login);
    DoNewAccountFail(login);
    login->LoginState = lsPrompted;
    WriteLoginPrompt(*login->Factory);
}

void TCustomWyreLoginServer::DoNewAccountVerify(TWyreServerConnection* Connection,
                                                const std::string& Handle,
                                                const std::string& Password)
{
    Verify(Connection, Handle, Password, OnNewAccountVerify,
           &TCustomWyreLoginServer::AcceptNewAccount, &TCustomWyreLoginServer::RejectNewAccount);
}

void TCustomWyreLoginServer::DoLoginVerify(TWyreServerConnection* Connection,
                                           const std::string& Handle, const std::string& Password)
{
    auto* login = dynamic_cast<TWyreLoginServerConnection*>(Connection);
    // Same limit as in HandleCommand, checked again so a direct call cannot verify after the last
    // allowed refusal.
    if (login && login->LoginFailures >= maxLoginRefuse_)
        return;
    Verify(Connection, Handle, Password, OnLoginVerify, &TCustomWyreLoginServer::AcceptLogin,
           &TCustomWyreLoginServer::RejectLogin);
}

void TCustomWyreLoginServer::Verify(TWyreServerConnection* Connection, const std::string& Handle,
                                    const std::string& Password,
                                    const TWyreServerLoginVerifyEvent& Ask,
                                    TConnectionStep Accepted, TConnectionStep Refused)
{
    auto* login = dynamic_cast<TWyreLoginServerConnection*>(Connection);
    if (!login)
        return;
    login->LoginState = lsVerifying;
    // Without an Ask handler every request is accepted. Any flag other than lfAccept or lfRefuse
    // leaves the connection in lsVerifying, to be settled later through the public accept or
    // reject methods.
    TWyreLoginServerLoginFlag flag = lfAccept;
    if (Ask)
        Ask(this, Connection, Handle, Password, flag);
    if (flag == lfAccept)
        (this->*Accepted)(Connection);
    else if (flag == lfRefuse)
        (this->*Refused)(Connection);
}

void TCustomWyreLoginServer::DoNewAccount(TWyreServerConnection* Connection)
{
    Complete(Connection, OnNewAccount);
}

void TCustomWyreLoginServer::Complete(TWyreServerConnection* Connection,
                                      const TWyreServerConnectionNotifyEvent& Done)
{
    // The static_cast relies on Accept reaching here only for a connection Verifying already
    // checked.
    auto* login = static_cast<TWyreLoginServerConnection*>(Connection);
    EnterLoggedInList(login);
    // Listing comes before LoginComplete is written and the event raised, so the handler finds the
    // connection through LoggedInConnection.
    WriteLoginComplete(*login->Factory);
    if (Done)
        Done(this, Connection);
}

void TCustomWyreLoginServer::DoNewAccountFail(TWyreServerConnection* Connection)
{
    if (OnNewAccountFail)
        OnNewAccountFail(this, Connection);
}

void TCustomWyreLoginServer::DoLogin(TWyreServerConnection* Connection)
{
    Complete(Connection, OnLogin);
}

void TCustomWyreLoginServer::DoLoginFail(TWyreServerConnection* Connection)
{
    if (OnLoginFail)
        OnLoginFail(this, Connection);
}

void TCustomWyreLoginServer::HandleCommand(TWyreServerConnection* Connection, uint8_t Command,
                                           TWyrePacket* Packet)
{
    auto* login = dynamic_cast<TWyreLoginServerConnection*>(Connection);
    // Only the three login commands of a login connection are handled here; anything else goes to
    // the base server.
    if (!login || (Command != cmdNewAccount && Command != cmdLogin && Command != cmdLogout)) {
        TCustomWyreBaseServer::HandleCommand(Connection, Command, Packet);
        return;
    }
    if (Command == cmdLogout) {
        // Logout sends no reply; the connection is marked for dropping and its login state
        // cleared.
        Connection->State = scDropping;
        login->LoginState = lsNone;
        return;
    }
    const uint8_t key = Command == cmdLogin ? LoginKey : NewAccountKey;
    // Login and new-account requests are read with different keys. Only the handle is trimmed; the
    // password is kept as sent.
    const std::string handle = TrimBlanksAndControls(Packet->ReadScrambledString(key));
    const std::string password = Packet->ReadScrambledString(key);
    if (Command == cmdLogin && login->LoginFailures >= maxLoginRefuse_)
        return; // ignored: the connection is closing after its last allowed refusal
    // A request from a connection already logged in takes it out of the list first: the list
    // is ordered by Handle, which changes now, and the verdict may put it back (once).
    if (login->LoggedIn)
        LeaveLoggedInList(login);
    // Stored before the verdict so the accept path, which lists by Handle, sees the new name; a
    // refusal restores the old one through ForgetName.
    login->Handle = handle;
    login->Password = password;
    if (Command == cmdLogin)
        DoLoginVerify(Connection, handle, password);
    else
        DoNewAccountVerify(Connection, handle, password);
}

std::unique_ptr<TWyreServerConnection> TCustomWyreLoginServer::CreateConnection(IWyreSocket* Socket)
{
    return std::make_unique<TWyreLoginServerConnection>(Socket);
}

void TCustomWyreLoginServer::RemoveConnection(TWyreServerConnection* Connection)
{
    // The connection leaves the list before the base removes it, so loggedIn_ never holds a
    // released connection.
    if (auto* login = dynamic_cast<TWyreLoginServerConnection*>(Connection);
        login && login->LoggedIn)
        LeaveLoggedInList(login);
    TCustomWyreBaseServer::RemoveConnection(Connection);
}

void TCustomWyreLoginServer::DoAnnounce(TWyreServerConnection* Connection)
{
    TCustomWyreBaseServer::DoAnnounce(Connection);
    if (auto* login = dynamic_cast<TWyreLoginServerConnection*>(Connection)) {
        login->LoginState = lsPrompted;
        // Every login connection is prompted right after its announce is handled.
        WriteLoginPrompt(*login->Factory);
    }
}
