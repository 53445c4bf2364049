// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The per-connection object into which the layers above write their commands, and out of
// which the connection takes finished packets to send and received packets to dispatch.
// Used by one thread only (the main thread).
//
// Sending bound: no packet the factory hands over is longer than MaxPacketLength on the wire.
// Before a write would take the packet under construction past it, the factory moves the
// command being written into a fresh packet and finishes the old one; a single command that
// could not fit even alone is refused: its bytes are dropped, the rest of its fields are
// ignored and RefusedCommands() counts it. A command begins at BeginCommand, at the first
// write after TakePacket, and at the first write after MarkCommandBoundary (the transport
// marks one around every event it raises, so writers that do not call BeginCommand are
// still cut only between the commands of different events).
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

#include "transport/WyreCompressor.h"
#include "transport/WyrePacket.h"
#include "transport/WyrePacketStream.h"

class TWyrePacketFactory {
public:
    // The longest body a sent packet may carry: the bound less the longest header.
    static constexpr int32_t MaxSentBodyBytes = MaxPacketLength - TWyrePacket::ReservedHeaderBytes;

    TWyrePacketFactory();
    ~TWyrePacketFactory();

    // Receiving side. NextPacket returns at most one packet per call (null when none is
    // complete). The caller owns the packet. A stream that breaks the protocol (see
    // docs/PROTOCOL.md, "Limits") makes Broken() true; NextPacket then returns null for good
    // and the connection must be dropped (server) or closed (client).
    void AddData(const uint8_t* Buffer, int32_t Count);
    std::unique_ptr<TWyrePacket> NextPacket();
    bool Broken() const;
    const std::string& BrokenReason() const;

    // Sending side: write into the packet under construction (created at the first write).
    // BeginCommand writes the command byte and marks where the command starts.
    void BeginCommand(uint8_t Command);
    void WriteNumber(uint32_t Value, int ByteCount);
    void WriteString(std::string_view Text);
    void WriteScrambledString(std::string_view Text, uint8_t Key);
    // Hands over the oldest finished packet, else the packet under construction finalized
    // with this factory's compressor; null when nothing was written since the last call.
    // Call it until it returns null to take everything. The caller owns the packet.
    std::unique_ptr<TWyrePacket> TakePacket();
    bool HasPendingPacket() const { return packet_ != nullptr || !ready_.empty(); }
    // Memory held by packets not yet taken.
    int64_t HeldBytes() const;
    // Commands refused because they could not fit in one packet.
    int32_t RefusedCommands() const { return refusedCommands_; }

    // Every factory's next write begins a new command (process-wide, main thread).
    static void MarkCommandBoundary();

private:
    // Makes room for Count more body bytes; false when the command is refused.
    bool Admit(int64_t Count);

    TWyreCompressor compressor_;
    TWyrePacketProcessor processor_;
    std::unique_ptr<TWyrePacket> packet_;
    std::deque<std::unique_ptr<TWyrePacket>> ready_; // finished, not yet taken
    int32_t commandStart_ = 0;  // body offset in packet_ where the current command began
    uint64_t boundarySeen_ = 0; // the last MarkCommandBoundary this factory has seen
    bool refusing_ = false;     // the current command was refused; its fields are ignored
    int32_t refusedCommands_ = 0;
};
