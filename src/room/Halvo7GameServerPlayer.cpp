// SPDX-License-Identifier: GPL-3.0-or-later
#include "room/Halvo7GameServerPlayer.h"

#include "transport/WyreLoginServer.h"

// JoinHandle is taken once, here, so a later rename of the connection by the transport leaves it
// unchanged; a null connection leaves it empty.
THalvo7ServerPlayer::THalvo7ServerPlayer(TWyreLoginServerConnection* LoginConnection)
    : Connection(LoginConnection),
      JoinHandle(LoginConnection ? LoginConnection->Handle : std::string())
{
}

const std::string& THalvo7ServerPlayer::Name() const
{
    return Connection->Handle;
}

TWyrePacketFactory& THalvo7ServerPlayer::Factory() const
{
    return *Connection->Factory;
}

THalvo7PlayerRecord THalvo7ServerPlayer::Record() const
{
    return THalvo7PlayerRecord{Name(), Flags, Status};
}
