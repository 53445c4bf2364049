// SPDX-License-Identifier: GPL-3.0-or-later
// The compressed-packet path: a "WYZ" header around fuzzed bytes must either yield exactly
// what zlib inflates them to, at exactly the announced length, or break the stream.
//
// Input: bytes 0-3 are the announced body length (big-endian); the rest is the zlib payload.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <zlib.h>

#include "transport/WyreCompressor.h"
#include "transport/WyrePacket.h"
#include "transport/WyrePacketStream.h"

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

uint32_t GetInteger(const uint8_t* at)
{
    return (uint32_t(at[0]) << 24) | (uint32_t(at[1]) << 16) | (uint32_t(at[2]) << 8) |
           uint32_t(at[3]);
}

void PutInteger(std::vector<uint8_t>& to, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        to.push_back(static_cast<uint8_t>(value >> shift));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4 || size > size_t(MaxPacketLength) - 12)
        return 0;
    // Keep most announced lengths small so inflating stays fast; the top two bits reach
    // the larger, above-the-bound and negative cases.
    uint32_t bodyLength = GetInteger(data);
    if ((bodyLength & 0x80000000u) == 0)
        bodyLength %= 1u << 13;
    else if ((bodyLength & 0x40000000u) == 0)
        bodyLength &= 0x3FFFFFFFu;
    const uint8_t* payload = data + 4;
    const size_t payloadLength = size - 4;

    std::vector<uint8_t> wire = {'W', 'Y', 'Z', 0};
    PutInteger(wire, static_cast<uint32_t>(payloadLength + 12));
    PutInteger(wire, bodyLength);
    wire.insert(wire.end(), payload, payload + payloadLength);

    // One compressor serves every packet of a connection; reuse it the same way.
    static TWyreCompressor compressor;
    TWyrePacketProcessor receiver;
    receiver.AddData(wire.data(), static_cast<int32_t>(wire.size()));
    std::unique_ptr<TWyrePacket> packet = receiver.NextPacket(&compressor);
    Check(packet != nullptr || receiver.Broken());
    if (packet) {
        // Accepted: zlib agrees on every byte and the length.
        Check(packet->Size() == int32_t(bodyLength));
        std::vector<uint8_t> expected(bodyLength + 1);
        uLongf produced = expected.size();
        uLong used = payloadLength;
        Check(uncompress2(expected.data(), &produced, payload, &used) == Z_OK);
        Check(produced == bodyLength && used == payloadLength);
        for (uint32_t i = 0; i < bodyLength; ++i)
            Check(packet->ReadByte() == expected[i]);
        Check(!packet->HasData());
        Check(receiver.NextPacket(&compressor) == nullptr);
    }

    return 0;
}
