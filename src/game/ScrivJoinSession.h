// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TScrivJoinSession: what a joining copy does to take part in a game hosted elsewhere — the
// sibling of TScrivHostSession for a copy without an engine. It creates the local player's
// client object, joins it to the host through the process-wide main client host, and leaves
// in order when closed, so the window never calls the room's process-wide functions itself.
//
// Ownership: the session owns the local client object. One session at a time per process.
// Threads: main thread only; Close runs the event loop while it waits for the disconnect, so
// handlers may be re-entered.
#include <cstdint>
#include <memory>
#include <string>

#include "game/ScrivSession.h"
#include "room/Halvo7Util.h"

class IScrivView;
class TScrivClientObject;

struct TScrivJoinOptions {
    std::string Address;         // "" = the start-up value HostAddress
    int32_t Port = GamePort;     // the host's port
    std::string LocalPlayerName; // "" = the start-up value LocalPlayerName
};

class TScrivJoinSession : public IScrivSession {
public:
    // View: given to the client (may be null); not owned.
    explicit TScrivJoinSession(IScrivView* View);
    ~TScrivJoinSession(); // Close()
    TScrivJoinSession(const TScrivJoinSession&) = delete;
    TScrivJoinSession& operator=(const TScrivJoinSession&) = delete;

    // Creates the client and starts joining (the connection completes later, in the event
    // loop).
    void Start(const TScrivJoinOptions& Options);
    // Leaves (up to 10 s for the disconnect) and frees the client. Safe to call twice.
    void Close() override;

    TScrivClientObject* Client() const override { return client_.get(); }
    // True while the connection to the host is open or opening. A refused connection ends
    // without the client's Disconnected hook; this tells the window it is gone.
    bool IsConnected() const override;

private:
    IScrivView* view_;
    std::unique_ptr<TScrivClientObject> client_;
};
