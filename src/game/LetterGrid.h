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
constexpr bool IsLetter(char c)
{
    return c >= 'A' && c <= 'Z';
}

class TLetterGrid {
public:
    static constexpr int Size = 5;

    // True when 1 <= column <= 5 and 1 <= row <= 5.
    static bool IsValidPosition(int column, int row)
    {
        return column >= 1 && column <= Size && row >= 1 && row <= Size;
    }

    // The letter at (column, row); 0 for an empty cell or a position outside the grid.
    char Cell(int column, int row) const
    {
        return IsValidPosition(column, row) ? cells_[Index(column, row)] : 0;
    }

    // Puts Letter (0 empties the cell) at (column, row). A position outside the grid leaves
    // the grid unchanged and returns false.
    bool SetCell(int column, int row, char letter)
    {
        if (!IsValidPosition(column, row))
            return false;
        cells_[Index(column, row)] = letter;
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
    static size_t Index(int column, int row)
    {
        return static_cast<size_t>((row - 1) * Size + column - 1);
    }

    std::array<char, Size * Size> cells_{};
};

// The letters of cells (1, row) to (n, row), left to right, stopping before the first empty
// cell, so the result can be shorter than n. A row outside 1..5 gives ""; n is capped at 5.
std::string RowText(const TLetterGrid& grid, int row, int n);

// The letters of cells (column, 1) to (column, n), top to bottom, stopping the same way.
std::string ColumnText(const TLetterGrid& grid, int column, int n);
