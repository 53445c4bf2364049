// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/LevelPlanner.h"
#include "game/LetterGrid.h"

#include <algorithm>
#include <cmath>

namespace {

// Indexed by word length: 3, 4 and 10 points, as WordPoints gives; lengths below 3 score nothing.
constexpr float Points[6] = {0, 0, 0, 3, 4, 10};

// The cells of line Line (rows 0..4, then columns 0..4) in reading order.
void ReadLine(const TLevelPlanner::TCells& Cells, int Line, char* Out)
{
    for (int i = 0; i < 5; ++i)
        Out[i] = Line < 5 ? Cells[static_cast<size_t>(Line * 5 + i)]
                          : Cells[static_cast<size_t>(i * 5 + Line - 5)];
}

TLevelPlanner::TCells CellsOf(const TLetterGrid* Grid)
{
    TLevelPlanner::TCells cells{};
    if (Grid)
        for (int row = 1; row <= 5; ++row)
            for (int column = 1; column <= 5; ++column)
                cells[static_cast<size_t>((row - 1) * 5 + column - 1)] = Grid->Cell(column, row);
    return cells;
}

int EmptyCount(const TLevelPlanner::TCells& Cells)
{
    return static_cast<int>(std::count(Cells.begin(), Cells.end(), 0));
}

TBotCell CellAt(int Index)
{
    // Cell -1, from a choice that found no empty cell, maps to (1, 1); index 7 gives column 3, row
    // 2.
    if (Index < 0)
        return {1, 1};
    return {Index % 5 + 1, Index / 5 + 1};
}

// Cumulative letter frequencies without the Forbidden Letter.
std::array<float, 26> LetterCdf(const TWordIndex& Index, char Forbidden)
{
    // cdf[25] ends up as the total weight, which DrawLetter scales its uniform draw by.
    std::array<float, 26> cdf{};
    float sum = 0;
    for (int l = 0; l < 26; ++l) {
        sum += Index.LetterWeight(static_cast<char>('A' + l), Forbidden);
        cdf[static_cast<size_t>(l)] = sum;
    }
    return cdf;
}

char DrawLetter(const std::array<float, 26>& Cdf, TPlannerRandom& Generator, char Forbidden)
{
    // The first letter whose cumulative weight exceeds u is drawn, skipping the Forbidden Letter
    // even when u falls in its share.
    const float u = static_cast<float>(Generator.Unit()) * Cdf[25];
    for (int l = 0; l < 26; ++l)
        if (u < Cdf[static_cast<size_t>(l)] && 'A' + l != Forbidden)
            return static_cast<char>('A' + l);
    // Reached when no letter qualifies, as when every weight is 0; the Forbidden Letter is still
    // never returned.
    return Forbidden == 'E' ? 'A' : 'E';
}

} // namespace

// --- random numbers ---

uint64_t TPlannerRandom::Next()
{
    // Same seed, same sequence: the state only advances by the fixed increment before mixing.
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

int TPlannerRandom::Below(int Limit)
{
    if (Limit <= 0)
        return 0;
    return static_cast<int>(Next() % static_cast<uint64_t>(Limit));
}

double TPlannerRandom::Unit()
{
    // The top 53 bits times 2^-53 give a double in [0, 1).
    return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0);
}

// --- planner ---

TLevelPlanner::TLevelPlanner(TBotLevel BotLevel, const TWordIndex& Index, uint64_t Seed)
    : level_(BotLevel == TBotLevel::Easy ? TBotLevel::Medium : BotLevel), index_(Index),
      random_(Seed)
{
}

float TLevelPlanner::LineValue(const char* Line, char Forbidden, float Boost) const
{
    // Keeps the best of the 5-, 4- and 3-letter prefixes. A full prefix counts as a word only when
    // Openness exceeds 0.5; an open one gets Openness times Boost once per empty cell, capped at
    // 1. With Boost 2 and Openness 0.3, a 4-letter prefix with one empty cell is worth 4 * 0.6 =
    // 2.4.
    float best = 0;
    for (int n = 5; n >= 3; --n) {
        int open = 0;
        for (int i = 0; i < n; ++i)
            open += Line[i] == 0 ? 1 : 0;
        const float openness = index_.Openness(n, Line, Forbidden);
        float chance;
        if (open == 0)
            chance = openness > 0.5f ? 1.0f : 0.0f;
        else
            chance = std::min(1.0f, openness * std::pow(Boost, static_cast<float>(open)));
        best = std::max(best, Points[n] * chance);
        // Shorter lengths earn fewer points at a chance of at most 1, so stopping here only saves
        // Openness calls.
        if (open == 0 && chance == 1.0f)
            break; // the longest complete word is what the line scores
    }
    return best;
}

