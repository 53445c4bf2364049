// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TBotPlan: a bot player's plan of the words it means to form in its grid, and the
// bot's decisions (Forbidden Letter, letter to give, cell to place a letter, Free Letter) drawn
// from it. A plain value of the rules library: it knows nothing of rooms or connections;
// TScrivClientObject holds one per bot and turns a decision into a move.
//
// All random numbers come from util/Random.h, so a seeded game replays exactly.
// Every decision terminates and yields a letter "A" to "Z" other than the Forbidden Letter and
// a cell 1..5 whose grid cell is empty (any cell when the grid is full), whatever the word lists
// hold — empty lists included.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/LetterGrid.h"

// The word lists a bot plans with. A null list counts as empty.
struct TBotWordLists {
    const std::vector<std::string>* Five = nullptr;
    const std::vector<std::string>* Four = nullptr;
    const std::vector<std::string>* Three = nullptr;
};

// What a bot decides for the current game: its confirmed grid and the Forbidden Letter (0 =
// none yet), and the word lists to plan with.
struct TBotContext {
    const TLetterGrid* Grid = nullptr;
    char ForbiddenLetter = 0;
    TBotWordLists Words;
};

struct TPlanCell {
    char Letter = 0;    // planned letter, 0 = none
    bool Taken = false; // filled in the grid or already used for a move
};

struct TBotCell {
    int Column = 0; // 0 = none
    int Row = 0;
    bool IsNone() const { return Column == 0 || Row == 0; }
};

class TBotPlan {
public:
    // The plan cell at (column, row), both 1..5.
    TPlanCell& Cell(int Column, int Row) { return cells_[Index(Column, Row)]; }
    const TPlanCell& Cell(int Column, int Row) const { return cells_[Index(Column, Row)]; }

    // --- plan operations ---
    void ClearPlan();
    bool PlanIsEmpty() const;
    // Scans rows 1..5, columns 1..5 for the first untaken cell whose planned letter equals
    // Letter (any letter when Letter is 0) and whose grid cell is still empty; marks it taken,
    // sets Letter to its letter and returns it. None when no such cell exists.
    TBotCell NextPlannedCell(const TBotContext& Context, char& Letter);
    // Plans a first word through the letter (or, for a letter outside "A".."Z", any five-letter
    // word without the Forbidden Letter) in a random row or column.
    void PlanFirstWord(const TBotContext& Context, char Letter);
    // Copies the grid into the plan, then fits a word through Letter into a column or a row.
    void PlanAround(const TBotContext& Context, char Letter);
    // Fits one of the candidates into the first cells of a column (a row), longest first.
    bool FitInColumn(const std::vector<std::string> (&CandidateLists)[3]);
    bool FitInRow(const std::vector<std::string> (&CandidateLists)[3]);

    // --- random helpers ---
    // A random letter other than ForbiddenLetter.
    static char RandomLetter(char ForbiddenLetter);
    // A random empty grid cell; clears the plan in the empty cells of its row and column.
    TBotCell RandomFreeCell(const TBotContext& Context);

    // --- decisions ---
    static char ChooseForbidden();
    TBotCell ChooseLetter(const TBotContext& Context, char& Letter);
    TBotCell PlaceLetter(const TBotContext& Context, char Given);
    TBotCell FreeLetter(const TBotContext& Context, char& Letter);

    // The entries of list, in list order, that contain Letter and not Forbidden (0 excludes
    // nothing).
    static std::vector<std::string> Candidates(const std::vector<std::string>* List, char Letter,
                                               char Forbidden);

private:
    static size_t Index(int Column, int Row);
    // The letter choice behind ChooseLetter and FreeLetter: the next planned letter in its cell;
    // with PlanMore, a word planned around a random letter when the plan has none left; else (or
    // when the planned letter is not allowed) a random allowed letter in a random empty cell.
    TBotCell PlannedOrRandomLetter(const TBotContext& Context, char& Letter, bool PlanMore);
    bool Fit(const std::vector<std::string> (&CandidateLists)[3], bool Columns);

    TPlanCell cells_[25];
};

// The weight (per cent) of each letter when a bot chooses the Forbidden Letter; index 0 = "A".
extern const int ForbiddenLetterWeights[26];
