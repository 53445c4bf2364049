// SPDX-License-Identifier: GPL-3.0-or-later
#include "transport/WyrePacketStream.h"

#include <algorithm>
#include <cstring>

#include "transport/WyreCompressor.h"
#include "transport/WyrePacket.h"

namespace {

// Decodes a big-endian 32-bit field, the byte order PutInteger writes on the sending side.
int32_t GetInteger(const uint8_t* At)
{
    return static_cast<int32_t>((uint32_t(At[0]) << 24) | (uint32_t(At[1]) << 16) |
                                (uint32_t(At[2]) << 8) | uint32_t(At[3]));
}

// Needs three readable bytes. 'P' marks a plain packet and 'Z' a compressed one.
bool IsMagic(const uint8_t* At)
{
    return At[0] == 'W' && At[1] == 'Y' && (At[2] == 'P' || At[2] == 'Z');
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TWyrePacketStream

TWyrePacketStream::TWyrePacketStream()
    : Data(std::make_unique_for_overwrite<uint8_t[]>(InitialCapacity)), Capacity(InitialCapacity)
{
}

TWyrePacketStream::~TWyrePacketStream() = default;

void TWyrePacketStream::AddData(const uint8_t* Buffer, int32_t Count)
{
    if (Count <= 0)
        return;
    // Computed in 64 bits so Limit + Count cannot overflow. Growth is in whole GrowthStep units
    // strictly past the need: over = 1 adds one step, and over = GrowthStep adds two.
    const int64_t over = int64_t(Limit) + Count - Capacity;
    if (over > 0) {
        const int64_t grown = Capacity + (over / GrowthStep + 1) * GrowthStep;
        auto data = std::make_unique_for_overwrite<uint8_t[]>(size_t(grown));
        if (Limit > 0)
            std::memcpy(data.get(), Data.get(), size_t(Limit));
        Data = std::move(data);
        Capacity = static_cast<int32_t>(grown);
    }
    std::memcpy(Data.get() + Limit, Buffer, size_t(Count));
    Limit += Count;
}

// PacketStart is not shifted here, so this runs only between packets, before a magic is found or
// after a packet was taken.
void TWyrePacketStream::Compact()
{
    const int32_t rest = Limit - Position;
    if (rest <= 0) {
        // Nothing is unread, so the buffer is freed. Capacity 0 makes the next AddData allocate
        // afresh.
        Release();
        return;
    }
    std::memmove(Data.get(), Data.get() + Position, size_t(rest));
    Limit = rest;
    Position = 0;
}

void TWyrePacketStream::Release()
{
    Data.reset();
    Capacity = 0;
    Limit = 0;
    Position = 0;
}

// ---------------------------------------------------------------------------------------------
// TWyrePacketProcessor

TWyrePacketProcessor::TWyrePacketProcessor() = default;
TWyrePacketProcessor::~TWyrePacketProcessor() = default;

void TWyrePacketProcessor::Break(const char* Reason)
{
    // Breaking is permanent: AddData and NextPacket do nothing afterwards, and the buffered bytes
    // are freed.
    broken_ = true;
    brokenReason_ = Reason;
    stream_.Release();
}

void TWyrePacketProcessor::AddData(const uint8_t* Buffer, int32_t Count)
{
    if (broken_ || Count <= 0)
        return;
    // Bytes still held: from the current packet's magic once found, else from Position.
    const int32_t held =
        stream_.Limit - (parseState_ > psMagic ? stream_.PacketStart : stream_.Position);
    if (int64_t(held) + Count > MaxBufferedBytes) {
        Break("too many received bytes held without a complete packet");
        return;
    }
    stream_.AddData(Buffer, Count);
}

void TWyrePacketProcessor::AfterPacket()
{
    if (stream_.Position > CompactionThreshold)
        stream_.Compact();
    parseState_ = psReset;
}

// Each state either advances, returns null to wait for more data (keeping parseState_ so the next
// call resumes there), or breaks the stream.
std::unique_ptr<TWyrePacket> TWyrePacketProcessor::NextPacket(TWyreCompressor* Compressor)
{
    TWyrePacketStream& s = stream_;
    while (!broken_) {
        const uint8_t* data = s.Data.get();
        const int32_t available = s.Limit - s.Position;
        switch (parseState_) {
        case psReset:
            s.PacketStart = 0;
            s.PacketLength = 0;
            s.HeaderLength = 0;
            s.BodyLength = 0;
            parseState_ = psMagic;
            break;

        case psMagic: {
            int32_t i = s.Position;
            // Bytes before a magic are skipped as junk.
            while (i + 3 <= s.Limit && !IsMagic(data + i))
                ++i;
            if (i + 3 > s.Limit) {
                // No magic: only the last two bytes can still begin one, the rest is junk.
                s.Position = std::max(s.Position, s.Limit - 2);
                if (s.Position > CompactionThreshold)
                    s.Compact();
                return nullptr;
            }
            s.Compressed = data[i + 2] == 'Z';
            s.PacketStart = i;
            s.Position = i + 3;
            parseState_ = psLengthByte;
            break;
        }

        case psLengthByte: {
            if (available < 1)
                return nullptr;
            const uint8_t n = data[s.Position++];
            s.PacketLength = n;
            // The short header is magic+N (4 bytes), and the long header is magic+0 plus the
            // 4-byte whole length (8 bytes).
            s.HeaderLength = n != 0 ? 4 : 8;
            if (n == 0) {
                parseState_ = psLongLength;
            } else if (n < s.HeaderLength + (s.Compressed ? 4 : 0)) {
                Break("packet length below its header");
            } else {
                parseState_ = s.Compressed ? psBodyLength : psBody;
            }
            break;
        }

        case psLongLength:
            if (available < 4)
                return nullptr;
            s.PacketLength = GetInteger(data + s.Position);
            s.Position += 4;
            if (s.PacketLength < s.HeaderLength + (s.Compressed ? 4 : 0)) {
                Break("packet length below its header");
            } else if (s.PacketLength > MaxPacketLength) {
                Break("packet length above the limit");
            } else {
                parseState_ = s.Compressed ? psBodyLength : psBody;
            }
            break;

        case psBodyLength:
            if (available < 4)
                return nullptr;
            s.BodyLength = GetInteger(data + s.Position);
            s.Position += 4;
            // The body length field belongs to the header, so the body starts after it.
            s.HeaderLength += 4;
            if (s.BodyLength < 0 || s.BodyLength > MaxBodyLength)
                Break("body length out of range");
            else
                parseState_ = psBody;
            break;

        case psBody: {
            // Waits until the whole packet is buffered, since PacketLength counts from
            // PacketStart.
            if (s.PacketStart + s.PacketLength > s.Limit)
                return nullptr;
            const uint8_t* body = data + s.PacketStart + s.HeaderLength;
            // This counts the body bytes on the wire. For example, a compressed short packet with
            // N = 208 has an 8-byte header and 200 compressed bytes.
            const int32_t count = s.PacketLength - s.HeaderLength;
            std::unique_ptr<TWyrePacket> packet;
            if (!s.Compressed) {
                packet = std::make_unique<TWyrePacket>(body, count);
            } else {
                if (Compressor == nullptr) {
                    Break("compressed packet without a compressor");
                    break;
                }
                // Inflation must give exactly the announced length, or the stream breaks.
                if (Compressor->Decompress(body, count, s.BodyLength) != s.BodyLength) {
                    Break("compressed body does not inflate to its announced length");
                    break;
                }
                packet = std::make_unique<TWyrePacket>(Compressor->WorkBuffer(), s.BodyLength);
            }
            // Moves the reading position past the whole packet before any compaction in
            // AfterPacket.
            s.Position = s.PacketStart + s.PacketLength;
            AfterPacket();
            return packet;
        }
        }
    }
    return nullptr;
}
