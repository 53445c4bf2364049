// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// THalvo7ClientPlayer: one entry of the client's roster mirror, as the server describes it.
// A plain value (copyable).
#include <cstdint>
#include <string>

#include "room/Halvo7ServerCommands.h"

class TWyrePacket;

class THalvo7ClientPlayer {
public:
    THalvo7ClientPlayer() = default;
    explicit THalvo7ClientPlayer(const THalvo7PlayerRecord& Record)
        : Name(Record.Name), Flags(Record.Flags), Status(Record.Status)
    {
    }
    // Reads one player record; throws the transport's EReadPastEndOfStream when it runs out.
    static THalvo7ClientPlayer Read(TWyrePacket& Packet);

    std::string Name;
    int32_t Flags = 0;  // bit 0 pfJustWatching
    int32_t Status = 0; // game-defined bits

    // Copies Name, Flags and Status.
    void Assign(const THalvo7ClientPlayer& Source) { *this = Source; }
    bool IsWatching() const { return (Flags & pfJustWatching) != 0; }
};
