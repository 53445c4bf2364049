// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/GameRecord.h"

std::vector<TLetterGrid> TGameRecord::GridsAfter(size_t Count) const
{
    std::vector<TLetterGrid> grids(Players.size());
    for (size_t t = 0; t < Count && t < Turns.size(); ++t)
        for (size_t s = 0; s < grids.size() && s < Turns[t].Placements.size(); ++s) {
            const TRecordPlacement& p = Turns[t].Placements[s];
            grids[s].SetCell(p.Column, p.Row, p.Letter);
        }
    return grids;
}

void TGameRecorder::Start(const std::vector<std::string>& Names)
{
    // Resetting the record and spoiled_ here makes each Start begin a fresh game, so notes from an
    // earlier game are dropped.
    record_ = TGameRecord{};
    // Engine seat n maps to seatIndex_[n - 1]. Empty names keep -1, so the names {"A", "", "B"}
    // give {0, -1, 1} and Players {"A", "B"}.
    seatIndex_.assign(Names.size(), -1);
    for (size_t s = 0; s < Names.size(); ++s)
        if (!Names[s].empty()) {
            seatIndex_[s] = static_cast<int>(record_.Players.size());
            record_.Players.push_back(Names[s]);
        }
    // A game with no players, or with more than MaxSeats, is spoiled from the start, so Finished
    // can never succeed for it.
    spoiled_ = record_.Players.empty() ||
               record_.Players.size() > static_cast<size_t>(TGameRecord::MaxSeats);
}

int TGameRecorder::Index(int Seat) const
{
    // Seats are 1-based. Zero, negative seats and seats past the names given to Start yield -1,
    // which every caller treats as spoiling the record.
    if (Seat < 1 || static_cast<size_t>(Seat) > seatIndex_.size())
        return -1;
    return seatIndex_[static_cast<size_t>(Seat - 1)];
}

void TGameRecorder::Forbidden(int Seat, char Letter)
{
    const int index = Index(Seat);
    if (index < 0) {
        spoiled_ = true;
        return;
    }
    record_.ForbiddenChooser = index;
    record_.ForbiddenLetter = Letter;
}

void TGameRecorder::Given(int Seat, char Letter, int Column, int Row)
{
    const int index = Index(Seat);
    // Given turns are capped at GivenTurns. A 25th Given spoils the record rather than adding a
    // turn.
    if (index < 0 || record_.Turns.size() >= static_cast<size_t>(TGameRecord::GivenTurns)) {
        spoiled_ = true;
        return;
    }
    TRecordTurn turn;
    turn.Caller = index;
    // Every seat gets a slot with Letter 0. Placed fills the other slots, and Finished rejects any
    // slot still at 0.
    turn.Placements.resize(record_.Players.size());
    turn.Placements[static_cast<size_t>(index)] = {Letter, Column, Row};
    record_.Turns.push_back(std::move(turn));
}

void TGameRecorder::Placed(int Seat, char Letter, int Column, int Row)
{
    const int index = Index(Seat);
    // Placing needs an open given turn. A placement before any Given, or after the Free Letters
    // turn (Caller -1) has begun, spoils the record.
    if (index < 0 || record_.Turns.empty() || record_.Turns.back().Caller < 0) {
        spoiled_ = true;
        return;
    }
    TRecordPlacement& p = record_.Turns.back().Placements[static_cast<size_t>(index)];
    // A second placement by the same seat in one turn spoils the record instead of overwriting the
    // first.
    if (p.Letter != 0)
        spoiled_ = true;
    else
        p = {Letter, Column, Row};
}

void TGameRecorder::FreeLetter(int Seat, char Letter, int Column, int Row)
{
    const int index = Index(Seat);
    // Free Letters are accepted only once all 24 given turns are held.
    if (index < 0 || record_.Turns.size() < static_cast<size_t>(TGameRecord::GivenTurns)) {
        spoiled_ = true;
        return;
    }
    // The first Free Letter opens a turn with Caller -1. Later Free Letters find that turn last
    // and fill their own slot in it.
    if (record_.Turns.back().Caller >= 0) {
        TRecordTurn free;
        free.Placements.resize(record_.Players.size());
        record_.Turns.push_back(std::move(free));
    }
    TRecordPlacement& p = record_.Turns.back().Placements[static_cast<size_t>(index)];
    if (p.Letter != 0)
        spoiled_ = true;
    else
        p = {Letter, Column, Row};
}

bool TGameRecorder::Finished(TGameRecord& Record) const
{
    // A complete game has a named Forbidden Letter, exactly 24 given turns plus the Free Letters
    // turn, and no slot still empty.
    if (spoiled_ || record_.ForbiddenLetter == 0 ||
        record_.Turns.size() != static_cast<size_t>(TGameRecord::GivenTurns) + 1)
        return false;
    for (const TRecordTurn& turn : record_.Turns)
        for (const TRecordPlacement& p : turn.Placements)
            if (p.Letter == 0)
                return false;
    // Record is written only on success; on every false return it stays as it was.
    Record = record_;
    return true;
}
