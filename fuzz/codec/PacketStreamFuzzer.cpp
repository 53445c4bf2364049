// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary received bytes, delivered in arbitrary pieces, through the packet processor; every
// packet that comes out is read to its end with a mix of field reads.
//
// Input: byte 0 seeds the piece sizes and the choice of reads; the rest is the byte stream.
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "transport/WyreCompressor.h"
#include "transport/WyrePacket.h"
#include "transport/WyrePacketStream.h"

namespace {

uint32_t NextRandom(uint32_t& state)
{
    state = state * 1664525u + 1013904223u;
    return state >> 16;
}

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

void ReadToEnd(TWyrePacket& packet, uint32_t& state)
{
    while (packet.HasData()) {
        const int32_t before = packet.Remaining();
        try {
            switch (NextRandom(state) % 4) {
            case 0:
                packet.ReadByte();
                break;
            case 1:
                packet.ReadInteger();
                break;
            case 2:
                packet.ReadString();
                break;
            default:
                packet.ReadScrambledString(static_cast<uint8_t>(NextRandom(state)));
                break;
            }
        } catch (const EReadPastEndOfStream&) {
            // ReadInteger consumes nothing when it fails; fall back to bytes.
            if (packet.Remaining() == before)
                packet.ReadByte();
        }
        Check(packet.Remaining() < before && packet.Remaining() >= 0);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    uint32_t state = data[0];
    data += 1;
    size -= 1;

    TWyreCompressor compressor;
    TWyrePacketProcessor processor;
    size_t at = 0;
    while (at < size) {
        const size_t piece = std::min<size_t>(size - at, 1 + NextRandom(state) % 64);
        processor.AddData(data + at, static_cast<int32_t>(piece));
        at += piece;
        while (std::unique_ptr<TWyrePacket> packet = processor.NextPacket(&compressor)) {
            Check(packet->Finalized() && packet->Size() >= 0 && packet->Size() <= MaxBodyLength);
            ReadToEnd(*packet, state);
        }
        const TWyrePacketStream& s = processor.Stream();
        Check(0 <= s.Position && s.Position <= s.Limit && s.Limit <= s.Capacity);
        // Held bytes are bounded; skipped junk in front of a packet's magic is bounded by
        // the same check and goes with the next compaction.
        Check(s.Capacity <= 2 * MaxBufferedBytes + TWyrePacketProcessor::CompactionThreshold +
                                TWyrePacketStream::GrowthStep);
        if (processor.Broken())
            Check(processor.NextPacket(&compressor) == nullptr && s.Capacity == 0);
    }
    return 0;
}
