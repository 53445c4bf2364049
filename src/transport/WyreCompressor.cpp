// SPDX-License-Identifier: GPL-3.0-or-later
#include "transport/WyreCompressor.h"

#include <cmath>
#include <cstring>
#include <limits>

#include <zlib.h>

namespace {

// zlib's stream state (about 270 KB for deflate) is set up once per thread and reset for every
// body, instead of being built and torn down on each call as the one-shot functions do; the
// bytes produced are the same. Every compressor of a thread uses it in turn (the transport
// runs on the main thread only), so holding it costs nothing per connection.
class TStreams {
public:
    TStreams() = default;
    TStreams(const TStreams&) = delete;
    TStreams& operator=(const TStreams&) = delete;
    ~TStreams()
    {
        if (deflateReady_)
            deflateEnd(&deflate_);
        if (inflateReady_)
            inflateEnd(&inflate_);
    }

    // Null when zlib could not set up the stream.
    z_stream* Deflater()
    {
        if (deflateReady_)
            return deflateReset(&deflate_) == Z_OK ? &deflate_ : nullptr;
        deflate_ = z_stream{};
        deflateReady_ = deflateInit(&deflate_, Z_DEFAULT_COMPRESSION) == Z_OK;
        return deflateReady_ ? &deflate_ : nullptr;
    }
    z_stream* Inflater()
    {
        if (inflateReady_)
            return inflateReset(&inflate_) == Z_OK ? &inflate_ : nullptr;
        inflate_ = z_stream{};
        inflateReady_ = inflateInit(&inflate_) == Z_OK;
        return inflateReady_ ? &inflate_ : nullptr;
    }

private:
    z_stream deflate_{};
    z_stream inflate_{};
    bool deflateReady_ = false;
    bool inflateReady_ = false;
};

TStreams& Streams()
{
    thread_local TStreams streams;
    return streams;
}

} // namespace

TWyreCompressor::TWyreCompressor()
    : workBuffer_(std::make_unique_for_overwrite<uint8_t[]>(InitialCapacity)),
      capacity_(InitialCapacity)
{
}

TWyreCompressor::~TWyreCompressor() = default;

void TWyreCompressor::Grow(int32_t NewCapacity)
{
    // The old contents are never needed after a grow: every call overwrites the buffer.
    workBuffer_ = std::make_unique_for_overwrite<uint8_t[]>(NewCapacity);
    capacity_ = NewCapacity;
}

int32_t TWyreCompressor::Compress(const uint8_t* Source, int32_t Count)
{
    if (Count < 0)
        return capacity_;
    const double wanted = std::round(static_cast<double>(Count) * 1.25);
    if (wanted > std::numeric_limits<int32_t>::max())
        return capacity_;
    const auto target = static_cast<int32_t>(wanted);
    if (target > capacity_)
        Grow(target);
    z_stream* zs = Streams().Deflater();
    if (!zs)
        return capacity_;
    zs->next_in = const_cast<Bytef*>(Source);
    zs->avail_in = static_cast<uInt>(Count);
    zs->next_out = workBuffer_.get();
    zs->avail_out = static_cast<uInt>(capacity_);
    // Z_STREAM_END only when the whole stream fitted into Capacity bytes.
    if (deflate(zs, Z_FINISH) != Z_STREAM_END)
        return capacity_;
    return static_cast<int32_t>(zs->total_out);
}

int32_t TWyreCompressor::Decompress(const uint8_t* Source, int32_t Count, int32_t BodyLength)
{
    if (BodyLength < 0 || Count < 0)
        return -1;
    if (BodyLength > capacity_)
        Grow(BodyLength);

    z_stream* zs = Streams().Inflater();
    if (!zs)
        return -1;
    zs->next_in = const_cast<Bytef*>(Source);
    zs->avail_in = static_cast<uInt>(Count);
    zs->next_out = workBuffer_.get();
    zs->avail_out = static_cast<uInt>(BodyLength);
    // With Z_FINISH inflate either reaches the stream end within the given output room or
    // stops: Z_BUF_ERROR means the output would exceed BodyLength or the input ended early.
    const int rc = inflate(zs, Z_FINISH);
    const bool ok =
        rc == Z_STREAM_END && zs->total_out == static_cast<uLong>(BodyLength) && zs->avail_in == 0;
    return ok ? BodyLength : -1;
}

void TWyreCompressor::CopyResult(uint8_t* Destination, int32_t Count) const
{
    if (Count > 0)
        std::memcpy(Destination, workBuffer_.get(), static_cast<size_t>(Count));
}
