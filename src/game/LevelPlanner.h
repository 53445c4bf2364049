// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TLevelPlanner: the Medium and Hard bot players' decisions (the Forbidden Letter, the letter
// to give and its cell, the cell for a given letter, the Free Letter). Plain C++ of the rules
// library: no room, no event loop, no process-wide state; its random numbers come from its own
// generator, so a planner started with the same seed decides the same moves for the same grids.
//
// Both levels value a grid line by line: a complete prefix that is a word is worth its points;
// an open prefix is worth its points times an estimate of the chance to complete it, taken from
// the word index (TWordIndex::Openness) and the number of letters still to come.
//   - Medium places each letter where that value grows most, and gives the letter and cell
//     that make it grow most.
//   - Hard takes Medium's best few choices and plays each out against sampled futures: the
//     letters still to come are drawn from the letter frequencies of the words (the Forbidden
//     Letter left out), one in Seats of them chosen by the bot itself, then the Free Letter;
//     the choice whose finished grids score most on average (exact scoring over the index's
//     words) is taken. All choices are compared on the same sampled futures.
// Only words of the index are ever aimed at, the Forbidden Letter is never given or chosen,
// and every cell returned is empty in the grid (any cell when the grid is full).
#include <array>
#include <cstdint>

#include "game/BotLevel.h"
#include "game/BotPlan.h"
#include "game/LetterGrid.h"
#include "game/WordIndex.h"

// What a planner sees of the game.
struct TPlannerView {
    const TLetterGrid* Grid = nullptr; // the bot's confirmed grid
    char ForbiddenLetter = 0;          // 0 = none yet
    int Seats = 2;                     // seated players, 1..6
};

// Small, fast generator (splitmix64) owned by one planner.
class TPlannerRandom {
public:
    explicit TPlannerRandom(uint64_t Seed = 0) : state_(Seed) {}
    uint64_t Next();
    // 0 .. n - 1; 0 when n <= 0.
    int Below(int Limit);
    // [0, 1)
    double Unit();

private:
    uint64_t state_;
};

class TLevelPlanner {
public:
    struct TTuning {
        float Boost = 0.2f;     // chance boost per open cell, per letter still to come
        int Candidates = 4;     // Hard: choices played out
        int StepBudget = 1500;  // Hard: placements simulated per decision, at most
        int MinRollouts = 6;    // Hard: futures per choice, at least
        int MaxRollouts = 16;   // Hard: futures per choice, at most
        int OwnCallLetters = 3; // Hard: letters weighed when the bot gives one in a future
    };

    // BotLevel Easy is treated as Medium (the easy bot is TBotPlan).
    TLevelPlanner(TBotLevel BotLevel, const TWordIndex& Index, uint64_t Seed);

    TBotLevel Level() const { return level_; }
    void Reseed(uint64_t Seed) { random_ = TPlannerRandom(Seed); }
    TTuning Tuning;

    char ChooseForbidden();
    TBotCell ChooseLetter(const TPlannerView& View, char& Letter);
    TBotCell PlaceLetter(const TPlannerView& View, char Given);
    TBotCell FreeLetter(const TPlannerView& View, char& Letter);

    // The value of a grid by the line estimate above (for tests and tuning).
    float GridValue(const TLetterGrid& Grid, char Forbidden) const;
    // The exact score of a grid over the index's words (no duplicate penalties).
    int ExactScore(const TLetterGrid& Grid) const;

    using TCells = std::array<char, 25>; // row-major, index (row - 1) * 5 + column - 1

private:
    struct TChoice {
        int Cell = -1;
        char Letter = 0;
        float Gain = 0;
    };

    float LineValue(const char* Line, char Forbidden, float Boost) const;
    float CellGain(const TCells& Cells, int Cell, char Letter, char Forbidden, float Boost,
                   const std::array<float, 10>& Lines) const;
    std::array<float, 10> LineValues(const TCells& Cells, char Forbidden, float Boost) const;
    float BoostFor(const TCells& Cells) const;
    TChoice BestCell(const TCells& Cells, char Letter, char Forbidden, TPlannerRandom* Ties) const;
    std::vector<TChoice> BestCalls(const TCells& Cells, char Forbidden) const;
    char BestFreeLetter(TCells& Cells, int Cell, char Forbidden) const;
    int ExactScore(const TCells& Cells) const;
    double PlayOut(TCells Cells, char Forbidden, int Seats, uint64_t Seed) const;
    TChoice Choose(const TPlannerView& View, const std::vector<TChoice>& Choices);

    TBotLevel level_;
    const TWordIndex& index_;
    TPlannerRandom random_;
};
