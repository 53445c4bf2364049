// SPDX-License-Identifier: GPL-3.0-or-later
// The scrambled-string reader on arbitrary bodies. Every text it returns must scramble back
// to exactly the bytes it consumed.
//
// Input: byte 0 is the starting key; the rest is a received body.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "transport/WyrePacket.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t key = data[0];
    const uint8_t* body = data + 1;
    const auto count = static_cast<int32_t>(size - 1);

    TWyrePacket packet(body, count);
    for (;;) {
        const int32_t start = count - packet.Remaining();
        std::string text;
        try {
            text = packet.ReadScrambledString(key);
        } catch (const EReadPastEndOfStream&) {
            if (packet.Remaining() != 0)
                std::abort();
            break;
        }
        const int32_t consumed = count - packet.Remaining() - start;
        if (consumed != static_cast<int32_t>(text.size()) + 1 ||
            text.find('\0') != std::string::npos)
            std::abort();

        TWyrePacket again;
        again.WriteScrambledString(text, key);
        const uint8_t* wire = again.Data();
        const int32_t header = again.Size() - consumed; // plain header of 4 or 8 bytes
        if (std::memcmp(wire + header, body + start, size_t(consumed)) != 0)
            std::abort();
    }
    return 0;
}
