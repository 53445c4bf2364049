// SPDX-License-Identifier: GPL-3.0-or-later
// The engine driven directly: players are login connections without sockets, and every game
// text the engine sends is recorded per recipient.
#include "game/EngineFixture.h"

namespace {

// C places in row order, so CRANE lands in row 1 of its grid. A and B place in reverse, so the
// same letters fall on (5,5), (4,5), (3,5), (2,5), (1,5) and row 5 reads ENARC, which is not a
// word. The 25th letter, Z, never goes through the loop: each player places it in the Free Letter
// phase at cell 24 of its own order.
TEST_F(EngineTest, playsAWholeGameInAlphabeticalTurnOrderFromTheDrawnPlayer)
{
    StartABC();
    ASSERT_EQ(engine->CurrentPlayer, P("B"));
    EXPECT_EQ(engine->Phase, TPhase::phForbidden);
    // Only the chooser is asked with a bare QCXL; the other players get QWXL with the chooser's
    // name.
    EXPECT_EQ(engine->Last("B", "QCXL"), "QCXL");
    EXPECT_EQ(engine->Last("A", "QWXL"), Text({"QWXL", "B"}));
    From("B", Text({"QCXL", "Q"}));
    EXPECT_EQ(engine->ForbiddenLetter, 'Q');

    // C alone forms CRANE (row 1); A and B fill their grids back to front.
    const std::string letters = "CRANEXXXXXXXXXXXXXXXXXXXZ";
    std::map<std::string, TCell (*)(int)> order = {
        {"A", Reversed}, {"B", Reversed}, {"C", RowMajor}};
    const std::vector<std::string> names = {"A", "B", "C"};
    std::string givers;
    // Only 24 given letters; cell 25 of every grid is left for the Free Letter phase.
    for (int k = 0; k < 24; ++k) {
        const std::string giver = engine->CurrentPlayer->Name();
        givers += giver;
        // Before each call, the giver is sent a bare QCPL request.
        EXPECT_EQ(engine->Last(giver, "QCPL"), "QCPL");
        const TCell g = order[giver](k);
        From(giver,
             Text({"QCPL", std::string(1, letters[k]), std::to_string(g.c), std::to_string(g.r)}));
        for (const std::string& n : names) {
            if (n == giver)
                continue;
            EXPECT_EQ(engine->Last(n, "QPPL"), Text({"QPPL", std::string(1, letters[k])}));
            // Checked before each placement: the turn stays with the giver until every other seat
            // has placed.
            ASSERT_EQ(engine->CurrentPlayer, P(giver)) << "turn ended before everybody placed";
            const TCell c = order[n](k);
            From(n, Text({"QPPL", std::to_string(c.c), std::to_string(c.r)}));
        }
    }
    // Once B has chosen, giving starts with C, the next name after B, and then cycles C, A, B. 24
    // turns make 8 rounds.
    EXPECT_EQ(givers, "CABCABCABCABCABCABCABCAB");
    EXPECT_EQ(engine->Phase, TPhase::phFreeLetter);
    // Each seated player gets exactly one QCFL and places its own Z. That is (5, 5) for C and (1,
    // 1) for A and B.
    for (const std::string& n : names) {
        EXPECT_EQ(engine->Count(n, "QCFL"), 1u);
        const TCell c = order[n](24);
        From(n, Text({"QCFL", "Z", std::to_string(c.c), std::to_string(c.r)}));
    }
    // The third QCFL ends the game with no further input.
    EXPECT_EQ(engine->GameState, TGameState::gsOver);
    for (int s = 1; s <= 3; ++s)
        EXPECT_TRUE(engine->Seat(s).Grid.IsFull()) << "seat " << s;

    // Each seated player: QUPSC, then QGOSG.
    for (const std::string& n : names) {
        const auto& v = engine->got[n];
        // Both start at v.size(), so a missing QUPSC or QGOSG makes the ASSERT_LT fail. The loop
        // keeps the last index of each.
        size_t upsc = v.size(), gosg = v.size();
        for (size_t i = 0; i < v.size(); ++i) {
            if (v[i].rfind("QUPSC", 0) == 0)
                upsc = i;
            if (v[i].rfind("QGOSG", 0) == 0)
                gosg = i;
        }
        ASSERT_LT(upsc, gosg) << n;
    }
    // The last token equals the seat's score: 10 for C's CRANE and 0 for A.
    EXPECT_EQ(engine->Last("C", "QUPSC"), Text({"QUPSC", "1", "1", "10"}));
    EXPECT_EQ(engine->Last("A", "QUPSC"), Text({"QUPSC", "0", "0", "0"}));

    // Winner C first, then A and B in seat order, then three empty seats.
    TTokenReader reader(engine->Last("A", "QGOSG"));
    EXPECT_EQ(reader.NextToken(), "QGOSG");
    std::vector<std::string> order6;
    for (int i = 0; i < 6; ++i) {
        const TResultRecord r = ReadResultRecord(reader);
        order6.push_back(r.Name);
        if (r.Name == "C") {
            EXPECT_TRUE(r.Won);
            EXPECT_EQ(r.Score, 10);
        }
    }
    EXPECT_EQ(order6, (std::vector<std::string>{"C", "A", "B", "<none>", "<none>", "<none>"}));
    EXPECT_TRUE(reader.AtEnd());

    // The log of the whole game, in order.
    ASSERT_GE(view.log.size(), 3u);
    EXPECT_EQ(view.log.front(), "Game Started: <TIME/>");
    EXPECT_EQ(view.log[1], "B forbids the letter: Q");
    EXPECT_EQ(view.log[2], "C gives the letter: C");
    // A and B score 0 because their only letters besides X and Z are ENARC in row 5. The log is
    // checked from its end, so the per-turn lines in the middle are not compared.
    const std::vector<std::string> tail = {
        "-----",     "A SCORE: 0",        "Words Formed: 0", "Words:", "   <none>",
        "-----",     "B SCORE: 0",        "Words Formed: 0", "Words:", "   <none>",
        "-----",     "C SCORE: 10",       "Words Formed: 1", "Words:", "   CRANE",
        "Winner: C", "Game Over: <TIME/>"};
    ASSERT_GE(view.log.size(), tail.size());
    // The size is cast to long for the iterator arithmetic, giving the last tail.size() log lines.
    EXPECT_EQ(
        std::vector<std::string>(view.log.end() - static_cast<long>(tail.size()), view.log.end()),
        tail);
    // Free Letter lines are private.
    EXPECT_EQ(engine->Last("A", "HV7LOG" + std::string(1, Sep) + "Free Letter"),
              Text({"HV7LOG", "Free Letter: Z"}));
}

// Each wrong or badly timed command must send nothing to anyone and change no state. Three
// checkpoints cover the Forbidden Letter choice, the give, and the placements that follow.
TEST_F(EngineTest, ignoresCommandsFromPlayersNotAllowedToMakeThem)
{
    StartABC(); // B chooses the Forbidden Letter
    struct TCase {
        const char* what;
        const char* from; // "" = a connection without a roster player
        std::string text;
    };
    const TCase cases[] = {
        {"QCXL from a player not current", "A", Text({"QCXL", "E"})},
        {"QCXL from no player", "", Text({"QCXL", "E"})},
        {"QCPL from a player not current", "C", Text({"QCPL", "E", "1", "1"})},
        {"QPPL before any letter", "A", Text({"QPPL", "1", "1"})},
        {"QCPL while the Forbidden Letter is chosen", "B", Text({"QCPL", "E", "1", "1"})},
        {"QCFL while the Forbidden Letter is chosen", "B", Text({"QCFL", "E", "1", "1"})},
    };
    for (const TCase& c : cases) {
        engine->got.clear();
        // An empty from string sends the text with a null player.
        engine->HandleGameData(*c.from ? P(c.from) : nullptr, c.text);
        EXPECT_TRUE(engine->got.empty()) << c.what;
        // ForbiddenLetter still 0 shows that no case, even one from B, was taken as a choice.
        EXPECT_EQ(engine->ForbiddenLetter, 0) << c.what;
        EXPECT_EQ(engine->CurrentPlayer, P("B")) << c.what;
    }

    From("B", Text({"QCXL", "Q"})); // C gives next
    // Positions outside 1 to 5, a negative row and missing coordinates must all be rejected, as
    // must commands from the wrong phase.
    const TCase placing[] = {
        {"QCPL from a player not current", "A", Text({"QCPL", "E", "1", "1"})},
        {"QCPL from no player", "", Text({"QCPL", "E", "1", "1"})},
        {"QCPL column 0", "C", Text({"QCPL", "E", "0", "1"})},
        {"QCPL column 6", "C", Text({"QCPL", "E", "6", "1"})},
        {"QCPL row 6", "C", Text({"QCPL", "E", "1", "6"})},
        {"QCPL negative row", "C", Text({"QCPL", "E", "3", "-1"})},
        {"QCPL without position", "C", Text({"QCPL", "E"})},
        {"QCXL while a letter is to be given", "C", Text({"QCXL", "E"})},
        {"QCFL while a letter is to be given", "C", Text({"QCFL", "E", "1", "1"})},
    };
    for (const TCase& c : placing) {
        engine->got.clear();
        engine->HandleGameData(*c.from ? P(c.from) : nullptr, c.text);
        EXPECT_TRUE(engine->got.empty()) << c.what;
        // CalledCount staying 0 shows that no case counted as a given letter.
        EXPECT_EQ(engine->CalledCount, 0) << c.what;
    }

    From("C", Text({"QCPL", "E", "1", "1"}));
    ASSERT_EQ(engine->CalledCount, 1);
    // After C's accepted E, only non-current seated players may place, and only inside the grid.
    const TCase after[] = {
        {"QPPL from the current player", "C", Text({"QPPL", "2", "2"})},
        {"QPPL from no player", "", Text({"QPPL", "2", "2"})},
        {"QPPL row 0", "A", Text({"QPPL", "2", "0"})},
        {"QPPL column 99", "A", Text({"QPPL", "99", "2"})},
    };
    for (const TCase& c : after) {
        engine->got.clear();
        engine->HandleGameData(*c.from ? P(c.from) : nullptr, c.text);
        EXPECT_TRUE(engine->got.empty()) << c.what;
    }
    // Seat 3 is C, the third to join; its QPPL at (2, 2) left the cell empty. Seat 1 is A, whose
    // bad coordinates did not count as its placement.
    EXPECT_EQ(engine->Seat(3).Grid.Cell(2, 2), 0);
    EXPECT_FALSE(engine->Seat(1).HasPlaced);
}

// EndGame on a running game goes back to idle, with no current player and no more moves taken.
TEST_F(EngineTest, ignoresLateMovesOnceTheGameHasEnded)
{
    StartABC();
    From("B", Text({"QCXL", "Q"}));
    From("C", Text({"QCPL", "E", "1", "1"}));
    From("A", Text({"QPPL", "1", "1"}));
    engine->EndGame();
    ASSERT_EQ(engine->GameState, TGameState::gsIdle);
    EXPECT_EQ(view.log.back(), "Game Aborted: <TIME/>");

    // B's placement of the last letter arrives after the abort: it must not complete the turn
    // and start another one.
    engine->got.clear();
    From("B", Text({"QPPL", "1", "1"}));
    From("C", Text({"QCPL", "E", "2", "2"}));
    From("A", Text({"QCFL", "E", "2", "2"}));
    From("B", Text({"QCXL", "E"}));
    EXPECT_TRUE(engine->got.empty());
    EXPECT_EQ(engine->GameState, TGameState::gsIdle);
    EXPECT_EQ(engine->CurrentPlayer, nullptr);
    // Seat 2 is B; its late QPPL at (1, 1) wrote nothing.
    EXPECT_EQ(engine->Seat(2).Grid.Cell(1, 1), 0);
}

TEST_F(EngineTest, restartingARunningGameLogsAbortThenStart)
{
    StartABC();
    view.log.clear();
    engine->EndGame();
    engine->StartGame();
    // Exactly two lines: the abort, then the start, and nothing else in between.
    ASSERT_EQ(view.log.size(), 2u);
    EXPECT_EQ(view.log[0], "Game Aborted: <TIME/>");
    EXPECT_EQ(view.log[1], "Game Started: <TIME/>");
    EXPECT_EQ(engine->GameState, TGameState::gsPlaying);
}

// W joins mid-game and only watches. A QLPG answer comes only when a watcher asks about a seated
// player. The name matches without regard to case and is echoed as asked, so "c" comes back as
// "c". Asking about oneself or an unknown name, or asking as seated player A, gets no answer.
TEST_F(EngineTest, answersAWatchersLookOnly)
{
    StartABC();
    Join("W", true); // joined during the game: watches
    ASSERT_TRUE(P("W")->IsWatching());
    From("B", Text({"QCXL", "Q"}));
    From("C", Text({"QCPL", "E", "1", "1"}));

    struct TCase {
        const char* from;
        const char* name;
        bool answered;
    };
    const TCase cases[] = {{"W", "c", true},
                           {"W", "C", true},
                           {"A", "C", false},
                           {"W", "W", false},
                           {"W", "nobody", false}};
    // C's letter belongs to the open turn: a watcher sees it only once the turn has closed.
    for (const bool closed : {false, true}) {
        if (closed) {
            // A and B both place C's E at (1, 1), which closes the turn.
            From("A", Text({"QPPL", "1", "1"}));
            From("B", Text({"QPPL", "1", "1"}));
        }
        for (const TCase& c : cases) {
            engine->got.clear();
            From(c.from, Text({"QLPG", c.name}));
            const std::string answer = engine->Last(c.from, "QLPG");
            EXPECT_EQ(!answer.empty(), c.answered) << c.from << " looks at " << c.name;
            if (c.answered) {
                TTokenReader r(answer);
                r.NextToken();
                EXPECT_EQ(r.NextToken(), c.name);
                // The answer carries the Forbidden Letter and then the grid.
                EXPECT_EQ(r.ReadLetter(), 'Q');
                EXPECT_EQ(r.ReadGrid().Cell(1, 1), closed ? 'E' : 0) << closed;
            }
        }
    }
    // Looking also works between games.
    engine->EndGame();
    engine->got.clear();
    From("W", Text({"QLPG", "C"}));
    EXPECT_FALSE(engine->Last("W", "QLPG").empty());
}

// C has given E and A has placed it, but B has not when C leaves. The turn ends at once and passes
// to A to give, without waiting for B.
TEST_F(EngineTest, currentPlayerLeavingAfterGivingEndsTheTurnAtOnce)
{
    engine->Rules.RejoinSeconds = 0; // a lost seat is given up at once
    StartABC();
    From("B", Text({"QCXL", "Q"}));
    From("C", Text({"QCPL", "E", "1", "1"}));
    From("A", Text({"QPPL", "1", "1"})); // B has not placed yet
    Leave("C");
    ASSERT_EQ(engine->GameState, TGameState::gsPlaying);
    ASSERT_EQ(engine->CurrentPlayer, P("A"));
    EXPECT_EQ(engine->Phase, TPhase::phGiveLetter);
    // The emptied seat 3 is not found as the seat of a null player.
    EXPECT_EQ(engine->FindSeat(nullptr), 0);
    EXPECT_EQ(engine->Seat(3).Player, nullptr);

    // B's placement of C's letter comes too late: it is ignored and does not count for A's turn.
    engine->got.clear();
    // The placement for C's old letter is ignored, so B gets nothing and its (2, 2) stays free.
    From("B", Text({"QPPL", "2", "2"}));
    EXPECT_TRUE(engine->got["B"].empty());
    From("A", Text({"QCPL", "R", "2", "1"}));
    // C is gone, so only B must place A's R.
    EXPECT_EQ(engine->CurrentPlayer, P("A")) << "the turn must wait for B";
    From("B", Text({"QPPL", "2", "2"}));
    EXPECT_EQ(engine->CurrentPlayer, P("B"));
    // B's new QPPL at (2, 2) succeeds because the earlier one was ignored, and the turn passes to
    // B.
    EXPECT_EQ(engine->Seat(2).Grid.Cell(2, 2), 'R');
}

// B leaves before choosing: the game skips the Forbidden Letter and C gives first.
TEST_F(EngineTest, chooserLeavingBeforeChoosingPassesOnWithoutForbiddenLetter)
{
    engine->Rules.RejoinSeconds = 0; // a lost seat is given up at once
    StartABC();
    Leave("B");
    EXPECT_EQ(engine->CurrentPlayer, P("C"));
    EXPECT_EQ(engine->Phase, TPhase::phGiveLetter);
    EXPECT_EQ(engine->ForbiddenLetter, 0);
}

// With A as the only player, its leaving aborts a game that has just started.
TEST_F(EngineTest, lastPlayerLeavingAbortsTheGame)
{
    engine->Rules.RejoinSeconds = 0; // a lost seat is given up at once
    Join("A");
    engine->StartGame();
    Leave("A");
    EXPECT_EQ(engine->GameState, TGameState::gsIdle);
    EXPECT_EQ(view.log.back(), "Game Aborted: <TIME/>");
}

TEST_F(EngineTest, reportsDuplicatesTiedWinnersAndEmptySeats)
{
    // A, B and D form CRANE (row 1) and CAT (column 1); C leaves, so seat 3 is empty; E forms
    // nothing. Every word of A, B and D is a duplicate: 13 - 6 = 7 each, a three-way tie.
    Join("A");
    Join("B");
    Join("C");
    Join("D");
    Join("E");
    engine->StartGame();
    Leave("C");
    ASSERT_EQ(engine->GameState, TGameState::gsPlaying);
    // Seats 1, 2 and 4 are A, B and D. E in seat 5 keeps an empty grid, and seat 3 is empty after
    // C left.
    for (int seat : {1, 2, 4}) {
        TLetterGrid& g = engine->Seat(seat).Grid;
        for (int k = 0; k < 5; ++k)
            g.SetCell(k + 1, 1, "CRANE"[k]);
        g.SetCell(1, 2, 'A');
        g.SetCell(1, 3, 'T');
    }
    view.log.clear();
    // GameOver is called directly, so the grids written above are scored with no moves played.
    engine->GameOver();

    const std::vector<std::string> seatLog = {"SCORE: 7",    "Words Formed: 2", "Duplicates: 2",
                                              "Words:",      "   CAT",          "   CRANE",
                                              "Duplicates:", "   CAT",          "   CRANE"};
    std::vector<std::string> expected;
    for (const char* name : {"A", "B", "D"}) {
        expected.push_back("-----");
        for (const std::string& line : seatLog)
            expected.push_back(line.rfind("SCORE", 0) == 0 ? std::string(name) + " " + line : line);
    }
    // A tie is logged as Winners, with the names joined by comma and space.
    for (const char* line : {"-----", "E SCORE: 0", "Words Formed: 0", "Words:", "   <none>",
                             "Winners: A, B, D", "Game Over: <TIME/>"})
        expected.push_back(line);
    EXPECT_EQ(view.log, expected);

    EXPECT_EQ(engine->Last("A", "QUPSC"), Text({"QUPSC", "1", "1", "7"}));
    EXPECT_EQ(engine->Last("E", "QUPSC"), Text({"QUPSC", "0", "0", "0"}));
    // E gets the same final result text as the others.
    TTokenReader reader(engine->Last("E", "QGOSG"));
    reader.NextToken();
    std::vector<std::string> names;
    for (int i = 0; i < 6; ++i) {
        const TResultRecord r = ReadResultRecord(reader);
        names.push_back(r.Name);
        if (r.Name == "A") {
            // The record lists both duplicate words, CAT before CRANE, in the same order as the
            // log.
            EXPECT_EQ(r.Duplicates, (std::vector<std::string>{"CAT", "CRANE"}));
        }
    }
    // Seat 5 (E) lost; seat 3 is empty.
    EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "D", "E", "<none>", "<none>"}));
    EXPECT_TRUE(reader.AtEnd());
}

