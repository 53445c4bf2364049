// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The strength of a bot player. Easy is the original bot (TBotPlan); Medium and Hard play by
// TLevelPlanner. The level is chosen when a bot is added and shows in its name.
#include <cstdint>
#include <string>
#include <string_view>

enum class TBotLevel : uint8_t { Easy = 0, Medium = 1, Hard = 2 };

// "easy", "medium" or "hard".
const char* BotLevelName(TBotLevel Level);
// Reads "easy", "medium" or "hard" (any letter case); false leaves Level unchanged.
bool ParseBotLevel(std::string_view Text, TBotLevel& Level);
// The name a bot of Level logs in with: Easy keeps the plain name, the others add
// " (medium)" or " (hard)" ("::Cogbot:: (hard)"). Every result stays within 32 characters.
std::string BotNameWithLevel(const std::string& Name, TBotLevel Level);
