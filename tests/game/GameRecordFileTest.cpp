// SPDX-License-Identifier: GPL-3.0-or-later
// The game record file: written and read back unchanged, refused whole when damaged.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "game/BotMatch.h"
#include "game/GameRecordFile.h"
#include "game/WordCheck.h"
#include "game/WordIndex.h"
#include "game/WordLists.h"
#include "util/Random.h"

namespace {

// Both tests call this and compare against the record it returns, so it must give the same game
// each time. That is why the seed is fixed just before the match and the word check is a
// function-level static built on the first call. Seat 2's name is then overwritten with a text
// that the damaged-file cases edit.
TGameRecord SixSeatGame()
{
    LoadWordLists();
    static const TDictionaryWordCheck check(SCRIVEL_RESOURCES_DIR);
    SeedRandom(19);
    using L = TBotLevel;
    TGameRecord r = PlayBotMatch({L::Easy, L::Medium, L::Easy, L::Medium, L::Easy, L::Easy},
                                 {&FiveLetterWords(), &FourLetterWords(), &ThreeLetterWords()},
                                 TWordIndex::Shared(), check)
                        .Record;
    // The colons, spaces and parentheses in this name are written and read back, and the "name too
    // long" and "control byte" cases find and replace exactly this text.
    r.Players[1] = "::Cogbot:: (medium)";
    return r;
}

// Text with the first occurrence of From replaced by To.
std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    // A missing From counts as a test failure, so a case whose edit did not apply fails instead of
    // feeding the reader an undamaged file.
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

} // namespace

TEST(GameRecordFile, roundTripsAWholeGame)
{
    const TGameRecord game = SixSeatGame();
    const std::string text = WriteGameRecord(game);
    // An rfind starting at position 0 can only match at 0, so this checks that the text starts
    // with the header and the first seat line.
    EXPECT_EQ(text.rfind("Scrivel game record 1\nseats 6\nseat 1 ", 0), 0u);
    TGameRecord back;
    ASSERT_EQ(ReadGameRecord(text, back), "");
    EXPECT_EQ(back, game);
    // CR LF line ends read the same.
    std::string crlf;
    // Every newline becomes CR LF, so the whole file uses the other line ending.
    for (char c : text)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    TGameRecord back2;
    ASSERT_EQ(ReadGameRecord(crlf, back2), "");
    EXPECT_EQ(back2, game);

    const std::string path = ::testing::TempDir() + "record-roundtrip.txt";
    ASSERT_EQ(SaveGameRecordFile(path, game), "");
    TGameRecord fromFile;
    ASSERT_EQ(LoadGameRecordFile(path, fromFile), "");
    EXPECT_EQ(fromFile, game);
    // The file goes into the test's temporary directory and is removed afterwards, so runs do not
    // see each other's files.
    std::remove(path.c_str());
}

TEST(GameRecordFile, refusesDamagedFilesWhole)
{
    const TGameRecord game = SixSeatGame();
    const std::string good = WriteGameRecord(game);
    const std::string forbidden(1, game.ForbiddenLetter);
    // The whole first "turn 1 " line without its newline: from its start up to the next '\n'.
    const std::string turn1 = good.substr(
        good.find("turn 1 "), good.find('\n', good.find("turn 1 ")) - good.find("turn 1 "));
    const struct {
        const char* what;
        std::string text;
        const char* message; // a part of the refusal
    } cases[] = {
        {"empty", "", "Not a Scrivel game record."},
        {"other header", Replace(good, "record 1", "record 2"), "Not a Scrivel game record."},
        {"cut short", good.substr(0, good.size() / 2), "(line"},
        {"no end", Replace(good, "end\n", ""), "expected \"end\""},
        {"text after end", good + "turn 25\n", "text after"},
        {"seven seats", Replace(good, "seats 6", "seats 7"), "line 2"},
        {"seat out of order", Replace(good, "seat 2 ", "seat 3 "), "line 4"},
        {"name too long", Replace(good, "::Cogbot:: (medium)", std::string(33, 'n')), "32"},
        {"name with a control byte", Replace(good, "::Cogbot::", "::Cog\tbot::"), "control"},
        {"turn skipped", Replace(good, "turn 2 ", "turn 3 "), "expected \"turn 2\""},
        {"cell off the grid", Replace(good, turn1, turn1.substr(0, turn1.size() - 3) + "6,1"),
         "cell"},
        {"missing cell", Replace(good, turn1, turn1.substr(0, turn1.size() - 4)), "one cell"},
        {"forbidden letter given",
         Replace(good, turn1, turn1.substr(0, 9) + forbidden + turn1.substr(10)),
         "Forbidden Letter"},
        {"too large", good + std::string(MaxRecordFileBytes, '\n'), "too large"},
    };
    // Each case reads into a record whose first player is set to a name the file does not contain.
    // Comparing afterwards with `before` then shows that a refused read changed nothing at all,
    // not even the fields read before the fault.
    for (const auto& c : cases) {
        TGameRecord record = game;
        record.Players[0] = "untouched";
        const TGameRecord before = record;
        const std::string error = ReadGameRecord(c.text, record);
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
        EXPECT_EQ(record, before) << c.what << ": nothing is read from a refused file";
    }
    // The same cell twice for seat 1: turn 2 repeats turn 1's cell.
    TGameRecord twice = game;
    // Turn 2's first placement keeps its letter but takes turn 1's column and row. The writer
    // accepts this, and only the reader refuses it.
    twice.Turns[1].Placements[0] = {twice.Turns[1].Placements[0].Letter,
                                    twice.Turns[0].Placements[0].Column,
                                    twice.Turns[0].Placements[0].Row};
    TGameRecord out;
    EXPECT_NE(ReadGameRecord(WriteGameRecord(twice), out).find("filled twice"), std::string::npos);
    // A path that cannot be opened gives a refusal naming that, instead of an empty record.
    EXPECT_NE(LoadGameRecordFile("/nonexistent/record.txt", out).find("Cannot open"),
              std::string::npos);
}
