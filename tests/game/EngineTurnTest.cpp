// SPDX-License-Identifier: GPL-3.0-or-later
// The engine's turns when moves repeat or a player drops out, with three seats.
#include "game/EngineFixture.h"

#include <functional>

namespace {

// One placement per seat and turn, and only into an empty cell, for both givers and placers.
TEST_F(EngineTest, acceptsOnePlacementPerSeatAndTurnIntoAnEmptyCellOnly)
{
    StartABC();
    From("B", Text({"QCXL", "Q"}));
    From("C", Text({"QCPL", "E", "1", "1"}));
    From("A", Text({"QPPL", "1", "1"}));
    struct TCase {
        const char* what;
        const char* from;
        std::string text;
    };
    // A has already placed E at (1, 1). A second QPPL, whether to a new cell or to the same one,
    // is ignored.
    const TCase first[] = {
        {"a second QPPL in the same turn", "A", Text({"QPPL", "2", "2"})},
        {"a second QPPL into the same cell", "A", Text({"QPPL", "1", "1"})},
    };
    for (const TCase& c : first) {
        engine->got.clear();
        From(c.from, c.text);
        EXPECT_TRUE(engine->got.empty()) << c.what;
        // Seat 1 is A; its (2, 2) must stay empty.
        EXPECT_EQ(engine->Seat(1).Grid.Cell(2, 2), 0) << c.what;
        EXPECT_EQ(engine->CurrentPlayer, P("C")) << c.what << ": the turn must wait for B";
    }
    From("B", Text({"QPPL", "1", "1"}));
    // B's placement closes C's turn, and A gives next.
    ASSERT_EQ(engine->CurrentPlayer, P("A"));

    // A gives next; every seat already holds an E at (1, 1).
    const TCase second[] = {
        {"QCPL into a filled cell", "A", Text({"QCPL", "R", "1", "1"})},
    };
    // A tries to give R into its own (1, 1), which already holds E. CalledCount staying 1 shows
    // the letter was not given.
    for (const TCase& c : second) {
        engine->got.clear();
        From(c.from, c.text);
        EXPECT_TRUE(engine->got.empty()) << c.what;
        EXPECT_EQ(engine->Seat(1).Grid.Cell(1, 1), 'E') << c.what;
        EXPECT_EQ(engine->CalledCount, 1) << c.what;
    }
    From("A", Text({"QCPL", "R", "2", "1"}));
    engine->got.clear();
    // B's QPPL for R at the filled (1, 1) is ignored, so B still owes a placement this turn.
    From("B", Text({"QPPL", "1", "1"})); // filled by the E
    EXPECT_TRUE(engine->got.empty());
    EXPECT_EQ(engine->Seat(2).Grid.Cell(1, 1), 'E');
    EXPECT_FALSE(engine->Seat(2).HasPlaced);
}

// Plays A, B, C (B chooses) up to the Free Letter turn, every grid filled in row order; C then
// holds the turn.
using TFrom = std::function<void(const std::string&, const std::string&)>;
// In each of the 24 turns, the giver gives X into cell k in row order, and the other two place at
// the same cell. All three grids fill the same way up to (5, 5). Givers cycle C, A, B, so B gives
// last and C holds the Free Letter turn. The callback lets it drive the fixture's From without
// being a fixture member.
void PlayToFreeLetter(const TFrom& from, TRecordingEngine& engine)
{
    from("B", Text({"QCXL", "Q"}));
    for (int k = 0; k < 24; ++k) {
        const std::string giver = engine.CurrentPlayer->Name();
        const TCell g = RowMajor(k);
        from(giver, Text({"QCPL", "X", std::to_string(g.c), std::to_string(g.r)}));
        for (const char* n : {"A", "B", "C"})
            if (n != giver)
                from(n, Text({"QPPL", std::to_string(g.c), std::to_string(g.r)}));
    }
}

// A places its Free Letter first. Then C leaves while holding the turn, or C turns into a watcher,
// or B leaves. In every case the game keeps running, A is not asked again, and one last QCFL from
// the remaining seat ends the game.
TEST_F(EngineTest, freeLetterTurnOnlyStopsWaitingForAPlayerWhoDropsOut)
{
    enum TDrop { LeavesHoldingTheTurn, WatchesHoldingTheTurn, LeavesWithoutTurn };
    for (const TDrop drop : {LeavesHoldingTheTurn, WatchesHoldingTheTurn, LeavesWithoutTurn}) {
        SCOPED_TRACE(static_cast<int>(drop));
        // SetUp runs only once per test, so each case builds its own engine. The old engine is
        // replaced before its connections are cleared, so it is gone first.
        engine = std::make_unique<TRecordingEngine>(&view);
        engine->Rules.RejoinSeconds = 0; // a lost seat is given up at once
        connections.clear();
        StartABC();
        PlayToFreeLetter([this](const std::string& n, const std::string& t) { From(n, t); },
                         *engine);
        ASSERT_EQ(engine->Phase, TPhase::phFreeLetter);
        ASSERT_EQ(engine->CurrentPlayer, P("C"));
        From("A", Text({"QCFL", "Z", "5", "5"}));
        if (drop == LeavesHoldingTheTurn) {
            Leave("C");
        } else if (drop == WatchesHoldingTheTurn) {
            P("C")->Flags |= pfJustWatching;
            // Setting the flag alone is not enough; the engine learns of the change only through
            // PlayerFlagsChanged.
            engine->PlayerFlagsChanged(connections["C"].get());
        } else {
            Leave("B");
        }
        EXPECT_EQ(engine->Count("A", "QCFL"), 1u) << "A was asked for a second Free Letter";
        EXPECT_EQ(engine->Seat(1).Grid.Cell(5, 5), 'Z');
        ASSERT_EQ(engine->GameState, TGameState::gsPlaying);
        // The seat still owed a Free Letter is C when B left, and B otherwise.
        From(drop == LeavesWithoutTurn ? "C" : "B", Text({"QCFL", "Z", "5", "5"}));
        EXPECT_EQ(engine->GameState, TGameState::gsOver);
        EXPECT_EQ(view.log.back(), "Game Over: <TIME/>");
    }
}

} // namespace
