// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// THalvo7ServerPlayer: one roster entry of the room server, one per logged-in connection.
#include <cstdint>
#include <string>

#include "room/Halvo7ServerCommands.h"

class TWyreLoginServerConnection;
class TWyrePacketFactory;

class THalvo7ServerPlayer {
public:
    explicit THalvo7ServerPlayer(TWyreLoginServerConnection* LoginConnection);

    // Not owned; owned by the login server and alive for as long as the player is on the
    // roster (the player leaves when the transport reports the connection closed).
    TWyreLoginServerConnection* Connection = nullptr;
    int32_t Flags = 0;  // bit 0 pfJustWatching; other bits carried unchanged
    int32_t Status = 0; // bits owned by the game
    // Set while the player is being removed because its connection closed: it is still on the
    // roster during the game's drop-out handling but never takes a turn again.
    bool Leaving = false;
    // The handle the player joined under. The transport renames a connection that sends
    // another login or new-account request; the server host puts this name back, because
    // every client knows the player by it.
    std::string JoinHandle;
    // Chat rate limit: the time (ms on the server's clock) at which the player's allowance is
    // whole again, and whether his last line was dropped (the notice goes out once per run).
    int64_t ChatAllowanceAt = 0;
    bool ChatThrottled = false;
    // Forced to watch by the host: his own requests to play are refused until the host returns
    // the watchers to play at the start of the next game.
    bool ForcedToWatch = false;
    // Ordered to leave: his connection closes with the next cycle; nothing he sends counts.
    bool OrderedToLeave = false;
    // Flags requests handled in the connection's cycle FlagsRequestCycle (the budget).
    uint32_t FlagsRequestCycle = 0;
    int FlagsRequestsInCycle = 0;

    // The player's name: its connection's login handle.
    const std::string& Name() const;
    // Where everything sent to this player is written.
    TWyrePacketFactory& Factory() const;
    bool IsWatching() const { return (Flags & pfJustWatching) != 0; }
    bool IsPlaying() const { return !IsWatching(); }
    // Playing and not leaving: may hold or receive the turn.
    bool CanTakeTurn() const { return IsPlaying() && !Leaving; }
    THalvo7PlayerRecord Record() const;
};
