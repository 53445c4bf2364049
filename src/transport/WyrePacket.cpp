// SPDX-License-Identifier: GPL-3.0-or-later
#include "transport/WyrePacket.h"

#include <algorithm>
#include <cstring>

#include "transport/WyreCompressor.h"
#include "transport/WyrePacketStream.h"

namespace {

// The first allocation holds the 12 reserved header bytes plus room for 88 body bytes before the
// buffer first grows.
constexpr int32_t InitialRoom = 100;
// This is the largest whole length the single length byte can carry. A 0 in that byte means a
// 4-byte whole length follows.
constexpr int32_t MaxShortLength = 255;

// Writes Value big-endian, most significant byte first, which is the order ReadInteger decodes.
void PutInteger(uint8_t* At, uint32_t Value)
{
    At[0] = static_cast<uint8_t>(Value >> 24);
    At[1] = static_cast<uint8_t>(Value >> 16);
    At[2] = static_cast<uint8_t>(Value >> 8);
    At[3] = static_cast<uint8_t>(Value);
}

} // namespace

TWyrePacket::TWyrePacket() = default;

// A non-positive Count leaves buffer_ null and remaining_ 0, so every read on such a packet throws
// EReadPastEndOfStream.
TWyrePacket::TWyrePacket(const uint8_t* BodyBytes, int32_t Count)
    : size_(Count > 0 ? Count : 0), remaining_(size_), finalized_(true), received_(true)
{
    if (size_ > 0) {
        buffer_ = std::make_unique_for_overwrite<uint8_t[]>(size_t(size_));
        std::memcpy(buffer_.get(), BodyBytes, size_t(size_));
    }
}

TWyrePacket::~TWyrePacket() = default;

// Reserves the longest header so the body can start at offset 12 before Finalize picks the header
// form. size_ starts at 4, the short header "WYP"+N. Throws if anything was already written.
void TWyrePacket::BeginHeader()
{
    if (!buffer_) {
        buffer_ = std::make_unique_for_overwrite<uint8_t[]>(InitialRoom);
        capacity_ = InitialRoom;
    }
    if (writePos_ != 0)
        throw EBadHeaderOnPacket();
    static constexpr uint8_t header[ReservedHeaderBytes] = {'W', 'Y', 'P', 4, 0, 0,
                                                            0,   0,   0,   0, 0, 0};
    // Only the magic matters until Finalize, which rewrites bytes 2 to 11 for the form it picks.
    std::memcpy(buffer_.get(), header, ReservedHeaderBytes);
    writePos_ = ReservedHeaderBytes;
    size_ = 4;
    headerBegun_ = true;
}

// Growth example, assuming MaxPacketLength is above 200: capacity 100, writePos_ 98, Count 10
// gives needed 108, and grown = max(108, min(200, MaxPacketLength)) = 200.
uint8_t* TWyrePacket::PrepareWrite(int32_t Count)
{
    if (finalized_)
        throw EWriteToFinalizedPacket();
    if (!headerBegun_)
        BeginHeader();
    const int64_t needed = int64_t(writePos_) + Count;
    if (needed > capacity_) {
        // Doubling, but never far past the largest packet a peer accepts.
        int64_t grown =
            std::max<int64_t>(needed, std::min<int64_t>(int64_t(capacity_) * 2, MaxPacketLength));
        // The doubled size can exceed INT32_MAX only when needed itself does, so this falls back
        // to exactly what is needed, and the next check then throws.
        if (grown > INT32_MAX)
            grown = needed;
        if (grown > INT32_MAX)
            throw std::length_error("packet too large");
        auto bigger = std::make_unique_for_overwrite<uint8_t[]>(size_t(grown));
        std::memcpy(bigger.get(), buffer_.get(), size_t(writePos_));
        buffer_ = std::move(bigger);
        capacity_ = static_cast<int32_t>(grown);
    }
    // The returned pointer is valid only until the next PrepareWrite, which may reallocate
    // buffer_.
    uint8_t* at = buffer_.get() + writePos_;
    writePos_ += Count;
    size_ += Count;
    return at;
}

// Writes the low ByteCount bytes big-endian, padding with zero bytes beyond the fourth. For
// example, Value 0x1234 with ByteCount 3 gives 00 12 34.
void TWyrePacket::WriteNumber(uint32_t Value, int ByteCount)
{
    uint8_t* at = PrepareWrite(ByteCount > 0 ? ByteCount : 0);
    for (int k = ByteCount - 1; k >= 0; --k)
        *at++ = k >= 4 ? 0 : static_cast<uint8_t>(Value >> (8 * k));
}

void TWyrePacket::WriteString(std::string_view Text)
{
    const auto length = static_cast<int32_t>(Text.size());
    uint8_t* at = PrepareWrite(length + 1);
    if (length > 0)
        std::memcpy(at, Text.data(), size_t(length));
    at[length] = 0;
}

// Example with Key 0x10 and "AB": this writes 'A'^0x10, 'B'^'A', then 'B'. ReadScrambledString
// recovers 'A', then 'B', and finally 'B'^'B' = 0 ends the string. An empty Text writes Key alone,
// which decodes to 0.
void TWyrePacket::WriteScrambledString(std::string_view Text, uint8_t Key)
{
    uint8_t* at = PrepareWrite(static_cast<int32_t>(Text.size()) + 1);
    uint8_t k = Key;
    for (char ch : Text) {
        const auto c = static_cast<uint8_t>(ch);
        *at++ = c ^ k;
        k = c;
    }
    *at = k;
}

void TWyrePacket::WriteBytes(const uint8_t* Bytes, int32_t Count)
{
    if (Count <= 0)
        return;
    std::memcpy(PrepareWrite(Count), Bytes, size_t(Count));
}

