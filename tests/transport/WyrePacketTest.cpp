// SPDX-License-Identifier: GPL-3.0-or-later
// Wire layout of single packets: header forms, compression choice, field encodings, errors.
#include <gtest/gtest.h>

#include <optional>

#include "transport/CodecTestSupport.h"
#include "transport/WyreCompressor.h"
#include "transport/WyrePacket.h"

using namespace codec_test;

namespace {

// Each byte goes in as a one-byte number, so the body has no field structure.
void WriteBody(TWyrePacket& packet, const Bytes& body)
{
    for (uint8_t b : body)
        packet.WriteNumber(b, 1);
}

// Finds a body whose zlib stream has exactly `compressedLength` bytes. Letters from a
// four-letter alphabet cost about two bits each, so each added letter moves the stream's
// length by at most one byte and every length is reached.
std::optional<Bytes> BodyWithZlibLength(int compressedLength)
{
    uint32_t state = 99;
    Bytes body;
    // Gives up once the body reaches eight times the wanted length.
    while (int(body.size()) < 8 * compressedLength) {
        // A linear congruential step; the top two bits of the state pick one of the letters a to
        // d.
        state = state * 1664525u + 1013904223u;
        body.push_back(static_cast<uint8_t>('a' + (state >> 30)));
        // The zlib stream is recomputed after every added letter, so the first body of exactly
        // that length is returned.
        if (int(Zlib(body).size()) == compressedLength)
            return body;
    }
    return std::nullopt;
}

// Finds a body whose zlib stream is exactly `savings` bytes shorter than the body.
std::optional<Bytes> BodyWithSavings(int savings)
{
    // Tries the second MixedBody argument from 0 to 199 and returns the first body whose zlib
    // stream is exactly `savings` bytes shorter.
    for (int zeros = 0; zeros < 200; ++zeros) {
        Bytes body = MixedBody(40, zeros);
        if (int(body.size()) - int(Zlib(body).size()) == savings)
            return body;
    }
    return std::nullopt;
}

} // namespace

struct PlainFormCase {
    const char* name;
    int bodyLength;
    Bytes header;
};

