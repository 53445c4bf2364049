// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/GameTokens.h"
#include "game/Scoring.h"

#include <gtest/gtest.h>

namespace {

// Test texts spell the separator as '|'.
std::string Bar(std::string text)
{
    // Bar shows the real separator as '|' so expected texts stay readable, and Sep does the
    // reverse for texts written with '|'. Both work on their own copy of the text.
    std::replace(text.begin(), text.end(), GameText::Separator, '|');
    return text;
}

std::string Sep(std::string text)
{
    std::replace(text.begin(), text.end(), '|', GameText::Separator);
    return text;
}

TEST(GameTokens, WritersPutTheSeparatorBeforeEachToken)
{
    EXPECT_EQ(Bar(LetterToken('Q')), "|Q");
    // Letter 0 and the separator itself both come out as an empty token, so the separator never
    // appears inside a letter token.
    EXPECT_EQ(Bar(LetterToken(0)), "|");
    EXPECT_EQ(Bar(LetterToken(GameText::Separator)), "|");
    EXPECT_EQ(Bar(IntegerToken(-37)), "|-37");
    EXPECT_EQ(Bar(IntegerToken(0)), "|0");
    EXPECT_EQ(Bar(PositionTokens(3, 5)), "|3|5");
    EXPECT_EQ(Bar(TextToken("Bob Smith")), "|Bob Smith");
    EXPECT_EQ(Bar(EmptySeatTokens()), "|<none>");
    // Message words carry no separator of their own. Each token writer adds one in front, so a
    // message is built by plain concatenation and never starts with a separator.
    EXPECT_EQ(Bar(std::string(GameText::QAPL) + LetterToken('E') + PositionTokens(2, 4)),
              "QAPL|E|2|4");
}

TEST(GameTokens, GridIsWrittenRowByRowWithEmptyTokensForEmptyCells)
{
    TLetterGrid grid;
    const char* row1 = "CRANE";
    for (int column = 1; column <= 5; ++column)
        grid.SetCell(column, 1, row1[column - 1]);
    grid.SetCell(1, 2, 'A');
    // Row 1 is CRANE and row 2 has only A in column 1. The 25 cells are written row-major, and
    // each empty cell gives an empty token.
    EXPECT_EQ(Bar(GridTokens(grid)), "|C|R|A|N|E"
                                     "|A||||"
                                     "|||||"
                                     "|||||"
                                     "|||||");

    // The leading separator is dropped because the reader takes the first token from the start of
    // its text. ReadGrid consumes exactly 25 tokens and leaves NEXT as the next token.
    TTokenReader reader(GridTokens(grid).substr(1) + TextToken("NEXT"));
    EXPECT_EQ(reader.ReadGrid(), grid);
    EXPECT_EQ(reader.NextToken(), "NEXT");
    EXPECT_TRUE(reader.AtEnd());
}

TEST(GameTokens, WordListGroupsByLengthKeepingRepeats)
{
    TSortedTextList words(true);
    for (const char* w : {"CAT", "CRANE", "SLAB", "ARE", "CRANE"})
        words.Add(w);
    // The count comes first, then word and points pairs. Longer words come first and equal lengths
    // go alphabetically, so ARE comes before CAT. Both copies of CRANE are kept because the list
    // was made with true.
    EXPECT_EQ(Bar(WordListTokens(words)), "|5|CRANE|10|CRANE|10|SLAB|4|ARE|3|CAT|3");

    TSortedTextList example(true);
    for (const char* w : {"CRANE", "CAT", "CRANE"})
        example.Add(w);
    EXPECT_EQ(Bar(WordListTokens(example)), "|3|CRANE|10|CRANE|10|CAT|3");

    TSortedTextList duplicates(false);
    duplicates.Add("CRANE");
    duplicates.Add("CAT");
    // Duplicates are written as a count and then bare words without points, in alphabetical order
    // even though CRANE was added first. An empty list writes only "0".
    EXPECT_EQ(Bar(DuplicateTokens(duplicates)), "|2|CAT|CRANE");
    EXPECT_EQ(Bar(DuplicateTokens(TSortedTextList(false))), "|0");
}

TEST(TokenReader, NextTokenConsumesUpToTheSeparator)
{
    TTokenReader reader(Sep("QCPL|E||3"));
    EXPECT_EQ(reader.NextToken(), "QCPL");
    EXPECT_EQ(reader.ReadLetter(), 'E');
    // The empty token between E and 3 reads as letter 0. AtEnd stays false until the last token is
    // consumed.
    EXPECT_EQ(reader.ReadLetter(), 0);
    EXPECT_FALSE(reader.AtEnd());
    EXPECT_EQ(reader.NextToken(), "3");
    EXPECT_TRUE(reader.AtEnd());
    // Missing tokens read empty.
    EXPECT_EQ(reader.NextToken(), "");
    // Past the end, every reader returns an empty or default value instead of failing.
    EXPECT_EQ(reader.ReadInteger(), 0);
    EXPECT_EQ(reader.ReadPosition(), TTokenPosition{});
    EXPECT_EQ(reader.ReadGrid(), TLetterGrid());

    std::string message = Sep("QAPL|E|2|4");
    // These free functions consume tokens from the front of the string they are given, so it is
    // empty after the last one.
    EXPECT_EQ(NextToken(message), "QAPL");
    EXPECT_EQ(ReadLetter(message), 'E');
    EXPECT_EQ(ReadPosition(message), (TTokenPosition{2, 4}));
    EXPECT_TRUE(message.empty());
}

TEST(TokenReader, IntegersReadZeroUnlessValidDecimal)
{
    // Only an optional '-' followed by digits that fit in int32 is read. Leading zeros are
    // allowed, while a '+' sign, spaces, hex, stray letters or overflow all give 0.
    struct {
        const char* Token;
        int32_t Value;
    } cases[] = {
        {"42", 42},
        {"-7", -7},
        {"007", 7},
        {"-0", 0},
        {"", 0},
        {"12a", 0},
        {"a12", 0},
        {" 12", 0},
        {"12 ", 0},
        {"+5", 0},
        {"-", 0},
        {"0x10", 0},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"2147483648", 0},
        {"99999999999999999999", 0},
    };
    for (const auto& c : cases) {
        TTokenReader reader(std::string(c.Token) + GameText::Separator + "NEXT");
        EXPECT_EQ(reader.ReadInteger(), c.Value) << "'" << c.Token << "'";
        // Even an invalid integer token is consumed whole, so the next read lands on NEXT.
        EXPECT_EQ(reader.NextToken(), "NEXT") << "'" << c.Token << "'";
    }
}

