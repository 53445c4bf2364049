// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/LetterGrid.h"

#include <algorithm>

std::string RowText(const TLetterGrid& Grid, int Row, int N)
{
    std::string text;
    const int last = std::min(N, TLetterGrid::Size);
    for (int column = 1; column <= last; ++column) {
        const char c = Grid.Cell(column, Row);
        if (c == 0)
            break;
        text += c;
    }
    return text;
}

std::string ColumnText(const TLetterGrid& Grid, int Column, int N)
{
    std::string text;
    // A Column outside 1..5 makes Cell return 0 at the first step, so the text is empty; an N of 0
    // or less skips the loop and also gives an empty text.
    const int last = std::min(N, TLetterGrid::Size);
    for (int row = 1; row <= last; ++row) {
        const char c = Grid.Cell(Column, row);
        if (c == 0)
            break;
        text += c;
    }
    return text;
}