TEST(WyrePacketHeader, plainFormsAroundTheShortLimit)
{
    // The short header is the magic plus one byte counting the whole packet, header included: 1
    // body byte gives 5 and 251 gives 255, the most a byte holds; 252 would need 256, so it takes
    // a 0 byte and a four-byte length, 252 + 8 = 260.
    const PlainFormCase cases[] = {
        {"empty", 0, {'W', 'Y', 'P', 4}},
        {"one byte", 1, {'W', 'Y', 'P', 5}},
        {"251 bytes: short, N=255", 251, {'W', 'Y', 'P', 255}},
        {"252 bytes: long, 260", 252, {'W', 'Y', 'P', 0, 0, 0, 1, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes body = MixedBody(c.bodyLength, 0);
        TWyrePacket packet;
        WriteBody(packet, body);
        // Only the empty packet is finalized here; Wire finalizes the others without compression.
        if (c.bodyLength == 0)
            packet.Finalize(nullptr);
        const Bytes wire = Wire(packet);
        Bytes expected = c.header;
        Append(expected, body);
        EXPECT_EQ(wire, expected);
        // A sent packet's size counts its header as well as its body.
        EXPECT_EQ(packet.Size(), int32_t(expected.size()));
    }
}

TEST(WyrePacketHeader, compressedFormsAroundTheShortLimit)
{
    // The compressed header adds a four-byte body length, so the short form counts 8 header bytes,
    // 247 + 8 = 255, while 248 moves to the long form with 248 + 12 = 260.
    struct Case {
        const char* name;
        int compressedLength;
        bool longForm;
    } const cases[] = {
        {"247 compressed bytes: short, N=255", 247, false},
        {"248 compressed bytes: long, 260", 248, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<Bytes> body = BodyWithZlibLength(c.compressedLength);
        // Fails if the search found no body with exactly that zlib length.
        ASSERT_TRUE(body.has_value());
        TWyrePacket packet;
        WriteBody(packet, *body);
        TWyreCompressor compressor;
        packet.Finalize(&compressor);
        const Bytes wire = Wire(packet);

        Bytes expected = Text("WYZ");
        if (c.longForm) {
            expected.push_back(0);
            AppendInteger(expected, uint32_t(c.compressedLength + 12));
        } else {
            expected.push_back(uint8_t(c.compressedLength + 8));
        }
        // After the length come the uncompressed body length and then the zlib stream itself.
        AppendInteger(expected, uint32_t(body->size()));
        Append(expected, Zlib(*body));
        EXPECT_EQ(wire, expected);
    }
}

TEST(WyrePacketHeader, compressesOnlyWhenSavingMoreThanFourBytes)
{
    struct Case {
        int savings;
        char magic;
    } const cases[] = {{4, 'P'}, {5, 'Z'}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.savings);
        const std::optional<Bytes> body = BodyWithSavings(c.savings);
        ASSERT_TRUE(body.has_value());
        TWyrePacket packet;
        WriteBody(packet, *body);
        TWyreCompressor compressor;
        packet.Finalize(&compressor);
        const Bytes wire = Wire(packet);
        // The third magic byte, P or Z, shows which form Finalize chose.
        EXPECT_EQ(wire[2], c.magic);
        if (c.magic == 'P') {
            Bytes expected = PlainPacket(*body);
            EXPECT_EQ(wire, expected);
        }
    }
}

TEST(WyrePacketWrite, writeNumberWritesLowBytesMostSignificantFirst)
{
    struct Case {
        int byteCount;
        Bytes body;
    } const cases[] = {
        {1, {0x02}}, {2, {0x01, 0x02}}, {4, {0x00, 0x00, 0x01, 0x02}}, {0, {}}, {-1, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.byteCount);
        TWyrePacket packet;
        packet.WriteNumber(258, c.byteCount);
        EXPECT_EQ(packet.Size(), 4 + int32_t(c.body.size()));
        EXPECT_EQ(Wire(packet), PlainPacket(c.body));
    }
}

TEST(WyrePacketWrite, scrambledStringsChainEachCharacterWithThePreviousOne)
{
    struct Case {
        std::string text;
        uint8_t key;
        Bytes bytes;
    } const cases[] = {
        {"", 0x6B, {0x6B}},
        {"", 0x3D, {0x3D}},
        {"a", 0x6B, {'a' ^ 0x6B, 'a'}},
        {"abc", 0x3D, {'a' ^ 0x3D, 'b' ^ 'a', 'c' ^ 'b', 'c'}},
        {"\xE9t\xE9", 0x6B, {0xE9 ^ 0x6B, 't' ^ 0xE9, 0xE9 ^ 't', 0xE9}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TWyrePacket packet;
        packet.WriteScrambledString(c.text, c.key);
        EXPECT_EQ(packet.Size(), 4 + int32_t(c.text.size()) + 1);
        EXPECT_EQ(Wire(packet), PlainPacket(c.bytes));

        // A packet built from these bytes must read the text back and consume the end marker too.
        TWyrePacket received(c.bytes.data(), int32_t(c.bytes.size()));
        EXPECT_EQ(received.ReadScrambledString(c.key), c.text);
        EXPECT_FALSE(received.HasData());
    }
}

TEST(WyrePacketRead, readsFieldsBigEndianAndStringsUpToTheZero)
{
    // The first four bytes read as -2 and the next four as INT32_MIN, both big-endian and signed;
    // then come a byte 7 and two zero-terminated strings, the second empty.
    const Bytes body = {0xFF, 0xFF, 0xFF, 0xFE, 0x80, 0, 0, 0, 7, 'h', 'i', 0, 0};
    TWyrePacket packet(body.data(), int32_t(body.size()));
    // A packet built from received bytes counts as finalized from the start.
    EXPECT_TRUE(packet.Finalized());
    EXPECT_EQ(packet.ReadInteger(), -2);
    EXPECT_EQ(packet.ReadInteger(), INT32_MIN);
    EXPECT_EQ(packet.ReadByte(), 7);
    EXPECT_EQ(packet.ReadString(), "hi");
    EXPECT_TRUE(packet.HasData());
    EXPECT_EQ(packet.ReadString(), "");
    EXPECT_FALSE(packet.HasData());
    // Reading past the last byte raises EReadPastEndOfStream.
    EXPECT_THROW(packet.ReadByte(), EReadPastEndOfStream);
}

TEST(WyrePacketRead, readPastTheEndRaisesAndConsumesAsDocumented)
{
    const Bytes three = {1, 2, 3};
    {
        SCOPED_TRACE("ReadInteger with three bytes left consumes nothing");
        TWyrePacket packet(three.data(), 3);
        // ReadInteger checks for four bytes before consuming any, so the position stays put and
        // the first byte still reads back.
        EXPECT_THROW(packet.ReadInteger(), EReadPastEndOfStream);
        EXPECT_EQ(packet.Remaining(), 3);
        EXPECT_EQ(packet.ReadByte(), 1);
    }
    {
        SCOPED_TRACE("ReadString without a zero leaves the scanned bytes consumed");
        TWyrePacket packet(three.data(), 3);
        EXPECT_THROW(packet.ReadString(), EReadPastEndOfStream);
        // ReadString consumes bytes while it scans for the zero, so the failed read leaves nothing
        // behind.
        EXPECT_EQ(packet.Remaining(), 0);
    }
    {
        SCOPED_TRACE("scrambled string without its terminator");
        TWyrePacket packet(three.data(), 3);
        EXPECT_THROW(packet.ReadScrambledString(0x6B), EReadPastEndOfStream);
    }
    {
        SCOPED_TRACE("empty received packet");
        // A received packet may wrap no bytes at all, and reading a string from it raises.
        TWyrePacket packet(nullptr, 0);
        EXPECT_FALSE(packet.HasData());
        EXPECT_THROW(packet.ReadString(), EReadPastEndOfStream);
    }
}

TEST(WyrePacketRead, emptyStringRoundTrips)
{
    TWyrePacket packet;
    packet.WriteString("");
    const Bytes wire = Wire(packet);
    // An empty string goes out as its zero terminator alone.
    EXPECT_EQ(wire, PlainPacket({0}));
    // Skipping the 4-byte short header leaves just the body for the received packet.
    TWyrePacket received(wire.data() + 4, int32_t(wire.size()) - 4);
    EXPECT_EQ(received.ReadString(), "");
    EXPECT_FALSE(received.HasData());
}

TEST(WyrePacketFinalize, writesToAFinalizedOrReceivedPacketRaise)
{
    TWyrePacket sent;
    sent.WriteString("x");
    sent.Finalize(nullptr);
    const Bytes body = {1};
    TWyrePacket received(body.data(), 1);
    // A finalized sent packet and a received one both refuse every kind of write.
    for (TWyrePacket* packet : {&sent, &received}) {
        EXPECT_THROW(packet->WriteNumber(1, 1), EWriteToFinalizedPacket);
        EXPECT_THROW(packet->WriteString("a"), EWriteToFinalizedPacket);
        EXPECT_THROW(packet->WriteScrambledString("a", 0x6B), EWriteToFinalizedPacket);
    }
    // The refused writes leave the sent packet's image unchanged.
    EXPECT_EQ(Wire(sent), PlainPacket({'x', 0}));
}

TEST(WyrePacketFinalize, secondFinalizeChangesNothing)
{
    // Compressible: a second finalize with a compressor must not compress the plain image.
    const Bytes body(400, 'a');
    TWyrePacket packet;
    WriteBody(packet, body);
    packet.Finalize(nullptr);
    const Bytes first = Wire(packet);
    TWyreCompressor compressor;
    // Finalize on a finalized packet does nothing, even when it is given a compressor.
    packet.Finalize(&compressor);
    EXPECT_EQ(Wire(packet), first);
    EXPECT_EQ(first, PlainPacket(body));
}

TEST(WyrePacketFinalize, dataFinalizesWithoutCompression)
{
    const Bytes body(400, 'a');
    TWyrePacket packet;
    WriteBody(packet, body);
    EXPECT_FALSE(packet.Finalized());
    // Wire finalizes an open packet without compression, so even 400 repeated bytes stay plain.
    EXPECT_EQ(Wire(packet), PlainPacket(body));
    EXPECT_TRUE(packet.Finalized());
}

TEST(WyreCompressorTest, workBufferGrowsToAQuarterAboveTheLargestBody)
{
    TWyreCompressor compressor;
    EXPECT_EQ(compressor.Capacity(), 4096);
    const Bytes small(4000, 'a');
    compressor.Compress(small.data(), int32_t(small.size()));
    // A 4000-byte body raises capacity to 4000 plus a quarter, 5000, even though 4096 was already
    // above 4000.
    EXPECT_EQ(compressor.Capacity(), 5000);
    const Bytes large = MixedBody(10001, 0);
    const int32_t length = compressor.Compress(large.data(), int32_t(large.size()));
    // 10001 plus 10001 / 4 in integer division gives 12501, and the output still equals one-shot
    // zlib.
    EXPECT_EQ(compressor.Capacity(), 12501);
    EXPECT_EQ(Bytes(compressor.WorkBuffer(), compressor.WorkBuffer() + length), Zlib(large));
    compressor.Compress(small.data(), int32_t(small.size()));
    // A smaller body later never shrinks the capacity.
    EXPECT_EQ(compressor.Capacity(), 12501);
}

TEST(WyreCompressorTest, decompressAcceptsOnlyAnExactWholeStream)
{
    const Bytes body = MixedBody(50, 300);
    const Bytes z = Zlib(body);
    Bytes trailing = z;
    trailing.push_back(0);
    Bytes corrupt = z;
    // XORing a middle byte with 0x55 corrupts the stream.
    corrupt[z.size() / 2] ^= 0x55;
    // Decompress returns the body length only when the stream inflates to exactly the announced
    // length and ends at its last byte; every other case here, a negative length and an empty
    // stream included, returns -1.
    struct Case {
        const char* name;
        Bytes stream;
        int32_t bodyLength;
        int32_t result;
    } const cases[] = {
        {"exact", z, int32_t(body.size()), int32_t(body.size())},
        {"announced one more", z, int32_t(body.size()) + 1, -1},
        {"announced one less", z, int32_t(body.size()) - 1, -1},
        {"trailing byte", trailing, int32_t(body.size()), -1},
        {"truncated", Bytes(z.begin(), z.end() - 1), int32_t(body.size()), -1},
        {"corrupt", corrupt, int32_t(body.size()), -1},
        {"negative length", z, -1, -1},
        {"empty stream", {}, 0, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TWyreCompressor compressor;
        EXPECT_EQ(compressor.Decompress(c.stream.data(), int32_t(c.stream.size()), c.bodyLength),
                  c.result);
        // The body is compared only for the case that succeeds.
        if (c.result >= 0) {
            EXPECT_EQ(Bytes(compressor.WorkBuffer(), compressor.WorkBuffer() + c.result), body);
        }
    }
}
