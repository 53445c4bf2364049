// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Byte helpers shared by the codec tests: wire images built by hand, independent of the
// writer under test.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <zlib.h>

#include "transport/WyrePacket.h"

namespace codec_test {

using Bytes = std::vector<uint8_t>;

inline Bytes Wire(TWyrePacket& packet)
{
    const uint8_t* data = packet.Data();
    return Bytes(data, data + packet.Size());
}

inline Bytes Text(std::string_view text)
{
    return Bytes(text.begin(), text.end());
}

inline void Append(Bytes& to, const Bytes& more)
{
    to.insert(to.end(), more.begin(), more.end());
}

inline void AppendInteger(Bytes& to, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        to.push_back(static_cast<uint8_t>(value >> shift));
}

// Plain packet around body, short form when it fits, as a peer would send it.
inline Bytes PlainPacket(const Bytes& body)
{
    Bytes wire = Text("WYP");
    if (body.size() + 4 <= 255) {
        wire.push_back(static_cast<uint8_t>(body.size() + 4));
    } else {
        wire.push_back(0);
        AppendInteger(wire, static_cast<uint32_t>(body.size() + 8));
    }
    Append(wire, body);
    return wire;
}

// Compressed packet (long form) around an arbitrary zlib payload and announced body length.
inline Bytes CompressedPacket(const Bytes& payload, uint32_t bodyLength)
{
    Bytes wire = Text("WYZ");
    wire.push_back(0);
    AppendInteger(wire, static_cast<uint32_t>(payload.size() + 12));
    AppendInteger(wire, bodyLength);
    Append(wire, payload);
    return wire;
}

inline Bytes Zlib(const Bytes& body)
{
    uLongf length = compressBound(body.size());
    Bytes out(length);
    compress2(out.data(), &length, body.data(), body.size(), Z_DEFAULT_COMPRESSION);
    out.resize(length);
    return out;
}

// Deterministic pseudo-random bytes (incompressible) followed by zeros (compressible).
inline Bytes MixedBody(int randomBytes, int zeroBytes, uint32_t seed = 12345)
{
    Bytes body;
    uint32_t state = seed;
    for (int i = 0; i < randomBytes; ++i) {
        state = state * 1664525u + 1013904223u;
        body.push_back(static_cast<uint8_t>(state >> 24));
    }
    body.insert(body.end(), size_t(zeroBytes), 0);
    return body;
}

} // namespace codec_test
