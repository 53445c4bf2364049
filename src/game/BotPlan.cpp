// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/BotPlan.h"

#include "util/Random.h"

// Indexed by letter minus 'A'. ChooseForbidden uses each value as the per cent chance of keeping a
// letter once it has been drawn.
const int ForbiddenLetterWeights[26] = {
    15, 50, 50, 50, 15, 50, 50, 50, 25, // A-I
    50, 50, 50, 50, 50, 30, 50, 50, 50, // J-R
    50, 50, 25, 50, 50, 75, 40, 50,     // S-Z
};

namespace {

bool Contains(const std::string& Word, char Letter)
{
    // A Letter of 0 is never contained, so a Forbidden Letter of 0 excludes no word.
    return Letter != 0 && Word.find(Letter) != std::string::npos;
}

// A bound on "draw random entries until one fits" before looking through the whole list.
constexpr int MaxBlindDraws = 200;

} // namespace

size_t TBotPlan::Index(int Column, int Row)
{
    // The index is row-major: (3,2) gives (2-1)*5 + 3-1 = 7. Column and Row must both be 1..5;
    // this function does not check them.
    return static_cast<size_t>((Row - 1) * 5 + Column - 1);
}

void TBotPlan::ClearPlan()
{
    for (TPlanCell& c : cells_)
        c = TPlanCell{};
}

bool TBotPlan::PlanIsEmpty() const
{
    for (const TPlanCell& c : cells_)
        if (c.Letter != 0)
            return false;
    return true;
}

TBotCell TBotPlan::NextPlannedCell(const TBotContext& Context, char& Letter)
{
    for (int row = 1; row <= 5; ++row)
        for (int column = 1; column <= 5; ++column) {
            TPlanCell& c = Cell(column, row);
            // A Letter of 0 accepts any planned letter. Taken cells were already handed out or
            // hold a letter copied from the grid.
            if (c.Letter == 0 || c.Taken || (Letter != 0 && c.Letter != Letter))
                continue;
            // A cell the grid already holds (filled by a random placement before this plan
            // was written) cannot take another letter.
            if (Context.Grid && Context.Grid->Cell(column, row) != 0)
                continue;
            // The cell is marked taken before it is returned, so a later call never hands out the
            // same cell again.
            c.Taken = true;
            Letter = c.Letter;
            return {column, row};
        }
    return {};
}

std::vector<std::string> TBotPlan::Candidates(const std::vector<std::string>* List, char Letter,
                                              char Forbidden)
{
    std::vector<std::string> result;
    if (!List)
        return result;
    for (const std::string& w : *List)
        if (Contains(w, Letter) && !Contains(w, Forbidden))
            result.push_back(w);
    return result;
}

void TBotPlan::PlanFirstWord(const TBotContext& Context, char Letter)
{
    std::string w;
    if (!IsLetter(Letter)) {
        const std::vector<std::string>* five = Context.Words.Five;
        const int count = five ? static_cast<int>(five->size()) : 0;
        bool found = false;
        // Random draws are tried first, up to 200, before the whole list is scanned for allowed
        // words.
        for (int i = 0; i < MaxBlindDraws && count > 0 && !found; ++i) {
            w = (*five)[static_cast<size_t>(Random(count))];
            found = !Contains(w, Context.ForbiddenLetter);
        }
        if (!found) {
            // Nearly every word holds the letter, or the list is empty: pick from the words
            // that qualify, if any; plan nothing otherwise.
            std::vector<std::string> allowed;
            if (five)
                for (const std::string& e : *five)
                    if (!Contains(e, Context.ForbiddenLetter))
                        allowed.push_back(e);
            if (allowed.empty())
                return;
            w = allowed[static_cast<size_t>(Random(static_cast<int>(allowed.size())))];
        }
    } else {
        std::vector<std::string> c =
            Candidates(Context.Words.Five, Letter, Context.ForbiddenLetter);
        // Shorter lists are tried only when no longer word holds Letter without the Forbidden
        // Letter.
        if (c.empty())
            c = Candidates(Context.Words.Four, Letter, Context.ForbiddenLetter);
        if (c.empty())
            c = Candidates(Context.Words.Three, Letter, Context.ForbiddenLetter);
        if (!c.empty())
            w = c[static_cast<size_t>(Random(static_cast<int>(c.size())))];
        else if (!Contains("ABCDE", Context.ForbiddenLetter))
            w = "ABCDE";
        else
            return; // the last resort would plan the Forbidden Letter
    }
    // A word shorter than five letters fills only the first cells of its line.
    if (w.size() > 5)
        w.resize(5);
    for (char ch : w)
        if (!IsLetter(ch))
            return; // a malformed list entry is never planned
    // Random(2) chooses the direction: on 1 the word runs down a random column from row 1,
    // otherwise across a random row from column 1.
    if (Random(2) == 1) {
        const int column = Random(5) + 1;
        for (size_t i = 0; i < w.size(); ++i)
            Cell(column, static_cast<int>(i) + 1).Letter = w[i];
    } else {
        const int row = Random(5) + 1;
        for (size_t i = 0; i < w.size(); ++i)
            Cell(static_cast<int>(i) + 1, row).Letter = w[i];
    }
}

