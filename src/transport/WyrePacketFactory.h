#pragma once
// The per-connection object into which the layers above write their commands, and out of
// which the connection takes finished packets to send and received packets to dispatch.
// Used by one thread only (the main thread).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "transport/WyreCompressor.h"
#include "transport/WyrePacket.h"
#include "transport/WyrePacketStream.h"

class TWyrePacketFactory {
public:
    TWyrePacketFactory();
    ~TWyrePacketFactory();

    // Receiving side. NextPacket returns at most one packet per call (null when none is
    // complete). The caller owns the packet. A stream that breaks the protocol (see
    // docs/PROTOCOL.md, "Limits") makes Broken() true; NextPacket then returns null for good
    // and the connection must be dropped (server) or closed (client).
    void AddData(const uint8_t* buffer, int32_t count);
    std::unique_ptr<TWyrePacket> NextPacket();
    bool Broken() const;
    const std::string& BrokenReason() const;

    // Sending side: write into the packet under construction (created at the first write).
    void WriteNumber(uint32_t value, int byteCount);
    void WriteString(std::string_view text);
    void WriteScrambledString(std::string_view text, uint8_t key);
    // Hands over the packet under construction, finalized with this factory's compressor;
    // null when nothing was written since the last call. The caller owns the packet.
    std::unique_ptr<TWyrePacket> TakePacket();
    bool HasPendingPacket() const { return packet_ != nullptr; }

private:
    TWyrePacket& CurrentPacket();

    TWyreCompressor compressor_;
    TWyrePacketProcessor processor_;
    std::unique_ptr<TWyrePacket> packet_;
};
