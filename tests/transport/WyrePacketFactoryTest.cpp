// SPDX-License-Identifier: GPL-3.0-or-later
// The factory as both ends use it: writers, TakePacket, and a round trip between factories.
#include <gtest/gtest.h>

#include "transport/CodecTestSupport.h"
#include "transport/WyrePacketFactory.h"
#include "transport/WyreServerCommands.h"

#include <zlib.h>

#include <algorithm>
#include <vector>

using namespace codec_test;

// Each writer runs alone on a fresh factory, so the packet it hands over must hold exactly one
// command body inside the plain header.
TEST(WyrePacketFactoryTest, commandWritersProduceTheirExactBodies)
{
    struct Case {
        const char* name;
        std::function<void(TWyrePacketFactory&)> write;
        Bytes body;
    };
    // Integers go out big-endian in four bytes, so -2 becomes FF FF FF FE and 258 becomes 0 0 1 2;
    // plain strings end in a zero byte, while scrambled strings end with their last character, or
    // with the key when empty, so WriteLogin's empty first string under 0x6B is the single byte
    // 0x6B.
    const Case cases[] = {
        {"announce",
         [](auto& f) { WriteAnnounce(f, 0x01020304, -2); },
         {0, 1, 2, 3, 4, 0xFF, 0xFF, 0xFF, 0xFE}},
        {"ping request", [](auto& f) { WritePing(f, false, 258); }, {1, 0, 0, 0, 1, 2}},
        {"ping reply", [](auto& f) { WritePing(f, true, -1); }, {1, 1, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"server message",
         [](auto& f) { WriteServerMessage(f, "Login failed."); },
         {2, 'L', 'o', 'g', 'i', 'n', ' ', 'f', 'a', 'i', 'l', 'e', 'd', '.', 0}},
        {"login prompt", [](auto& f) { WriteLoginPrompt(f); }, {4}},
        {"new account",
         [](auto& f) { WriteNewAccount(f, "ab", ""); },
         {5, 'a' ^ 0x3D, 'b' ^ 'a', 'b', 0x3D}},
        {"login", [](auto& f) { WriteLogin(f, "", "x"); }, {6, 0x6B, 'x' ^ 0x6B, 'x'}},
        {"login complete", [](auto& f) { WriteLoginComplete(f); }, {7}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TWyrePacketFactory factory;
        c.write(factory);
        std::unique_ptr<TWyrePacket> packet = factory.TakePacket();
        ASSERT_NE(packet, nullptr);
        EXPECT_EQ(Wire(*packet), PlainPacket(c.body));
    }
}

TEST(WyrePacketFactoryTest, takePacketHandsOverOnlyWhatWasWrittenSinceTheLastOne)
{
    TWyrePacketFactory factory;
    // With nothing written there is no packet to hand over.
    EXPECT_EQ(factory.TakePacket(), nullptr);
    WriteLoginPrompt(factory);
    // Consecutive writes go into the same pending packet rather than each starting a new one.
    WriteLoginComplete(factory);
    EXPECT_TRUE(factory.HasPendingPacket());
    std::unique_ptr<TWyrePacket> packet = factory.TakePacket();
    ASSERT_NE(packet, nullptr);
    // Both one-byte bodies, 4 then 7, share a single plain packet.
    EXPECT_EQ(Wire(*packet), PlainPacket({4, 7}));
    EXPECT_FALSE(factory.HasPendingPacket());
    // After the hand-over the factory holds nothing, so a second take gives null.
    EXPECT_EQ(factory.TakePacket(), nullptr);
    // A zero-length write still makes a packet: the bare header.
    factory.WriteNumber(5, 0);
    packet = factory.TakePacket();
    ASSERT_NE(packet, nullptr);
    // The length byte counts the header itself, so a packet with no body is exactly the four bytes
    // W, Y, P, 4.
    EXPECT_EQ(Wire(*packet), Text("WYP\x04"));
}

// The text is built to compress well, so the packet is sent compressed and in the long header
// form, then reassembled from pieces by a factory that has not compressed anything.
TEST(WyrePacketFactoryTest, largeCompressedPacketReachesAFactoryThatNeverCompressed)
{
    TWyrePacketFactory sender;
    TWyrePacketFactory receiver;
    std::string text;
    // Numbered, repetitive lines of at least 60000 bytes compress well; the 0x01 separator is not
    // zero, so the whole text still reads back as one zero-terminated string.
    for (int i = 0; text.size() < 60000; ++i)
        text += "line " + std::to_string(i) + " of the game log\x01";
    WriteServerMessage(sender, text);
    WritePing(sender, true, 42);
    std::unique_ptr<TWyrePacket> packet = sender.TakePacket();
    const Bytes wire = Wire(*packet);
    // The compressed magic followed by a zero length byte marks the long header form, which a body
    // this large needs.
    ASSERT_EQ(Bytes(wire.begin(), wire.begin() + 4), Text(std::string("WYZ\0", 4)));
    // Compression must at least halve the size, or the test would not show that the compressed
    // form was used.
    ASSERT_LT(wire.size(), text.size() / 2);

    // Delivered in uneven pieces, as TCP would.
    for (size_t at = 0; at < wire.size(); at += 1024)
        receiver.AddData(wire.data() + at, int32_t(std::min<size_t>(1024, wire.size() - at)));
    std::unique_ptr<TWyrePacket> received = receiver.NextPacket();
    ASSERT_NE(received, nullptr);
    // A received packet's size is its body only: the text plus its command byte and terminator
    // (2), then the ping's command, flag and four-byte integer (6).
    EXPECT_EQ(received->Size(), int32_t(text.size()) + 2 + 6);
    EXPECT_EQ(received->ReadByte(), cmdServerMessage);
    EXPECT_EQ(received->ReadString(), text);
    EXPECT_EQ(received->ReadByte(), cmdPing);
    EXPECT_EQ(received->ReadByte(), 1);
    EXPECT_EQ(received->ReadInteger(), 42);
    EXPECT_FALSE(received->HasData());
    EXPECT_EQ(receiver.NextPacket(), nullptr);
    EXPECT_FALSE(receiver.Broken());
}

TEST(WyrePacketFactoryTest, brokenFactoryReportsWhyAndIgnoresLaterBytes)
{
    TWyrePacketFactory factory;
    const Bytes bad = Text("WYP\x02");
    factory.AddData(bad.data(), int32_t(bad.size()));
    // A length of 2 is below the 4-byte header, so the stream breaks before any packet comes out.
    EXPECT_EQ(factory.NextPacket(), nullptr);
    EXPECT_TRUE(factory.Broken());
    EXPECT_EQ(factory.BrokenReason(), "packet length below its header");
    const Bytes good = PlainPacket({7});
    factory.AddData(good.data(), int32_t(good.size()));
    // Once broken, the receiving side ignores even a well-formed packet fed afterwards.
    EXPECT_EQ(factory.NextPacket(), nullptr);
    // The sending side is unaffected.
    WriteLoginComplete(factory);
    EXPECT_NE(factory.TakePacket(), nullptr);
}

// The compressor keeps one zlib stream per thread and resets it for every body; what it
// produces must stay byte for byte what zlib's one-shot compression gives, body after body.
TEST(WyreCompressorTest, reusedStreamGivesTheOneShotBytesForEveryBody)
{
    TWyreCompressor compressor;
    TWyreCompressor other;
    // Sizes run from empty to 70000 and end with 300 again, so a small body after a large one
    // shows that the reset stream keeps nothing from the body before.
    for (const int32_t size : {0, 1, 30, 300, 3000, 70000, 300}) {
        SCOPED_TRACE(size);
        std::vector<uint8_t> body(static_cast<size_t>(size));
        for (int32_t i = 0; i < size; ++i)
            body[static_cast<size_t>(i)] = static_cast<uint8_t>("scrivel grid "[i % 13] + i / 977);
        // compressBound gives zlib's worst-case output size, so compress2 cannot run out of room.
        std::vector<uint8_t> expected(compressBound(static_cast<uLong>(size)));
        uLongf expectedLength = static_cast<uLongf>(expected.size());
        ASSERT_EQ(compress2(expected.data(), &expectedLength, body.data(), static_cast<uLong>(size),
                            Z_DEFAULT_COMPRESSION),
                  Z_OK);
        // The two compressors take each body in turn, so each one's output is checked right after
        // the other has been used.
        for (TWyreCompressor* c : {&compressor, &other}) {
            const int32_t length = c->Compress(body.data(), size);
            ASSERT_EQ(length, static_cast<int32_t>(expectedLength));
            // Compress leaves its output in the work buffer and returns only its length.
            EXPECT_TRUE(std::equal(expected.begin(), expected.begin() + length, c->WorkBuffer()));
            // Decompressing the one-shot bytes must return the body length and leave the body
            // itself in the work buffer.
            ASSERT_EQ(c->Decompress(expected.data(), length, size), size);
            EXPECT_TRUE(std::equal(body.begin(), body.end(), c->WorkBuffer()));
        }
    }
}
