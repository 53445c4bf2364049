// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// zlib compression of packet bodies (zlib format, default level). One per factory, never
// shared; used by one thread only.
//
// The work buffer receives the output of every Compress and Decompress; it starts with
// 4096 bytes and only ever grows (to 1.25 times the largest body compressed, or to the
// largest announced body length decompressed). Results stay there until the next call.
#include <cstdint>
#include <memory>

class TWyreCompressor {
public:
    static constexpr int32_t InitialCapacity = 4096;

    TWyreCompressor();
    TWyreCompressor(const TWyreCompressor&) = delete;
    TWyreCompressor& operator=(const TWyreCompressor&) = delete;
    ~TWyreCompressor();

    // Compresses count bytes into the work buffer as one zlib stream and returns its length.
    // On failure returns Capacity(), which never passes the "saves more than 4 bytes" test,
    // so the caller sends the body plain.
    int32_t Compress(const uint8_t* source, int32_t count);

    // Inflates the count-byte zlib stream into the work buffer. Succeeds only when the stream
    // is valid, ends within the count bytes with nothing after it, and produces exactly
    // bodyLength bytes; returns bodyLength then. Returns -1 on any failure (corrupt stream,
    // short output, output that would exceed bodyLength, trailing bytes, negative
    // bodyLength). Never writes beyond bodyLength bytes. The caller bounds bodyLength.
    int32_t Decompress(const uint8_t* source, int32_t count, int32_t bodyLength);

    // Copies the first count bytes of the work buffer (count <= Capacity()).
    void CopyResult(uint8_t* destination, int32_t count) const;

    const uint8_t* WorkBuffer() const { return workBuffer_.get(); }
    int32_t Capacity() const { return capacity_; }

private:
    void Grow(int32_t capacity);

    std::unique_ptr<uint8_t[]> workBuffer_;
    int32_t capacity_ = 0;
};
