// SPDX-License-Identifier: GPL-3.0-or-later
// Cutting packets out of a received byte stream: reassembly, junk, growth, compaction, and
// the limits that break a stream.
#include <gtest/gtest.h>

#include <cctype>

#include "transport/CodecTestSupport.h"
#include "transport/WyreCompressor.h"
#include "transport/WyrePacketStream.h"

using namespace codec_test;

namespace {

// Each test drives one packet processor and hands it the same compressor for any compressed packet
// it meets.
class StreamTest : public ::testing::Test {
protected:
    void Feed(const Bytes& bytes) { processor.AddData(bytes.data(), int32_t(bytes.size())); }

    // Reads the next packet's whole body; empty optional when none comes.
    std::optional<Bytes> Next()
    {
        // NextPacket gives null when no whole packet is buffered yet or once the stream is broken.
        std::unique_ptr<TWyrePacket> packet = processor.NextPacket(&compressor);
        if (!packet)
            return std::nullopt;
        Bytes body;
        // Reading byte by byte until HasData is false collects the whole body, whatever its
        // fields.
        while (packet->HasData())
            body.push_back(packet->ReadByte());
        return body;
    }

    // Checks that a broken stream yields nothing, reports a non-empty reason and stays broken for
    // later input.
    void ExpectBroken()
    {
        EXPECT_FALSE(Next().has_value());
        EXPECT_TRUE(processor.Broken());
        EXPECT_FALSE(processor.BrokenReason().empty());
        // A valid packet behind the fault never comes out.
        Feed(PlainPacket({1, 2, 3}));
        EXPECT_FALSE(Next().has_value());
    }

    TWyreCompressor compressor;
    TWyrePacketProcessor processor;
};

// BodyA is the server-message command with a zero-terminated string; BodyB is the single
// login-complete command byte.
const Bytes BodyA = {0x02, 'h', 'e', 'l', 'l', 'o', 0};
const Bytes BodyB = {0x07};

} // namespace

TEST_F(StreamTest, packetFedByteByByteComesOutOnceWithItsLastByte)
{
    const Bytes wire = PlainPacket(BodyA);
    for (size_t i = 0; i < wire.size(); ++i) {
        Feed({wire[i]});
        std::optional<Bytes> body = Next();
        // Every prefix short of the full packet must yield nothing, and the last byte must release
        // the packet at once.
        EXPECT_EQ(body.has_value(), i + 1 == wire.size()) << "after byte " << i;
        if (body) {
            EXPECT_EQ(*body, BodyA);
        }
    }
    // The delivered packet has been consumed, so it never comes out a second time.
    EXPECT_FALSE(Next().has_value());
}

