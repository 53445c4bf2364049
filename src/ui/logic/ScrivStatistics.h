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

class THalvo7BaseClientObject;

struct TScrivPlayerScore {
    std::string Name;
    int32_t GamesPlayed = 0;
    int32_t GamesWon = 0;
    int32_t FiveLetterWords = 0;
    int32_t TotalScore = 0;
    int32_t HighestScore = 0;

    // One finished game: counts it, adds the words and the score, raises the highest score.
    void AddResult(bool Won, int32_t FiveLetterWords, int32_t Score);
    bool operator==(const TScrivPlayerScore&) const = default;
};

class TScrivStatistics {
public:
    TScrivPlayerScore Own;                 // Own.Name is the player's name
    std::vector<TScrivPlayerScore> Versus; // opponents in file order, then in order met
    std::string FileName;                  // set by Load; empty: RecordGameResult saves nothing

    // Reads the statistics of PlayerName from FileName (a missing file gives zeros) and
    // remembers the file.
    void Load(const std::string& FileName, const std::string& PlayerName);
    // Rewrites the file with the current figures (crash-safe); false when it could not.
    bool Save(const std::string& FileName) const;
    bool Save() const { return !FileName.empty() && Save(FileName); }

    // Records one game result when the roster counts at least two playing participants:
    // the own totals and those of every other playing participant (names compared without
    // letter case; a new opponent is appended), then saves the file at once so a crash later
    // in the run loses nothing. Returns whether anything was recorded.
    bool RecordGameResult(const THalvo7BaseClientObject& Client, bool Won, int32_t FiveLetterWords,
                          int32_t Score);

    // The opponent record named Name (any letter case), or null.
    TScrivPlayerScore* FindOpponent(const std::string& Name);
};

// A name as it is written inside the statistics file, and back.
std::string EscapeStatisticsName(const std::string& Name);
std::string UnescapeStatisticsName(const std::string& Text);