void TBotPlan::PlanAround(const TBotContext& Context, char Letter)
{
    // Grid letters enter the plan as taken cells. Fit must then agree with them, and
    // NextPlannedCell never offers them.
    if (Context.Grid)
        for (int row = 1; row <= 5; ++row)
            for (int column = 1; column <= 5; ++column) {
                const char g = Context.Grid->Cell(column, row);
                if (g != 0)
                    Cell(column, row) = TPlanCell{g, true};
            }
    const std::vector<std::string> candidates[3] = {
        Candidates(Context.Words.Five, Letter, Context.ForbiddenLetter),
        Candidates(Context.Words.Four, Letter, Context.ForbiddenLetter),
        Candidates(Context.Words.Three, Letter, Context.ForbiddenLetter),
    };
    // The first direction is chosen at random; the other is tried only when the first fits no
    // word.
    if (Random(2) == 1) {
        if (!FitInColumn(candidates))
            FitInRow(candidates);
    } else {
        if (!FitInRow(candidates))
            FitInColumn(candidates);
    }
}

bool TBotPlan::FitInColumn(const std::vector<std::string> (&CandidateLists)[3])
{
    return Fit(CandidateLists, true);
}

bool TBotPlan::FitInRow(const std::vector<std::string> (&CandidateLists)[3])
{
    return Fit(CandidateLists, false);
}

bool TBotPlan::Fit(const std::vector<std::string> (&CandidateLists)[3], bool Columns)
{
    for (int k = 0; k < 3; ++k) {
        const size_t n = static_cast<size_t>(5 - k);
        // The search starts at a random line and wraps around. With first = 4, the lines tried are
        // 4, 5, 1, 2, 3.
        const int first = Random(5) + 1;
        for (int t = 0; t < 5; ++t) {
            const int line = (first - 1 + t) % 5 + 1;
            auto cellAt = [&](size_t i) -> TPlanCell& {
                const int pos = static_cast<int>(i) + 1;
                return Columns ? Cell(line, pos) : Cell(pos, line);
            };
            std::vector<const std::string*> matches;
            for (const std::string& w : CandidateLists[k]) {
                if (w.size() != n)
                    continue;
                bool agrees = true;
                for (size_t i = 0; i < n && agrees; ++i) {
                    const char planned = cellAt(i).Letter;
                    // A word agrees when each of its first n cells is either unplanned or already
                    // holds the same letter.
                    agrees = planned == 0 || planned == w[i];
                }
                if (agrees)
                    matches.push_back(&w);
            }
            if (!matches.empty()) {
                const std::string& w =
                    *matches[static_cast<size_t>(Random(static_cast<int>(matches.size())))];
                // Only unplanned cells are written, so letters already in the plan and the copied
                // grid letters stay as they are.
                for (size_t i = 0; i < n; ++i)
                    if (cellAt(i).Letter == 0)
                        cellAt(i).Letter = w[i];
                return true;
            }
        }
    }
    return false;
}

