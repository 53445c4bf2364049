// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/BotMatch.h"

#include <memory>

#include "game/Scoring.h"
#include "game/WordCheck.h"
#include "game/WordIndex.h"
#include "util/Random.h"

namespace {

// Each seat's own grid and decision maker. Plan is used for an Easy seat; Planner is null for Easy
// and decides for Medium and Hard.
struct TSeat {
    TBotLevel Level = TBotLevel::Easy;
    TLetterGrid Grid;
    TBotPlan Plan;
    std::unique_ptr<TLevelPlanner> Planner;
};

// A cell the grid can take: the chosen one when it is empty, else the first empty one.
TBotCell Usable(const TLetterGrid& Grid, TBotCell Cell)
{
    // A cell the planner names that is outside the grid or already filled falls back to the first
    // empty cell in row-major order. This way each seat places its letter in an empty cell while
    // one remains.
    if (TLetterGrid::IsValidPosition(Cell.Column, Cell.Row) &&
        Grid.Cell(Cell.Column, Cell.Row) == 0)
        return Cell;
    for (int row = 1; row <= 5; ++row)
        for (int column = 1; column <= 5; ++column)
            if (Grid.Cell(column, row) == 0)
                return {column, row};
    // With no empty cell left, {1,1} is returned.
    return {1, 1};
}

} // namespace

TBotMatchResult PlayBotMatch(const std::vector<TBotLevel>& Seats, const TBotWordLists& Words,
                             const TWordIndex& Index, const IWordCheck& WordCheck,
                             const TBotMatchHooks& Hooks)
{
    TBotMatchResult result;
    // Levels past the record's seat limit are ignored. An empty Seats ends at the check below,
    // with no players and no turns.
    const int count = static_cast<int>(std::min<size_t>(Seats.size(), TGameRecord::MaxSeats));
    std::vector<TSeat> seats(static_cast<size_t>(count));
    for (int s = 0; s < count; ++s) {
        TSeat& seat = seats[static_cast<size_t>(s)];
        seat.Level = Seats[static_cast<size_t>(s)];
        if (seat.Level != TBotLevel::Easy) {
            // The two draws give a seed of up to 50 bits: 30 bits shifted up by 20, xor-ed with 20
            // more. Drawing the seeds here, in seat order, keeps each planner fixed by the global
            // seed.
            const uint64_t seed = static_cast<uint64_t>(Random(1 << 30)) << 20 ^
                                  static_cast<uint64_t>(Random(1 << 20));
            seat.Planner = std::make_unique<TLevelPlanner>(seat.Level, Index, seed);
        }
        // For example, the second seat at Hard is listed as "Seat 2 (hard)".
        result.Record.Players.push_back("Seat " + std::to_string(s + 1) + " (" +
                                        BotLevelName(seat.Level) + ")");
    }
    if (count == 0)
        return result;
    // before and after bracket every decision, the Forbidden Letter choice included, so the hooks
    // see each decision and its seat's level in order.
    auto before = [&] {
        if (Hooks.BeforeDecision)
            Hooks.BeforeDecision(Hooks.Context);
    };
    auto after = [&](const TSeat& seat) {
        if (Hooks.AfterDecision)
            Hooks.AfterDecision(Hooks.Context, seat.Level);
    };

    TGameRecord& record = result.Record;
    // The seat that names the Forbidden Letter is drawn before any other random choice of the
    // match.
    record.ForbiddenChooser = Random(count);
    {
        TSeat& seat = seats[static_cast<size_t>(record.ForbiddenChooser)];
        before();
        record.ForbiddenLetter =
            seat.Planner ? seat.Planner->ChooseForbidden() : TBotPlan::ChooseForbidden();
        after(seat);
    }
    const char forbidden = record.ForbiddenLetter;
    auto view = [&](const TSeat& seat) { return TPlannerView{&seat.Grid, forbidden, count}; };
    auto context = [&](const TSeat& seat) { return TBotContext{&seat.Grid, forbidden, Words}; };

    // The caller rotates from a random first seat. With 3 seats and first = 2, the callers are
    // seats 2, 0, 1, 2, 0 and so on.
    const int first = Random(count);
    for (int t = 0; t < TGameRecord::GivenTurns; ++t) {
        TRecordTurn turn;
        turn.Caller = (first + t) % count;
        turn.Placements.resize(static_cast<size_t>(count));
        TSeat& caller = seats[static_cast<size_t>(turn.Caller)];
        char letter = 0;
        before();
        // Only the caller chooses the letter. The letter written into letter is the one every
        // other seat must then place.
        TBotCell cell = caller.Planner ? caller.Planner->ChooseLetter(view(caller), letter)
                                       : caller.Plan.ChooseLetter(context(caller), letter);
        after(caller);
        cell = Usable(caller.Grid, cell);
        turn.Placements[static_cast<size_t>(turn.Caller)] = {letter, cell.Column, cell.Row};
        // Every other seat places the caller's letter. No grid changes until all seats have
        // decided, so each seat decides on the grids as they stood before this turn.
        for (int s = 0; s < count; ++s) {
            if (s == turn.Caller)
                continue;
            TSeat& seat = seats[static_cast<size_t>(s)];
            before();
            TBotCell c = seat.Planner ? seat.Planner->PlaceLetter(view(seat), letter)
                                      : seat.Plan.PlaceLetter(context(seat), letter);
            after(seat);
            c = Usable(seat.Grid, c);
            turn.Placements[static_cast<size_t>(s)] = {letter, c.Column, c.Row};
        }
        // All placements of the turn are written only now, after every decision is made.
        for (int s = 0; s < count; ++s) {
            const TRecordPlacement& p = turn.Placements[static_cast<size_t>(s)];
            seats[static_cast<size_t>(s)].Grid.SetCell(p.Column, p.Row, p.Letter);
        }
        record.Turns.push_back(std::move(turn));
    }
    // The final turn holds each seat's Free Letter, chosen by that seat. It is added after the
    // given turns, so the record ends with GivenTurns + 1 turns.
    TRecordTurn free;
    for (TSeat& seat : seats) {
        char letter = 0;
        before();
        TBotCell c = seat.Planner ? seat.Planner->FreeLetter(view(seat), letter)
                                  : seat.Plan.FreeLetter(context(seat), letter);
        after(seat);
        c = Usable(seat.Grid, c);
        free.Placements.push_back({letter, c.Column, c.Row});
    }
    for (int s = 0; s < count; ++s) {
        const TRecordPlacement& p = free.Placements[static_cast<size_t>(s)];
        seats[static_cast<size_t>(s)].Grid.SetCell(p.Column, p.Row, p.Letter);
    }
    record.Turns.push_back(std::move(free));

    std::vector<TGridResult> results(static_cast<size_t>(count));
    // The array is value-initialised, so entries past count stay null.
    TSeatResults pointers{};
    for (int s = 0; s < count; ++s) {
        ScoreGrid(seats[static_cast<size_t>(s)].Grid, results[static_cast<size_t>(s)], WordCheck);
        pointers[static_cast<size_t>(s)] = &results[static_cast<size_t>(s)];
    }
    // Duplicate penalties are applied across all seats only after every grid has its own score.
    // The Scores copied below therefore include them.
    ScoreDuplicates(pointers);
    for (int s = 0; s < count; ++s) {
        result.Grids.push_back(seats[static_cast<size_t>(s)].Grid);
        result.Scores.push_back(results[static_cast<size_t>(s)].Score);
    }
    return result;
}
