#include "transport/WyreCompressor.h"

#include <cmath>
#include <cstring>
#include <limits>

#include <zlib.h>

TWyreCompressor::TWyreCompressor()
    : workBuffer_(std::make_unique_for_overwrite<uint8_t[]>(InitialCapacity)),
      capacity_(InitialCapacity)
{
}

TWyreCompressor::~TWyreCompressor() = default;

void TWyreCompressor::Grow(int32_t capacity)
{
    // The old contents are never needed after a grow: every call overwrites the buffer.
    workBuffer_ = std::make_unique_for_overwrite<uint8_t[]>(capacity);
    capacity_ = capacity;
}

int32_t TWyreCompressor::Compress(const uint8_t* source, int32_t count)
{
    if (count < 0)
        return capacity_;
    const double wanted = std::round(static_cast<double>(count) * 1.25);
    if (wanted > std::numeric_limits<int32_t>::max())
        return capacity_;
    const auto target = static_cast<int32_t>(wanted);
    if (target > capacity_)
        Grow(target);
    uLongf produced = static_cast<uLongf>(capacity_);
    const int rc = compress2(workBuffer_.get(), &produced, source, static_cast<uLong>(count),
                             Z_DEFAULT_COMPRESSION);
    if (rc != Z_OK)
        return capacity_;
    return static_cast<int32_t>(produced);
}

int32_t TWyreCompressor::Decompress(const uint8_t* source, int32_t count, int32_t bodyLength)
{
    if (bodyLength < 0 || count < 0)
        return -1;
    if (bodyLength > capacity_)
        Grow(bodyLength);

    z_stream zs{};
    if (inflateInit(&zs) != Z_OK)
        return -1;
    zs.next_in = const_cast<Bytef*>(source);
    zs.avail_in = static_cast<uInt>(count);
    zs.next_out = workBuffer_.get();
    zs.avail_out = static_cast<uInt>(bodyLength);
    // With Z_FINISH inflate either reaches the stream end within the given output room or
    // stops: Z_BUF_ERROR means the output would exceed bodyLength or the input ended early.
    const int rc = inflate(&zs, Z_FINISH);
    const bool ok =
        rc == Z_STREAM_END && zs.total_out == static_cast<uLong>(bodyLength) && zs.avail_in == 0;
    inflateEnd(&zs);
    return ok ? bodyLength : -1;
}

void TWyreCompressor::CopyResult(uint8_t* destination, int32_t count) const
{
    if (count > 0)
        std::memcpy(destination, workBuffer_.get(), static_cast<size_t>(count));
}
