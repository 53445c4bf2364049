// SPDX-License-Identifier: GPL-3.0-or-later
// Engine benchmarks: a bot's decision time; a full five-bot game over loopback at 1-ms cycles;
// a soak of 100 bot games in a row (games per second, CPU per game, resident memory drift);
// the time from a move to the other player's next prompt at the default 100-ms cycles; memory
// while 1,000 bots are added and removed.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <ctime>
#include <fstream>
#include <unistd.h>
#include <vector>

#include "game/ScrivBots.h"
#include "game/ScrivClient.h"
#include "game/ScrivHostSession.h"
#include "game/ScrivServer.h"
#include "game/ScrivView.h"
#include "game/WordCheck.h"
#include "game/WordLists.h"
#include "room/Halvo7ClientForm.h"
#include "room/Halvo7Global.h"
#include "support/BenchView.h"
#include "util/Random.h"

namespace {

// Process CPU time over all threads, in seconds: 2 s plus 500,000,000 ns gives 2.5.
double CpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The second field of /proc/self/statm is resident pages, which are scaled by the page size. For
// example, 12,800 pages of 4,096 bytes is 50 MiB. If the file cannot be read, both values stay 0
// and 0 is returned.
double ResidentMiB()
{
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) /
           (1024.0 * 1024.0);
}

// A host with five bots on a free port.
struct TBotHost {
    // view is declared before session, which is built with its address. Members are built in
    // declaration order, so swapping the two would hand session a pointer to an unbuilt view.
    TBenchView view;
    TScrivHostSession session{&view};
    bool ok = false;

    // ok ends up true only if the session starts on a system-chosen port and all five bots are
    // playing within 20 s.
    explicit TBotHost(uint32_t cycleMs)
    {
        TScrivHostOptions o;
        o.Port = 0;
        o.CycleMs = cycleMs;
        o.Address = "127.0.0.1";
        o.LocalPlayer = false;
        ok = session.Start(o);
        for (int i = 0; i < 5 && ok; ++i)
            session.AddBotPlayer();
        ok = ok &&
             ProcessEventsUntil([this] { return session.Server()->PlayingCount() == 5; }, 20000);
    }
    // Teardown closes the session first, then releases the bot pool and the room hosts, the same
    // order the other benchmarks here use.
    ~TBotHost()
    {
        session.Close();
        ReleaseBotPool();
        ReleaseRoomHosts();
    }
    // Succeeds only if the game leaves gsPlaying within 60 s and lands in gsOver. A timeout or any
    // other end state returns false.
    bool PlayOne()
    {
        session.StartNewGame(false);
        TScrivServerObject* e = session.Server();
        return ProcessEventsUntil([e] { return e->GameState != TGameState::gsPlaying; }, 60000) &&
               e->GameState == TGameState::gsOver;
    }
};

// The generator is seeded once, before the loop, so a whole run repeats exactly, though each
// iteration continues the same sequence.
void BM_BotDecision(benchmark::State& state)
{
    LoadWordLists();
    const TBotWordLists words{&FiveLetterWords(), &FourLetterWords(), &ThreeLetterWords()};
    SeedRandom(1);
    int64_t decisions = 0;
    for (auto _ : state) {
        TLetterGrid grid;
        TBotPlan plan;
        const TBotContext ctx{&grid, 'X', words};
        // Each fresh grid gets 24 decisions. When k is a multiple of 5 (five times), ChooseLetter
        // fills letter through its reference argument. The other 19 place a letter drawn by
        // RandomLetter.
        for (int k = 0; k < 24; ++k) {
            char letter = 0;
            TBotCell cell = k % 5 == 0
                                ? plan.ChooseLetter(ctx, letter)
                                : plan.PlaceLetter(ctx, letter = TBotPlan::RandomLetter('X'));
            grid.SetCell(cell.Column, cell.Row, letter);
            ++decisions;
        }
    }
    // kIsRate with kInvert turns the decision count into seconds per decision. kIs1000 scales the
    // prefix by 1000, so a display of 12u means 12 microseconds.
    state.counters["us_per_decision"] = benchmark::Counter(
        static_cast<double>(decisions), benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
        benchmark::Counter::kIs1000);
    state.SetItemsProcessed(decisions);
}
BENCHMARK(BM_BotDecision)->Unit(benchmark::kMillisecond);

