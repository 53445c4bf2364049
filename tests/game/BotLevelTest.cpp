// SPDX-License-Identifier: GPL-3.0-or-later
// The Medium and Hard bots: replayable per seed, aiming only at dictionary words, never into a
// full cell and never with the Forbidden Letter; the level in names and options.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/BotLevel.h"
#include "game/BotMatch.h"
#include "game/LevelPlanner.h"
#include "game/Scoring.h"
#include "game/WordCheck.h"
#include "game/WordIndex.h"
#include "game/WordLists.h"
#include "util/Random.h"

namespace {

using L = TBotLevel;

const TDictionaryWordCheck& MainDictionary()
{
    static const TDictionaryWordCheck check(SCRIVEL_RESOURCES_DIR);
    return check;
}

TBotWordLists EmbeddedLists()
{
    LoadWordLists();
    return {&FiveLetterWords(), &FourLetterWords(), &ThreeLetterWords()};
}

TBotMatchResult Play(const std::vector<L>& seats, uint32_t seed)
{
    SeedRandom(seed);
    return PlayBotMatch(seats, EmbeddedLists(), TWordIndex::Shared(), MainDictionary());
}

TLetterGrid GridOf(const char* rows) // 25 characters, '.' = empty
{
    TLetterGrid g;
    for (int i = 0; i < 25; ++i)
        g.SetCell(i % 5 + 1, i / 5 + 1, rows[i] == '.' ? 0 : rows[i]);
    return g;
}

} // namespace

TEST(BotLevel, namesAndParsing)
{
    EXPECT_EQ(BotNameWithLevel("::Cogbot::", L::Easy), "::Cogbot::");
    EXPECT_EQ(BotNameWithLevel("::Cogbot::", L::Hard), "::Cogbot:: (hard)");
    EXPECT_EQ(BotNameWithLevel("::Sprocket Bot::", L::Medium), "::Sprocket Bot:: (medium)");
    EXPECT_LE(BotNameWithLevel(std::string(40, 'x'), L::Medium).size(), 32u);
    const struct {
        const char* text;
        bool ok;
        L level;
    } cases[] = {{"easy", true, L::Easy}, {"Medium", true, L::Medium},
                 {"HARD", true, L::Hard}, {"expert", false, L::Easy},
                 {"", false, L::Easy},    {"hard ", false, L::Easy}};
    for (const auto& c : cases) {
        L level = L::Easy;
        EXPECT_EQ(ParseBotLevel(c.text, level), c.ok) << c.text;
        EXPECT_EQ(level, c.level) << c.text;
    }
}

// The same seed replays the same game move for move; another seed plays another game.
TEST(BotLevel, matchesReplayPerSeed)
{
    const struct {
        std::vector<L> seats;
        uint32_t seed;
    } cases[] = {{{L::Easy, L::Easy}, 1},
                 {{L::Medium, L::Easy}, 2},
                 {{L::Hard, L::Medium}, 3},
                 {{L::Hard, L::Hard, L::Medium}, 4},
                 {{L::Medium, L::Medium, L::Medium, L::Easy}, 5}};
    for (const auto& c : cases) {
        const TBotMatchResult a = Play(c.seats, c.seed);
        const TBotMatchResult b = Play(c.seats, c.seed);
        const TBotMatchResult other = Play(c.seats, c.seed + 100);
        EXPECT_EQ(a.Record, b.Record) << "seed " << c.seed;
        EXPECT_EQ(a.Scores, b.Scores) << "seed " << c.seed;
        EXPECT_NE(a.Record, other.Record) << "seed " << c.seed;
    }
}

// A planner's own moves depend only on its seed and the grids it is shown.
TEST(BotLevel, plannerDecisionsFollowTheSeed)
{
    const TLetterGrid grid = GridOf("CRA..S....T..........E...");
    for (L level : {L::Medium, L::Hard})
        for (uint64_t seed : {1u, 2u, 77u}) {
            TLevelPlanner a(level, TWordIndex::Shared(), seed);
            TLevelPlanner b(level, TWordIndex::Shared(), seed);
            const TPlannerView view{&grid, 'Q', 3};
            char la = 0, lb = 0;
            const TBotCell ca = a.ChooseLetter(view, la);
            const TBotCell cb = b.ChooseLetter(view, lb);
            EXPECT_EQ(la, lb);
            EXPECT_EQ(ca.Column, cb.Column);
            EXPECT_EQ(ca.Row, cb.Row);
            const TBotCell pa = a.PlaceLetter(view, 'N');
            const TBotCell pb = b.PlaceLetter(view, 'N');
            EXPECT_EQ(pa.Column, pb.Column);
            EXPECT_EQ(pa.Row, pb.Row);
        }
}

