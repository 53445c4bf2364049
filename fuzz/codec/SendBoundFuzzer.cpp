// SPDX-License-Identifier: GPL-3.0-or-later
// The sending side of the packet factory under arbitrary write sequences: no packet it hands
// over is above the wire bound, a receiver never finds a broken stream, and every command that
// was not refused arrives whole, in order.
//
// Input: 3-byte steps; byte 0 picks the step, bytes 1-2 give a size n:
//   0 a command: BeginCommand + a string of n * 8 bytes (up to 524280, so some cannot fit)
//   1 an unmarked command at an event boundary: MarkCommandBoundary, byte, string of n bytes
//   2 take one packet   3 take every packet
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "transport/WyrePacketFactory.h"
#include "transport/WyrePacketStream.h"

namespace {

struct Check {
    TWyrePacketFactory receiver;
    std::vector<std::string> got;

    void Take(std::unique_ptr<TWyrePacket> packet)
    {
        if (!packet)
            return;
        if (packet->Size() > MaxPacketLength || packet->HeldBytes() != packet->Size())
            std::abort();
        receiver.AddData(packet->Data(), packet->Size());
        while (std::unique_ptr<TWyrePacket> received = receiver.NextPacket()) {
            while (received->HasData()) {
                received->ReadByte();
                got.push_back(received->ReadString());
            }
        }
        if (receiver.Broken())
            std::abort();
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TWyrePacketFactory sender;
    Check check;
    std::vector<std::string> written; // in order; refused ones are removed below
    for (size_t at = 0; at + 3 <= size && at < 3 * 64; at += 3) {
        const uint32_t n = (uint32_t(data[at + 1]) << 8) | data[at + 2];
        const int refusedBefore = sender.RefusedCommands();
        switch (data[at] % 4) {
        case 0: {
            const std::string text(size_t(n) * 8, char('a' + n % 26));
            sender.BeginCommand(0x40);
            sender.WriteString(text);
            if (sender.RefusedCommands() == refusedBefore)
                written.push_back(text);
            break;
        }
        case 1: {
            const std::string text(n, char('A' + n % 26));
            TWyrePacketFactory::MarkCommandBoundary();
            sender.WriteNumber(0x41, 1);
            sender.WriteString(text);
            if (sender.RefusedCommands() == refusedBefore)
                written.push_back(text);
            break;
        }
        case 2:
            check.Take(sender.TakePacket());
            break;
        default:
            while (std::unique_ptr<TWyrePacket> packet = sender.TakePacket())
                check.Take(std::move(packet));
            break;
        }
    }
    while (std::unique_ptr<TWyrePacket> packet = sender.TakePacket())
        check.Take(std::move(packet));
    if (check.got != written)
        std::abort();
    return 0;
}
