// SPDX-License-Identifier: GPL-3.0-or-later
// A client notes the calls and its own placements in order, for the review after the game.
#include <gtest/gtest.h>

#include <string>

#include "game/ScrivClient.h"

// Feeds one scripted game to Ann's client and checks the notes built from it. The name after QWXL
// becomes the chooser and the letter after QSXL the Forbidden Letter. Each QWPL names who calls
// the next letter, and a bare QCPL makes Ann the caller. Each QAPL that answers a QPPL, QCPL or
// QCFL is kept as one of Ann's placements. Tokens are split by the same separator byte that the
// engine tests call Sep.
TEST(ClientNotes, notesCallsAndOwnPlacementsInOrder)
{
    TScrivClientObject c("Ann");
    c.GameStarted();
    const char* messages[] = {
        "QWXL\x01"
        "Bob",
        "QSXL\x01Q",
        "QWPL\x01"
        "Bob",
        "QPPL\x01S",
        "QAPL\x01S\x01"
        "2\x01"
        "3",
        "QCPL",
        "QAPL\x01T\x01"
        "1\x01"
        "1",
        "QWPL\x01"
        "Bob",
        "QPPL\x01"
        "E",
        "QAPL\x01"
        "E\x01"
        "5\x01"
        "5",
        "QCFL",
        "QAPL\x01"
        "A\x01"
        "4\x01"
        "4",
        "QAPL\x01Z\x01"
        "3\x01"
        "3", // an unasked confirmation is not a placement of this game
    };
    for (const char* m : messages)
        c.GameDataReceived(m);
    const TClientGameNotes& n = c.Notes;
    EXPECT_EQ(n.Me, "Ann");
    EXPECT_EQ(n.ForbiddenChooser, "Bob");
    EXPECT_EQ(n.ForbiddenLetter, 'Q');
    // Only three calls are noted: the letter A after QCFL is placed but is not a call.
    ASSERT_EQ(n.Calls.size(), 3u);
    const struct {
        const char* caller;
        char letter;
    } calls[] = {{"Bob", 'S'}, {"Ann", 'T'}, {"Bob", 'E'}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(n.Calls[i].Caller, calls[i].caller) << i;
        EXPECT_EQ(n.Calls[i].Letter, calls[i].letter) << i;
    }
    // Each placement holds the letter, column and row from the three tokens after QAPL. The Z at
    // (3, 3) is missing because no request came before it.
    const std::vector<TRecordPlacement> placed = {
        {'S', 2, 3}, {'T', 1, 1}, {'E', 5, 5}, {'A', 4, 4}};
    EXPECT_EQ(n.MyPlacements, placed);
    c.GameStarted();
    EXPECT_TRUE(c.Notes.Calls.empty()) << "a new game starts new notes";
}
