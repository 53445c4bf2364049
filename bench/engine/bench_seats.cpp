// SPDX-License-Identifier: GPL-3.0-or-later
// Kept seats and watchers, on loopback with the product's 100-ms cycles:
//  - BM_RejoinRestore: a seated player's connection drops mid-game; a new copy of the program
//    logs in under his name. Reports the time from opening its connection to the board being
//    whole again (grid, Forbidden Letter and prompt in the client object; goal < 300 ms).
//  - BM_WatchedGame: six seated players (bots) play while 200 watchers are sent every opened
//    turn's grids. Reports the processing cycle's mean and maximum time (goal: mean < 5 ms),
//    the grids messages each watcher received, the p50/p99 time of one watcher's chat coming
//    back to it (goal: p99 < 250 ms), and the process's memory (clients included).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <vector>

#include "game/GameTokens.h"
#include "game/ScrivBots.h"
#include "game/ScrivClient.h"
#include "game/ScrivHostSession.h"
#include "game/ScrivServer.h"
#include "game/ScrivView.h"
#include "game/WordCheck.h"
#include "room/Halvo7ClientForm.h"
#include "room/Halvo7GameServerPlayer.h"
#include "room/Halvo7Global.h"
#include "room/Halvo7ServerCommands.h"
#include "support/BenchStats.h"
#include "support/BenchView.h"
#include "transport/WyreConnection.h"
#include "transport/WyreLoginServer.h"
#include "util/Random.h"

