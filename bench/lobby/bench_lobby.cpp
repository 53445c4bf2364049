// SPDX-License-Identifier: GPL-3.0-or-later
// Starts halvo7-lobby as a process on the offscreen platform, with SCRIVEL_LOBBY_FIRST_FRAME
// set, so it prints "first-frame MS rss-kib KIB games N" after its window first painted and ends.
//
// BM_LobbyStartToFirstFrame: wall time from starting the process to reading that line (goal:
// median below 150 ms). BM_LobbyMemoryWith200Games: the same with 200 games fed into the list
// (SCRIVEL_LOBBY_BENCH_GAMES); the counter rss_MiB is the lobby's resident memory after its
// first frame (goal: below 60 MB).
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

struct TFirstFrame {
    bool Ok = false;
    double WallMs = 0;
    double RssKiB = 0;
};

TFirstFrame RunLobby(int Games)
{
    const QTemporaryDir config;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("SCRIVEL_LOBBY_FIRST_FRAME"), QStringLiteral("1"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    // Away from the usual link port, so a lobby the user runs is not in the way.
    env.insert(QStringLiteral("SCRIVEL_LOBBY_PORT"), QStringLiteral("39001"));
    if (Games > 0)
        env.insert(QStringLiteral("SCRIVEL_LOBBY_BENCH_GAMES"), QString::number(Games));
    QProcess lobby;
    lobby.setProcessEnvironment(env);
    lobby.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const auto start = std::chrono::steady_clock::now();
    lobby.start(QStringLiteral(LOBBY_EXE), {});
    TFirstFrame result;
    QByteArray output;
    while (!output.contains('\n') && lobby.waitForReadyRead(10000))
        output += lobby.readAllStandardOutput();
    const auto end = std::chrono::steady_clock::now();
    lobby.waitForFinished(10000);
    const QList<QByteArray> words = output.trimmed().split(' ');
    if (words.size() >= 4 && words[0] == "first-frame") {
        result.Ok = true;
        result.WallMs = std::chrono::duration<double, std::milli>(end - start).count();
        result.RssKiB = words[3].toDouble();
    }
    return result;
}

void Run(benchmark::State& State, int Games)
{
    double rss = 0;
    for (auto _ : State) {
        const TFirstFrame frame = RunLobby(Games);
        if (!frame.Ok) {
            State.SkipWithError("the lobby printed no first-frame line");
            return;
        }
        State.SetIterationTime(frame.WallMs / 1000.0);
        rss = frame.RssKiB;
    }
    State.counters["rss_MiB"] = rss / 1024.0;
}

void BM_LobbyStartToFirstFrame(benchmark::State& State)
{
    Run(State, 0);
}

void BM_LobbyMemoryWith200Games(benchmark::State& State)
{
    Run(State, 200);
}

} // namespace

BENCHMARK(BM_LobbyStartToFirstFrame)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_LobbyMemoryWith200Games)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
