// SPDX-License-Identifier: GPL-3.0-or-later
// Packet building/finalizing and cutting packets out of a received stream.
// Run from a Release build: bench_codec [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "transport/WyreCompressor.h"
#include "transport/WyrePacket.h"
#include "transport/WyrePacketFactory.h"
#include "transport/WyrePacketStream.h"

namespace {

// A body like the room layer's: a command byte, a few integers and game text tokens.
void WriteTypicalBody(TWyrePacket& packet, int bodyBytes)
{
    static const std::string token = "QPPL\x01"
                                     "E\x01"
                                     "3\x01"
                                     "4\x01"
                                     "Alice\x01";
    int written = 0;
    while (written + 6 <= bodyBytes) {
        packet.WriteNumber(0x45, 1);
        packet.WriteNumber(uint32_t(written), 4);
        written += 5;
        const int room = bodyBytes - written - 1;
        const std::string_view text(token.data(), size_t(std::min<int>(room, int(token.size()))));
        packet.WriteString(text);
        written += int(text.size()) + 1;
    }
    while (written++ < bodyBytes)
        packet.WriteNumber(0, 1);
}

void BM_BuildPacket(benchmark::State& state)
{
    const int bodyBytes = int(state.range(0));
    const bool compress = state.range(1) != 0;
    TWyreCompressor compressor;
    int32_t wireBytes = 0;
    for (auto _ : state) {
        TWyrePacket packet;
        WriteTypicalBody(packet, bodyBytes);
        packet.Finalize(compress ? &compressor : nullptr);
        wireBytes = packet.Size();
        benchmark::DoNotOptimize(packet.Data());
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["wire_bytes"] = wireBytes;
}
BENCHMARK(BM_BuildPacket)->ArgNames({"body", "compressor"})->ArgsProduct({{30, 300, 3072}, {0, 1}});

// About 1 MB of wire bytes: packets of 30, 300 and 3072 body bytes in turn, plain or
// compressed, as one connection would receive them.
std::vector<uint8_t> MakeStream(bool compress)
{
    TWyreCompressor compressor;
    std::vector<uint8_t> wire;
    const int sizes[] = {30, 300, 3072};
    for (int i = 0; wire.size() < 1000000; ++i) {
        TWyrePacket packet;
        WriteTypicalBody(packet, sizes[i % 3]);
        packet.Finalize(compress ? &compressor : nullptr);
        wire.insert(wire.end(), packet.Data(), packet.Data() + packet.Size());
    }
    return wire;
}

constexpr int32_t ReadPiece = 1024; // what the server receives per readable notification

void BM_CutPackets(benchmark::State& state)
{
    const std::vector<uint8_t> wire = MakeStream(state.range(0) != 0);
    int64_t packets = 0;
    for (auto _ : state) {
        TWyrePacketFactory factory;
        for (size_t at = 0; at < wire.size(); at += ReadPiece) {
            factory.AddData(wire.data() + at,
                            int32_t(std::min<size_t>(ReadPiece, wire.size() - at)));
            while (std::unique_ptr<TWyrePacket> packet = factory.NextPacket()) {
                benchmark::DoNotOptimize(packet->Remaining());
                ++packets;
            }
        }
    }
    state.SetBytesProcessed(state.iterations() * int64_t(wire.size()));
    state.SetItemsProcessed(packets);
}
BENCHMARK(BM_CutPackets)->ArgName("compressed")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The floor: copying the same bytes in the same pieces once.
void BM_MemcpySameBytes(benchmark::State& state)
{
    const std::vector<uint8_t> wire = MakeStream(false);
    std::vector<uint8_t> target(wire.size());
    for (auto _ : state) {
        for (size_t at = 0; at < wire.size(); at += ReadPiece)
            std::memcpy(target.data() + at, wire.data() + at,
                        std::min<size_t>(ReadPiece, wire.size() - at));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * int64_t(wire.size()));
}
BENCHMARK(BM_MemcpySameBytes)->Unit(benchmark::kMicrosecond);

} // namespace
