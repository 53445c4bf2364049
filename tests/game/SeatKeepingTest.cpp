// SPDX-License-Identifier: GPL-3.0-or-later
// A dropped player's seat kept for him, handed to a bot or given up; what watchers are sent.
#include "game/EngineFixture.h"

#include "game/ScrivClient.h"

#include <algorithm>

namespace {

// In milliseconds, the same clock Pass advances. A seat is still kept at Grace - 1 and given up at
// Grace.
constexpr int64_t Grace = 60000;

// Plays on for every seated player until the game is no longer running: the chooser forbids
// "Q", letters go into the first empty cell in reading order. Bounded.
void PlayOn(TRecordingEngine& e)
{
    // Scans row by row. A full grid falls back to "1 1", so a message can still be built.
    auto firstFree = [](const TLetterGrid& g) {
        for (int r = 1; r <= 5; ++r)
            for (int c = 1; c <= 5; ++c)
                if (g.Cell(c, r) == 0)
                    return std::to_string(c) + Sep + std::to_string(r);
        return std::string("1") + Sep + "1";
    };
    // The 400-step cap ends the loop even if the game stalls. GameState is checked again in the
    // inner loop because a placement can end the game.
    for (int step = 0; step < 400 && e.GameState == TGameState::gsPlaying; ++step) {
        THalvo7ServerPlayer* current = e.CurrentPlayer;
        if (e.Phase == TPhase::phForbidden && current) {
            e.HandleGameData(current, Text({"QCXL", "Q"}));
        } else if (e.Phase == TPhase::phGiveLetter && current) {
            const int seat = e.FindSeat(current);
            e.HandleGameData(current, "QCPL" + std::string(1, Sep) + "E" + Sep +
                                          firstFree(e.Seat(seat).Grid));
        } else {
            // Every seated player who has not placed sends his placement: QCFL with S in the Free
            // Letter phase, QPPL otherwise. Seats with no Player (kept or given up) are skipped.
            bool moved = false;
            for (int n = 1; n <= 6; ++n) {
                TScrivSeat& s = e.Seat(n);
                if (!s.Player || s.HasPlaced || e.GameState != TGameState::gsPlaying)
                    continue;
                const std::string cell = firstFree(s.Grid);
                e.HandleGameData(s.Player, e.Phase == TPhase::phFreeLetter
                                               ? "QCFL" + std::string(1, Sep) + "S" + Sep + cell
                                               : "QPPL" + std::string(1, Sep) + cell);
                moved = true;
            }
            if (!moved)
                return; // waiting for a kept seat
        }
    }
}

class SeatKeepingTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // Time moves only through Pass. The tests expect a kept seat to run out during the
        // ProcessCycle call that follows.
        engine->Clock = [this] { return now; };
    }
    void Pass(int64_t ms)
    {
        now += ms;
        engine->ProcessCycle();
    }
    int64_t now = 1000;
};

TEST_F(SeatKeepingTest, aDroppedPlayerComesBackToHisSeatAsItWas)
{
    // Turn order: C gives first, then A, then B. C places his own E at (1, 1), so A's turn comes
    // next.
    StartABC(); // B chooses, then C, A, B give
    From("B", Text({"QCXL", "Q"}));
    From("C", Text({"QCPL", "E", "1", "1"}));
    From("A", Text({"QPPL", "2", "1"}));
    From("B", Text({"QPPL", "1", "1"}));
    ASSERT_EQ(engine->CurrentPlayer, P("A"));
    From("A", Text({"QCPL", "R", "1", "1"}));
    From("B", Text({"QPPL", "2", "1"}));
    Leave("C"); // has not placed the R

    EXPECT_EQ(view.chat.back(), "C lost the connection; the seat is kept for 60 s.");
    EXPECT_TRUE(engine->Seat(3).Kept);
    EXPECT_EQ(engine->CurrentPlayer, P("A")) << "the turn waits for the kept seat";
    Pass(Grace - 1);
    ASSERT_TRUE(engine->Seat(3).Kept);

    engine->got.clear();
    Join("C");
    EXPECT_EQ(view.chat.back(), "C is back.");
    ASSERT_TRUE(P("C")->IsPlaying());
    EXPECT_EQ(engine->Seat(3).Player, P("C"));
    EXPECT_FALSE(engine->Seat(3).Kept);
    // On return, C gets the Forbidden Letter, then each letter already in his grid with its cell,
    // then the prompt for the R still to place, in that order.
    const std::vector<std::string> restored = {Text({"QSXL", "Q"}), Text({"QAPL", "E", "1", "1"}),
                                               Text({"QPPL", "R"})};
    EXPECT_EQ(engine->got["C"], restored);

    // C places the R, the round closes and the turn moves to B.
    From("C", Text({"QPPL", "3", "1"}));
    EXPECT_EQ(engine->CurrentPlayer, P("B"));
    EXPECT_EQ(engine->Seat(3).Grid.Cell(3, 1), 'R');
    PlayOn(*engine);
    EXPECT_EQ(engine->GameState, TGameState::gsOver);
    EXPECT_TRUE(engine->Seat(3).Grid.IsFull());
}

