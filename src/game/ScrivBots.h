// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The bot players' pool (the plan they play by is in BotPlan.h, in the rules library).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/BotLevel.h"
#include "game/BotPlan.h"

// ---------------------------------------------------------------------------------------------
// The bot pool: one client host (TClientForm) per bot connection, created on demand and kept
// until the process ends (or ReleaseBotPool); an entry whose connection is no longer active is
// reused by the next bot. Each entry owns the bot AddBotPlayer joined through it; reusing the
// entry frees that bot (at once, or — when its host is handling a command, since the bot may be
// inside its move — at a later join), so adding and removing bots keeps memory flat.
// Main thread only.

class TClientForm;
class TScrivClientObject;
class TScrivServerObject;

// The bot names in the order they are used.
extern const char* const BotNames[5];

// The pool's entries, oldest first.
const std::vector<std::unique_ptr<TClientForm>>& BotHosts();
// Where bots connect: Address (empty = the start-up value HostAddress) and Port.
void SetBotTarget(const std::string& Address, int32_t Port);
// The next bot name: the first call starts at a random entry, later calls cycle.
std::string NextBotName();
// Pool entries whose connection is active.
int ActiveBotCount();
// Bot objects the pool holds (joined or waiting to be freed); at most a few more than five.
int LiveBotCount();
// Connects Bot through the last inactive pool entry (or a new one) to the bot target. Installs
// CloseBotHostConnections as the room's close-bot-connections hook.
void JoinBot(int32_t ServerID, int32_t ClientVersion, TScrivClientObject* Bot);
// Closes every bot connection, waiting up to 1000 ms for each (runs the event loop).
void CloseBotHostConnections();
// Adds one bot player named by NextBotName — skipping a name a connected bot still uses, which
// the server would refuse as a duplicate login: "" when it was created and is connecting,
// otherwise the refusal "Cannot add any more Bot Players." (five bots are connected). A bot
// above Easy carries its level in its name (BotNameWithLevel).
std::string AddBotPlayer(TBotLevel Level = TBotLevel::Easy);
// Adds one bot player under Name (a bot that takes over a given-up seat); the same refusal
// as AddBotPlayer. True when it was created and is connecting.
bool StartSeatBot(const std::string& Name);
// The window's "add a bot" action: refused with "Only the Host Player can add Bot Players."
// without an engine and with "Bot Player cannot be added while a game is running." during a
// game; otherwise AddBotPlayer. Returns the refusal, or "".
std::string GameAddBotPlayer(const TScrivServerObject* Server, TBotLevel Level = TBotLevel::Easy);
// Closes and destroys every pool entry and bot object (end of the program or of a test).
void ReleaseBotPool();