// The planners' words are the embedded list's, and every one of them is a dictionary word.
TEST(BotLevel, indexHoldsOnlyDictionaryWords)
{
    const TWordIndex& index = TWordIndex::Shared();
    ASSERT_GT(index.WordCount(), 1000u);
    size_t checked = 0;
    for (const auto* list : {&FiveLetterWords(), &FourLetterWords(), &ThreeLetterWords()})
        for (const std::string& w : *list) {
            ASSERT_TRUE(index.IsWord(w)) << w;
            ASSERT_TRUE(MainDictionary().IsValidWord(w)) << w;
            ++checked;
        }
    EXPECT_EQ(checked, index.WordCount());
    EXPECT_FALSE(index.IsWord("QXZJK"));
    EXPECT_FALSE(index.IsWord("CRANEX"));
}

// Over whole games: every placement goes into an empty cell, the Forbidden Letter is never
// given nor placed, each grid ends full, and the words a planner's grid scores are words of
// its index (so of the dictionary).
TEST(BotLevel, plannersKeepTheRules)
{
    const std::vector<std::vector<L>> tables = {
        {L::Medium, L::Hard},
        {L::Hard, L::Easy, L::Medium},
        {L::Medium, L::Medium, L::Hard, L::Hard, L::Easy, L::Easy}};
    for (const auto& seats : tables)
        for (uint32_t seed = 10; seed < 13; ++seed) {
            const TBotMatchResult r = Play(seats, seed);
            const char forbidden = r.Record.ForbiddenLetter;
            ASSERT_GE(forbidden, 'A');
            ASSERT_LE(forbidden, 'Z');
            ASSERT_EQ(r.Record.Turns.size(), 25u);
            for (size_t t = 0; t < r.Record.Turns.size(); ++t) {
                const std::vector<TLetterGrid> before = r.Record.GridsAfter(t);
                for (size_t s = 0; s < seats.size(); ++s) {
                    const TRecordPlacement& p = r.Record.Turns[t].Placements[s];
                    ASSERT_NE(p.Letter, forbidden) << "turn " << t << " seat " << s;
                    ASSERT_GE(p.Letter, 'A');
                    ASSERT_LE(p.Letter, 'Z');
                    ASSERT_EQ(before[s].Cell(p.Column, p.Row), 0)
                        << "full cell, turn " << t << " seat " << s << " seed " << seed;
                }
            }
            const TLevelPlanner judge(L::Medium, TWordIndex::Shared(), 0);
            for (size_t s = 0; s < seats.size(); ++s) {
                ASSERT_TRUE(r.Grids[s].IsFull());
                if (seats[s] == L::Easy)
                    continue;
                TGridResult result;
                ScoreGrid(r.Grids[s], result, MainDictionary());
                const int aimed = judge.ExactScore(r.Grids[s]);
                EXPECT_GT(aimed, 0) << "seat " << s << " seed " << seed;
                EXPECT_GE(result.Score + DuplicatePenalty * result.Duplicates.Count(), aimed)
                    << "a word the bot aimed at is not a dictionary word";
            }
        }
}

// The last letters: the best word when it is allowed, never the Forbidden Letter even when it
// would complete the word, and only the empty cell.
TEST(BotLevel, lastCellsAreFilledByTheRules)
{
    const struct {
        const char* grid;
        char forbidden;
        int column, row; // the empty cell
        char unwanted;
    } cases[] = {
        {"CRAN.SOLARHEIRSAREASTEEDS", 'Q', 5, 1, 0},
        {"CRAN.SOLARHEIRSAREASTEEDS", 'E', 5, 1, 'E'},
        {"ABCDEFGHIJKLMNOPQRSTUVWX.", 'Y', 5, 5, 'Y'},
    };
    for (L level : {L::Medium, L::Hard}) {
        for (const auto& c : cases) {
            const TLetterGrid grid = GridOf(c.grid);
            TLevelPlanner planner(level, TWordIndex::Shared(), 5);
            char letter = 0;
            const TBotCell cell = planner.FreeLetter({&grid, c.forbidden, 2}, letter);
            EXPECT_EQ(cell.Column, c.column) << c.grid;
            EXPECT_EQ(cell.Row, c.row) << c.grid;
            EXPECT_NE(letter, c.forbidden) << c.grid;
            const TBotCell placed = planner.PlaceLetter({&grid, c.forbidden, 2}, 'B');
            EXPECT_EQ(placed.Column, c.column) << c.grid;
            EXPECT_EQ(placed.Row, c.row) << c.grid;
            char given = 0;
            planner.ChooseLetter({&grid, c.forbidden, 2}, given);
            EXPECT_NE(given, c.forbidden) << c.grid;
        }
        // CRANE completes row 1 and is chosen when E is allowed.
        const TLetterGrid grid = GridOf(cases[0].grid);
        TLevelPlanner planner(level, TWordIndex::Shared(), 5);
        char letter = 0;
        planner.FreeLetter({&grid, 'Q', 2}, letter);
        EXPECT_EQ(letter, 'E');
    }
}