TEST_F(SeatKeepingTest, aSeatHoldingTheTurnComesBackToItsPrompt)
{
    StartABC();
    Leave("B"); // the chooser of the Forbidden Letter
    // With the chooser gone, no player holds the turn. KeptTurnName remembers it, and on return B
    // gets the QCXL prompt again.
    EXPECT_EQ(engine->CurrentPlayer, nullptr);
    EXPECT_EQ(engine->KeptTurnName, "B");
    engine->got.clear();
    Join("B");
    EXPECT_EQ(engine->CurrentPlayer, P("B"));
    EXPECT_EQ(engine->got["B"], std::vector<std::string>{"QCXL"});
    From("B", Text({"QCXL", "Q"}));
    EXPECT_EQ(engine->ForbiddenLetter, 'Q');
    EXPECT_EQ(engine->CurrentPlayer, P("C"));
}

TEST_F(SeatKeepingTest, aSeatNotTakenBackInTimeIsGivenUpAndTheGameReachesItsEnd)
{
    struct TCase {
        const char* what;
        const char* leaver;
        int lettersFirst; // letters given and placed by everybody before the drop
        bool freeLetter;  // drop in the Free Letter turn instead
        const char* nextTurn;
    };
    // lettersFirst -1 skips the Forbidden Letter as well. In each round, RowMajor(k) names the
    // cell the giver picks and every other player places there. After 24 rounds a single cell is
    // left for the Free Letter. nextTurn null means the turn is not checked.
    const TCase cases[] = {
        {"chooser before choosing", "B", -1, false, "C"},
        {"giver before giving", "C", 0, false, "A"},
        {"placer before placing", "C", 1, false, "B"},
        {"in the Free Letter turn", "A", 24, true, nullptr},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        engine = std::make_unique<TRecordingEngine>(&view);
        engine->Clock = [this] { return now; };
        connections.clear();
        StartABC();
        if (c.lettersFirst >= 0)
            From("B", Text({"QCXL", "Q"}));
        for (int k = 0; k < c.lettersFirst; ++k) {
            const TCell g = RowMajor(k);
            const std::string giver = engine->CurrentPlayer->Name();
            From(giver, Text({"QCPL", "X", std::to_string(g.c), std::to_string(g.r)}));
            for (const char* n : {"A", "B", "C"})
                if (n != giver)
                    From(n, Text({"QPPL", std::to_string(g.c), std::to_string(g.r)}));
        }
        if (std::string(c.what) == "placer before placing")
            From("A", Text({"QCPL", "E", "5", "5"})); // A gives; C has yet to place it
        Leave(c.leaver);
        ASSERT_EQ(engine->GameState, TGameState::gsPlaying);
        PlayOn(*engine); // everybody else moves; the game waits for the kept seat
        ASSERT_EQ(engine->GameState, TGameState::gsPlaying);

        // Only now does the kept seat run out; PlayOn alone could not end the game.
        Pass(Grace);
        EXPECT_EQ(view.chat.back(), std::string(c.leaver) + "'s seat is given up.");
        if (c.nextTurn) {
            ASSERT_NE(engine->CurrentPlayer, nullptr);
            EXPECT_EQ(engine->CurrentPlayer->Name(), c.nextTurn);
        }
        PlayOn(*engine);
        EXPECT_EQ(engine->GameState, TGameState::gsOver);
        EXPECT_EQ(view.log.back(), "Game Over: <TIME/>");
    }
}

