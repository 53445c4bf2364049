// SPDX-License-Identifier: GPL-3.0-or-later
#include "room/Halvo7GameClientPlayer.h"

THalvo7ClientPlayer THalvo7ClientPlayer::Read(TWyrePacket& Packet)
{
    // Builds the entry from the record that ReadPlayerRecord reads.
    return THalvo7ClientPlayer(ReadPlayerRecord(Packet));
}
