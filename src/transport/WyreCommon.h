// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Pieces both ends of the transport share: the setting setter, the guarded event call and the
// loop that reads the commands of one received packet.
#include <cstdint>
#include <exception>
#include <string>

#include "transport/WyrePacket.h"
#include "transport/WyrePacketFactory.h"

// Stores Value into Field; true when it changed (the caller then re-applies the settings).
template <typename T> bool ChangeSetting(T& Field, const T& Value)
{
    if (Value == Field)
        return false;
    Field = Value;
    return true;
}

// Errors (other than a read past the end of a packet) that escaped an event handler.
struct TWyreHandlerErrors {
    int32_t Count = 0;
    std::string Last;
};

// Runs Step (an event or one step of a cycle); an error escaping it is counted in Errors and
// the caller goes on. What Step writes forms commands of their own in every factory.
template <typename F> void GuardedCall(TWyreHandlerErrors& Errors, F&& Step)
{
    TWyrePacketFactory::MarkCommandBoundary();
    try {
        Step();
    } catch (const std::exception& error) {
        ++Errors.Count;
        Errors.Last = error.what();
    } catch (...) {
        ++Errors.Count;
        Errors.Last = "unknown error";
    }
    TWyrePacketFactory::MarkCommandBoundary();
}

// Reads command bytes from Packet while Live() holds and data remain, giving each to
// Handle(command) (which reads the command's fields). A read past the end of the packet
// abandons the rest of it and is reported to Fault(message); commands already taken stay done.
template <typename L, typename H, typename E>
void ReadCommands(TWyrePacket& Packet, L&& Live, H&& Handle, E&& Fault)
{
    while (Live() && Packet.HasData()) {
        try {
            TWyrePacketFactory::MarkCommandBoundary();
            Handle(Packet.ReadByte());
        } catch (const EReadPastEndOfStream& error) {
            Fault(error.what());
            break;
        }
    }
    TWyrePacketFactory::MarkCommandBoundary();
}