TEST_F(SeatKeepingTest, aBotPlaysOnAGivenUpSeatUnderTheNameWithBot)
{
    // With RejoinSeconds 0 the bot is started at the moment A leaves; with 60 only when the grace
    // runs out. StartSeatBot is replaced to record the name and report success.
    for (const int rejoin : {0, 60}) {
        SCOPED_TRACE(rejoin);
        engine = std::make_unique<TRecordingEngine>(&view);
        engine->Clock = [this] { return now; };
        engine->Rules.RejoinSeconds = rejoin;
        engine->Rules.BotTakesSeat = true;
        std::vector<std::string> started;
        engine->StartSeatBot = [&started](const std::string& name) {
            started.push_back(name);
            return true;
        };
        connections.clear();
        StartABC();
        From("B", Text({"QCXL", "Q"}));
        From("C", Text({"QCPL", "E", "1", "1"}));
        From("A", Text({"QPPL", "3", "3"}));
        From("B", Text({"QPPL", "1", "1"}));
        From("A", Text({"QCPL", "R", "1", "1"})); // A gives, then leaves
        Leave("A");
        if (rejoin)
            Pass(Grace);
        ASSERT_EQ(started, std::vector<std::string>{"A (bot)"});
        EXPECT_EQ(view.chat.back(), "A (bot) plays A's seat.");

        // The bot logs in from loopback and takes seat 1 with A's grid as it was, including the E
        // placed at (3, 3).
        Join("A (bot)", false, "127.0.0.1");
        ASSERT_EQ(engine->Seat(1).Player, P("A (bot)"));
        EXPECT_EQ(engine->Seat(1).Grid.Cell(3, 3), 'E');
        PlayOn(*engine);
        ASSERT_EQ(engine->GameState, TGameState::gsOver);
        // The final QGOSG message names the seat's last player, "A (bot)", between separators.
        EXPECT_NE(engine->Last("B", "QGOSG").find(Sep + std::string("A (bot)") + Sep),
                  std::string::npos);
    }
}

TEST_F(SeatKeepingTest, aKeptSeatGoesOnlyToALoginTheFirstOneCouldHaveBeen)
{
    engine->Rules.BotTakesSeat = true;
    engine->StartSeatBot = [](const std::string&) { return true; };
    StartABC();
    // The rules change between the two drops: A's seat goes to a bot at once and C's is kept.
    engine->Rules.RejoinSeconds = 0;
    Leave("A"); // handed to "A (bot)"
    engine->Rules.RejoinSeconds = 60;
    Leave("C"); // kept for C from 10.0.0.1, no password
    struct TCase {
        const char* name;
        const char* address;
        const char* password;
        bool accepted;
    };
    // A kept seat accepts its name in any letter case, but only from the same address with the
    // same password. The bot's name is accepted only from 127.0.0.1.
    const TCase cases[] = {
        {"C", "10.0.0.1", "", true},        {"c", "10.0.0.1", "", true},
        {"C", "10.0.0.2", "", false},       {"C", "10.0.0.1", "guess", false},
        {"A (bot)", "127.0.0.1", "", true}, {"A (bot)", "10.0.0.1", "", false},
        {"Dora", "10.0.0.9", "", true}, // no seat of hers: an ordinary login
    };
    for (const TCase& c : cases) {
        // The login is filled in by hand; VerifyLogin reports its verdict through refuse and msg.
        TWyreLoginServerConnection login(nullptr);
        login.Handle = c.name;
        login.RemoteAddress = c.address;
        login.Password = c.password;
        login.ClientVersion = ScrivVersion;
        bool refuse = false;
        std::string msg;
        engine->VerifyLogin(&login, refuse, msg);
        EXPECT_EQ(!refuse, c.accepted) << c.name << " from " << c.address << ": " << msg;
    }
}

TEST(SeatNames, aBotSeatNameFitsThirtyTwoCharacters)
{
    const std::string longName(32, 'x');
    const struct {
        std::string name, bot;
    } cases[] = {{"Hana", "Hana (bot)"}, {longName, std::string(26, 'x') + " (bot)"}};
    for (const auto& c : cases) {
        EXPECT_EQ(TScrivServerObject::BotSeatName(c.name), c.bot);
        EXPECT_LE(TScrivServerObject::BotSeatName(c.name).size(), 32u);
    }
}

