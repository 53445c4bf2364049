// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TGameRecord: one whole game as it was played — the seated players, the Forbidden Letter and
// who named it, every turn's given letter and each seat's placement, and the Free Letters.
// A plain value; the file form is written and read by GameRecordFile.h.
#include <string>
#include <vector>

#include "game/LetterGrid.h"

struct TRecordPlacement {
    char Letter = 0; // "A".."Z"
    int Column = 0;  // 1..5
    int Row = 0;     // 1..5
    bool operator==(const TRecordPlacement&) const = default;
};

struct TRecordTurn {
    // The seat (0-based index into Players) that gave the letter; -1 for the Free Letters.
    int Caller = -1;
    // One placement per seat, in seat order.
    std::vector<TRecordPlacement> Placements;
    bool operator==(const TRecordTurn&) const = default;
};

struct TGameRecord {
    static constexpr int MaxSeats = 6;
    static constexpr int GivenTurns = 24;

    std::vector<std::string> Players; // seat order, 1..6 names
    int ForbiddenChooser = 0;         // seat that named the Forbidden Letter
    char ForbiddenLetter = 0;
    std::vector<TRecordTurn> Turns; // the given letters in order, then the Free Letters

    // Every seat's grid after the first Count turns (Count is capped to the turns held).
    std::vector<TLetterGrid> GridsAfter(size_t Count) const;
    bool operator==(const TGameRecord&) const = default;
};

// Builds a TGameRecord from the host's view of a game as it runs: seats are the engine's seat
// numbers 1..6 (empty seats are left out of the record). Bad or out-of-order notes (a seat
// without a player, a placement before any letter was given) spoil the record: Finished then
// gives nothing rather than a wrong game.
class TGameRecorder {
public:
    // Starts a game; Names[n - 1] is seat n's player, "" for an empty seat.
    void Start(const std::vector<std::string>& Names);
    void Forbidden(int Seat, char Letter);
    // Seat gave Letter and placed it at (Column, Row): a new turn.
    void Given(int Seat, char Letter, int Column, int Row);
    // Seat placed the turn's given letter at (Column, Row).
    void Placed(int Seat, char Letter, int Column, int Row);
    // Seat chose its Free Letter and placed it at (Column, Row).
    void FreeLetter(int Seat, char Letter, int Column, int Row);
    // The whole game: 24 given turns and every seat's Free Letter; false otherwise.
    bool Finished(TGameRecord& Record) const;

private:
    int Index(int Seat) const;

    TGameRecord record_;
    std::vector<int> seatIndex_; // engine seat - 1 -> record seat, -1 = empty
    bool spoiled_ = true;
};
