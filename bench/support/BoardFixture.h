// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A small word check and a full grid with words in every row and column, shared by the window
// benchmarks so they paint the same board.
#include "game/LetterGrid.h"
#include "game/WordCheck.h"

#include <string_view>

namespace bench_support {

class TWordSet : public IWordCheck {
public:
    bool IsValidWord(std::string_view word) const override
    {
        for (const char* w : {"CRANE", "RATES", "ALE", "NEST", "EAT", "CARE", "TEN", "SEA"})
            if (word == w)
                return true;
        return false;
    }
};

inline TLetterGrid FullGrid()
{
    const char* rows[] = {"CRANE", "RATES", "ALEXQ", "NESTX", "EATQQ"};
    TLetterGrid grid;
    for (int row = 1; row <= 5; ++row)
        for (int col = 1; col <= 5; ++col)
            grid.SetCell(col, row, rows[row - 1][col - 1]);
    return grid;
}

} // namespace bench_support