// Without a view there is no word check, so A's CRANE in row 1 scores nothing. A plays alone: it
// chooses the letter, gives all 24 letters into its own grid in row order, and then places the
// Free Letter Z at (5, 5).
TEST_F(EngineTest, withoutAViewGridsScoreNothing)
{
    engine->SetView(nullptr);
    Join("A");
    engine->StartGame();
    From("A", Text({"QCXL", "Q"}));
    const std::string word = "CRANEXXXXXXXXXXXXXXXXXXX";
    for (int k = 0; k < 24; ++k)
        From("A", Text({"QCPL", std::string(1, word[k]), std::to_string(k % 5 + 1),
                        std::to_string(k / 5 + 1)}));
    From("A", Text({"QCFL", "Z", "5", "5"}));
    ASSERT_EQ(engine->GameState, TGameState::gsOver);
    EXPECT_EQ(engine->Seat(1).Result.Score, 0);
    // The last token is the score, 0 here.
    EXPECT_EQ(engine->Last("A", "QUPSC"), Text({"QUPSC", "1", "0", "0"}));
    // A 25th given letter has nowhere to go and is ignored.
    EXPECT_EQ(engine->CalledCount, 24);
}

} // namespace

TEST_F(EngineTest, refusesTheEmptySeatMarkerAsAName)
{
    struct Case {
        const char* handle;
        int32_t version;
        bool refused;
    };
    // Each case is copied, so the braced Case values can be listed inline.
    for (const Case c : {Case{"<none>", ScrivVersion, true}, Case{"<None>", ScrivVersion, false},
                         Case{"none", ScrivVersion, false}, Case{"Ann", 2, true}}) {
        SCOPED_TRACE(c.handle);
        TWyreLoginServerConnection connection(nullptr);
        connection.Handle = c.handle;
        connection.ClientVersion = c.version;
        bool refuse = false;
        std::string message;
        engine->VerifyLogin(&connection, refuse, message);
        EXPECT_EQ(refuse, c.refused);
        EXPECT_EQ(message.empty(), !c.refused);
    }
}
