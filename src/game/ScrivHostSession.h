// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TScrivHostSession: what a hosting copy does to host a game, shared by the main window and
// the dedicated host: create the engine, start the server, join the local player's client
// (optional), add bots, start and end games, and close down in order.
//
// Ownership: the session owns the engine and the local client object; the server host, the
// main client host and the bot pool are the process-wide objects of the room and bot layers.
// One session at a time per process. Threads: main thread only; StartNewGame and Close run
// the event loop while they wait, so handlers may be re-entered.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "game/BotLevel.h"
#include "game/ScrivSession.h"
#include "room/Halvo7BaseServer.h"
#include "room/Halvo7Util.h"

class IScrivView;
class QTimer;
class TGamePublisher;
class TScrivClientObject;
class TScrivServerObject;

struct TScrivHostOptions {
    int32_t Port = GamePort;      // 0 = any free port (see TScrivHostSession::Port)
    uint32_t CycleMs = 100;       // the server's processing-cycle interval
    std::string Address;          // where the local client and bots connect; "" = HostAddress
    bool LocalPlayer = true;      // create and join a client for the local player
    std::string LocalPlayerName;  // "" = the start-up value LocalPlayerName
    int BotJoinTimeoutMs = 10000; // StartNewGame's wait for the offered bots to join
    // Roster players one address may hold, bots and the local player not counted (0 = no bound).
    int32_t MaxPerAddress = THalvo7BaseServerObject::DefaultMaxPerAddress;
    // Advertise the game on the local network (DNS-SD through the Avahi daemon, see
    // docs/DISCOVERY.md). Without a daemon hosting goes on; one chat line says so.
    bool Publish = false;
    std::string RoomName;       // "" = "<host>'s game"
    std::string AdvertisedHost; // "" = the local player's name, or the machine's name
};

class TScrivHostSession : public IScrivSession {
public:
    // View: given to the engine and the local client (may be null); not owned.
    explicit TScrivHostSession(IScrivView* View);
    ~TScrivHostSession(); // Close()
    TScrivHostSession(const TScrivHostSession&) = delete;
    TScrivHostSession& operator=(const TScrivHostSession&) = delete;

    // Creates the engine and starts the server; with a local player, creates its client,
    // joins it and makes it the host player (HostName). False when the server did not start
    // listening (the engine then exists but no client was created).
    bool Start(const TScrivHostOptions& Options);
    // Leaves (bots first, 1000 ms each; then the own connection, up to 10 s), then stops the
    // server (up to 10 s; clients are told "Server is shutting down."). Safe to call twice.
    void Close() override;

    TScrivServerObject* Server() const override { return server_.get(); }
    TScrivClientObject* Client() const override { return client_.get(); }
    // The port the server listens on (the real one when started with port 0); 0 when stopped.
    int32_t Port() const override;

    // The window's "add a bot" action; the refusal text, if any, also goes to the view's
    // ShowMessage. Returns "" when a bot was added.
    std::string AddBotPlayer(TBotLevel Level = TBotLevel::Easy) override;
    // Ends a running game, optionally adds two bots and waits (running the event loop, at
    // most BotJoinTimeoutMs) until both play, then starts a game. Returns false when a
    // requested bot could not be added or did not join in time (the game starts anyway).
    bool StartNewGame(bool AddTwoBots) override;
    // Ends a running game (logged "Game Aborted: <TIME/>").
    void EndGame() override;

    // The advertisement on the local network; null when not publishing.
    TGamePublisher* Publisher() const { return publisher_.get(); }

private:
    IScrivView* view_;
    TScrivHostOptions options_;
    std::unique_ptr<TScrivServerObject> server_;
    std::unique_ptr<TScrivClientObject> client_;
    std::unique_ptr<TGamePublisher> publisher_;
    // Compares the seated and watching counts and the game state with the advertisement
    // a few times a second (three integers; cheaper than hooks in every roster change).
    std::unique_ptr<QTimer> publishCheck_;

    void StartPublishing();
    void UpdatePublished();
};

// Runs the event loop until Done returns true or TimeoutMs passed; returns Done's last answer.
bool ProcessEventsUntil(const std::function<bool()>& Done, int TimeoutMs);
