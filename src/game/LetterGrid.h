// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TLetterGrid: one player's 5x5 grid of letters, and the two line readers that scoring and the
// word marks on grids share.
//
// A cell is addressed by (column, row), both 1 to 5; (1, 1) is the top-left cell. A cell holds
// one upper-case letter "A" to "Z" or 0 for an empty cell. The grid stores whatever byte it is
// given at a valid position; only positions are checked.
#include <array>
#include <string>

// True for a letter a grid cell can hold: 'A' to 'Z'.
constexpr bool IsLetter(char C)
{
    return C >= 'A' && C <= 'Z';
}

class TLetterGrid {
public:
    static constexpr int Size = 5;

    // True when 1 <= Column <= 5 and 1 <= Row <= 5.
    static bool IsValidPosition(int Column, int Row)
    {
        return Column >= 1 && Column <= Size && Row >= 1 && Row <= Size;
    }

    // The letter at (Column, Row); 0 for an empty cell or a position outside the grid.
    char Cell(int Column, int Row) const
    {
        return IsValidPosition(Column, Row) ? cells_[Index(Column, Row)] : 0;
    }

    // Puts Letter (0 empties the cell) at (Column, Row). A position outside the grid leaves
    // the grid unchanged and returns false.
    bool SetCell(int Column, int Row, char Letter)
    {
        if (!IsValidPosition(Column, Row))
            return false;
        cells_[Index(Column, Row)] = Letter;
        return true;
    }

    // Empties every cell.
    void Clear() { cells_.fill(0); }

    // True when no cell is empty.
    bool IsFull() const
    {
        for (char c : cells_)
            if (c == 0)
                return false;
        return true;
    }

    bool operator==(const TLetterGrid&) const = default;

private:
    static size_t Index(int Column, int Row)
    {
        return static_cast<size_t>((Row - 1) * Size + Column - 1);
    }

    std::array<char, Size * Size> cells_{};
};

// The letters of cells (1, Row) to (N, Row), left to right, stopping before the first empty
// cell, so the result can be shorter than N. A Row outside 1..5 gives ""; N is capped at 5.
std::string RowText(const TLetterGrid& Grid, int Row, int N);

// The letters of cells (Column, 1) to (Column, N), top to bottom, stopping the same way.
std::string ColumnText(const TLetterGrid& Grid, int Column, int N);
