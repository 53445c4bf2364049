// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/Scoring.h"

#include "game/WordCheck.h"

#include <algorithm>

namespace {

// Upper-cases ASCII a to z only; other bytes, those above 127 included, pass unchanged.
unsigned char FoldAscii(char C)
{
    const auto u = static_cast<unsigned char>(C);
    return (u >= 'a' && u <= 'z') ? static_cast<unsigned char>(u - 'a' + 'A') : u;
}

} // namespace

// Byte order after folding, compared unsigned; a proper prefix sorts first, so "cat" < "CATS" and
// "abc" equals "ABC".
int TSortedTextList::Compare(std::string_view A, std::string_view B)
{
    const size_t n = std::min(A.size(), B.size());
    for (size_t i = 0; i < n; ++i) {
        const unsigned char ca = FoldAscii(A[i]);
        const unsigned char cb = FoldAscii(B[i]);
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    if (A.size() == B.size())
        return 0;
    return A.size() < B.size() ? -1 : 1;
}

bool TSortedTextList::Add(std::string Text)
{
    auto less = [](const std::string& x, const std::string& y) { return Compare(x, y) < 0; };
    // upper_bound puts a new item after its equals, so repeats keep insertion order; without
    // repeats, "word" is refused when "WORD" is held and false is returned.
    const auto at = std::upper_bound(items_.begin(), items_.end(), Text, less);
    if (!allowRepeats_ && at != items_.begin() && Compare(*(at - 1), Text) == 0)
        return false;
    items_.insert(at, std::move(Text));
    return true;
}

bool TSortedTextList::Contains(std::string_view Text) const
{
    // Case-insensitive under the same comparison.
    const auto at = std::lower_bound(
        items_.begin(), items_.end(), Text,
        [](const std::string& x, std::string_view y) { return Compare(x, y) < 0; });
    return at != items_.end() && Compare(*at, Text) == 0;
}

int32_t WordPoints(size_t Length)
{
    // Any length other than 3, 4 or 5 is worth 0.
    switch (Length) {
    case 5:
        return 10;
    case 4:
        return 4;
    case 3:
        return 3;
    default:
        return 0;
    }
}

void ScoreGrid(const TLetterGrid& Grid, TGridResult& Result, const IWordCheck& WordCheck)
{
    // Adds to Result without clearing it, so each grid needs a fresh result. Each line yields at
    // most its longest valid prefix: for the run "STAR", length 5 is skipped, then "STAR" is
    // checked before "STA".
    for (int line = 0; line < 2 * TLetterGrid::Size; ++line) {
        const bool isRow = line < TLetterGrid::Size;
        const int index = line % TLetterGrid::Size + 1;
        // The longest run of filled cells from the start of the line; shorter candidates are
        // its prefixes, and a candidate is complete only when it fits inside the run.
        const std::string run = isRow ? RowText(Grid, index, TLetterGrid::Size)
                                      : ColumnText(Grid, index, TLetterGrid::Size);
        for (size_t length = TLetterGrid::Size; length >= 3; --length) {
            if (run.size() < length)
                continue;
            const std::string_view candidate = std::string_view(run).substr(0, length);
            if (WordCheck.IsValidWord(candidate)) {
                Result.Words.Add(std::string(candidate));
                Result.Score += WordPoints(length);
                break;
            }
        }
    }
}

void ScoreDuplicates(const TSeatResults& Seats)
{
    // Duplicate lists are rebuilt, but Score is reduced again on each call.
    for (TGridResult* seat : Seats)
        if (seat)
            seat->Duplicates.Clear();
    for (size_t p = 0; p < Seats.size(); ++p) {
        TGridResult* player = Seats[p];
        if (!player)
            continue;
        // Each entry costs DuplicatePenalty once if any other seat holds it, however many do.
        for (const std::string& word : player->Words) {
            for (size_t o = 0; o < Seats.size(); ++o) {
                if (o == p || !Seats[o] || !Seats[o]->Words.Contains(word))
                    continue;
                player->Duplicates.Add(word);
                player->Score -= DuplicatePenalty;
                break;
            }
        }
    }
}

TSeatFlags FindWinners(const TSeatResults& Seats)
{
    // best starts at 0, so scores 12, 12 and 5 give two winners, while all-negative scores give
    // none; empty seats never win.
    int32_t best = 0;
    for (const TGridResult* seat : Seats)
        if (seat && seat->Score > best)
            best = seat->Score;
    TSeatFlags won{};
    for (size_t i = 0; i < Seats.size(); ++i)
        won[i] = Seats[i] && Seats[i]->Score >= best;
    return won;
}

int32_t FiveLetterWordCount(const TGridResult& Result)
{
    // Counts 5-letter entries, repeats included.
    return static_cast<int32_t>(std::count_if(Result.Words.begin(), Result.Words.end(),
                                              [](const std::string& w) { return w.size() == 5; }));
}
