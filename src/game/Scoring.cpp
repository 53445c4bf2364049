// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/Scoring.h"

#include "game/WordCheck.h"

#include <algorithm>

namespace {

unsigned char FoldAscii(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return (u >= 'a' && u <= 'z') ? static_cast<unsigned char>(u - 'a' + 'A') : u;
}

} // namespace

int TSortedTextList::Compare(std::string_view a, std::string_view b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const unsigned char ca = FoldAscii(a[i]);
        const unsigned char cb = FoldAscii(b[i]);
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

bool TSortedTextList::Add(std::string text)
{
    auto less = [](const std::string& x, const std::string& y) { return Compare(x, y) < 0; };
    const auto at = std::upper_bound(items_.begin(), items_.end(), text, less);
    if (!allowRepeats_ && at != items_.begin() && Compare(*(at - 1), text) == 0)
        return false;
    items_.insert(at, std::move(text));
    return true;
}

bool TSortedTextList::Contains(std::string_view text) const
{
    const auto at = std::lower_bound(
        items_.begin(), items_.end(), text,
        [](const std::string& x, std::string_view y) { return Compare(x, y) < 0; });
    return at != items_.end() && Compare(*at, text) == 0;
}

int32_t WordPoints(size_t length)
{
    switch (length) {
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

void ScoreGrid(const TLetterGrid& grid, TGridResult& result, const IWordCheck& wordCheck)
{
    for (int line = 0; line < 2 * TLetterGrid::Size; ++line) {
        const bool isRow = line < TLetterGrid::Size;
        const int index = line % TLetterGrid::Size + 1;
        // The longest run of filled cells from the start of the line; shorter candidates are
        // its prefixes, and a candidate is complete only when it fits inside the run.
        const std::string run = isRow ? RowText(grid, index, TLetterGrid::Size)
                                      : ColumnText(grid, index, TLetterGrid::Size);
        for (size_t length = TLetterGrid::Size; length >= 3; --length) {
            if (run.size() < length)
                continue;
            const std::string_view candidate = std::string_view(run).substr(0, length);
            if (wordCheck.IsValidWord(candidate)) {
                result.Words.Add(std::string(candidate));
                result.Score += WordPoints(length);
                break;
            }
        }
    }
}

void ScoreDuplicates(const TSeatResults& seats)
{
    for (TGridResult* seat : seats)
        if (seat)
            seat->Duplicates.Clear();
    for (size_t p = 0; p < seats.size(); ++p) {
        TGridResult* player = seats[p];
        if (!player)
            continue;
        for (const std::string& word : player->Words) {
            for (size_t o = 0; o < seats.size(); ++o) {
                if (o == p || !seats[o] || !seats[o]->Words.Contains(word))
                    continue;
                player->Duplicates.Add(word);
                player->Score -= DuplicatePenalty;
                break;
            }
        }
    }
}

TSeatFlags FindWinners(const TSeatResults& seats)
{
    int32_t best = 0;
    for (const TGridResult* seat : seats)
        if (seat && seat->Score > best)
            best = seat->Score;
    TSeatFlags won{};
    for (size_t i = 0; i < seats.size(); ++i)
        won[i] = seats[i] && seats[i]->Score >= best;
    return won;
}

int32_t FiveLetterWordCount(const TGridResult& result)
{
    return static_cast<int32_t>(std::count_if(result.Words.begin(), result.Words.end(),
                                              [](const std::string& w) { return w.size() == 5; }));
}
