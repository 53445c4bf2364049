// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/Scoring.h"
#include "FakeWordCheck.h"
#include "game/LetterGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// 25 characters, row by row; '.' is an empty cell.
TLetterGrid GridOf(std::string_view cells)
{
    // Index i maps to column i % 5 + 1 and row i / 5 + 1, so i = 7 lands in column 3, row 2; '.'
    // becomes 0, the value Cell reports for an empty cell. The text must hold at least 25
    // characters.
    TLetterGrid grid;
    for (int i = 0; i < 25; ++i)
        grid.SetCell(i % 5 + 1, i / 5 + 1,
                     cells[static_cast<size_t>(i)] == '.' ? 0 : cells[static_cast<size_t>(i)]);
    return grid;
}

// Copies the words in the order the list iterates them, so EXPECT_EQ can compare them with a
// vector literal and print both on failure.
std::vector<std::string> WordsOf(const TGridResult& result)
{
    return std::vector<std::string>(result.Words.begin(), result.Words.end());
}

const TFakeWordCheck& Dictionary()
{
    // Built once, on first use. CRANE comes with its prefixes CRAN and CRA so that the longest
    // accepted prefix must win. RAN sits inside CRANE but never starts a line, so it never appears
    // among the expected words.
    static const TFakeWordCheck check{"CRANE", "CRAN", "CRA", "CATS", "CAT", "RAN"};
    return check;
}

TEST(LetterGrid, CellsAreAddressedByColumnThenRowAndRefuseOutsidePositions)
{
    TLetterGrid grid;
    EXPECT_TRUE(grid.SetCell(2, 1, 'B'));
    EXPECT_EQ(grid.Cell(2, 1), 'B');
    EXPECT_EQ(grid.Cell(1, 2), 0);
    // Columns and rows run from 1 to 5; zero, six and negative positions are refused by SetCell
    // and read back as 0.
    for (auto [column, row] : {std::pair{0, 1}, {1, 0}, {6, 1}, {1, 6}, {-1, -1}}) {
        EXPECT_FALSE(grid.SetCell(column, row, 'X')) << column << "," << row;
        EXPECT_EQ(grid.Cell(column, row), 0) << column << "," << row;
    }
    EXPECT_EQ(grid, GridOf(".B......................."));
    EXPECT_FALSE(grid.IsFull());
    EXPECT_TRUE(GridOf("ABCDEFGHIJKLMNOPQRSTUVWXY").IsFull());
    // After Clear the grid equals a default-constructed one.
    grid.Clear();
    EXPECT_EQ(grid, TLetterGrid());
}

TEST(LetterGrid, LineTextStopsBeforeTheFirstEmptyCell)
{
    const TLetterGrid grid = GridOf("CAT.S"
                                    "R...."
                                    "....."
                                    "N...."
                                    "E....");
    // The last argument caps the length: 2 gives "CA". Asking for 9 still gives "CAT" because the
    // gap in column 4 ends the text. Row 0 gives "".
    EXPECT_EQ(RowText(grid, 1, 5), "CAT");
    EXPECT_EQ(RowText(grid, 1, 2), "CA");
    EXPECT_EQ(RowText(grid, 3, 5), "");
    EXPECT_EQ(ColumnText(grid, 1, 5), "CR");
    EXPECT_EQ(ColumnText(grid, 5, 5), "S");
    EXPECT_EQ(RowText(grid, 0, 5), "");
    EXPECT_EQ(RowText(grid, 1, 9), "CAT");
}

// Name titles the generated test and its failure output; Cells is GridOf text; Words lists the
// expected entries in result order.
struct TScoreCase {
    const char* Name;
    const char* Cells;
    std::vector<std::string> Words;
    int32_t Score;
};
// Googletest prints a parameter with this overload, so a failure shows only the case name.
void PrintTo(const TScoreCase& c, std::ostream* os)
{
    *os << c.Name;
}

class ScoreGridTest : public testing::TestWithParam<TScoreCase> {};

TEST_P(ScoreGridTest, FindsTheLongestAcceptedPrefixOfEachLine)
{
    const TScoreCase& c = GetParam();
    TGridResult result;
    ScoreGrid(GridOf(c.Cells), result, Dictionary());
    EXPECT_EQ(WordsOf(result), c.Words);
    EXPECT_EQ(result.Score, c.Score);
}

