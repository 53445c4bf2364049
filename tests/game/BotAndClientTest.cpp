// SPDX-License-Identifier: GPL-3.0-or-later
// The client object's command loop and moves, and the bots' decisions, without a network:
// game data is fed in by hand and what the client sends is recorded.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <type_traits>
#include <vector>

#include "game/GameTokens.h"
#include "game/ScrivBots.h"
#include "game/ScrivClient.h"
#include "game/ScrivView.h"
#include "game/WordLists.h"
#include "support/RecordingClient.h"
#include "util/Random.h"

namespace {

// Every game message in these tests is built by joining its words with this one-character
// separator, matching what the client splits on.
const std::string Sep(1, '\x01');

// Counts view updates and keeps log lines and the names from score records, so a test can tell
// which received words touch the view and which do not.
class TCountingView : public IScrivView {
public:
    int updates = 0;
    std::vector<std::string> logLines;
    std::vector<std::string> scores;
    void UpdateGameView() override { ++updates; }
    void AddLogLine(const std::string& t, TColour) override { logLines.push_back(t); }
    void ShowScores(const std::vector<TResultRecord>& records) override
    {
        for (const TResultRecord& r : records)
            scores.push_back(r.Name);
    }
};

// One client is fed a chain of host messages, and each expected state depends on the earlier
// steps. For example, the letter placed by QAPL is what the later cell check finds at column 2,
// row 3.
TEST(ClientObject, followsTheHostsCommands)
{
    TCountingView view;
    TRecordingClient c("Ann", &view);
    c.GameStarted();
    EXPECT_EQ(c.ClientDisplayState, stGameStarted);

    struct TStep {
        std::string text;
        TClientDisplayState state;
    };
    // The last step puts an unknown word and a real command in one message, so the parser must
    // skip the unknown word and keep reading.
    const TStep steps[] = {
        {"QWXL" + Sep + "Bob", stOtherChoosesForbidden},
        {"QSXL" + Sep + "Q", stForbiddenChosen},
        {"QCPL", stChooseLetter},
        {"QWPL" + Sep + "Bob", stOtherChoosesLetter},
        {"QPPL" + Sep + "E", stPlaceLetter},
        {"QAPL" + Sep + "E" + Sep + "2" + Sep + "3", stLetterPlaced},
        {"QCFL", stPlaceFreeLetter},
        {"QLPG" + Sep + "Bob" + Sep + "Q" + Sep, stLooking},
        {"QXYZ" + Sep + "QCXL", stChooseForbidden}, // unknown word skipped, next read as command
    };
    for (const TStep& s : steps) {
        c.GameDataReceived(s.text);
        EXPECT_EQ(c.ClientDisplayState, s.state) << s.text;
    }
    // These are the values the steps leave behind: the last named player is Bob, the forbidden
    // letter comes from QSXL, and the tentative letter was cleared by later prompts.
    EXPECT_EQ(c.WaitingFor, "Bob");
    EXPECT_EQ(c.ForbiddenLetter, 'Q');
    EXPECT_EQ(c.Grid.Cell(2, 3), 'E');
    EXPECT_EQ(c.TentativeLetter, 0);
    // The client never sets IsBot, so none of the prompts above may make it answer on its own.
    EXPECT_TRUE(c.sent.empty()) << "a player with a window never moves by himself";

    // A log line changes no state and causes no view update; an unknown word does update.
    const int before = view.updates;
    // HV7LOG is handled apart from the game commands: it goes to AddLogLine and leaves both the
    // state and the update count alone.
    c.GameDataReceived("HV7LOG" + Sep + "Game Started: <TIME/>");
    EXPECT_EQ(view.updates, before);
    EXPECT_EQ(c.ClientDisplayState, stChooseForbidden);
    EXPECT_EQ(view.logLines.back(), "Game Started: <TIME/>");
    c.GameDataReceived("QNEW");
    EXPECT_EQ(view.updates, before + 1);
}

// Each case sets a prompt state and tentative values directly, then checks that SubmitChoice
// returns true exactly when one message goes out. In stPlaceLetter only the column and row are
// sent, because the host gave the letter. Column 6 lies outside the 5 by 5 grid and is refused. In
// stLetterPlaced nothing is being asked.
TEST(ClientObject, submitsOnlyACompleteChoice)
{
    struct TCase {
        const char* what;
        TClientDisplayState state;
        char forbidden, tentative;
        int column, row;
        std::string sent; // "" = nothing sent
    };
    const TCase cases[] = {
        {"forbidden chosen", stChooseForbidden, 'X', 0, 0, 0, "QCXL" + Sep + "X"},
        {"no forbidden letter", stChooseForbidden, 0, 0, 0, 0, ""},
        {"letter dropped", stChooseLetter, 0, 'E', 2, 3,
         "QCPL" + Sep + "E" + Sep + "2" + Sep + "3"},
        {"no letter dropped", stChooseLetter, 0, 0, 2, 3, ""},
        {"given letter placed", stPlaceLetter, 0, 'E', 5, 1, "QPPL" + Sep + "5" + Sep + "1"},
        {"given letter not yet placed", stPlaceLetter, 0, 'E', 0, 0, ""},
        {"cell outside the grid", stPlaceLetter, 0, 'E', 6, 1, ""},
        {"free letter placed", stPlaceFreeLetter, 0, 'Z', 1, 1,
         "QCFL" + Sep + "Z" + Sep + "1" + Sep + "1"},
        {"waiting", stLetterPlaced, 'X', 'E', 1, 1, ""},
    };
    for (const TCase& k : cases) {
        // Reusing one client would break later cases, because once a prompt has been answered it
        // refuses a second submit.
        TRecordingClient c("Ann", nullptr); // a fresh prompt for every case
        c.ClientDisplayState = k.state;
        c.ForbiddenLetter = k.forbidden;
        c.TentativeLetter = k.tentative;
        c.TentativeColumn = k.column;
        c.TentativeRow = k.row;
        EXPECT_EQ(c.SubmitChoice(), !k.sent.empty()) << k.what;
        EXPECT_EQ(c.sent,
                  k.sent.empty() ? std::vector<std::string>{} : std::vector<std::string>{k.sent})
            << k.what;
    }
}

// The assertions imply cells 41 pixels wide, starting at pixel 1. For example, x=42 falls in
// column 2, y=83 in row 3, and 206 lies past the fifth cell, which ends at 205.
TEST(ClientObject, mapsPixelsToCells)
{
    TScrivClientObject c("Ann");
    c.Grid.SetCell(1, 1, 'A');
    EXPECT_FALSE(c.IsCellFree(1, 1));
    EXPECT_FALSE(c.IsCellFree(41, 41));
    EXPECT_TRUE(c.IsCellFree(42, 1));
    EXPECT_FALSE(c.IsCellFree(206, 1)) << "outside the grid";
    c.SetTentativeLetter('E', 42, 83);
    EXPECT_EQ(c.TentativeColumn, 2);
    EXPECT_EQ(c.TentativeRow, 3);
    // Pixel 82 is still column 2 and pixel 83 already column 3, so only the first call hits the
    // tentative cell at 2,3.
    EXPECT_TRUE(c.IsTentativeCell(82, 84));
    EXPECT_FALSE(c.IsTentativeCell(83, 84));
    // A second drop replaces the first.
    c.SetTentativeLetter('R', 200, 200);
    EXPECT_EQ(c.TentativeLetter, 'R');
    EXPECT_EQ(c.TentativeColumn, 5);
}

TEST(ClientObject, botTakesNoNamesFromGameOverRecordsForCommands)
{
    // With LetEventsRunBeforeMove off, the bot answers inside GameDataReceived, so sent can be
    // checked right after the call.
    TRecordingClient bot("::Cogbot::");
    bot.IsBot = true;
    bot.LetEventsRunBeforeMove = false;
    bot.ClientDisplayState = stLetterPlaced;
    // A player called "QCXL": his record's name must not be read as a command.
    bot.GameDataReceived("QGOSG" + Sep + "QCXL" + Sep + "0" + Sep + "1");
    EXPECT_EQ(bot.ClientDisplayState, stGameOver);
    EXPECT_TRUE(bot.sent.empty());
}

TEST(ClientObject, botAnswersEveryPromptOnce)
{
    // Seeded word lists and random draws keep the bot's choices the same on every run.
    LoadWordLists();
    SeedRandom(7);
    TRecordingClient bot("::Cogbot::");
    bot.IsBot = true;
    bot.LetEventsRunBeforeMove = false;
    bot.GameStarted();
    // A forbidden-letter prompt brings exactly one reply: the command, a separator, then the
    // chosen letter.
    bot.GameDataReceived("QCXL");
    ASSERT_EQ(bot.sent.size(), 1u);
    EXPECT_EQ(bot.sent[0].substr(0, 5), "QCXL" + Sep);
    // Announcing the forbidden letter is no prompt, so only the QPPL request adds a second reply.
    bot.GameDataReceived("QSXL" + Sep + "E");
    bot.GameDataReceived("QPPL" + Sep + "S");
    ASSERT_EQ(bot.sent.size(), 2u);
    EXPECT_EQ(bot.sent[1].substr(0, 5), "QPPL" + Sep);
    bot.TakeTurn(); // the same prompt again: no second answer
    EXPECT_EQ(bot.sent.size(), 2u);
}

// Plays one bot through a whole game by itself: every decision must be an allowed letter in
// an empty cell.
void PlayAlone(const TBotWordLists& words, uint32_t seed, char forbidden)
{
    // The seed shows up in every failure message, so a failing run can be repeated.
    SeedRandom(seed);
    TLetterGrid grid;
    TBotPlan plan;
    const TBotContext ctx{&grid, forbidden, words};
    // Twenty-five moves fill the grid. Even k from 0 to 22 choose a letter to give (12 moves), odd
    // k place a random letter as if another player gave it (12 moves), and k=24 is the Free
    // Letter.
    for (int k = 0; k < 25; ++k) {
        char letter = 0;
        TBotCell cell;
        if (k == 24) {
            cell = plan.FreeLetter(ctx, letter);
        } else if (k % 2 == 0) {
            cell = plan.ChooseLetter(ctx, letter);
        } else {
            letter = TBotPlan::RandomLetter(forbidden); // a letter another player gave
            cell = plan.PlaceLetter(ctx, letter);
        }
        // Every decision must be a capital letter other than the forbidden one, placed in a valid,
        // still empty cell.
        ASSERT_GE(letter, 'A') << "seed " << seed << " move " << k;
        ASSERT_LE(letter, 'Z') << "seed " << seed << " move " << k;
        ASSERT_NE(letter, forbidden) << "seed " << seed << " move " << k;
        ASSERT_TRUE(TLetterGrid::IsValidPosition(cell.Column, cell.Row)) << "seed " << seed;
        ASSERT_EQ(grid.Cell(cell.Column, cell.Row), 0) << "seed " << seed << " move " << k;
        // The letter is written into the grid so later decisions find that cell taken.
        grid.SetCell(cell.Column, cell.Row, letter);
    }
    EXPECT_TRUE(grid.IsFull());
}

// Each case runs seeds 1 to 40. Empty or missing lists, and lists whose every word holds the
// forbidden letter, leave the bot no usable word, yet it must still fill every cell with allowed
// letters.
TEST(BotPlan, neverUsesTheForbiddenLetterAndFillsEveryCell)
{
    LoadWordLists();
    // The lists go in five, four, three letter order, matching the field order of TBotWordLists.
    const TBotWordLists embedded{&FiveLetterWords(), &FourLetterWords(), &ThreeLetterWords()};
    // Without loaded words the embedded cases would test nothing beyond the empty-list path.
    ASSERT_FALSE(FiveLetterWords().empty());
    const std::vector<std::string> none;
    const std::vector<std::string> allHoldA = {"ABACA", "AAAAA"};
    struct TCase {
        const char* what;
        TBotWordLists words;
        char forbidden;
    };
    const TCase cases[] = {
        {"embedded lists", embedded, 'E'},
        {"embedded lists, X forbidden", embedded, 'X'},
        {"empty lists", TBotWordLists{&none, &none, &none}, 'C'},
        {"no lists at all", TBotWordLists{}, 'A'},
        {"every word holds the forbidden letter", TBotWordLists{&allHoldA, &none, &none}, 'A'},
    };
    for (const TCase& c : cases)
        for (uint32_t seed = 1; seed <= 40; ++seed) {
            SCOPED_TRACE(c.what);
            PlayAlone(c.words, seed, c.forbidden);
        }
}

// Choosing a letter to give and choosing the Free Letter take the same path once a plan exists.
TEST(BotPlan, letterChoicesTakeThePlannedLetterUnlessItIsForbidden)
{
    struct TCase {
        const char* what;
        bool free;
        char forbidden;
    };
    const TCase cases[] = {
        {"choose, planned letter allowed", false, 'X'},
        {"free, planned letter allowed", true, 'X'},
        {"choose, planned letter forbidden", false, 'S'},
        {"free, planned letter forbidden", true, 'S'},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        SeedRandom(5);
        TLetterGrid grid;
        grid.SetCell(1, 1, 'Q');
        TBotPlan plan;
        // Here the plan wants T at 1,1, but the grid already holds Q there, so that planned cell
        // must be passed over.
        plan.Cell(1, 1).Letter = 'T'; // filled meanwhile: skipped
        plan.Cell(2, 3).Letter = 'S';
        const TBotContext ctx{&grid, c.forbidden, {}};
        char letter = 0;
        const TBotCell cell =
            c.free ? plan.FreeLetter(ctx, letter) : plan.ChooseLetter(ctx, letter);
        // With S forbidden the planned letter cannot be used, so only an allowed letter in an
        // empty cell is required. Otherwise the planned S at 2,3 is taken as it stands.
        if (c.forbidden == 'S') {
            EXPECT_NE(letter, 'S');
            EXPECT_GE(letter, 'A');
            EXPECT_LE(letter, 'Z');
            ASSERT_TRUE(TLetterGrid::IsValidPosition(cell.Column, cell.Row));
            EXPECT_EQ(grid.Cell(cell.Column, cell.Row), 0);
        } else {
            EXPECT_EQ(letter, 'S');
            EXPECT_EQ(cell.Column, 2);
            EXPECT_EQ(cell.Row, 3);
        }
    }
}

TEST(BotPlan, choosesForbiddenLettersByWeight)
{
    SeedRandom(3);
    int counts[26] = {};
    // Seeded and repeated 26000 times, so the counts are stable.
    for (int i = 0; i < 26000; ++i)
        ++counts[TBotPlan::ChooseForbidden() - 'A'];
    // X (75) is chosen about five times as often as A (15).
    EXPECT_GT(counts['X' - 'A'], 3 * counts['A' - 'A']);
    // A nonzero count shows that low-weight letters are still drawn.
    EXPECT_GT(counts['A' - 'A'], 0);
}

// Row 1 is scanned before row 3: 3,1 is already taken and 1,2 plans a T, so the first S goes to
// 4,1. The grid is unchanged between the two calls, so the second result at 2,3 shows the plan
// itself marks 4,1 as used.
TEST(BotPlan, placesAGivenLetterInTheFirstPlannedCellInReadingOrder)
{
    TLetterGrid grid;
    TBotPlan plan;
    plan.Cell(4, 1).Letter = 'S';
    plan.Cell(2, 3).Letter = 'S';
    plan.Cell(1, 2).Letter = 'T';
    plan.Cell(3, 1).Letter = 'S';
    plan.Cell(3, 1).Taken = true;
    const TBotContext ctx{&grid, 0, {}};
    TBotCell cell = plan.PlaceLetter(ctx, 'S');
    EXPECT_EQ(cell.Column, 4);
    EXPECT_EQ(cell.Row, 1);
    cell = plan.PlaceLetter(ctx, 'S');
    EXPECT_EQ(cell.Column, 2);
    EXPECT_EQ(cell.Row, 3);
}

TEST(BotPlan, skipsAPlannedCellTheGridAlreadyHolds)
{
    TLetterGrid grid;
    grid.SetCell(1, 1, 'Q');
    TBotPlan plan;
    plan.Cell(1, 1).Letter = 'S'; // planned over a cell filled by an earlier random placement
    plan.Cell(2, 1).Letter = 'S';
    const TBotContext ctx{&grid, 0, {}};
    const TBotCell cell = plan.PlaceLetter(ctx, 'S');
    // The Q in the grid wins over the plan, so the planned S moves on to column 2 of row 1.
    EXPECT_EQ(cell.Column, 2);
}

TEST(BotNames, cycleFromTheFirstDraw)
{
    // The first draw picks the starting name; later calls follow the table, wrapping around.
    const std::string first = NextBotName();
    int i = 0;
    // The search assumes the first drawn name is in BotNames; the checks below take the table to
    // hold five names.
    while (BotNames[i] != first)
        ++i;
    for (int k = 1; k <= 5; ++k)
        EXPECT_EQ(NextBotName(), BotNames[(i + k) % 5]);
}

// Display states cannot silently turn into plain integers, so an int cannot stand where a state is
// meant.
static_assert(!std::is_convertible_v<TClientDisplayState, int>,
              "display states must not mix with plain integers");

TEST(ClientObject, sendsOneChoicePerPromptAndStartsEveryPromptClean)
{
    TRecordingClient c("Ann");
    c.GameStarted();
    c.GameDataReceived("QCPL");
    c.SetTentativeLetter('E', 1, 1);
    // Pixel 1,1 maps to cell 1,1, so the choice is complete and is sent.
    EXPECT_TRUE(c.SubmitChoice());
    // Picked up again and dropped elsewhere after Done: nothing more until the next prompt.
    c.SetTentativeLetter('E', 42, 1);
    EXPECT_FALSE(c.SubmitChoice());
    EXPECT_EQ(c.sent.size(), 1u);

    // A turn cut short: the next prompt starts without the old tentative letter.
    c.GameDataReceived("QCFL");
    EXPECT_EQ(c.TentativeLetter, 0);
    EXPECT_EQ(c.TentativeColumn, 0);
    EXPECT_FALSE(c.SubmitChoice()) << "nothing dropped yet";
    c.SetTentativeLetter('S', 83, 1);
    EXPECT_TRUE(c.SubmitChoice());

    c.GameDataReceived("QCPL");
    c.SetTentativeLetter('T', 1, 42);
    // QPPL hands over R as the tentative letter with no cell yet, and it replaces the T dropped
    // under the earlier prompt.
    c.GameDataReceived("QPPL" + Sep + "R");
    EXPECT_EQ(c.TentativeLetter, 'R');
    EXPECT_EQ(c.TentativeColumn, 0);
    EXPECT_FALSE(c.SubmitChoice());
    // Pixel 1,83 is column 1, row 3, which gives the message below.
    c.SetTentativeLetter('R', 1, 83);
    EXPECT_TRUE(c.SubmitChoice());
    EXPECT_EQ(c.sent.back(), "QPPL" + Sep + "1" + Sep + "3");
}

// A host cannot write results into the player's statistics at will: only a game this client
// saw start while seated hands its result to the view, once, with at most five opponents.
TEST(ClientObject, recordsAResultOnlyForAGameSeenToStartWhileSeated)
{
    // Counts only RecordGameResult calls, the one channel a game result takes into the player's
    // statistics.
    class TResultView : public IScrivView {
    public:
        int results = 0;
        void RecordGameResult(bool, int32_t, int32_t) override { ++results; }
    } view;
    TRecordingClient c("Ann", &view);
    // The score field holds the largest 32-bit value. None of these messages may reach the view
    // unless the client's own state allows it.
    const std::string result = "QUPSC" + Sep + "1" + Sep + "1" + Sep + "2147483647";
    c.GameDataReceived(result); // no game started
    EXPECT_EQ(view.results, 0);
    // Adds a player with the given flags to the client's list and returns it, so the test can mark
    // one as Me.
    auto add = [&c](const std::string& name, int32_t flags) {
        auto* player = new THalvo7ClientPlayer;
        player->Name = name;
        player->Flags = flags;
        c.Players.Add(player);
        return player;
    };
    c.Me = add("Ann", pfJustWatching);
    add("Bob", 0);
    // Ann is flagged as just watching when the game starts, so the result is refused and the
    // opponent list stays empty.
    c.GameStarted(); // watching: not seated
    c.GameDataReceived(result);
    EXPECT_EQ(view.results, 0);
    EXPECT_TRUE(c.GameOpponents().empty());

    // Ann is now seated. Bob and P0 to P9 make eleven seated others, which must be cut to
    // MaxOpponents, while the watching Cy is left out.
    c.Me->Flags = 0;
    add("Cy", pfJustWatching);
    for (int i = 0; i < 10; ++i)
        add("P" + std::to_string(i), 0);
    c.GameStarted();
    EXPECT_EQ(c.GameOpponents().size(), TScrivClientObject::MaxOpponents);
    EXPECT_EQ(std::count(c.GameOpponents().begin(), c.GameOpponents().end(), "Cy"), 0);
    c.GameDataReceived(result);
    // The second identical result is dropped because this game already recorded one.
    c.GameDataReceived(result); // once per game
    EXPECT_EQ(view.results, 1);
}

// The view gets parsed values; a player named like a command never runs as one, and a
// command after the six records is still read.
TEST(ClientObject, parsesRecordsAndLookedAtGridsForTheView)
{
    // Keeps the parsed records and the looked-at grid exactly as the view receives them.
    class TValueView : public IScrivView {
    public:
        std::vector<TResultRecord> records;
        std::string lookedAt;
        char forbidden = 0;
        TLetterGrid grid;
        void ShowScores(const std::vector<TResultRecord>& r) override { records = r; }
        void ShowLookedAtGrid(const std::string& n, char f, const TLetterGrid& g) override
        {
            lookedAt = n, forbidden = f, grid = g;
        }
    } view;
    TRecordingClient c("Ann", &view);
    // Twenty-five fields, A to Y in reading order, give a full grid, so cell 5,5 is the last one,
    // Y.
    std::string grid;
    for (int i = 0; i < 25; ++i)
        grid += Sep + std::string(1, static_cast<char>('A' + i));
    std::string text = "QGOSG" + Sep + "QCXL" + Sep + "12" + Sep + "1" + grid + Sep + "1" + Sep +
                       "ABC" + Sep + "3" + Sep + "1" + Sep + "ABC";
    for (int seat = 0; seat < 5; ++seat)
        text += Sep + "<none>";
    c.GameDataReceived(text + Sep + "QLPG" + Sep + "Bob" + Sep + "Q" + grid);
    ASSERT_EQ(view.records.size(), 6u);
    EXPECT_EQ(view.records[0].Name, "QCXL");
    EXPECT_EQ(view.records[0].Score, 12);
    EXPECT_TRUE(view.records[0].Won);
    EXPECT_EQ(view.records[0].Duplicates, std::vector<std::string>{"ABC"});
    EXPECT_TRUE(view.records[5].IsEmptySeat);
    EXPECT_EQ(c.ClientDisplayState, stLooking) << "the command after the records was read";
    EXPECT_EQ(view.lookedAt, "Bob");
    EXPECT_EQ(view.forbidden, 'Q');
    // Row 5, column 5 is field 25, 'A' plus 24, which is Y.
    EXPECT_EQ(view.grid.Cell(5, 5), 'Y');
    // No record name, grid letter or looked-at grid may make the client send anything.
    EXPECT_TRUE(c.sent.empty());
}

} // namespace
