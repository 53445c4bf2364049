// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/LetterGrid.h"

#include <algorithm>

std::string RowText(const TLetterGrid& grid, int row, int n)
{
    std::string text;
    const int last = std::min(n, TLetterGrid::Size);
    for (int column = 1; column <= last; ++column) {
        const char c = grid.Cell(column, row);
        if (c == 0)
            break;
        text += c;
    }
    return text;
}

std::string ColumnText(const TLetterGrid& grid, int column, int n)
{
    std::string text;
    const int last = std::min(n, TLetterGrid::Size);
    for (int row = 1; row <= last; ++row) {
        const char c = grid.Cell(column, row);
        if (c == 0)
            break;
        text += c;
    }
    return text;
}
