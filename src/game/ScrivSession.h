// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// IScrivSession: what the window holds while it takes part in a game, whether it hosts
// (TScrivHostSession: engine and local client) or joins (TScrivJoinSession: local client
// only). The host's actions are part of it so the window never asks which one it holds; a
// joining session has no engine and its host actions do nothing.
//
// Threads: main thread only. Close may run the event loop while it waits.
#include <cstdint>
#include <string>

class TScrivClientObject;
class TScrivServerObject;

class IScrivSession {
public:
    virtual ~IScrivSession() = default;

    // Leaves and frees what the session made, in order. Safe to call twice.
    virtual void Close() = 0;
    // The local player's client; null when there is none.
    virtual TScrivClientObject* Client() const = 0;
    // The engine in a hosting session; null in a joining one.
    virtual TScrivServerObject* Server() const { return nullptr; }
    // False once a joining session's connection to the host is gone (also when it never came
    // up); a hosting session is its own host and stays true.
    virtual bool IsConnected() const { return true; }
    // The port this process listens on (a hosting session, the real one when started with
    // port 0); 0 when it listens on none.
    virtual int32_t Port() const { return 0; }

    // --- the host's actions (nothing in a joining session) ---
    // Adds a bot; the refusal text ("" when a bot was added).
    virtual std::string AddBotPlayer() { return {}; }
    // Ends a running game, optionally adds two bots and waits for them, then starts a game.
    virtual bool StartNewGame(bool AddTwoBots)
    {
        (void)AddTwoBots;
        return false;
    }
    // Ends a running game.
    virtual void EndGame() {}
};
