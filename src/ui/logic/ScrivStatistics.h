// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The local player's game statistics: own totals and totals per opponent, kept in an INI file
// named after the player (see StatisticsFileName in ui/logic/ScrivSettings.h).
//
// File layout, for a player named N and Count opponents:
//   [N_Score]         GamesPlayed, GamesWon, FiveLetterWords, TotalScore, HighestScore
//   [N_List]          Count, Name0 .. Name<Count-1>
//   [N_VS_<opponent>] the same five totals, counted over the games with that opponent
// Names in section names and Name<i> values are written as they are, except names holding
// '%', ']' or a leading or trailing blank, which an INI file cannot carry: in section names
// those characters are written as "%" and two hexadecimal digits; such an opponent is listed
// under "EscapedName<i>" (escaped the same way) instead of "Name<i>". Files written before
// that rule read the same: a section is looked up by its escaped name first, then by the
// plain one. Entries with an empty name (gaps) are skipped on reading.
#include <cstdint>
#include <string>
#include <vector>

struct TScrivPlayerScore {
    std::string Name;
    int32_t GamesPlayed = 0;
    int32_t GamesWon = 0;
    int32_t FiveLetterWords = 0;
    int32_t TotalScore = 0;
    int32_t HighestScore = 0;

    // One finished game: counts it, adds the words and the score, raises the highest score.
    void AddResult(bool Won, int32_t FiveLetterCount, int32_t Score);
    bool operator==(const TScrivPlayerScore&) const = default;
};

class TScrivStatistics {
public:
    TScrivPlayerScore Own;                 // Own.Name is the player's name
    std::vector<TScrivPlayerScore> Versus; // opponents in file order, then in order met
    std::string FileName;                  // set by Load; empty: RecordGameResult saves nothing

    // Reads the statistics of PlayerName from FilePath (a missing file gives zeros) and
    // remembers the file.
    void Load(const std::string& FilePath, const std::string& PlayerName);
    // Rewrites the file with the current figures (crash-safe); false when it could not.
    bool Save(const std::string& FilePath) const;
    // Whether the last save (also the one RecordGameResult makes) failed.
    mutable bool LastSaveFailed = false;
    bool Save() const { return !FileName.empty() && Save(FileName); }

    // Records one game result against the opponents seated in that game (at least one; names
    // compared without letter case, the player's own name skipped, a new opponent appended):
    // the own totals and those of each opponent, then saves the file at once so a crash later
    // in the run loses nothing. Returns whether anything was recorded.
    bool RecordGameResult(const std::vector<std::string>& Opponents, bool Won,
                          int32_t FiveLetterCount, int32_t Score);

    // The opponent record named Name (any letter case), or null.
    TScrivPlayerScore* FindOpponent(const std::string& Name);
};

// A name as it is written inside the statistics file, and back.
std::string EscapeStatisticsName(const std::string& Name);
std::string UnescapeStatisticsName(const std::string& Text);
