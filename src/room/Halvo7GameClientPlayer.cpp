#include "room/Halvo7GameClientPlayer.h"

THalvo7ClientPlayer THalvo7ClientPlayer::Read(TWyrePacket& Packet)
{
    return THalvo7ClientPlayer(ReadPlayerRecord(Packet));
}
