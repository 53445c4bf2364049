// SPDX-License-Identifier: GPL-3.0-or-later
// How soon a game on the local network is listed: from a host starting to advertise (a
// TGamePublisher's Start) to a running TGameBrowser reporting it, through a real Avahi daemon
// on loopback. 20 rounds, each with a fresh service name; each round waits for the previous
// game to be lost first. Goal: median below 1 s.
// And the lobby program's resident memory once its list shows 200 games advertised through the
// daemon (200 publishers in this process). Goal: below 60 MB.
//
// Runs itself inside tests/support/with-avahi.sh (private bus and daemon); without root it says
// so and skips.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "support/BenchStats.h"
#include "transport/discovery/GameBrowser.h"
#include "transport/discovery/GamePublisher.h"

namespace {

// Runs the Qt event loop until Done returns true or TimeoutMs has passed, and returns false only
// on timeout. Done is checked before any events are processed, so a condition that already holds
// returns at once.
bool WaitFor(const std::function<bool()>& Done, int TimeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    // The precise timer type keeps the wake-ups near one millisecond, so latencies read right
    // after a wait are not stretched by coarse timer slack.
    QTimer tick; // wakes the wait each millisecond without spinning
    tick.setTimerType(Qt::PreciseTimer);
    tick.start(1);
    while (!Done()) {
        if (clock.elapsed() > TimeoutMs)
            return false;
        // WaitForMoreEvents blocks until an event arrives; the tick makes sure one comes within
        // about a millisecond.
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// found keeps only the latest reported room name. Comparing it with the current round's name keeps
// a late report of an earlier game from ending the wait.
void BM_PublishedToListed(benchmark::State& state)
{
    TGameBrowser browser;
    std::string found;
    std::size_t lost = 0;
    QObject::connect(&browser, &TGameBrowser::GameFound, &browser,
                     [&](const TFoundGame& g) { found = g.RoomName; });
    QObject::connect(&browser, &TGameBrowser::GameLost, &browser, [&] { ++lost; });
    bool available = false;
    QObject::connect(&browser, &TGameBrowser::Available, &browser, [&] { available = true; });
    // The wait for Available keeps the browser's own start-up out of the first round's time.
    browser.Start();
    if (!WaitFor([&] { return available; }, 10000)) {
        state.SkipWithError("the Avahi daemon does not answer");
        return;
    }
    std::vector<double> ms;
    int round = 0;
    for (auto _ : state) {
        // round keeps counting across iterations, so every advertised name and port differs from
        // all earlier ones.
        for (int i = 0; i < 20; ++i, ++round) {
            TFoundGame game;
            game.RoomName = "Bench " + std::to_string(round);
            game.Protocol = "3";
            auto publisher = std::make_unique<TGamePublisher>();
            QElapsedTimer clock;
            // The clock starts before Start, so each sample covers publishing as well as browsing.
            clock.start();
            publisher->Start(game, static_cast<std::uint16_t>(20000 + round));
            if (!WaitFor([&] { return found == game.RoomName; }, 10000)) {
                state.SkipWithError("a game was not listed within 10 s");
                return;
            }
            // Nanoseconds to milliseconds: 350,000,000 ns gives 350 ms.
            ms.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
            // The loss count is sampled before the publisher is destroyed. The wait's result is
            // ignored, so a round with no GameLost within 10 s still lets the next round begin.
            const std::size_t before = lost;
            publisher.reset();
            WaitFor([&] { return lost > before; }, 10000);
        }
    }
    state.counters["median_ms"] = Percentile(ms, 0.5);
    state.counters["max_ms"] = Percentile(ms, 1.0);
    state.counters["samples"] = static_cast<double>(ms.size());
}
// One pass of 20 rounds, timed by the wall clock.
BENCHMARK(BM_PublishedToListed)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

void BM_LobbyMemoryWith200Advertised(benchmark::State& state)
{
    constexpr int Games = 200;
    std::vector<std::unique_ptr<TGamePublisher>> publishers;
    int published = 0;
    // Each game gets different fields: Seated cycles through 1 to 6 and InProgress alternates, so
    // i = 7 gives Seated 2 and InProgress true.
    for (int i = 0; i < Games; ++i) {
        TFoundGame game;
        game.RoomName = "Room " + std::to_string(i);
        game.HostPlayer = "Player " + std::to_string(i);
        game.Protocol = "3";
        game.Seated = 1 + i % 6;
        game.InProgress = i % 2 == 1;
        auto publisher = std::make_unique<TGamePublisher>();
        // The connection's context is the publisher itself, so the lambda is dropped when that
        // publisher is destroyed.
        QObject::connect(publisher.get(), &TGamePublisher::Published, publisher.get(),
                         [&] { ++published; });
        // Ports 30000 to 30199 stay apart from the 20000-based ports used by BM_PublishedToListed.
        publisher->Start(game, static_cast<std::uint16_t>(30000 + i));
        publishers.push_back(std::move(publisher));
    }
    // All 200 Published signals must arrive before the lobby starts, so it is launched against the
    // complete set.
    if (!WaitFor([&] { return published >= Games; }, 60000)) {
        state.SkipWithError("the daemon did not take 200 advertisements");
        return;
    }
    double rssKiB = 0, listed = 0;
    for (auto _ : state) {
        QProcess lobby;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The offscreen platform lets the lobby run without a display. The fixed XDG_CONFIG_HOME
        // keeps it away from the user's own configuration.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("SCRIVEL_LOBBY_FIRST_FRAME"), QStringLiteral("1"));
        env.insert(QStringLiteral("SCRIVEL_LOBBY_WAIT_GAMES"), QString::number(Games));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), QStringLiteral("/tmp/scrivel-bench-lobby"));
        lobby.setProcessEnvironment(env);
        lobby.start(QStringLiteral(LOBBY_EXE), {});
        QByteArray out;
        // Output is collected piece by piece until a newline arrives or the process exits. The
        // wait's result is ignored, and the parse below decides success.
        WaitFor(
            [&] {
                out += lobby.readAllStandardOutput();
                return out.contains('\n') || lobby.state() == QProcess::NotRunning;
            },
            90000);
        // The line needs at least six space-separated words, starting with "first-frame". Word 3
        // is read as resident KiB and word 5 as the count of games listed.
        const QList<QByteArray> words = out.trimmed().split(' ');
        if (words.size() < 6 || words[0] != "first-frame") {
            // The child is killed and reaped before skipping, so it does not outlive the
            // benchmark.
            lobby.kill();
            lobby.waitForFinished();
            state.SkipWithError("the lobby printed no first-frame line");
            return;
        }
        rssKiB = words[3].toDouble();
        listed = words[5].toDouble();
        lobby.waitForFinished();
    }
    // KiB to MiB: 61,440 KiB reports 60.
    state.counters["rss_MiB"] = rssKiB / 1024.0;
    state.counters["listed"] = listed;
}
BENCHMARK(BM_LobbyMemoryWith200Advertised)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

// Outside the namespace: runs this program again through the wrapper. Returns its status,
// 0 when it was skipped (the wrapper said why on stderr).
int RunInsideNamespace(char** argv)
{
    // readlink writes no terminating zero. The zeroed buffer and the size-minus-one limit leave
    // one after the path.
    char self[4096] = {};
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return 1;
    // Flushing before the fork keeps output already buffered ahead of anything the child prints.
    std::fflush(stdout);
    const pid_t child = ::fork();
    if (child == 0) {
        // The wrapper gets its own path as argv[0], then this program's path, then this program's
        // arguments after argv[0], ended by a null pointer.
        std::vector<char*> args{const_cast<char*>(SCRIVEL_WITH_AVAHI), self};
        for (char** a = argv + 1; *a; ++a)
            args.push_back(*a);
        args.push_back(nullptr);
        ::execv(SCRIVEL_WITH_AVAHI, args.data());
        // Reached only when execv fails. Exiting with 77 makes the parent report a skip.
        std::perror("bench_discovery: " SCRIVEL_WITH_AVAHI);
        std::_Exit(77);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child)
        return 1;
    // A child ended by a signal counts as status 1.
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 1;
    if (code == 77) {
        std::printf("bench_discovery: skipped (needs a private Avahi daemon, which needs root)\n");
        return 0;
    }
    return code;
}

} // namespace

int main(int argc, char** argv)
{
    // Only the exact value "1" means this run is already inside the wrapper. Any other value, or
    // none, re-runs the program through it.
    const char* inside = std::getenv("SCRIVEL_IN_AVAHI_NAMESPACE");
    if (!inside || std::strcmp(inside, "1") != 0)
        return RunInsideNamespace(argv);
    // QCoreApplication is created before benchmark::Initialize, which strips its own flags from
    // argc and argv. Any argument left unrecognized ends the run with 1.
    QCoreApplication app(argc, argv);
    ::benchmark::Initialize(&argc, argv);
    if (::benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return 0;
}
