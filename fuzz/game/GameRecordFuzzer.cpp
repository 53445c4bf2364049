// SPDX-License-Identifier: GPL-3.0-or-later
// Reads arbitrary bytes as a game record file. A record that is accepted must be a whole game
// (every grid full after the last turn) and must read back the same after writing it again.
#include "game/GameRecordFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TGameRecord record;
    const std::string error =
        ReadGameRecord(std::string_view(reinterpret_cast<const char*>(data), size), record);
    if (!error.empty())
        return 0;
    for (const TLetterGrid& grid : record.GridsAfter(record.Turns.size()))
        if (!grid.IsFull())
            std::abort();
    TGameRecord again;
    if (!ReadGameRecord(WriteGameRecord(record), again).empty() || !(again == record))
        std::abort();
    return 0;
}