// The points follow from the cases: five letters score 10, four score 4, three score 3. Each
// column of "CRANE...." holds a single letter, and none of those is a word. In the corner case,
// row 1 and column 1 both read CRANE: 10 + 10 = 20.
INSTANTIATE_TEST_SUITE_P(
    Lines, ScoreGridTest,
    testing::Values(TScoreCase{"FiveLetterRow", "CRANE....................", {"CRANE"}, 10},
                    TScoreCase{"FourLetterPrefix", "CATSX....................", {"CATS"}, 4},
                    TScoreCase{"WordNotAtLineStart", "XCATS....................", {}, 0},
                    TScoreCase{"GapLeavesThreeLetters", "CAT.S....................", {"CAT"}, 3},
                    TScoreCase{"EmptyFirstCell", ".CRANE...................", {}, 0},
                    TScoreCase{"Column", "C....A....T....S....X....", {"CATS"}, 4},
                    TScoreCase{"RowAndColumnShareTheCorner",
                               "CRANER....A....N....E....",
                               {"CRANE", "CRANE"},
                               20},
                    TScoreCase{"EmptyGrid", ".........................", {}, 0}),
    [](const testing::TestParamInfo<TScoreCase>& info) { return std::string(info.param.Name); });

// Asked records every lookup. Once CRANE is accepted, CRAN and CRA are never asked, so prefixes
// are tried from the longest down and the search stops at the first hit.
TEST(ScoreGrid, DoesNotLookUpShorterPrefixesOfAScoredLine)
{
    TFakeWordCheck check{"CRANE", "CRAN", "CRA"};
    TGridResult result;
    ScoreGrid(GridOf("CRANE...................."), result, check);
    EXPECT_EQ(result.Score, 10);
    EXPECT_EQ(std::count(check.Asked.begin(), check.Asked.end(), "CRAN"), 0);
    EXPECT_EQ(std::count(check.Asked.begin(), check.Asked.end(), "CRA"), 0);
}

TEST(SortedTextList, KeepsCaseInsensitiveOrderWithOrWithoutRepeats)
{
    TSortedTextList repeats(true);
    for (const char* w : {"crane", "CAT", "Crane", "ant"})
        repeats.Add(w);
    // Order ignores letter case, and with repeats on, "crane" and "Crane" are both kept. Contains
    // also ignores case.
    EXPECT_EQ(std::vector<std::string>(repeats.begin(), repeats.end()),
              (std::vector<std::string>{"ant", "CAT", "crane", "Crane"}));
    EXPECT_TRUE(repeats.Contains("CRANE"));
    EXPECT_FALSE(repeats.Contains("CRAN"));

    TSortedTextList unique(false);
    // Without repeats, Add refuses a word that differs only in case and returns false.
    EXPECT_TRUE(unique.Add("CRANE"));
    EXPECT_FALSE(unique.Add("crane"));
    EXPECT_EQ(unique.Count(), 1);
}

// Seats by letter: each grid result gets the given words (as ScoreGrid would) and their points.
struct TSeats {
    // Results holds one entry per seat at index seat - 1. Seats starts with every pointer null; a
    // null pointer marks an empty seat.
    std::array<TGridResult, SeatCount> Results;
    TSeatResults Seats{};

    // Seat numbers start at 1. {"CRANE", "CRANE", "CAT"} scores 10 + 10 + 3 = 23 before duplicates
    // are counted.
    void Seat(int seat, std::initializer_list<const char*> words)
    {
        TGridResult& r = Results[static_cast<size_t>(seat - 1)];
        for (const char* w : words) {
            r.Words.Add(w);
            r.Score += WordPoints(std::string_view(w).size());
        }
        Seats[static_cast<size_t>(seat - 1)] = &r;
    }
    TGridResult& operator[](int seat) { return Results[static_cast<size_t>(seat - 1)]; }
};

