// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Cuts received bytes back into packets. TWyrePacketStream holds the bytes received on one
// connection and not yet consumed; TWyrePacketProcessor finds each packet by its magic
// ("WYP" plain, "WYZ" compressed), reads its header and cuts it out. Used by one thread only.
//
// Header grammar (integers big-endian, lengths count the whole packet):
//   packet  = magic N [whole-length] [body-length] bytes
//   magic   = "WYP" | "WYZ"
//   N       = byte; 0 means a 4-byte whole-length follows, else N is the whole length
//   body-length only after "WYZ": the inflated length of the zlib stream that follows
// Bytes in front of a magic are skipped.
//
// Limits (a peer that breaks one makes the processor Broken; it then yields no packet again
// and ignores further bytes): whole length below its header or above MaxPacketLength;
// announced body length negative or above MaxBodyLength; a compressed body that is not one
// zlib stream inflating to exactly its body length; more than MaxBufferedBytes received and
// not yet cut into packets.
#include <cstdint>
#include <memory>
#include <string>

class TWyreCompressor;
class TWyrePacket;

// Upper bound of a packet's whole length (header included) on the wire.
constexpr int32_t MaxPacketLength = 262144;
// Upper bound of the announced (inflated) body length of a compressed packet.
constexpr int32_t MaxBodyLength = 262144;
// Upper bound of received bytes held and not yet cut out: one largest packet plus the
// beginning of the next one arriving behind it.
constexpr int32_t MaxBufferedBytes = 2 * MaxPacketLength;

class TWyrePacketStream {
public:
    static constexpr int32_t InitialCapacity = 16000;
    static constexpr int32_t GrowthStep = 4000;

    TWyrePacketStream();
    TWyrePacketStream(const TWyrePacketStream&) = delete;
    TWyrePacketStream& operator=(const TWyrePacketStream&) = delete;
    ~TWyrePacketStream();

    // Appends Count received bytes (nothing when Count <= 0), growing the buffer in whole
    // steps of GrowthStep bytes.
    void AddData(const uint8_t* Buffer, int32_t Count);
    // Moves the bytes from Position to Limit to the front (Position becomes 0); releases the
    // buffer (Capacity 0) when none are left.
    void Compact();
    // Releases the buffer and forgets every byte.
    void Release();

    std::unique_ptr<uint8_t[]> Data; // absent when Capacity is 0
    int32_t Capacity = 0;
    int32_t Limit = 0;    // valid bytes in Data
    int32_t Position = 0; // parse position, never above Limit
    int32_t PacketStart = 0;
    int32_t PacketLength = 0;
    int32_t BodyLength = 0;
    int32_t HeaderLength = 0;
    bool Compressed = false;
};

enum TWyreParseState : uint8_t {
    psReset = 0,
    psMagic = 1,
    psLengthByte = 2,
    psLongLength = 3,
    psBodyLength = 4,
    psBody = 5,
};

class TWyrePacketProcessor {
public:
    // Consumed bytes in front of Position are moved away only beyond this many.
    static constexpr int32_t CompactionThreshold = 8000;

    TWyrePacketProcessor();
    ~TWyrePacketProcessor();

    // Appends received bytes; ignored when Count <= 0 or once broken. Breaks the processor
    // when the bytes held and not yet cut out would exceed MaxBufferedBytes.
    void AddData(const uint8_t* Buffer, int32_t Count);
    // The next complete packet (finalized, caller owns it) or null; at most one per call.
    // A compressed packet is inflated with Compressor (null: the processor breaks).
    std::unique_ptr<TWyrePacket> NextPacket(TWyreCompressor* Compressor);

    bool Broken() const { return broken_; }
    // Why the processor broke; empty while it is not broken.
    const std::string& BrokenReason() const { return brokenReason_; }

    TWyreParseState ParseState() const { return parseState_; }
    const TWyrePacketStream& Stream() const { return stream_; }

private:
    void Break(const char* Reason);
    void AfterPacket();

    TWyrePacketStream stream_;
    TWyreParseState parseState_ = psReset;
    bool broken_ = false;
    std::string brokenReason_;
};
