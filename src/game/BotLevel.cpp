// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/BotLevel.h"

#include <cctype>

namespace {
constexpr size_t MaxBotNameLength = 32;
} // namespace

const char* BotLevelName(TBotLevel Level)
{
    switch (Level) {
    case TBotLevel::Medium:
        return "medium";
    case TBotLevel::Hard:
        return "hard";
    case TBotLevel::Easy:
        break;
    }
    // Easy, and any value outside the three enumerators, gives "easy".
    return "easy";
}

bool ParseBotLevel(std::string_view Text, TBotLevel& Level)
{
    // Text is lower-cased byte by byte, so "HARD" and "Hard" match. Surrounding spaces are kept,
    // so " hard" does not match.
    std::string lower;
    for (char c : Text)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (TBotLevel l : {TBotLevel::Easy, TBotLevel::Medium, TBotLevel::Hard})
        if (lower == BotLevelName(l)) {
            Level = l;
            return true;
        }
    return false;
}

std::string BotNameWithLevel(const std::string& Name, TBotLevel Level)
{
    std::string name = Name;
    if (Level != TBotLevel::Easy)
        name += std::string(" (") + BotLevelName(Level) + ")";
    // The cut can drop part of the level suffix. A 30-character name plus " (hard)" makes 37
    // characters; only the first 32 are kept, so the result ends in " (".
    if (name.size() > MaxBotNameLength)
        name.resize(MaxBotNameLength);
    return name;
}
