// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Scoring of finished grids: the words of one grid, then over the seated players the
// duplicates, the winners and the five-letter word count. Runs on the host at game over.
//
// Seats are numbered 1 to 6; TSeatResults holds one pointer per seat (index 0 = seat 1), null
// for an empty seat. The results are owned by the caller; these functions only change them.
#include "game/LetterGrid.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class IWordCheck;

// A list of texts kept sorted alphabetically, compared without regard to ASCII letter case.
// With RepeatsAllowed a text equal to one already held is added again (after the equal ones);
// without it Add ignores such a text.
class TSortedTextList {
public:
    explicit TSortedTextList(bool RepeatsAllowed) : allowRepeats_(RepeatsAllowed) {}

    // Inserts Text at its sorted place; returns false when a repeat was ignored.
    bool Add(std::string Text);
    // True when a text equal to Text (without regard to case) is held.
    bool Contains(std::string_view Text) const;
    void Clear() { items_.clear(); }

    bool AllowRepeats() const { return allowRepeats_; }
    int Count() const { return static_cast<int>(items_.size()); }
    bool Empty() const { return items_.empty(); }
    const std::string& operator[](int Index) const { return items_.at(static_cast<size_t>(Index)); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

    // Below zero, zero or above zero: the order the list keeps.
    static int Compare(std::string_view A, std::string_view B);

private:
    bool allowRepeats_;
    std::vector<std::string> items_;
};

// The result of one seated player's grid.
struct TGridResult {
    // One entry per line that holds a word; repeats kept.
    TSortedTextList Words{true};
    // The player's words that another seated player also formed; no repeats.
    TSortedTextList Duplicates{false};
    // Word points minus duplicate penalties.
    int32_t Score = 0;

    void Clear()
    {
        Words.Clear();
        Duplicates.Clear();
        Score = 0;
    }
};

inline constexpr int SeatCount = 6;
inline constexpr int32_t DuplicatePenalty = 3;

using TSeatResults = std::array<TGridResult*, SeatCount>;
using TSeatFlags = std::array<bool, SeatCount>;

// Points of a word of Length letters: 10, 4 or 3; 0 for any other length.
int32_t WordPoints(size_t Length);

// Finds the word of each line (rows 1-5, then columns 1-5): the longest of the 5-, 4- and
// 3-letter prefixes that is complete and accepted by WordCheck. Adds the words to
// Result.Words and their points to Result.Score (nothing is cleared first).
void ScoreGrid(const TLetterGrid& Grid, TGridResult& Result, const IWordCheck& WordCheck);

// Empties every seated player's Duplicates, then, seat by seat, finds each entry of his Words
// (repeats one by one) in the Words of the other seated players in seat order: at the first
// one that holds it, the word is added to Duplicates and Score loses DuplicatePenalty.
void ScoreDuplicates(const TSeatResults& Seats);

// The winners: every seated player whose Score is at least the best score, the best score
// starting at 0 (so all seated players win when all scores are 0). Empty seats are false.
TSeatFlags FindWinners(const TSeatResults& Seats);

// The number of five-letter entries of Result.Words, repeats and duplicated words included.
int32_t FiveLetterWordCount(const TGridResult& Result);