void BM_FiveBotGame(benchmark::State& state)
{
    SeedRandom(1);
    // One host at 1-ms cycles serves all five timed games.
    TBotHost host(1);
    if (!host.ok) {
        state.SkipWithError("bots did not join");
        return;
    }
    double cpu = 0;
    for (auto _ : state) {
        const double c0 = CpuSeconds();
        if (!host.PlayOne()) {
            state.SkipWithError("game did not finish");
            return;
        }
        cpu += CpuSeconds() - c0;
    }
    // Process CPU summed over the games, per game in ms: 0.6 s over 5 games gives 120.
    state.counters["cpu_ms_per_game"] = cpu * 1000.0 / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FiveBotGame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_Soak100Games(benchmark::State& state)
{
    SeedRandom(2);
    for (auto _ : state) {
        // A fresh host per iteration, so the soak starts from an idle server.
        TBotHost host(1);
        if (!host.ok) {
            state.SkipWithError("bots did not join");
            return;
        }
        double rss10 = 0, rss100 = 0;
        QElapsedTimer wall;
        wall.start();
        const double c0 = CpuSeconds();
        for (int g = 1; g <= 100; ++g) {
            if (!host.PlayOne()) {
                state.SkipWithError("game did not finish");
                return;
            }
            // The baseline is taken after game 10, so rss_growth_mib counts only games 11 to 100.
            if (g == 10)
                rss10 = ResidentMiB();
        }
        rss100 = ResidentMiB();
        const double seconds = static_cast<double>(wall.elapsed()) / 1000.0;
        state.counters["games_per_s"] = 100.0 / seconds;
        // Multiplying by 10 is ×1000 ms ÷ 100 games: 4.2 s of CPU gives 42 ms per game.
        state.counters["cpu_ms_per_game"] = (CpuSeconds() - c0) * 10.0;
        state.counters["rss_mib_game10"] = rss10;
        state.counters["rss_mib_game100"] = rss100;
        state.counters["rss_growth_mib"] = rss100 - rss10;
    }
}
BENCHMARK(BM_Soak100Games)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

// Two bots whose moves and prompts are time-stamped: from the moment one sends its letter to
// the moment the other is asked to place it.
class TTimedBot : public TScrivClientObject {
public:
    using TScrivClientObject::TScrivClientObject;
    // Shared by both bots. givenAt holds a single pending send time, so a second QCPL before any
    // QPPL overwrites the first.
    static inline QElapsedTimer clock;
    static inline qint64 givenAt = -1;
    static inline std::vector<double> latenciesMs;
    void SendGameData(const std::string& Text) override
    {
        // rfind at position 0 is a prefix test. The stamp is taken before the base class sends.
        if (Text.rfind("QCPL", 0) == 0)
            givenAt = clock.nsecsElapsed();
        TScrivClientObject::SendGameData(Text);
    }
    void GameDataReceived(const std::string& Text) override
    {
        // Resetting to -1 means each send yields at most one sample. A QPPL with no pending send
        // is ignored.
        if (Text.rfind("QPPL", 0) == 0 && givenAt >= 0) {
            latenciesMs.push_back(static_cast<double>(clock.nsecsElapsed() - givenAt) / 1e6);
            givenAt = -1;
        }
        TScrivClientObject::GameDataReceived(Text);
    }
};

// 1,000 bots added and removed (200 rounds of five) at 1-ms cycles: the pool's live bot
// objects and the resident memory before and after. A reused pool entry frees its old bot, so
// both stay flat.
void BM_BotAddLeaveRounds(benchmark::State& state)
{
    SeedRandom(9);
    LoadWordLists();
    TBenchView view;
    TScrivHostSession session(&view);
    TScrivHostOptions o;
    o.Port = 0;
    o.CycleMs = 1;
    o.Address = "127.0.0.1";
    o.LocalPlayer = false;
    if (!session.Start(o)) {
        state.SkipWithError("no server");
        return;
    }
    TScrivServerObject* e = session.Server();
    // Each round adds five bots, waits for five players, closes every active bot connection, then
    // waits for no players and no active bots. The second wait is written before "&& ok", so it
    // runs even when the first failed.
    auto round = [&] {
        for (int i = 0; i < 5; ++i)
            session.AddBotPlayer();
        bool ok = ProcessEventsUntil([e] { return e->Players.Count() == 5; }, 20000);
        for (const auto& host : BotHosts())
            if (host->GameConnection->Active())
                host->GameConnection->Close();
        ok = ProcessEventsUntil([e] { return e->Players.Count() == 0 && ActiveBotCount() == 0; },
                                20000) &&
             ok;
        // What the program's event loop does between events: closed sockets delete
        // themselves later (ProcessEventsUntil alone runs no deferred deletions).
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return ok;
    };
    // The warm-up's result is ignored, and rssBefore is read after it.
    round(); // warm up: the pool's five entries and the word lists exist from here on
    const double rssBefore = ResidentMiB();
    int maxLive = 0;
    double rssHalfway = 0;
    QElapsedTimer clock;
    clock.start();
    for (auto _ : state) {
        for (int r = 0; r < 200; ++r) {
            if (!round()) {
                state.SkipWithError("a bot did not join or leave");
                break;
            }
            // Live bot objects are sampled after each round, and the highest count is kept.
            maxLive = std::max(maxLive, LiveBotCount());
            // r == 99 is after the 100th of 200 rounds.
            if (r == 99)
                rssHalfway = ResidentMiB();
        }
    }
    // Elapsed ms over 1,000 bots: 40,000 ms gives 40 ms per bot. The divisor stays 1,000 even if a
    // round failed and broke the loop early.
    state.counters["ms_per_bot"] = static_cast<double>(clock.elapsed()) / 1000.0;
    state.counters["live_bots_max"] = maxLive;
    state.counters["rss_before_mib"] = rssBefore;
    state.counters["rss_halfway_mib"] = rssHalfway;
    state.counters["rss_after_mib"] = ResidentMiB();
    session.Close();
    ReleaseBotPool();
    ReleaseRoomHosts();
}
BENCHMARK(BM_BotAddLeaveRounds)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

void BM_MoveToPromptAtDefaultCycle(benchmark::State& state)
{
    SeedRandom(3);
    LoadWordLists();
    TBenchView view;
    TScrivHostSession session(&view);
    TScrivHostOptions o;
    o.Port = 0;
    o.Address = "127.0.0.1";
    o.LocalPlayer = false; // CycleMs stays at the default 100
    if (!session.Start(o)) {
        state.SkipWithError("no server");
        return;
    }
    // These two bots join through JoinBot rather than the pool, so their overrides see every
    // message.
    TTimedBot a("Alpha"), b("Beta");
    for (TTimedBot* bot : {&a, &b}) {
        bot->IsBot = true;
        JoinBot(ScrivServerID, ScrivVersion, bot);
    }
    TScrivServerObject* e = session.Server();
    ProcessEventsUntil([e] { return e->PlayingCount() == 2; }, 20000);
    // Started after both bots are playing; every stamp is read from this one clock.
    TTimedBot::clock.start();
    for (auto _ : state) {
        // Samples are cleared per iteration, so only the last game's latencies are reported.
        TTimedBot::latenciesMs.clear();
        session.StartNewGame(false);
        ProcessEventsUntil([e] { return e->GameState != TGameState::gsPlaying; }, 120000);
    }
    std::vector<double> l = TTimedBot::latenciesMs;
    std::sort(l.begin(), l.end());
    if (!l.empty()) {
        // l[size/2] is the upper median for an even count: 10 samples give index 5, the sixth
        // smallest.
        state.counters["median_ms"] = l[l.size() / 2];
        state.counters["max_ms"] = l.back();
        state.counters["samples"] = static_cast<double>(l.size());
    }
    session.Close();
    ReleaseBotPool();
    ReleaseRoomHosts();
}
BENCHMARK(BM_MoveToPromptAtDefaultCycle)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

} // namespace
