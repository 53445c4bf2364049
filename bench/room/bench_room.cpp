// SPDX-License-Identifier: GPL-3.0-or-later
// One server host with 6 playing and 50 watching clients on loopback, the game's 100-ms cycle
// and 4000-byte/s allowance; every client chats once per round and the round ends when every
// client has seen every relay. Reports relays per second, the processing cycle's cost, and
// the highest rate at which any connection was sent bytes against its allowance.
#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QEventLoop>
#include <benchmark/benchmark.h>

#include "room/Halvo7GameClient.h"
#include "room/Halvo7GameServer.h"
#include "room/Halvo7Global.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int PlayingClients = 6;
constexpr int WatchingClients = 50;
constexpr int Clients = PlayingClients + WatchingClients;

class CountingClient : public THalvo7ClientObject {
public:
    explicit CountingClient(const std::string& Name) : THalvo7ClientObject(Name, 0x3D6E9A01, 3) {}
    long Relays = 0;
    void ChatReceived(const std::string&, const std::string&, TColour, TColour) override
    {
        ++Relays;
    }
};

bool WaitUntil(const std::function<bool()>& Condition, int TimeoutMs)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(TimeoutMs);
    while (!Condition()) {
        if (Clock::now() > deadline)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

struct Room {
    THalvo7ServerObject Server{"Scrivel", 0x3D6E9A01, 3, PlayingClients, 1};
    std::vector<std::unique_ptr<CountingClient>> Objects;
    std::vector<std::unique_ptr<TClientForm>> Forms;
    // Cycle cost, measured between the first and the last event of each cycle.
    Clock::time_point CycleStart;
    std::vector<double> CycleMicros;
    bool Ready = false;

    Room()
    {
        ProductName = "Scrivel";
        // The benchmark measures relaying, not the per-player chat rate limit: the limit's
        // clock moves on a second with every line, so every line is within the allowance.
        Server.Clock = [t = int64_t{0}]() mutable { return t += 1000; };

        TWyreLoginServer& login = *ServerForm()->GameServer;
        login.OnBeforeProcessConnections = [this](TCustomWyreBaseServer*) {
            CycleStart = Clock::now();
        };
        login.OnProcessServerUpdate = [this](TCustomWyreBaseServer*) {
            CycleMicros.push_back(
                std::chrono::duration<double, std::micro>(Clock::now() - CycleStart).count());
        };
        StartServer(&Server, 0); // any free port
        const int32_t port = login.ListeningPort();
        for (int i = 0; i < Clients; ++i) {
            Objects.push_back(std::make_unique<CountingClient>("Player" + std::to_string(i)));
            Forms.push_back(std::make_unique<TClientForm>());
            Forms.back()->Join(Objects.back().get(), "127.0.0.1", port);
            // One at a time, so the first six logins take the seats.
            WaitUntil([&] { return Objects.back()->Me != nullptr; }, 10000);
        }
        Ready = WaitUntil(
            [&] {
                for (auto& o : Objects)
                    if (o->Players.Count() != Clients)
                        return false;
                return Server.Players.Count() == Clients;
            },
            20000);
    }

    ~Room()
    {
        for (auto& f : Forms)
            f->Leave(1000);
        StopServer();
        ServerForm()->Close();
    }
};

void BM_ChatRelay(benchmark::State& State)
{
    Room room;
    if (!room.Ready || room.Server.PlayingCount() != PlayingClients) {
        State.SkipWithError("room did not fill");
        return;
    }
    TWyreLoginServer& login = *ServerForm()->GameServer;
    std::vector<int64_t> bytesBefore;
    for (int i = 0; i < login.ConnectionCount(); ++i)
        bytesBefore.push_back(login.Connections(i)->BytesSent);
    room.CycleMicros.clear();
    const auto start = Clock::now();
    long expected = room.Objects.front()->Relays;
    long relays = 0;
    int round = 0;
    for (auto _ : State) {
        ++round;
        for (auto& o : room.Objects)
            o->SendChat("Round " + std::to_string(round) + " from " + o->PlayerName + ": " +
                            std::string(40, 'x'),
                        0x000000FF, 0x00FF0000);
        expected += Clients;
        const bool done = WaitUntil(
            [&] {
                for (auto& o : room.Objects)
                    if (o->Relays < expected)
                        return false;
                return true;
            },
            60000);
        if (!done) {
            State.SkipWithError("relays did not arrive");
            return;
        }
        relays += static_cast<long>(Clients) * Clients;
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();

    double maxRate = 0;
    for (int i = 0; i < login.ConnectionCount() && i < static_cast<int>(bytesBefore.size()); ++i)
        maxRate = std::max(maxRate, (login.Connections(i)->BytesSent - bytesBefore[i]) / seconds);
    const double allowance = login.ConnectionBandwidthMaximum();
    // Whole packets only: one packet over the allowance per cycle is paid off in later cycles,
    // so over a whole run the rate stays at the allowance plus at most one packet.
    const double slack = 2000.0 / seconds;
    double meanCycle = 0;
    double maxCycle = 0;
    for (double c : room.CycleMicros) {
        meanCycle += c;
        maxCycle = std::max(maxCycle, c);
    }
    if (!room.CycleMicros.empty())
        meanCycle /= static_cast<double>(room.CycleMicros.size());

    State.counters["relays_per_s"] = relays / seconds;
    State.counters["cycles"] = static_cast<double>(room.CycleMicros.size());
    State.counters["cycle_mean_us"] = meanCycle;
    State.counters["cycle_max_us"] = maxCycle;
    State.counters["max_conn_bytes_per_s"] = maxRate;
    State.counters["allowance_bytes_per_s"] = allowance;
    State.counters["within_allowance"] = maxRate <= allowance + slack ? 1 : 0;
}

} // namespace

BENCHMARK(BM_ChatRelay)->Iterations(30)->Unit(benchmark::kMillisecond)->UseRealTime();