std::array<float, 10> TLevelPlanner::LineValues(const TCells& Cells, char Forbidden,
                                                float Boost) const
{
    std::array<float, 10> values{};
    char line[5];
    for (int l = 0; l < 10; ++l) {
        ReadLine(Cells, l, line);
        values[static_cast<size_t>(l)] = LineValue(line, Forbidden, Boost);
    }
    return values;
}

float TLevelPlanner::BoostFor(const TCells& Cells) const
{
    // 0.2 * 25 = 5 on an empty grid, 0.2 with one cell left, so open prefixes are rated higher
    // early in the game.
    return Tuning.Boost * static_cast<float>(std::max(1, EmptyCount(Cells)));
}

float TLevelPlanner::CellGain(const TCells& Cells, int Cell, char Letter, char Forbidden,
                              float Boost, const std::array<float, 10>& Lines) const
{
    const int row = Cell / 5;
    const int column = Cell % 5;
    char line[5];
    ReadLine(Cells, row, line);
    line[column] = Letter;
    float gain = LineValue(line, Forbidden, Boost) - Lines[static_cast<size_t>(row)];
    ReadLine(Cells, 5 + column, line);
    line[row] = Letter;
    gain += LineValue(line, Forbidden, Boost) - Lines[static_cast<size_t>(5 + column)];
    return gain;
}

TLevelPlanner::TChoice TLevelPlanner::BestCell(const TCells& Cells, char Letter, char Forbidden,
                                               TPlannerRandom* Ties) const
{
    const float boost = BoostFor(Cells);
    const std::array<float, 10> lines = LineValues(Cells, Forbidden, boost);
    TChoice best;
    int tied = 0;
    for (int c = 0; c < 25; ++c) {
        if (Cells[static_cast<size_t>(c)] != 0)
            continue;
        const float gain = CellGain(Cells, c, Letter, Forbidden, boost, lines);
        // Gains within 1e-6 are equal. With Ties, the k-th equal cell replaces the kept one with
        // chance 1/k, so each tied cell is equally likely; with Ties null the first in reading
        // order stays.
        if (best.Cell < 0 || gain > best.Gain + 1e-6f) {
            best = TChoice{c, Letter, gain};
            tied = 1;
        } else if (gain >= best.Gain - 1e-6f && Ties && Ties->Below(++tied) == 0) {
            best = TChoice{c, Letter, best.Gain};
        }
    }
    return best;
}

std::vector<TLevelPlanner::TChoice> TLevelPlanner::BestCalls(const TCells& Cells,
                                                             char Forbidden) const
{
    // Empty when the grid is full, since otherwise each allowed letter finds a cell.
    std::vector<TChoice> calls;
    for (int l = 0; l < 26; ++l) {
        const char letter = static_cast<char>('A' + l);
        if (letter == Forbidden)
            continue;
        const TChoice c = BestCell(Cells, letter, Forbidden, nullptr);
        if (c.Cell >= 0)
            calls.push_back(c);
    }
    // Stable, so equal gains stay alphabetical; Choose needs the leaders at the front.
    std::stable_sort(calls.begin(), calls.end(),
                     [](const TChoice& a, const TChoice& b) { return a.Gain > b.Gain; });
    return calls;
}

int TLevelPlanner::ExactScore(const TCells& Cells) const
{
    // One word per line, the longest complete prefix that Openness rates above 0.5, the rule
    // ScoreGrid keeps with its word check; no duplicate penalties.
    int score = 0;
    char line[5];
    for (int l = 0; l < 10; ++l) {
        ReadLine(Cells, l, line);
        for (int n = 5; n >= 3; --n) {
            bool full = true;
            for (int i = 0; i < n; ++i)
                full = full && line[i] != 0;
            if (full && index_.Openness(n, line, 0) > 0.5f) {
                score += static_cast<int>(Points[n]);
                break;
            }
        }
    }
    return score;
}