namespace {

using Clock = std::chrono::steady_clock;

double Millis(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

bool WaitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
        if (Clock::now() > deadline)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// One copy of the program for a named player, without a window.
struct TCopy {
    TCopy(const std::string& name, int32_t port, bool bot) : client(name)
    {
        client.IsBot = bot;
        form.Join(&client, "127.0.0.1", port);
    }
    ~TCopy()
    {
        form.Leave(1000);
        form.ClientObject = nullptr;
        client.Form = nullptr;
    }
    TScrivClientObject client;
    TClientForm form;
};

struct THost {
    TBenchView view;
    TScrivHostSession session{&view};
    bool ok = false;
    explicit THost(int bots)
    {
        TScrivHostOptions o;
        o.Port = 0;
        o.Address = "127.0.0.1";
        o.LocalPlayer = false; // the product's 100-ms cycles
        ok = session.Start(o);
        for (int i = 0; i < bots && ok; ++i)
            session.AddBotPlayer();
    }
    ~THost()
    {
        session.Close();
        ReleaseBotPool();
        ReleaseRoomHosts();
    }
    TScrivServerObject& Engine() { return *session.Server(); }
};

void BM_RejoinRestore(benchmark::State& state)
{
    SeedRandom(3);
    THost host(2);
    TScrivServerObject& e = host.Engine();
    auto hana = std::make_unique<TCopy>("Hana", host.session.Port(), false);
    if (!host.ok || !WaitUntil([&] { return e.PlayingCount() == 3; }, 20000)) {
        state.SkipWithError("players did not join");
        return;
    }
    host.session.StartNewGame(false);
    // Hana never moves: the game soon waits for her, and her seat keeps its letters.
    WaitUntil([&] { return e.CalledCount >= 1; }, 5000);
    std::vector<double> times;
    for (auto _ : state) {
        hana.reset(); // the connection closes; the seat is kept
        if (!WaitUntil([&] { return e.FindKeptSeat("Hana") != 0; }, 5000)) {
            state.SkipWithError("the seat was not kept");
            return;
        }
        const TLetterGrid grid = e.Seat(e.FindKeptSeat("Hana")).Grid;
        const auto start = Clock::now();
        hana = std::make_unique<TCopy>("Hana", host.session.Port(), false);
        TScrivClientObject& c = hana->client;
        const bool restored = WaitUntil(
            [&] {
                const TClientDisplayState s = c.ClientDisplayState;
                return c.Grid == grid && c.ForbiddenLetter == e.ForbiddenLetter && s != stNone &&
                       s != stGameStarted && s != stForbiddenChosen;
            },
            5000);
        if (!restored) {
            state.SkipWithError("the board was not restored");
            return;
        }
        const double ms = Millis(Clock::now() - start);
        times.push_back(ms);
        state.SetIterationTime(ms / 1000.0);
    }
    state.counters["restore_ms_p50"] = Percentile(times, 0.5);
    state.counters["restore_ms_max"] = Percentile(times, 1.0);
}
BENCHMARK(BM_RejoinRestore)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

// A watcher's connection speaking the room protocol: counts the grids messages, times its own
// chat.
struct TWatcher {
    std::string Name;
    TWyreLoginConnection Connection;
    bool LoggedIn = false;
    int Grids = 0;
    std::function<void(const THalvo7ChatRelay&)> OnChat;

    TWatcher(std::string name, int32_t port) : Name(std::move(name))
    {
        Connection.SetHostName("127.0.0.1");
        Connection.SetHostPort(port);
        Connection.SetServerID(static_cast<uint32_t>(ScrivServerID));
        Connection.SetClientVersion(ScrivVersion);
        Connection.OnLoginPrompt = [this](TCustomWyreBaseConnection*, std::string& handle,
                                          std::string&, bool&) { handle = Name; };
        Connection.OnLoginComplete = [this](TCustomWyreBaseConnection*) { LoggedIn = true; };
        Connection.OnHandleCommand = [this](TCustomWyreBaseConnection*, uint8_t command,
                                            TWyrePacket* packet, bool& handled) {
            if (command == cmdChat) {
                const THalvo7ChatRelay relay = ReadChatRelay(*packet);
                if (OnChat)
                    OnChat(relay);
                handled = true;
            } else if (command == cmdGameData) {
                const std::string text = ReadGameData(*packet);
                Grids += text.compare(0, GameText::QWGS.size(), GameText::QWGS) == 0;
                handled = true;
            } else if (command >= cmdChat) {
                SkipClientBoundCommand(command, *packet);
                handled = true;
            }
        };
    }
};

void BM_WatchedGame(benchmark::State& state)
{
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }
    constexpr int Watchers = 200;
    SeedRandom(4);
    THost host(5);
    TScrivServerObject& e = host.Engine();
    TCopy sixth("Hana", host.session.Port(), true);
    if (!host.ok || !WaitUntil([&] { return e.PlayingCount() == 6; }, 20000)) {
        state.SkipWithError("players did not join");
        return;
    }
    std::vector<std::unique_ptr<TWatcher>> watchers;
    for (int i = 0; i < Watchers; ++i) {
        std::string name = std::to_string(i);
        name.insert(0, 1, 'W');
        watchers.push_back(std::make_unique<TWatcher>(name, host.session.Port()));
        watchers.back()->Connection.Open();
    }
    if (!WaitUntil([&] { return e.Players.Count() == 6 + Watchers; }, 30000)) {
        state.SkipWithError("the watchers did not join");
        return;
    }
    TWyreLoginServer& login = *ServerForm()->GameServer;
    Clock::time_point cycleStart;
    std::vector<double> cycles;
    login.OnBeforeProcessConnections = [&](TCustomWyreBaseServer*) { cycleStart = Clock::now(); };
    login.OnProcessServerUpdate = [&](TCustomWyreBaseServer*) {
        cycles.push_back(Millis(Clock::now() - cycleStart));
    };
    // One watcher chats once a second and times its line until the host relays it back.
    TWatcher& probe = *watchers.front();
    std::vector<Clock::time_point> sentAt;
    std::vector<double> latencies;
    probe.OnChat = [&](const THalvo7ChatRelay& relay) {
        if (relay.Sender != probe.Name || relay.Text.empty() || relay.Text[0] != '#')
            return;
        const size_t index = std::strtoul(relay.Text.c_str() + 1, nullptr, 10);
        if (index < sentAt.size())
            latencies.push_back(Millis(Clock::now() - sentAt[index]));
    };
    QTimer pace;
    QObject::connect(&pace, &QTimer::timeout, [&] {
        std::string marker = std::to_string(sentAt.size());
        marker.insert(0, 1, '#');
        sentAt.push_back(Clock::now());
        WriteChat(*probe.Connection.Factory(), marker, 0x000000FF, 0x00FF0000);
        probe.Connection.SendPacket();
    });
    int games = 0;
    for (auto _ : state) {
        host.session.StartNewGame(false);
        pace.start(1000);
        const bool over = WaitUntil([&] { return e.GameState != TGameState::gsPlaying; }, 120000);
        pace.stop();
        if (!over || e.GameState != TGameState::gsOver) {
            state.SkipWithError("the game did not end");
            break;
        }
        ++games;
    }
    // The last turn's grids are still on their way when the game ends.
    WaitUntil([&] { return watchers.back()->Grids >= 26 * games; }, 3000);
    login.OnBeforeProcessConnections = nullptr;
    login.OnProcessServerUpdate = nullptr;
    double sum = 0;
    for (double c : cycles)
        sum += c;
    int fewest = 1 << 30;
    for (const auto& w : watchers)
        fewest = std::min(fewest, w->Grids);
    state.counters["cycle_ms_mean"] = cycles.empty() ? 0 : sum / static_cast<double>(cycles.size());
    state.counters["cycle_ms_max"] = Percentile(cycles, 1.0);
    state.counters["grids_per_watcher_min"] = games ? double(fewest) / games : 0;
    state.counters["chat_ms_p50"] = Percentile(latencies, 0.5);
    state.counters["chat_ms_p99"] = Percentile(latencies, 0.99);
    state.counters["VmRSS_MiB"] = StatusKiB("VmRSS") / 1024.0;
    state.counters["VmHWM_MiB"] = StatusKiB("VmHWM") / 1024.0;
    for (auto& w : watchers)
        w->Connection.Close();
}
BENCHMARK(BM_WatchedGame)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
