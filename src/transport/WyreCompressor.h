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

    // Compresses Count bytes into the work buffer as one zlib stream and returns its length.
    // On failure returns Capacity(), which never passes the "saves more than 4 bytes" test,
    // so the caller sends the body plain.
    int32_t Compress(const uint8_t* Source, int32_t Count);

    // Inflates the Count-byte zlib stream into the work buffer. Succeeds only when the stream
    // is valid, ends within the Count bytes with nothing after it, and produces exactly
    // BodyLength bytes; returns BodyLength then. Returns -1 on any failure (corrupt stream,
    // short output, output that would exceed BodyLength, trailing bytes, negative
    // BodyLength). Never writes beyond BodyLength bytes. The caller bounds BodyLength.
    int32_t Decompress(const uint8_t* Source, int32_t Count, int32_t BodyLength);

    // Copies the first Count bytes of the work buffer (Count <= Capacity()).
    void CopyResult(uint8_t* Destination, int32_t Count) const;

    const uint8_t* WorkBuffer() const { return workBuffer_.get(); }
    int32_t Capacity() const { return capacity_; }

private:
    void Grow(int32_t NewCapacity);

    std::unique_ptr<uint8_t[]> workBuffer_;
    int32_t capacity_ = 0;
};