// The dispatch loop every receiver runs: a known word reads its arguments, an unknown word is
// skipped, an empty word stops.
std::vector<std::string> Dispatch(const std::string& message)
{
    std::vector<std::string> seen;
    TTokenReader reader(message);
    // The loop ends at the first empty word, so in "QCFL||QSXL|K" the QSXL after the empty token
    // is never seen. An unknown word such as QXYZ, or lowercase qsxl since the match is
    // case-sensitive, is passed over, and the next token is read as a word.
    for (std::string word = reader.NextToken(); !word.empty(); word = reader.NextToken()) {
        if (word == GameText::QSXL)
            seen.push_back("QSXL " + std::string(1, reader.ReadLetter()));
        else if (word == GameText::QCFL)
            seen.push_back("QCFL");
    }
    return seen;
}

TEST(TokenReader, DispatchSkipsUnknownWordsAndStopsAtAnEmptyWord)
{
    struct {
        const char* Message;
        std::vector<std::string> Seen;
    } cases[] = {
        {"QXYZ|QSXL|K", {"QSXL K"}}, {"QSXL|K|QCFL", {"QSXL K", "QCFL"}},
        {"qsxl|QCFL", {"QCFL"}},     {"|QSXL|K", {}},
        {"QCFL||QSXL|K", {"QCFL"}},  {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Dispatch(Sep(c.Message)), c.Seen) << c.Message;
}

// Three seated players in seats 1, 2 and 4, seat 4 the only winner, built the way the host
// builds QGOSG: winners' records, the other seated players' records, then "<none>" per empty
// seat.
TEST(ResultRecords, GameOverMessageRoundTripsThroughTheReader)
{
    struct TSeated {
        int Seat;
        const char* Name;
        const char* Row1;
        std::vector<const char*> Words;
    } seated[] = {
        {1, "Ann", "CRANE", {"CRANE", "CAT"}},
        {2, "Bob", "SLABS", {"SLAB"}},
        {4, "Cy", "STALE", {"STALE", "CRANE", "CRANE"}},
    };
    // Both arrays are indexed by seat minus one. The entries in `seats` stay null for seats 3, 5
    // and 6, and that null is how empty seats are told apart below.
    std::array<TGridResult, SeatCount> results;
    std::array<TLetterGrid, SeatCount> grids;
    TSeatResults seats{};
    for (const auto& s : seated) {
        const auto i = static_cast<size_t>(s.Seat - 1);
        for (int column = 1; column <= 5; ++column)
            grids[i].SetCell(column, 1, s.Row1[column - 1]);
        for (const char* w : s.Words) {
            results[i].Words.Add(w);
            // Raw scores before duplicates: Ann 10+3=13, Bob 4 and Cy 10+10+10=30.
            results[i].Score += WordPoints(std::string_view(w).size());
        }
        seats[i] = &results[i];
    }
    // The expected scores further down show each duplicated word costing 3 per copy. Cy loses 6
    // for two copies of CRANE, reaching 24, Ann loses 3 for hers, reaching 10, and Bob keeps 4, so
    // Cy is the only top score.
    ScoreDuplicates(seats);
    const TSeatFlags won = FindWinners(seats);
    ASSERT_EQ(won, (TSeatFlags{false, false, false, true, false, false}));

    std::string winners, others;
    for (size_t i = 0; i < SeatCount; ++i) {
        if (!seats[i])
            continue;
        const char* name = i == 0 ? "Ann" : i == 1 ? "Bob" : "Cy";
        (won[i] ? winners : others) += ResultRecordTokens(name, results[i], won[i], grids[i]);
    }
    for (size_t i = 0; i < SeatCount; ++i)
        if (!seats[i])
            others += EmptySeatTokens();
    const std::string message = std::string(GameText::QGOSG) + winners + others;

    const std::string winnerRecord =
        "QGOSG|Cy|24|1|S|T|A|L|E" + std::string(20, '|') + "|3|CRANE|10|CRANE|10|STALE|10|1|CRANE";
    // The extra character checks that a separator starting the next record follows Cy's record.
    EXPECT_EQ(Bar(message).substr(0, winnerRecord.size() + 1), winnerRecord + "|");
    EXPECT_EQ(Bar(message).substr(message.size() - 21), "|<none>|<none>|<none>");

    TTokenReader reader(message);
    ASSERT_EQ(reader.NextToken(), GameText::QGOSG);
    std::vector<TResultRecord> records;
    // Exactly six records are read back: the winner, then Ann and Bob in seat order, then the
    // three empty seats.
    for (int i = 0; i < SeatCount; ++i)
        records.push_back(ReadResultRecord(reader));
    EXPECT_TRUE(reader.AtEnd());

    EXPECT_EQ(records[0].Name, "Cy");
    EXPECT_TRUE(records[0].Won);
    EXPECT_EQ(records[0].Score, 10 + 20 - 6 - 0);
    EXPECT_EQ(records[0].Grid, grids[3]);
    EXPECT_EQ(records[0].Words, (std::vector<std::pair<std::string, int32_t>>{
                                    {"CRANE", 10}, {"CRANE", 10}, {"STALE", 10}}));
    EXPECT_EQ(records[0].Duplicates, std::vector<std::string>{"CRANE"});
    EXPECT_EQ(records[1].Name, "Ann");
    EXPECT_FALSE(records[1].Won);
    EXPECT_EQ(records[1].Score, 13 - 3);
    EXPECT_EQ(records[1].Words,
              (std::vector<std::pair<std::string, int32_t>>{{"CRANE", 10}, {"CAT", 3}}));
    EXPECT_EQ(records[2].Name, "Bob");
    EXPECT_TRUE(records[2].Duplicates.empty());
    for (int i = 3; i < SeatCount; ++i) {
        EXPECT_TRUE(records[static_cast<size_t>(i)].IsEmptySeat) << i;
        EXPECT_EQ(records[static_cast<size_t>(i)].Name, "<none>") << i;
    }
}

TEST(ResultRecords, ListCountsNeverReadPastTheMessage)
{
    // Name, score 5, won 0 and an empty grid (25 empty tokens), then the lists.
    const std::string head = "Ann|5|0" + std::string(25, '|');
    struct {
        const char* Name;
        std::string Message;
        size_t Words;
        size_t Duplicates;
    } cases[] = {
        {"HugeWordCount", head + "|2147483647|CAT|3", 1, 0},
        {"NegativeCounts", head + "|-4|-9|X", 0, 0},
        {"HugeDuplicateCount", head + "|0|2000000000|CAT", 0, 1},
        {"Truncated", "Ann|5", 0, 0},
    };
    // A count that is too large stops at the end of the message after reading the entries that
    // exist. Negative counts read no entries, and a cut-short record still keeps the name and
    // score it did read.
    for (const auto& c : cases) {
        std::string message = Sep(c.Message);
        const TResultRecord record = ReadResultRecord(message);
        EXPECT_EQ(record.Words.size(), c.Words) << c.Name;
        EXPECT_EQ(record.Duplicates.size(), c.Duplicates) << c.Name;
        EXPECT_EQ(record.Score, 5) << c.Name;
    }
}

} // namespace