TEST(ScoreDuplicates, PenalisesEachEntryOnceForTheFirstOtherPlayerHoldingIt)
{
    TSeats s;
    s.Seat(1, {"CRANE", "CRANE", "CAT"}); // 23
    s.Seat(3, {"CRANE", "CATS"});         // 14; seat 2 is empty
    s.Seat(4, {"CAT", "CAT"});            // 6
    s.Seat(5, {"CATS", "CRANE"});         // 14
    // Each entry that another seat also holds costs 3, once per entry, whatever the word's length
    // and however many others hold it. Seat 1 loses 3 × 3 = 9. Seat 4 loses 6 for its two CATs,
    // ending at 0. Duplicates is sorted and holds each word once.
    ScoreDuplicates(s.Seats);

    EXPECT_EQ(s[1].Score, 23 - 9);
    EXPECT_EQ(std::vector<std::string>(s[1].Duplicates.begin(), s[1].Duplicates.end()),
              (std::vector<std::string>{"CAT", "CRANE"}));
    EXPECT_EQ(s[3].Score, 14 - 6);
    EXPECT_EQ(s[4].Score, 0);
    EXPECT_EQ(s[5].Score, 14 - 6);
    EXPECT_EQ(s[2].Score, 0);
    EXPECT_TRUE(s[2].Duplicates.Empty());
}

TEST(ScoreDuplicates, WordFormedTwiceByOnePlayerAndOnceByAnotherCostsSixAndThree)
{
    TSeats s;
    s.Seat(1, {"CRANE", "CRANE"});
    s.Seat(2, {"CRANE"});
    ScoreDuplicates(s.Seats);
    EXPECT_EQ(s[1].Score, 20 - 6);
    EXPECT_EQ(s[2].Score, 10 - 3);
    EXPECT_EQ(s[1].Duplicates.Count(), 1);

    // A repeat within one seat alone is not a duplicate.
    TSeats alone;
    alone.Seat(1, {"CRANE", "CRANE"});
    ScoreDuplicates(alone.Seats);
    EXPECT_EQ(alone[1].Score, 20);
    EXPECT_TRUE(alone[1].Duplicates.Empty());
}

TEST(ScoreDuplicates, ThreePlayersWithTheSameWordEachLoseThree)
{
    TSeats s;
    for (int seat : {1, 2, 3})
        s.Seat(seat, {"CRANE"});
    s[1].Duplicates.Add("STALE"); // left over from an earlier game
    // Each seat ends at 10 - 3 = 7, one penalty whatever the number of other holders. The stale
    // entry is gone afterwards, so the call rebuilds Duplicates rather than appending to it.
    ScoreDuplicates(s.Seats);
    for (int seat : {1, 2, 3}) {
        EXPECT_EQ(s[seat].Score, 7) << "seat " << seat;
        EXPECT_EQ(std::vector<std::string>(s[seat].Duplicates.begin(), s[seat].Duplicates.end()),
                  std::vector<std::string>{"CRANE"})
            << "seat " << seat;
    }
}

TEST(FindWinners, EverySeatedPlayerAtTheBestScoreWins)
{
    struct {
        const char* Name;
        std::array<int, SeatCount> Scores; // -1 = empty seat
        TSeatFlags Won;
    } cases[] = {
        {"AllZeroAllWin", {0, -1, 0, 0, -1, -1}, {true, false, true, true, false, false}},
        {"TieAtTop", {37, 37, 20, -1, -1, -1}, {true, true, false, false, false, false}},
        {"OneWinnerInLastSeat", {-1, 5, -1, -1, -1, 9}, {false, false, false, false, false, true}},
        {"NobodySeated", {-1, -1, -1, -1, -1, -1}, {}},
    };
    for (const auto& c : cases) {
        std::array<TGridResult, SeatCount> results;
        TSeatResults seats{};
        // A negative score leaves that seat's pointer null. A null seat never wins, and with
        // nobody seated every flag is false.
        for (size_t i = 0; i < SeatCount; ++i) {
            if (c.Scores[i] < 0)
                continue;
            results[i].Score = c.Scores[i];
            seats[i] = &results[i];
        }
        EXPECT_EQ(FindWinners(seats), c.Won) << c.Name;
    }
}

TEST(FiveLetterWordCount, CountsRepeatsAndDuplicatedWords)
{
    TGridResult result;
    for (const char* w : {"CRANE", "CRANE", "CATS", "CAT", "STALE"})
        result.Words.Add(w);
    result.Duplicates.Add("CRANE");
    // Repeats count, and the CRANE in Duplicates still counts: CRANE, CRANE and STALE make 3.
    EXPECT_EQ(FiveLetterWordCount(result), 3);
}

} // namespace