char TBotPlan::RandomLetter(char ForbiddenLetter)
{
    // At most one of the 26 letters is excluded, so this ends after a few draws.
    for (;;) {
        const char letter = static_cast<char>('A' + Random(26));
        if (letter != ForbiddenLetter)
            return letter;
    }
}

TBotCell TBotPlan::RandomFreeCell(const TBotContext& Context)
{
    TBotCell cell;
    // With no grid, or a full grid, the first draw is accepted. Otherwise draws repeat until they
    // land on an empty cell.
    const bool full = !Context.Grid || Context.Grid->IsFull();
    do {
        cell.Column = Random(5) + 1;
        cell.Row = Random(5) + 1;
    } while (!full && Context.Grid->Cell(cell.Column, cell.Row) != 0);
    // Planned letters in the empty cells of the chosen row and column are cleared, so later moves
    // stop following words that run through this cell. Cells the grid already fills keep their
    // entries.
    for (int i = 1; i <= 5; ++i) {
        if (!Context.Grid || Context.Grid->Cell(i, cell.Row) == 0)
            Cell(i, cell.Row) = TPlanCell{};
        if (!Context.Grid || Context.Grid->Cell(cell.Column, i) == 0)
            Cell(cell.Column, i) = TPlanCell{};
    }
    return cell;
}

char TBotPlan::ChooseForbidden()
{
    for (;;) {
        const int i = Random(26);
        const int r = Random(100);
        // A letter is drawn uniformly, then kept with chance (weight + 1)/100. For example, "A"
        // (weight 15) is kept 16 times in 100 draws and "X" (weight 75) 76 times.
        if (r <= ForbiddenLetterWeights[i])
            return static_cast<char>('A' + i);
    }
}

TBotCell TBotPlan::ChooseLetter(const TBotContext& Context, char& Letter)
{
    // An empty plan first gets a word with any letter, since 0 is not a letter.
    if (PlanIsEmpty())
        PlanFirstWord(Context, 0);
    return PlannedOrRandomLetter(Context, Letter, true);
}

TBotCell TBotPlan::PlaceLetter(const TBotContext& Context, char Given)
{
    // Half the time the first word is planned through the given letter, otherwise through any
    // letter.
    if (PlanIsEmpty())
        PlanFirstWord(Context, Random(2) == 1 ? Given : 0);
    char letter = Given;
    // letter limits the search to planned cells that hold Given. Only the cell is returned, and
    // the letter placed there is always Given.
    TBotCell cell = NextPlannedCell(Context, letter);
    if (cell.IsNone()) {
        // Next, a word through Given is fitted around the grid. If that fails too, Given goes to a
        // random empty cell.
        PlanAround(Context, Given);
        letter = Given;
        cell = NextPlannedCell(Context, letter);
        if (cell.IsNone())
            cell = RandomFreeCell(Context);
    }
    return cell;
}

TBotCell TBotPlan::FreeLetter(const TBotContext& Context, char& Letter)
{
    // The Free Letter never triggers new planning: it comes from the plan or is random.
    return PlannedOrRandomLetter(Context, Letter, false);
}

TBotCell TBotPlan::PlannedOrRandomLetter(const TBotContext& Context, char& Letter, bool PlanMore)
{
    Letter = 0;
    TBotCell cell = NextPlannedCell(Context, Letter);
    if (cell.IsNone() && PlanMore) {
        // The random letter is the one the new word must contain. Letter is reset to 0, so any
        // planned letter may be picked, not only that one.
        PlanAround(Context, RandomLetter(Context.ForbiddenLetter));
        Letter = 0;
        cell = NextPlannedCell(Context, Letter);
    }
    // This check means the result is always an allowed letter. If no planned cell was found, or
    // the planned letter is not "A".."Z" or is the Forbidden Letter, a random allowed letter goes
    // to a random empty cell.
    if (cell.IsNone() || !IsLetter(Letter) || Letter == Context.ForbiddenLetter) {
        Letter = RandomLetter(Context.ForbiddenLetter);
        cell = RandomFreeCell(Context);
    }
    return cell;
}
