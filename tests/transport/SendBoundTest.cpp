// SPDX-License-Identifier: GPL-3.0-or-later
// The sending bound: whatever the layers above write, no packet a factory hands over is longer
// than a receiver accepts, every command that fits arrives whole and in order, and a command
// that cannot fit is refused alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "transport/WyrePacketFactory.h"
#include "transport/WyrePacketStream.h"
#include "transport/WyreServerCommands.h"

namespace {

// Text that compresses poorly, so packets are near their body length on the wire too.
std::string Noise(size_t length, uint32_t seed)
{
    std::string text(length, ' ');
    for (char& c : text) {
        seed = seed * 1103515245u + 12345u;
        c = static_cast<char>('!' + (seed >> 16) % 90);
    }
    return text;
}

struct Sent {
    std::vector<int32_t> sizes;        // wire sizes of the packets handed over
    std::vector<std::string> messages; // server messages as a receiver reads them
    bool receiverBroken = false;
};

// Takes every packet from sender and reads it back as a peer would.
Sent TakeAll(TWyrePacketFactory& sender)
{
    Sent out;
    TWyrePacketFactory receiver;
    while (std::unique_ptr<TWyrePacket> packet = sender.TakePacket()) {
        out.sizes.push_back(packet->Size());
        receiver.AddData(packet->Data(), packet->Size());
        while (std::unique_ptr<TWyrePacket> received = receiver.NextPacket()) {
            while (received->HasData()) {
                EXPECT_EQ(received->ReadByte(), cmdServerMessage);
                out.messages.push_back(received->ReadString());
            }
        }
    }
    out.receiverBroken = receiver.Broken();
    return out;
}

} // namespace

TEST(SendBoundTest, packetsStayWithinTheBoundAndCarryEveryCommandInOrder)
{
    struct Case {
        const char* name;
        std::vector<std::string> messages;
        bool markedByWriter; // BeginCommand; otherwise only event boundaries separate them
    };
    std::vector<std::string> chats;
    for (uint32_t i = 0; i < 1200; ++i)
        chats.push_back(Noise(300, i));
    const std::vector<std::string> longNames = {Noise(140000, 1), Noise(140000, 2),
                                                "Login failed."};
    const Case cases[] = {
        {"1,200 chats of 300 characters", chats, true},
        {"two messages of 140,000 characters", longNames, true},
        {"unmarked commands of separate events", longNames, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TWyrePacketFactory sender;
        for (const std::string& text : c.messages) {
            if (c.markedByWriter) {
                WriteServerMessage(sender, text);
            } else {
                TWyrePacketFactory::MarkCommandBoundary();
                sender.WriteNumber(cmdServerMessage, 1);
                sender.WriteString(text);
            }
        }
        const Sent sent = TakeAll(sender);
        ASSERT_GT(sent.sizes.size(), 1u);
        for (int32_t size : sent.sizes)
            EXPECT_LE(size, MaxPacketLength);
        EXPECT_FALSE(sent.receiverBroken);
        EXPECT_EQ(sent.messages, c.messages);
        EXPECT_EQ(sender.RefusedCommands(), 0);
    }
}

TEST(SendBoundTest, commandTooLongForAnyPacketIsRefusedAloneWithAllItsFields)
{
    TWyrePacketFactory sender;
    WriteServerMessage(sender, "before");
    // A command of several fields whose second field passes the bound: none of it is sent.
    sender.BeginCommand(cmdServerMessage);
    sender.WriteString(Noise(300000, 3));
    sender.WriteString("rest of the refused command");
    WriteServerMessage(sender, "after");
    // Alone, with nothing before it in the packet.
    TWyrePacketFactory alone;
    WriteServerMessage(alone, Noise(MaxPacketLength, 4));
    WriteServerMessage(alone, "after");

    const Sent sent = TakeAll(sender);
    EXPECT_EQ(sent.messages, (std::vector<std::string>{"before", "after"}));
    EXPECT_EQ(sender.RefusedCommands(), 1);
    const Sent sentAlone = TakeAll(alone);
    EXPECT_EQ(sentAlone.messages, std::vector<std::string>{"after"});
    EXPECT_EQ(alone.RefusedCommands(), 1);
}

// A queued packet holds its wire image, not the body it was compressed from.
TEST(SendBoundTest, finishedPacketHoldsExactlyItsWireImage)
{
    TWyrePacketFactory sender;
    for (int i = 0; i < 300; ++i)
        WriteServerMessage(sender, std::string(300, 'a'));
    EXPECT_GE(sender.HeldBytes(), 300 * 300);
    std::unique_ptr<TWyrePacket> packet = sender.TakePacket();
    ASSERT_NE(packet, nullptr);
    EXPECT_LT(packet->Size(), 300 * 300 / 20);
    EXPECT_EQ(packet->HeldBytes(), packet->Size());
    EXPECT_EQ(sender.HeldBytes(), 0);
}
