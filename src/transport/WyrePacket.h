// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One packet of the wire protocol: an outgoing wire image under construction, or a received
// (already decompressed) body being read.
//
// Wire image of an outgoing packet (all integers big-endian):
//   plain, short       "WYP" N(=whole length, 4..255)            body
//   plain, long        "WYP" 0  whole-length(4)                   body
//   compressed, short  "WYZ" N  body-length(4)                    zlib(body)
//   compressed, long   "WYZ" 0  whole-length(4) body-length(4)    zlib(body)
// Fields in a body: byte (1), integer (4, two's complement), n-byte number (low n bytes of a
// 32-bit value), string (bytes + 0), scrambled string (each character XOR the previous
// one, the first XOR a starting key, then the last character or the key: length + 1 bytes).
//
// Errors: reads past the end throw EReadPastEndOfStream; writes to a finalized or received
// packet throw EWriteToFinalizedPacket. All three error classes carry an empty message.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

class TWyreCompressor;

class EWyrePacketError : public std::runtime_error {
public:
    EWyrePacketError() : std::runtime_error(std::string()) {}
};
class EReadPastEndOfStream : public EWyrePacketError {};
class EWriteToFinalizedPacket : public EWyrePacketError {};
class EBadHeaderOnPacket : public EWyrePacketError {};

class TWyrePacket {
public:
    // Longest header: "WYZ", 0, whole length, body length.
    static constexpr int32_t ReservedHeaderBytes = 12;

    // An empty outgoing packet; no buffer until the first write.
    TWyrePacket();
    // A received packet: copies Count body bytes; finalized (read-only) from the start.
    TWyrePacket(const uint8_t* BodyBytes, int32_t Count);
    TWyrePacket(const TWyrePacket&) = delete;
    TWyrePacket& operator=(const TWyrePacket&) = delete;
    ~TWyrePacket();

    // Writing (outgoing only). Each throws EWriteToFinalizedPacket once finalized.
    void WriteNumber(uint32_t Value, int ByteCount);
    void WriteString(std::string_view Text);
    void WriteScrambledString(std::string_view Text, uint8_t Key);

    // Reading (received only; an outgoing packet has nothing to read). Each throws
    // EReadPastEndOfStream when the body runs out: ReadInteger then consumes nothing,
    // ReadString and ReadScrambledString leave the bytes they scanned consumed.
    uint8_t ReadByte();
    int32_t ReadInteger();
    std::string ReadString();
    std::string ReadScrambledString(uint8_t Key);
    bool HasData() const;

    // Appends raw body bytes (outgoing only; the factory moves a command with it).
    void WriteBytes(const uint8_t* Bytes, int32_t Count);

    // Writes the final header, compresses the body in place when that saves more than
    // 4 bytes (Compressor may be null: no compression), makes the packet read-only and
    // shrinks its buffer to the wire image. A second call does nothing.
    void Finalize(TWyreCompressor* Compressor);

    // Outgoing, not yet finalized: the body written so far, and cutting it back to its first
    // Count bytes (the factory moves or drops a trailing command with these).
    int32_t BodySize() const { return headerBegun_ ? size_ - 4 : 0; }
    const uint8_t* Body() const { return buffer_.get() + ReservedHeaderBytes; }
    void TruncateBody(int32_t Count);
    // Bytes of memory the packet holds for its data (its buffer), for queue bounds.
    int32_t HeldBytes() const { return received_ ? size_ : capacity_; }

    // The wire image: the first Size() bytes of Data(). Data() finalizes an outgoing packet
    // (without compression) if that has not happened yet.
    const uint8_t* Data();
    // Outgoing: 4 + body bytes written, then the whole wire length once finalized.
    // Received: the body length.
    int32_t Size() const { return size_; }
    int32_t Remaining() const { return remaining_; }
    bool Finalized() const { return finalized_; }

private:
    void BeginHeader();
    // Makes room for Count more bytes at writePos_ and returns where they go.
    uint8_t* PrepareWrite(int32_t Count);

    std::unique_ptr<uint8_t[]> buffer_; // outgoing wire image, or the received body
    int32_t capacity_ = 0;              // outgoing: allocated bytes of buffer_
    int32_t writePos_ = 0;              // outgoing: next write offset in buffer_
    int32_t cursor_ = 0;                // received: next read offset
    int32_t size_ = 0;
    int32_t remaining_ = 0;
    bool headerBegun_ = false;
    bool finalized_ = false;
    bool received_ = false;
};
