// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/ScrivJoinSession.h"

#include "game/ScrivClient.h"
#include "room/Halvo7Global.h"
#include "util/StartupValues.h"

TScrivJoinSession::TScrivJoinSession(IScrivView* View) : view_(View) {}

TScrivJoinSession::~TScrivJoinSession()
{
    Close();
}

void TScrivJoinSession::Start(const TScrivJoinOptions& Options)
{
    // A repeated Start drops the previous client first. Joining only begins here; IsConnected
    // later tells whether it succeeded.
    Close();
    if (ProductName.empty())
        ProductName = "Scrivel";
    const std::string name =
        Options.LocalPlayerName.empty() ? LocalPlayerName : Options.LocalPlayerName;
    const std::string address = Options.Address.empty() ? HostAddress : Options.Address;
    client_ = std::make_unique<TScrivClientObject>(name, view_);
    JoinGame(client_.get(), address, Options.Port);
}

void TScrivJoinSession::Close()
{
    if (!client_)
        return;
    // The view must not hear of the disconnect it asked for (a joining window would close
    // itself again).
    client_->SetView(nullptr);
    // The session leaves and clears the slot only while the main client host still holds this
    // client, so another object's connection in that slot is left alone. The client is freed in
    // both cases.
    if (MainClientForm()->ClientObject == client_.get()) {
        if (IsJoined())
            LeaveGame();
        MainClientForm()->ClientObject = nullptr;
    }
    client_.reset();
}

bool TScrivJoinSession::IsConnected() const
{
    // This returns false after Close, because client_ is then null.
    return client_ && MainClientForm()->ClientObject == client_.get() && IsJoined();
}
