// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TGameReview: a finished game, turn by turn, for the review after the game. Plain C++.
//
// Built from either
//   - a game record (the host's file): every seat's grid is known after every turn;
//   - what a client noted while it played (TClientGameNotes): the calls of every turn and its
//     own placements in order, and everybody's final grid and score from the game's result.
//     The order in which other players filled their grids never reaches a client, so only
//     the client's own seat steps turn by turn; the other seats show their final grids.
//
// Step 0 is the start (after the Forbidden Letter was named); step n (1..StepCount) is after
// the n-th turn, the last one being the Free Letters.
#include <cstdint>
#include <string>
#include <vector>

#include "game/GameRecord.h"
#include "game/GameTokens.h"
#include "game/LetterGrid.h"

class IWordCheck;

// One call as a client saw it.
struct TNotedCall {
    std::string Caller;
    char Letter = 0;
};

// What a client notes during one game (filled by TScrivClientObject).
struct TClientGameNotes {
    std::string Me;
    std::string ForbiddenChooser;
    char ForbiddenLetter = 0;
    std::vector<TNotedCall> Calls;              // the given letters in order
    std::vector<TRecordPlacement> MyPlacements; // own placements in order, Free Letter last
    std::vector<TResultRecord> Results;         // the game's result, one record per seat
};

class TGameReview {
public:
    struct TStep {
        std::string Caller; // "" for the Free Letters
        char Letter = 0;    // the given letter; 0 for the Free Letters
    };
    struct TSeat {
        std::string Name;
        bool StepByStep = false;
        int32_t FinalScore = 0;
        std::vector<TLetterGrid> Grids;              // after step 0..StepCount (or 1 final)
        std::vector<std::vector<std::string>> Words; // the words of each of those grids
    };

    // A review of the whole game in Record. WordCheck finds the words; final scores include
    // the duplicate penalties.
    static TGameReview FromRecord(const TGameRecord& Record, const IWordCheck& WordCheck);
    // A review from a client's notes (see above). Final scores are the ones the host sent.
    static TGameReview FromNotes(const TClientGameNotes& Notes, const IWordCheck& WordCheck);

    int StepCount() const { return static_cast<int>(steps_.size()); }
    // Step N, 1..StepCount.
    const TStep& Step(int N) const;
    int SeatCount() const { return static_cast<int>(seats_.size()); }
    const TSeat& Seat(int SeatIndex) const { return seats_.at(static_cast<size_t>(SeatIndex)); }
    // The seat's grid after StepNumber (clamped to 0..StepCount); the final grid for a seat that is
    // not step by step.
    const TLetterGrid& Grid(int SeatIndex, int StepNumber) const;
    // The words that grid scores.
    const std::vector<std::string>& Words(int SeatIndex, int StepNumber) const;
    char ForbiddenLetter() const { return forbiddenLetter_; }
    const std::string& ForbiddenChooser() const { return forbiddenChooser_; }
    // "Turn 3 of 24: NAME gives the letter: E", "Free Letters", or at step 0
    // "NAME forbids the letter: X".
    std::string StepText(int StepNumber) const;

private:
    void AddWords(TSeat& Target, const IWordCheck& WordCheck);
    size_t Index(const TSeat& ForSeat, int StepNumber) const;

    std::vector<TStep> steps_;
    std::vector<TSeat> seats_;
    char forbiddenLetter_ = 0;
    std::string forbiddenChooser_;
};
