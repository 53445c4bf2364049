// SPDX-License-Identifier: GPL-3.0-or-later
// Reads arbitrary bytes as a game text the way a client reads one: command words, and for the
// game-over command six result records; for every other word the argument readers in turn.
// Must never crash, hang or use memory beyond a small multiple of the input's size.
#include "game/GameTokens.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TTokenReader reader(std::string(reinterpret_cast<const char*>(data), size));
    size_t entries = 0;
    for (std::string word = reader.NextToken(); !word.empty(); word = reader.NextToken()) {
        if (word == GameText::QGOSG) {
            for (int seat = 0; seat < 6; ++seat) {
                const TResultRecord record = ReadResultRecord(reader);
                entries += record.Words.size() + record.Duplicates.size();
            }
        } else if (word == GameText::QLPG) {
            reader.NextToken();
            reader.ReadLetter();
            reader.ReadGrid();
        } else if (word == GameText::QAPL || word == GameText::QCPL) {
            reader.ReadLetter();
            reader.ReadPosition();
        } else if (word == GameText::QUPSC) {
            reader.ReadInteger();
            reader.ReadInteger();
            reader.ReadInteger();
        }
    }
    // Every list entry consumed at least one separator of the input.
    if (entries > size)
        __builtin_trap();
    return 0;
}
