// SPDX-License-Identifier: GPL-3.0-or-later
// Cost of one server processing cycle with idle announced connections (fake sockets, so the
// figure is the transport's own bookkeeping: queues, bandwidth, ping checks, framing).
#include <benchmark/benchmark.h>

#include <climits>
#include <memory>
#include <vector>

#include "transport/FakeWyreNetwork.h"
#include "transport/WyreLoginServer.h"

namespace {

void BM_IdleCycle(benchmark::State& state)
{
    FakeNetwork net;
    TWyreLoginServer server(&net);
    server.SetConnectionPingTimeOut(INT_MAX); // idle peers never answer; keep them
    server.SetConnectionLoginDeadline(0);     // nor log in
    server.Start();
    const auto announce = PacketBytes([](TWyrePacketFactory& f) { WriteAnnounce(f, 0, 1); });
    for (int64_t i = 0; i < state.range(0); ++i)
        net.Accept()->Deliver(announce);
    server.ProcessCycle(); // all active, prompts and first pings written
    server.ProcessCycle(); // and sent
    if (server.ConnectionCount() != state.range(0))
        state.SkipWithError("connections missing");
    for (auto _ : state)
        server.ProcessCycle();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_IdleCycle)->Arg(6)->Arg(255);

} // namespace
