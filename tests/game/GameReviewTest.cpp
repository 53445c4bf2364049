// SPDX-License-Identifier: GPL-3.0-or-later
// The review steps through a recorded game turn by turn, and through what a client saw.
#include <gtest/gtest.h>

#include <string>

#include "FakeWordCheck.h"
#include "game/GameRecordFile.h"
#include "game/GameReview.h"

namespace {

// Seat 1 fills its cells in reading order with Letters, seat 2 from the last cell backwards;
// seat 1 and seat 2 give the letters in turn; the Free Letters are the 25th letter.
const std::string Letters = "CRANEOXXXXTXXXXSXXXXXXXXY";

TGameRecord TwoSeatGame()
{
    TGameRecord r;
    r.Players = {"Ann", "::Cogbot:: (hard)"};
    r.ForbiddenChooser = 1;
    r.ForbiddenLetter = 'Q';
    for (int t = 0; t < 25; ++t) {
        TRecordTurn turn;
        turn.Caller = t < 24 ? t % 2 : -1;
        const int back = 24 - t;
        turn.Placements = {{Letters[static_cast<size_t>(t)], t % 5 + 1, t / 5 + 1},
                           {Letters[static_cast<size_t>(t)], back % 5 + 1, back / 5 + 1}};
        r.Turns.push_back(turn);
    }
    return r;
}

TLetterGrid GridOf(const std::string& rows)
{
    TLetterGrid g;
    for (int i = 0; i < 25; ++i)
        g.SetCell(i % 5 + 1, i / 5 + 1, rows[static_cast<size_t>(i)] == '.' ? 0 : rows[i]);
    return g;
}

const TFakeWordCheck Words{"CRANE", "CRAN", "COT", "COTS", "EXY"};

} // namespace

TEST(GameReview, stepsThroughARecordedGame)
{
    // The record goes through its file form first, as the review opens it.
    TGameRecord record;
    ASSERT_EQ(ReadGameRecord(WriteGameRecord(TwoSeatGame()), record), "");
    const TGameReview review = TGameReview::FromRecord(record, Words);
    ASSERT_EQ(review.StepCount(), 25);
    ASSERT_EQ(review.SeatCount(), 2);
    EXPECT_EQ(review.StepText(0), "::Cogbot:: (hard) forbids the letter: Q");
    EXPECT_EQ(review.StepText(2), "Turn 2 of 24: ::Cogbot:: (hard) gives the letter: R");
    EXPECT_EQ(review.StepText(25), "Free Letters");
    const struct {
        int step, seat;
        const char* grid;
        std::vector<std::string> words;
    } cases[] = {
        {0, 0, ".........................", {}},
        {1, 0, "C........................", {}},
        {1, 1, "........................C", {}},
        {4, 0, "CRAN.....................", {"CRAN"}},
        {5, 0, "CRANE....................", {"CRANE"}},
        {5, 1, "....................ENARC", {}},
        {11, 0, "CRANEOXXXXT..............", {"COT", "CRANE"}},
        {16, 0, "CRANEOXXXXTXXXXS.........", {"COTS", "CRANE"}},
        {25, 0, "CRANEOXXXXTXXXXSXXXXXXXXY", {"COTS", "CRANE"}},
        {25, 1, "YXXXXXXXXSXXXXTXXXXOENARC", {}},
        {99, 0, "CRANEOXXXXTXXXXSXXXXXXXXY", {"COTS", "CRANE"}}, // past the end: the last
    };
    for (const auto& c : cases) {
        EXPECT_EQ(review.Grid(c.seat, c.step), GridOf(c.grid))
            << "step " << c.step << " seat " << c.seat;
        EXPECT_EQ(review.Words(c.seat, c.step), c.words) << "step " << c.step;
    }
    EXPECT_EQ(review.Seat(0).FinalScore, 14);
    EXPECT_EQ(review.Seat(1).FinalScore, 0);
}

// A client knows the calls and its own placements in order, and only the final grids of the
// others.
TEST(GameReview, clientStepsItsOwnGridAndShowsTheOthersFinal)
{
    const TGameRecord game = TwoSeatGame();
    TClientGameNotes notes;
    notes.Me = "Ann";
    notes.ForbiddenChooser = game.Players[1];
    notes.ForbiddenLetter = 'Q';
    for (int t = 0; t < 24; ++t)
        notes.Calls.push_back({game.Players[static_cast<size_t>(t % 2)], Letters[t]});
    for (const TRecordTurn& turn : game.Turns)
        notes.MyPlacements.push_back(turn.Placements[0]);
    const std::vector<TLetterGrid> finals = game.GridsAfter(25);
    for (size_t s = 0; s < 2; ++s) {
        TResultRecord r;
        r.Name = game.Players[s];
        r.Score = s == 0 ? 14 : 0;
        r.Grid = finals[s];
        notes.Results.push_back(r);
    }
    TResultRecord empty;
    empty.IsEmptySeat = true;
    notes.Results.push_back(empty);

    const TGameReview review = TGameReview::FromNotes(notes, Words);
    ASSERT_EQ(review.StepCount(), 25);
    ASSERT_EQ(review.SeatCount(), 2);
    EXPECT_TRUE(review.Seat(0).StepByStep);
    EXPECT_FALSE(review.Seat(1).StepByStep);
    EXPECT_EQ(review.Grid(0, 5), GridOf("CRANE...................."));
    EXPECT_EQ(review.Grid(1, 5), finals[1]) << "another player's grid is shown final";
    EXPECT_EQ(review.StepText(3), "Turn 3 of 24: Ann gives the letter: A");
    EXPECT_EQ(review.Seat(0).FinalScore, 14);

    // Own placements that do not add up to the grid the host scored are not shown as steps.
    notes.MyPlacements.pop_back();
    const TGameReview partial = TGameReview::FromNotes(notes, Words);
    EXPECT_FALSE(partial.Seat(0).StepByStep);
    EXPECT_EQ(partial.Grid(0, 3), finals[0]);
}