// The last QWGS sent to Name, read into a client's watcher view.
TWatchedGame LastWatched(TRecordingEngine& e, const std::string& name)
{
    // Decoding goes through a client's own GameDataReceived, so the test checks what a client
    // would show.
    TScrivClientObject client(name);
    client.GameDataReceived(e.Last(name, "QWGS"));
    return client.Watched;
}

TEST_F(SeatKeepingTest, watchersSeeEachTurnsPlacementsOnlyOnceTheTurnHasClosed)
{
    for (const bool hide : {false, true}) {
        SCOPED_TRACE(hide);
        engine = std::make_unique<TRecordingEngine>(&view);
        engine->Rules.HideGridsFromWatchers = hide;
        connections.clear();
        StartABC();
        Join("W", true);
        struct TStep {
            const char* what;
            const char* from;
            std::string text;
            size_t sent;      // QWGS messages W has had so far
            int phase;        // of the last one
            const char* turn; // of the last one
            char cCell;       // C's (1, 1) in the last one
            char aCell;       // A's (2, 2) in the last one
        };
        // A QWGS goes out when W joins, when the letter is chosen and when a turn closes, but not
        // at a give or a single placement. Phase is 3 while choosing and 6 after. C's E at (1, 1)
        // and A's at (2, 2) show up only once B's placement closes the turn.
        const TStep steps[] = {
            {"joined while B chooses", nullptr, "", 1, 3, "B", 0, 0},
            {"Forbidden Letter chosen", "B", Text({"QCXL", "Q"}), 2, 6, "C", 0, 0},
            {"C gives: open turn", "C", Text({"QCPL", "E", "1", "1"}), 2, 6, "C", 0, 0},
            {"A places: still open", "A", Text({"QPPL", "2", "2"}), 2, 6, "C", 0, 0},
            {"B places: turn closed", "B", Text({"QPPL", "1", "1"}), 3, 6, "A", 'E', 'E'},
            {"A gives: open turn", "A", Text({"QCPL", "R", "1", "1"}), 3, 6, "A", 'E', 'E'},
        };
        for (const TStep& s : steps) {
            SCOPED_TRACE(s.what);
            if (s.from)
                From(s.from, s.text);
            EXPECT_EQ(engine->Count("W", "QWGS"), hide ? 0u : s.sent);
            if (!hide) {
                const TWatchedGame w = LastWatched(*engine, "W");
                EXPECT_EQ(w.Phase, s.phase);
                EXPECT_EQ(w.TurnName, s.turn);
                EXPECT_EQ(w.ForbiddenLetter, s.phase == 3 ? 0 : 'Q');
                ASSERT_EQ(w.Seats.size(), 3u);
                EXPECT_EQ(w.Seats[0].Name, "A");
                EXPECT_EQ(w.Seats[2].Grid.Cell(1, 1), s.cCell);
                EXPECT_EQ(w.Seats[0].Grid.Cell(2, 2), s.aCell);
            }
            // Looking at a grid shows no more than the last QWGS did (nothing when hidden).
            From("W", Text({"QLPG", "C"}));
            const std::string look = engine->Last("W", "QLPG");
            EXPECT_EQ(look.empty(), hide);
            if (!look.empty()) {
                // The reply holds two tokens and a letter, then C's grid.
                TTokenReader r(look);
                r.NextToken();
                r.NextToken();
                r.ReadLetter();
                EXPECT_EQ(r.ReadGrid().Cell(1, 1), s.cCell);
            }
            // Dropping the QLPG replies makes the next step's Last read only its own fresh reply.
            engine->got["W"].erase(
                std::remove_if(engine->got["W"].begin(), engine->got["W"].end(),
                               [](const std::string& t) { return t.rfind("QLPG", 0) == 0; }),
                engine->got["W"].end());
        }
        // An aborted game takes the watching view away with an empty message.
        engine->EndGame();
        // The aborted game adds a fourth QWGS, with phase 0 and no seats.
        EXPECT_EQ(engine->Count("W", "QWGS"), hide ? 0u : 4u);
        if (!hide) {
            const TWatchedGame w = LastWatched(*engine, "W");
            EXPECT_EQ(w.Phase, 0);
            EXPECT_TRUE(w.Seats.empty());
        }
    }
}

} // namespace