TEST_F(StreamTest, splitMagicAndLeadingJunkAreHandled)
{
    struct Case {
        const char* name;
        Bytes first;
        Bytes second;
    };
    const Bytes wire = PlainPacket(BodyA);
    // The junk holds false starts of the magic (a lone W, W followed by W, and WY followed by Q)
    // that the scanner must step past without losing the real magic right after them.
    Bytes junk = Text("xyzWYWWYQ");
    Append(junk, wire);
    // In the last case the first 10 bytes are the nine junk bytes plus the packet's W, so the
    // magic is split after its first letter behind junk.
    const Case cases[] = {
        {"magic split after W", Bytes(wire.begin(), wire.begin() + 1),
         Bytes(wire.begin() + 1, wire.end())},
        {"magic split after WY", Bytes(wire.begin(), wire.begin() + 2),
         Bytes(wire.begin() + 2, wire.end())},
        {"junk in front", junk, {}},
        {"junk then split magic", Bytes(junk.begin(), junk.begin() + 10),
         Bytes(junk.begin() + 10, junk.end())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TWyrePacketProcessor fresh;
        fresh.AddData(c.first.data(), int32_t(c.first.size()));
        int count = 0;
        // Drains every packet available so far and checks each body, so the count covers both
        // feeds.
        auto drain = [&] {
            while (auto packet = fresh.NextPacket(&compressor)) {
                ++count;
                Bytes body;
                while (packet->HasData())
                    body.push_back(packet->ReadByte());
                EXPECT_EQ(body, BodyA);
            }
        };
        drain();
        fresh.AddData(c.second.data(), int32_t(c.second.size()));
        drain();
        // The packet comes out exactly once, whichever feed completes it, and the junk never
        // breaks the stream.
        EXPECT_EQ(count, 1);
        EXPECT_FALSE(fresh.Broken());
    }
}

TEST_F(StreamTest, twoPacketsInOneAddDataComeOutInOrder)
{
    Bytes both = PlainPacket(BodyA);
    Append(both, PlainPacket(BodyB));
    Feed(both);
    EXPECT_EQ(Next(), BodyA);
    EXPECT_EQ(Next(), BodyB);
    EXPECT_FALSE(Next().has_value());
}

TEST_F(StreamTest, emptyPacketComesOutWithoutData)
{
    Feed(Text("WYP\x04"));
    // A packet that is only a header comes out as an empty body, not as null.
    EXPECT_EQ(Next(), Bytes{});
}

TEST_F(StreamTest, bufferGrowsInWholeStepsOf4000)
{
    // No NextPacket call happens here, so every fed byte stays buffered and only the growth rule
    // acts.
    EXPECT_EQ(processor.Stream().Capacity, 16000);
    Feed(Bytes(16000, 'x'));
    EXPECT_EQ(processor.Stream().Capacity, 16000);
    Feed(Bytes(1, 'x'));
    // Capacity rises in whole 4000-byte steps until the bytes fit: 16001 bytes need one step, to
    // 20000.
    EXPECT_EQ(processor.Stream().Capacity, 20000);
    Feed(Bytes(8001, 'x'));
    EXPECT_EQ(processor.Stream().Capacity, 28000); // 24002 bytes: 4002 over 20000
}

TEST_F(StreamTest, compactsOnlyBeyond8000ConsumedBytes)
{
    // A long plain packet of 8001 bytes ends at offset 8001.
    const Bytes first = PlainPacket(MixedBody(8001 - 8, 0));
    // The long plain header is 8 bytes, so a 7993-byte body gives an 8001-byte packet.
    ASSERT_EQ(first.size(), 8001u);
    const Bytes second = PlainPacket(MixedBody(20, 0, 7));
    {
        SCOPED_TRACE("10 bytes behind the packet move to the front");
        TWyrePacketProcessor p;
        Bytes wire = first;
        // Only the first 10 bytes of the second packet follow, leaving a partial packet behind the
        // first.
        Append(wire, Bytes(second.begin(), second.begin() + 10));
        p.AddData(wire.data(), int32_t(wire.size()));
        ASSERT_NE(p.NextPacket(&compressor), nullptr);
        // With more than 8000 bytes consumed, the leftover bytes move to offset 0 and the limit
        // drops to their count.
        EXPECT_EQ(p.Stream().Position, 0);
        EXPECT_EQ(p.Stream().Limit, 10);
        EXPECT_EQ(Bytes(p.Stream().Data.get(), p.Stream().Data.get() + 10),
                  Bytes(second.begin(), second.begin() + 10));
        // The rest of the second packet joins the moved prefix, and its 20-byte body comes out
        // whole.
        p.AddData(second.data() + 10, int32_t(second.size()) - 10);
        auto packet = p.NextPacket(&compressor);
        ASSERT_NE(packet, nullptr);
        EXPECT_EQ(packet->Size(), 20);
    }
    {
        SCOPED_TRACE("nothing behind the packet releases the buffer");
        TWyrePacketProcessor p;
        p.AddData(first.data(), int32_t(first.size()));
        ASSERT_NE(p.NextPacket(&compressor), nullptr);
        // With more than 8000 bytes consumed and nothing left over, the buffer is freed
        // altogether.
        EXPECT_EQ(p.Stream().Capacity, 0);
        EXPECT_EQ(p.Stream().Data, nullptr);
        p.AddData(second.data(), int32_t(second.size()));
        // The next AddData allocates again with a single 4000-byte step, not the initial 16000.
        EXPECT_EQ(p.Stream().Capacity, 4000);
        auto packet = p.NextPacket(&compressor);
        ASSERT_NE(packet, nullptr);
        EXPECT_EQ(packet->Size(), 20);
    }
    {
        SCOPED_TRACE("8000 consumed bytes stay in front");
        TWyrePacketProcessor p;
        const Bytes shorter = PlainPacket(MixedBody(8000 - 8, 0));
        p.AddData(shorter.data(), int32_t(shorter.size()));
        ASSERT_NE(p.NextPacket(&compressor), nullptr);
        // Exactly 8000 consumed bytes trigger neither compaction nor release, so the read position
        // stays at 8000 in the original buffer.
        EXPECT_EQ(p.Stream().Position, 8000);
        EXPECT_EQ(p.Stream().Capacity, 16000);
    }
}

TEST_F(StreamTest, compressedPacketFarAbove4096InflatesToItsBodyLength)
{
    // The body is far above the compressor's initial 4096-byte work buffer, so inflating has to
    // size that buffer from the announced body length.
    const Bytes body = MixedBody(3000, 97000);
    Feed(CompressedPacket(Zlib(body), uint32_t(body.size())));
    EXPECT_EQ(Next(), body);
    EXPECT_FALSE(processor.Broken());
}

TEST_F(StreamTest, packetsAtTheLengthBoundStillComeOut)
{
    // The plain packet's whole length is exactly MaxPacketLength: its 8-byte long header plus the
    // body.
    const Bytes plain = PlainPacket(MixedBody(MaxPacketLength - 8, 0));
    Feed(plain);
    EXPECT_EQ(Next()->size(), size_t(MaxPacketLength - 8));
    const Bytes body(MaxBodyLength, 'q');
    // The compressed packet announces exactly MaxBodyLength; the repeated byte keeps its zlib
    // stream small.
    Feed(CompressedPacket(Zlib(body), MaxBodyLength));
    EXPECT_EQ(Next(), body);
    EXPECT_FALSE(processor.Broken());
}

struct BadHeaderCase {
    const char* name;
    Bytes wire;
};
// gtest prints a parameter through PrintTo, so failures show the case name instead of raw bytes.
void PrintTo(const BadHeaderCase& c, std::ostream* os)
{
    *os << c.name;
}

class BadHeaderTest : public StreamTest, public ::testing::WithParamInterface<BadHeaderCase> {};

// Only header bytes are fed, so the fault has to be found from the header alone, and breaking also
// frees the buffer.
TEST_P(BadHeaderTest, breaksStreamWithoutWaitingForTheBody)
{
    Feed(GetParam().wire);
    ExpectBroken();
    EXPECT_EQ(processor.Stream().Capacity, 0);
}

// gtest accepts only letters, digits and underscores in parameter names, so every other character
// becomes an underscore.
template <typename TCase> std::string CaseName(const ::testing::TestParamInfo<TCase>& info)
{
    std::string name = info.param.name;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return name;
}

// The wire is the magic, one length byte (0 selects the long form), then each integer in four
// bytes, most significant first.
Bytes Header(const char* magic, std::initializer_list<uint32_t> integers, int lengthByte = 0)
{
    Bytes wire = Text(magic);
    wire.push_back(uint8_t(lengthByte));
    for (uint32_t v : integers)
        AppendInteger(wire, v);
    return wire;
}

// A short header takes 4 bytes plain or 8 compressed and a long one 8 plain or 12 compressed, so
// every length here is below its own header; 0xFFFFFFFF and 0x80000000 read as negative lengths.
INSTANTIATE_TEST_SUITE_P(
    breaksStreamWhenLengthIsBelowHeader, BadHeaderTest,
    ::testing::Values(BadHeaderCase{"short plain 3", Header("WYP", {}, 3)},
                      BadHeaderCase{"short plain 1", Header("WYP", {}, 1)},
                      BadHeaderCase{"short compressed 7", Header("WYZ", {}, 7)},
                      BadHeaderCase{"long plain 7", Header("WYP", {7})},
                      BadHeaderCase{"long plain 0", Header("WYP", {0})},
                      BadHeaderCase{"long compressed 11", Header("WYZ", {11})},
                      BadHeaderCase{"long plain negative", Header("WYP", {0xFFFFFFFF})},
                      BadHeaderCase{"long compressed negative", Header("WYZ", {0x80000000})}),
    CaseName<BadHeaderCase>);

// Each case goes one past a bound: the whole packet length above MaxPacketLength, or a compressed
// packet's announced body length above MaxBodyLength in short and long form; 0xFFFFFFFF gives a
// negative body length.
INSTANTIATE_TEST_SUITE_P(
    refusesAnnouncedLengthAboveBound, BadHeaderTest,
    ::testing::Values(BadHeaderCase{"plain length", Header("WYP", {uint32_t(MaxPacketLength) + 1})},
                      BadHeaderCase{"compressed length",
                                    Header("WYZ", {uint32_t(MaxPacketLength) + 1})},
                      BadHeaderCase{"short compressed body length",
                                    Header("WYZ", {uint32_t(MaxBodyLength) + 1}, 20)},
                      BadHeaderCase{"long compressed body length",
                                    Header("WYZ", {100, uint32_t(MaxBodyLength) + 1})},
                      BadHeaderCase{"negative body length", Header("WYZ", {100, 0xFFFFFFFF})}),
    CaseName<BadHeaderCase>);

struct BadZlibCase {
    const char* name;
    Bytes payload;
    uint32_t bodyLength;
};
void PrintTo(const BadZlibCase& c, std::ostream* os)
{
    *os << c.name;
}

class BadZlibTest : public StreamTest, public ::testing::WithParamInterface<BadZlibCase> {};

TEST_P(BadZlibTest, breaksStreamOnBadZlibBody)
{
    // The header is well formed, so the fault only shows once the zlib payload is inflated.
    Feed(CompressedPacket(GetParam().payload, GetParam().bodyLength));
    ExpectBroken();
}

const Bytes ZlibTestBody = MixedBody(10, 100);

// One zero byte follows the end of the zlib stream.
Bytes WithTrailingByte(Bytes bytes)
{
    bytes.push_back(0);
    return bytes;
}

// The payload must inflate to exactly the announced length and end exactly where the packet ends;
// garbage, a length one off either way, or a trailing byte each break the stream.
INSTANTIATE_TEST_SUITE_P(
    badZlibBodies, BadZlibTest,
    ::testing::Values(
        BadZlibCase{"not a zlib stream", Text("this is not a zlib stream"), 100},
        BadZlibCase{"inflates short", Zlib(ZlibTestBody), uint32_t(ZlibTestBody.size() + 1)},
        BadZlibCase{"inflates long", Zlib(ZlibTestBody), uint32_t(ZlibTestBody.size() - 1)},
        BadZlibCase{"bytes after the stream end", WithTrailingByte(Zlib(ZlibTestBody)),
                    uint32_t(ZlibTestBody.size())}),
    CaseName<BadZlibCase>);

TEST_F(StreamTest, junkWithoutMagicDoesNotGrowBuffer)
{
    // Runs of W never complete a magic, yet each W could begin one.
    const Bytes junk = Text(std::string(1000, 'W'));
    for (int i = 0; i < 1000; ++i) {
        Feed(junk);
        ASSERT_FALSE(Next().has_value());
        // Across a million fed bytes, junk is dropped whenever NextPacket scans, so capacity never
        // passes its initial 16000.
        ASSERT_LE(processor.Stream().Capacity, 16000);
        // At most two bytes, a possible W and Y of a split magic, are kept after a scan.
        ASSERT_LE(processor.Stream().Limit - processor.Stream().Position, 2);
    }
    EXPECT_FALSE(processor.Broken());
    // A magic split across the junk's kept tail is still found.
    Bytes rest = PlainPacket(BodyA);
    rest.erase(rest.begin()); // the "W" is the junk's last byte
    Feed(rest);
    EXPECT_EQ(Next(), BodyA);
}

TEST_F(StreamTest, refusesBufferedBytesAboveBound)
{
    // A partial packet of the largest size plus the next one's start is accepted...
    const Bytes largest = PlainPacket(MixedBody(MaxPacketLength - 8, 0));
    // The whole largest packet stays buffered because NextPacket is not called.
    Feed(largest);
    // Filler brings the buffered total to exactly MaxBufferedBytes, which is still accepted.
    Feed(Bytes(MaxBufferedBytes - largest.size(), 'W'));
    EXPECT_FALSE(processor.Broken());
    // ...one byte more is not.
    Feed({'W'});
    EXPECT_TRUE(processor.Broken());
    ExpectBroken();
}
