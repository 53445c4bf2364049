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