int TLevelPlanner::ExactScore(const TLetterGrid& Grid) const
{
    return ExactScore(CellsOf(&Grid));
}

float TLevelPlanner::GridValue(const TLetterGrid& Grid, char Forbidden) const
{
    const TCells cells = CellsOf(&Grid);
    const std::array<float, 10> lines = LineValues(cells, Forbidden, BoostFor(cells));
    float sum = 0;
    for (float v : lines)
        sum += v;
    return sum;
}

char TLevelPlanner::BestFreeLetter(TCells& Cells, int Cell, char Forbidden) const
{
    // Cell must be empty on entry: each allowed letter is tried in place and the cell is emptied
    // again. Starting at -1 keeps the first letter, and the strict > keeps the earliest among
    // equal scores.
    char best = 0;
    int bestScore = -1;
    for (int l = 0; l < 26; ++l) {
        const char letter = static_cast<char>('A' + l);
        if (letter == Forbidden)
            continue;
        Cells[static_cast<size_t>(Cell)] = letter;
        const int score = ExactScore(Cells);
        if (score > bestScore) {
            bestScore = score;
            best = letter;
        }
    }
    Cells[static_cast<size_t>(Cell)] = 0;
    return best;
}

double TLevelPlanner::PlayOut(TCells Cells, char Forbidden, int Seats, uint64_t Seed) const
{
    TPlannerRandom random(Seed);
    const std::array<float, 26> cdf = LetterCdf(index_, Forbidden);
    // The last empty cell takes the Free Letter, so one fewer letter is given; a full grid gives
    // -1 and skips the loop.
    const int given = EmptyCount(Cells) - 1;
    for (int t = 0; t < given; ++t) {
        TChoice move;
        // One letter in Seats is the bot's own to give: with Seats 3, one time in three.
        if (random.Below(std::max(1, Seats)) == 0) {
            // The bot gives this letter itself: the best of a few likely letters.
            for (int k = 0; k < Tuning.OwnCallLetters; ++k) {
                const TChoice c =
                    BestCell(Cells, DrawLetter(cdf, random, Forbidden), Forbidden, nullptr);
                if (move.Cell < 0 || c.Gain > move.Gain)
                    move = c;
            }
        } else {
            move = BestCell(Cells, DrawLetter(cdf, random, Forbidden), Forbidden, nullptr);
        }
        if (move.Cell < 0)
            break;
        Cells[static_cast<size_t>(move.Cell)] = move.Letter;
    }
    for (int c = 0; c < 25; ++c)
        if (Cells[static_cast<size_t>(c)] == 0) {
            Cells[static_cast<size_t>(c)] = BestFreeLetter(Cells, c, Forbidden);
            break;
        }
    return ExactScore(Cells);
}

TLevelPlanner::TChoice TLevelPlanner::Choose(const TPlannerView& View,
                                             const std::vector<TChoice>& Choices)
{
    if (Choices.empty())
        return {};
    if (level_ != TBotLevel::Hard || Choices.size() == 1) {
        // The best gain; equal gains drawn at random.
        size_t tied = 1;
        // Choices must come sorted by falling gain; one of the leaders within 1e-6 of the first is
        // drawn.
        while (tied < Choices.size() && Choices[tied].Gain >= Choices[0].Gain - 1e-6f)
            ++tied;
        return Choices[static_cast<size_t>(random_.Below(static_cast<int>(tied)))];
    }
    const TCells cells = CellsOf(View.Grid);
    const size_t count = std::min(Choices.size(), static_cast<size_t>(Tuning.Candidates));
    const int given = std::max(1, EmptyCount(cells) - 1);
    // The step budget is split over the candidates and the placements per future, then clamped: an
    // empty grid with 4 candidates gives 1500 / (4 * 24) = 15 futures each.
    const int rollouts = std::clamp(Tuning.StepBudget / (static_cast<int>(count) * given),
                                    Tuning.MinRollouts, Tuning.MaxRollouts);
    // Future s uses the seed base + s * increment for every candidate, so all candidates face the
    // same sampled letters.
    const uint64_t base = random_.Next();
    size_t best = 0;
    // Starts below any score so the first candidate is kept; a later one must be better by 1e-9,
    // so ties keep the higher-gain choice.
    double bestMean = -1;
    for (size_t i = 0; i < count; ++i) {
        TCells after = cells;
        after[static_cast<size_t>(Choices[i].Cell)] = Choices[i].Letter;
        double sum = 0;
        for (int s = 0; s < rollouts; ++s)
            sum += PlayOut(after, View.ForbiddenLetter, View.Seats,
                           base + static_cast<uint64_t>(s) * 0x9E3779B97F4A7C15ull);
        const double mean = sum / rollouts;
        if (mean > bestMean + 1e-9) {
            bestMean = mean;
            best = i;
        }
    }
    return Choices[best];
}

