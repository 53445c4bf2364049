// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// PlayBotMatch: one game among bot players of chosen levels, played by the rules without a
// host or connections (benchmarks, tests and the bots' tuning). The seat drawn to name the
// Forbidden Letter and the first caller come from the process-wide generator, as do the easy
// bots' decisions; each Medium or Hard bot has its own planner seeded from that generator, so
// the whole match is fixed by the seed given to SeedRandom before the call.
#include <cstdint>
#include <vector>

#include "game/BotLevel.h"
#include "game/GameRecord.h"
#include "game/LevelPlanner.h"

class IWordCheck;
class TWordIndex;

struct TBotMatchResult {
    TGameRecord Record;
    std::vector<TLetterGrid> Grids;
    std::vector<int32_t> Scores; // after duplicate penalties
};

// Callback seen for every planner decision (timing in the benchmark); may be empty.
struct TBotMatchHooks {
    void (*BeforeDecision)(void* Context) = nullptr;
    void (*AfterDecision)(void* Context, TBotLevel Level) = nullptr;
    void* Context = nullptr;
};

// Seats holds one level per seat (1..6 seats). Words: the easy bots' lists; Index: the
// planners' words; WordCheck scores the grids.
TBotMatchResult PlayBotMatch(const std::vector<TBotLevel>& Seats, const TBotWordLists& Words,
                             const TWordIndex& Index, const IWordCheck& WordCheck,
                             const TBotMatchHooks& Hooks = {});