// Only a cut to a strictly shorter body is taken. Moving writePos_ back lets later writes
// overwrite the dropped bytes.
void TWyrePacket::TruncateBody(int32_t Count)
{
    if (finalized_ || !headerBegun_ || Count < 0 || Count >= size_ - 4)
        return;
    size_ = 4 + Count;
    writePos_ = ReservedHeaderBytes + Count;
}

uint8_t TWyrePacket::ReadByte()
{
    // received_ is false on outgoing packets, so reading one always throws here.
    if (!received_ || remaining_ < 1)
        throw EReadPastEndOfStream();
    --remaining_;
    return buffer_[size_t(cursor_++)];
}

int32_t TWyrePacket::ReadInteger()
{
    // All four bytes are checked before any is taken, so a failed read consumes nothing.
    if (!received_ || remaining_ < 4)
        throw EReadPastEndOfStream();
    const uint8_t* p = buffer_.get() + cursor_;
    const uint32_t v =
        (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
    cursor_ += 4;
    remaining_ -= 4;
    return static_cast<int32_t>(v);
}

std::string TWyrePacket::ReadString()
{
    if (!received_)
        throw EReadPastEndOfStream();
    const uint8_t* start = buffer_.get() + cursor_;
    // The memchr search is bounded by remaining_, so a missing terminator is never looked for past
    // the body.
    const void* zero = remaining_ > 0 ? std::memchr(start, 0, size_t(remaining_)) : nullptr;
    if (zero == nullptr) {
        // The scanned bytes stay consumed.
        cursor_ += remaining_;
        remaining_ = 0;
        throw EReadPastEndOfStream();
    }
    const auto length = static_cast<int32_t>(static_cast<const uint8_t*>(zero) - start);
    std::string text(reinterpret_cast<const char*>(start), size_t(length));
    cursor_ += length + 1;
    remaining_ -= length + 1;
    return text;
}

// Each decoded character becomes the key for the next one, and a decoded 0 ends the string. If the
// body runs out first, ReadByte throws and the bytes read so far stay consumed.
std::string TWyrePacket::ReadScrambledString(uint8_t Key)
{
    std::string text;
    uint8_t k = Key;
    for (;;) {
        const uint8_t c = ReadByte() ^ k;
        k = c;
        if (c == 0)
            return text;
        text.push_back(static_cast<char>(c));
    }
}

bool TWyrePacket::HasData() const
{
    // Received packets are finalized from the start. Outgoing ones keep remaining_ at 0, so this
    // is false for them.
    return finalized_ && remaining_ > 0;
}

void TWyrePacket::Finalize(TWyreCompressor* Compressor)
{
    if (finalized_)
        return;
    if (!headerBegun_)
        BeginHeader();

    const int32_t bodyLength = size_ - 4; // the body lies at offsets 12 .. 12 + bodyLength
    uint8_t* data = buffer_.get();
    bool compressed = false;
    int32_t compressedLength = 0;
    // Compression only counts when it saves more than 4 bytes, because a compressed header carries
    // an extra 4-byte body length. A 100-byte body compressing to 96 stays plain; compressing to
    // 95 is used.
    if (Compressor != nullptr && bodyLength > 0) {
        compressedLength = Compressor->Compress(data + ReservedHeaderBytes, bodyLength);
        compressed = compressedLength + 4 < bodyLength;
    }

    if (compressed) {
        data[2] = 'Z';
        // The compressed short image is the 4-byte header, the 4-byte body length and the data.
        // For example, compressedLength 200 gives 208, which fits the short form.
        size_ = compressedLength + 8;
        if (size_ <= MaxShortLength) {
            // Short form: the compressed bytes go straight to their final place.
            data[3] = static_cast<uint8_t>(size_);
            PutInteger(data + 4, static_cast<uint32_t>(bodyLength));
            Compressor->CopyResult(data + 8, compressedLength);
        } else {
            // The long form adds a 4-byte whole length, so the image is compressedLength + 12 and
            // the data stays at offset 12.
            size_ += 4;
            data[3] = 0;
            PutInteger(data + 4, static_cast<uint32_t>(size_));
            PutInteger(data + 8, static_cast<uint32_t>(bodyLength));
            Compressor->CopyResult(data + ReservedHeaderBytes, compressedLength);
        }
    } else if (size_ <= MaxShortLength) {
        // Here size_ is already 4 + body. The body moves down from offset 12 to 4; memmove is used
        // because the regions can overlap.
        data[3] = static_cast<uint8_t>(size_);
        std::memmove(data + 4, data + ReservedHeaderBytes, size_t(bodyLength));
    } else {
        // The long plain form has an 8-byte header, so the body moves from offset 12 to 8.
        size_ += 4;
        data[3] = 0;
        PutInteger(data + 4, static_cast<uint32_t>(size_));
        std::memmove(data + 8, data + ReservedHeaderBytes, size_t(bodyLength));
    }
    // A compressed body is shorter than the plain one, so the image never outgrows the buffer.
    writePos_ = size_;
    finalized_ = true;
    if (capacity_ > size_) {
        // A queued packet holds exactly what will be sent, not its uncompressed body.
        auto exact = std::make_unique_for_overwrite<uint8_t[]>(size_t(size_));
        std::memcpy(exact.get(), data, size_t(size_));
        buffer_ = std::move(exact);
        capacity_ = size_;
    }
}

const uint8_t* TWyrePacket::Data()
{
    // Finalizing without a compressor, so the image exists before its bytes are handed out.
    if (!finalized_)
        Finalize(nullptr);
    return buffer_.get();
}
