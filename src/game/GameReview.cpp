// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/GameReview.h"

#include <algorithm>

#include "game/Scoring.h"
#include "game/WordCheck.h"

namespace {

// Step returns this for numbers outside 1..StepCount. Its Letter 0 makes StepText show "Free
// Letters".
const TGameReview::TStep NoStep{};

} // namespace

void TGameReview::AddWords(TSeat& Target, const IWordCheck& WordCheck)
{
    // Words gets one list per grid in the same order, so Words indexes it with the same Index that
    // Grid uses.
    Target.Words.clear();
    for (const TLetterGrid& grid : Target.Grids) {
        TGridResult result;
        ScoreGrid(grid, result, WordCheck);
        Target.Words.emplace_back(result.Words.begin(), result.Words.end());
    }
}

TGameReview TGameReview::FromRecord(const TGameRecord& Record, const IWordCheck& WordCheck)
{
    TGameReview review;
    review.forbiddenLetter_ = Record.ForbiddenLetter;
    // A chooser index outside Players leaves the chooser name empty.
    if (Record.ForbiddenChooser >= 0 &&
        static_cast<size_t>(Record.ForbiddenChooser) < Record.Players.size())
        review.forbiddenChooser_ = Record.Players[static_cast<size_t>(Record.ForbiddenChooser)];
    for (const TRecordTurn& turn : Record.Turns) {
        TStep step;
        // A Free Letters turn (Caller -1) keeps the default step, whose Letter 0 marks it for
        // StepText. For a given turn, the caller's own placement holds the given letter.
        if (turn.Caller >= 0 && static_cast<size_t>(turn.Caller) < Record.Players.size()) {
            step.Caller = Record.Players[static_cast<size_t>(turn.Caller)];
            if (static_cast<size_t>(turn.Caller) < turn.Placements.size())
                step.Letter = turn.Placements[static_cast<size_t>(turn.Caller)].Letter;
        }
        review.steps_.push_back(step);
    }
    for (size_t s = 0; s < Record.Players.size(); ++s) {
        TSeat seat;
        seat.Name = Record.Players[s];
        seat.StepByStep = true;
        // Grids[0] is the empty grid and Grids[k] the grid after turn k, so a full record of 25
        // turns gives 26 grids per seat.
        TLetterGrid grid;
        seat.Grids.push_back(grid);
        for (const TRecordTurn& turn : Record.Turns) {
            if (s < turn.Placements.size())
                grid.SetCell(turn.Placements[s].Column, turn.Placements[s].Row,
                             turn.Placements[s].Letter);
            seat.Grids.push_back(grid);
        }
        review.AddWords(seat, WordCheck);
        review.seats_.push_back(std::move(seat));
    }
    // Final scores by the game's rules: the words of the full grids, then the duplicates.
    std::vector<TGridResult> results(review.seats_.size());
    // Value-initialised, so entries past the number of seats stay null. Both loops are bounded by
    // the seat count and by the capacity of pointers.
    TSeatResults pointers{};
    for (size_t s = 0; s < review.seats_.size() && s < pointers.size(); ++s) {
        ScoreGrid(review.seats_[s].Grids.back(), results[s], WordCheck);
        pointers[s] = &results[s];
    }
    // ScoreDuplicates works across all seats' results at once, applying the duplicate penalties
    // the header describes, so it must run after every seat's grid is scored.
    ScoreDuplicates(pointers);
    for (size_t s = 0; s < review.seats_.size() && s < results.size(); ++s)
        review.seats_[s].FinalScore = results[s].Score;
    return review;
}

TGameReview TGameReview::FromNotes(const TClientGameNotes& Notes, const IWordCheck& WordCheck)
{
    TGameReview review;
    review.forbiddenLetter_ = Notes.ForbiddenLetter;
    review.forbiddenChooser_ = Notes.ForbiddenChooser;
    for (const TNotedCall& call : Notes.Calls)
        review.steps_.push_back(TStep{call.Caller, call.Letter});
    // The Free Letters step is added only once the client has noted more placements than calls,
    // i.e. after it placed its own Free Letter.
    if (Notes.MyPlacements.size() > Notes.Calls.size())
        review.steps_.push_back(TStep{}); // the Free Letters
    for (const TResultRecord& r : Notes.Results) {
        if (r.IsEmptySeat)
            continue;
        TSeat seat;
        seat.Name = r.Name;
        seat.FinalScore = r.Score;
        // Only the client's own seat can be replayed. The other seats get just their final grid
        // from the host.
        seat.StepByStep = r.Name == Notes.Me;
        if (seat.StepByStep) {
            TLetterGrid grid;
            seat.Grids.push_back(grid);
            for (size_t i = 0; i < review.steps_.size(); ++i) {
                if (i < Notes.MyPlacements.size())
                    grid.SetCell(Notes.MyPlacements[i].Column, Notes.MyPlacements[i].Row,
                                 Notes.MyPlacements[i].Letter);
                seat.Grids.push_back(grid);
            }
            // What the client placed must be what the host scored; otherwise show the host's.
            if (!(grid == r.Grid)) {
                seat.StepByStep = false;
                seat.Grids.assign(1, r.Grid);
            }
        } else {
            seat.Grids.push_back(r.Grid);
        }
        review.AddWords(seat, WordCheck);
        review.seats_.push_back(std::move(seat));
    }
    return review;
}

const TGameReview::TStep& TGameReview::Step(int N) const
{
    if (N < 1 || N > StepCount())
        return NoStep;
    return steps_[static_cast<size_t>(N - 1)];
}

size_t TGameReview::Index(const TSeat& ForSeat, int StepNumber) const
{
    // A seat holding only its final grid shows that grid at every step.
    if (!ForSeat.StepByStep)
        return ForSeat.Grids.size() - 1;
    // Clamps into the seat's grids: with 26 grids, step 30 gives index 25 and step -1 gives index
    // 0.
    return static_cast<size_t>(
        std::clamp(StepNumber, 0, static_cast<int>(ForSeat.Grids.size()) - 1));
}

const TLetterGrid& TGameReview::Grid(int SeatIndex, int StepNumber) const
{
    // at() throws std::out_of_range for a seat index outside the seats.
    const TSeat& seat = seats_.at(static_cast<size_t>(SeatIndex));
    return seat.Grids[Index(seat, StepNumber)];
}

const std::vector<std::string>& TGameReview::Words(int SeatIndex, int StepNumber) const
{
    const TSeat& seat = seats_.at(static_cast<size_t>(SeatIndex));
    return seat.Words[Index(seat, StepNumber)];
}

std::string TGameReview::StepText(int StepNumber) const
{
    if (StepNumber <= 0)
        return forbiddenChooser_ + " forbids the letter: " + std::string(1, forbiddenLetter_);
    // Step numbers past the end show the last step. With no steps at all, Step(0) returns NoStep
    // and the text becomes "Free Letters".
    const TStep& step = this->Step(std::min(StepNumber, StepCount()));
    if (step.Letter == 0)
        return "Free Letters";
    // Counts only the steps with a letter, so the Free Letters step is left out and a full game
    // reads "Turn 3 of 24".
    const int given = static_cast<int>(
        std::count_if(steps_.begin(), steps_.end(), [](const TStep& s) { return s.Letter; }));
    return "Turn " + std::to_string(std::min(StepNumber, StepCount())) + " of " +
           std::to_string(given) + ": " + step.Caller +
           " gives the letter: " + std::string(1, step.Letter);
}