char TLevelPlanner::ChooseForbidden()
{
    // The letters the fewest words use; one of the three rarest.
    std::array<int, 26> order{};
    for (int l = 0; l < 26; ++l)
        order[static_cast<size_t>(l)] = l;
    // Ascending weight, with equal weights kept alphabetical; one of the first three is drawn.
    std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
        return index_.LetterWeight(static_cast<char>('A' + a), 0) <
               index_.LetterWeight(static_cast<char>('A' + b), 0);
    });
    return static_cast<char>('A' + order[static_cast<size_t>(random_.Below(3))]);
}

TBotCell TLevelPlanner::ChooseLetter(const TPlannerView& View, char& Letter)
{
    const TCells cells = CellsOf(View.Grid);
    const TChoice choice = Choose(View, BestCalls(cells, View.ForbiddenLetter));
    // Only when the grid is full; the bot still answers E, or A when E is forbidden, at (1, 1).
    if (choice.Cell < 0) {
        Letter = View.ForbiddenLetter == 'E' ? 'A' : 'E';
        return {1, 1};
    }
    Letter = choice.Letter;
    return CellAt(choice.Cell);
}

TBotCell TLevelPlanner::PlaceLetter(const TPlannerView& View, char Given)
{
    const TCells cells = CellsOf(View.Grid);
    // A Given outside A to Z is not valued: it goes to the first empty cell in reading order, or
    // (1, 1) on a full grid.
    if (!IsLetter(Given)) {
        for (int c = 0; c < 25; ++c)
            if (cells[static_cast<size_t>(c)] == 0)
                return CellAt(c);
        return {1, 1};
    }
    const float boost = BoostFor(cells);
    const std::array<float, 10> lines = LineValues(cells, View.ForbiddenLetter, boost);
    // A full grid leaves this empty, and Choose's Cell -1 becomes (1, 1).
    std::vector<TChoice> choices;
    for (int c = 0; c < 25; ++c)
        if (cells[static_cast<size_t>(c)] == 0)
            choices.push_back(
                TChoice{c, Given, CellGain(cells, c, Given, View.ForbiddenLetter, boost, lines)});
    std::stable_sort(choices.begin(), choices.end(),
                     [](const TChoice& a, const TChoice& b) { return a.Gain > b.Gain; });
    return CellAt(Choose(View, choices).Cell);
}

TBotCell TLevelPlanner::FreeLetter(const TPlannerView& View, char& Letter)
{
    // The last cell: every letter's value is exact, so look no further ahead.
    const TCells cells = CellsOf(View.Grid);
    const std::vector<TChoice> calls = BestCalls(cells, View.ForbiddenLetter);
    if (calls.empty()) {
        Letter = View.ForbiddenLetter == 'E' ? 'A' : 'E';
        return {1, 1};
    }
    // No play-outs even at Hard: one of the letters tied for the top gain is drawn at random.
    size_t tied = 1;
    while (tied < calls.size() && calls[tied].Gain >= calls[0].Gain - 1e-6f)
        ++tied;
    const TChoice& c = calls[static_cast<size_t>(random_.Below(static_cast<int>(tied)))];
    Letter = c.Letter;
    return CellAt(c.Cell);
}
