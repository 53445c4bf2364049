// SPDX-License-Identifier: GPL-3.0-or-later
// The host under load, on loopback with the real room server, its 100-ms cycle and its
// 4000-byte/s allowance:
//  - BM_ChatLoad: 255 logged-in connections chat at the rate the allowance can carry to every
//    reader (Arg 1) and at twice that rate (Arg 2). Reports the processing cycle's mean and
//    maximum time, the process's memory (VmRSS now, VmHWM the peak; clients included), and
//    the time a client's chat takes to come back to it (p50, p99; markers_lost: still on the
//    way when the run ended).
//  - BM_ChatFlood: one player of 41 writes 10,000 compressible chats a second, relayed to
//    the 40 others as far as the room's chat rate limit lets them through; reports the
//    process's memory (VmHWM) and how many readers the host dropped (none should be).
//  - BM_ConnectionBurst: 500 peers (from many loopback addresses) connect at once and wait for the
//  host to speak first;
//    reports when the last of them was answered (served or closed).
//  - BM_LoginAmidIdleConnections: every place is held by connections (from many loopback
//    addresses) that announced and never log in; reports how long an honest player then takes to
//    log in.
//  - BM_JoinUnderConnectionFlood: one address opens 5,000 connections a second; reports how
//    long an honest player's joins take meanwhile (loopback, no simulated 200-ms link).
//  - BM_StoppedReaders: 250 logged-in players stop reading while everybody chats at the room's
//    rate; reports the process's peak memory, the system's TCP memory (growth, peak) and the
//    readers dropped.
// Each case runs a few seconds.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QEventLoop>
#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include "room/Halvo7GameServer.h"
#include "room/Halvo7Global.h"
#include "room/Halvo7ServerCommands.h"
#include "support/BenchStats.h"
#include "transport/WyreConnection.h"
#include "transport/WyreLoginServer.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int32_t GameId = 0x3D6E9A01;
constexpr int32_t GameVersion = 3;
constexpr int Clients = 255;
constexpr double RunSeconds = 4.0;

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

// Fires Pace every 10 ms until RunSeconds have passed since Start.
void RunPaced(QTimer& Pace, Clock::time_point Start)
{
    Pace.start(10);
    WaitUntil([&] { return Clock::now() - Start > std::chrono::duration<double>(RunSeconds); },
              int(RunSeconds * 1000) + 1000);
    Pace.stop();
}

void RaiseFileLimit()
{
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }
}

// The I-th of many loopback addresses (127.0.0.2 ...), each holding as many not-yet-logged-in
// connections as the host lets one address hold; Linux routes all of 127/8 without set-up.
QHostAddress LoopbackPeer(int i)
{
    const int n = i / TCustomWyreBaseServer::MaxUnsettledPerAddress;
    return QHostAddress(static_cast<quint32>(0x7F000002u + static_cast<quint32>(n)));
}

// A player's connection speaking the room protocol: logs in, chats, reads every relay.
struct Player {
    std::string Name;
    TWyreLoginConnection Connection;
    bool LoggedIn = false;
    std::function<void(const THalvo7ChatRelay&)> OnChat;

    Player(std::string name, int32_t port) : Name(std::move(name))
    {
        Connection.SetHostName("127.0.0.1");
        Connection.SetHostPort(port);
        Connection.SetServerID(static_cast<uint32_t>(GameId));
        Connection.SetClientVersion(GameVersion);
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
            } else if (command >= cmdChat) {
                SkipClientBoundCommand(command, *packet);
                handled = true;
            }
        };
    }
    void Chat(const std::string& text)
    {
        if (!Connection.Factory())
            return; // the host closed the connection
        WriteChat(*Connection.Factory(), text, 0x000000FF, 0x00FF0000);
        Connection.SendPacket();
    }
};

struct LoadRoom {
    explicit LoadRoom(int clients = Clients) : ClientCount(clients) { Fill(); }
    int ClientCount;
    THalvo7ServerObject Server{"Scrivel", GameId, GameVersion, 6, 1};
    std::vector<std::unique_ptr<Player>> Players;
    Clock::time_point CycleStart;
    std::vector<double> CycleMillis;
    bool Ready = false;

    void Fill()
    {
        ProductName = "Scrivel";
        TWyreLoginServer& login = *ServerForm()->GameServer;
        login.OnBeforeProcessConnections = [this](TCustomWyreBaseServer*) {
            CycleStart = Clock::now();
        };
        login.OnProcessServerUpdate = [this](TCustomWyreBaseServer*) {
            CycleMillis.push_back(Millis(Clock::now() - CycleStart));
        };
        // Every player connects from 127.0.0.1; this measures load, not the share of one
        // address.
        Server.MaxPerAddress = 0;
        StartServer(&Server, 0);
        const int32_t port = login.ListeningPort();
        for (int i = 0; i < ClientCount; ++i) {
            std::string name = std::to_string(i); // (not "P" + ...: a GCC 12 false warning)
            name.insert(0, 1, 'P');
            Players.push_back(std::make_unique<Player>(name, port));
            Players.back()->Connection.Open();
        }
        Ready = WaitUntil(
            [&] {
                return std::all_of(Players.begin(), Players.end(),
                                   [](const auto& p) { return p->LoggedIn; }) &&
                       Server.Players.Count() == ClientCount;
            },
            30000);
    }

    ~LoadRoom()
    {
        for (auto& p : Players)
            p->Connection.Close();
        StopServer();
        TWyreLoginServer& login = *ServerForm()->GameServer;
        login.OnBeforeProcessConnections = nullptr;
        login.OnProcessServerUpdate = nullptr;
        ServerForm()->Close();
    }
};

std::string Noise(size_t length, uint32_t& seed)
{
    std::string text(length, ' ');
    for (char& c : text) {
        seed = seed * 1103515245u + 12345u;
        c = static_cast<char>('a' + (seed >> 16) % 26);
    }
    return text;
}

void BM_ChatLoad(benchmark::State& state)
{
    RaiseFileLimit();
    LoadRoom room;
    if (!room.Ready) {
        state.SkipWithError("the room did not fill");
        return;
    }
    TWyreLoginServer& login = *ServerForm()->GameServer;
    // What one relay costs every reader, uncompressed: the rate the allowance carries is the
    // allowance over that, for all senders together.
    uint32_t seed = 7;
    TWyrePacketFactory probe;
    WriteChatRelay(probe, "P200", Noise(40, seed), 0x000000FF, 0x00FF0000);
    const double relayBytes = probe.TakePacket()->Size() - 4;
    const double carried = login.ConnectionBandwidthMaximum() / relayBytes;
    const double rate = carried * static_cast<double>(state.range(0));

    // Ten clients measure: each writes a marked chat once a second (within the room's chat
    // rate limit), staggered, and times it until its own relay comes back.
    constexpr size_t Probes = 10;
    std::vector<std::vector<Clock::time_point>> sentAt(Probes);
    std::vector<double> latencies;
    long received = 0;
    for (size_t i = 0; i < room.Players.size(); ++i) {
        Player& player = *room.Players[i];
        if (i >= Probes) {
            player.OnChat = [&received](const THalvo7ChatRelay&) { ++received; };
            continue;
        }
        player.OnChat = [&, i](const THalvo7ChatRelay& relay) {
            if (relay.Sender != player.Name || relay.Text.empty() || relay.Text[0] != '#')
                return;
            const size_t index = std::strtoul(relay.Text.c_str() + 1, nullptr, 10);
            if (index < sentAt[i].size())
                latencies.push_back(Millis(Clock::now() - sentAt[i][index]));
        };
    }
    room.CycleMillis.clear();
    const auto start = Clock::now();
    long chats = 0;
    size_t next = Probes;
    QTimer pace;
    pace.setTimerType(Qt::PreciseTimer);
    QObject::connect(&pace, &QTimer::timeout, [&] {
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        for (size_t i = 0; i < Probes; ++i) {
            while (static_cast<double>(sentAt[i].size()) + 0.1 * static_cast<double>(i) <=
                   elapsed) {
                std::string marker = std::to_string(sentAt[i].size());
                marker.insert(0, 1, '#');
                sentAt[i].push_back(Clock::now());
                room.Players[i]->Chat(marker + ' ' + Noise(30, seed));
                ++chats;
            }
        }
        while (static_cast<double>(chats) < rate * elapsed) {
            room.Players[next]->Chat(Noise(40, seed));
            next = next + 1 < room.Players.size() ? next + 1 : Probes;
            ++chats;
        }
    });
    for (auto _ : state)
        RunPaced(pace, start);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    double meanCycle = 0;
    double maxCycle = 0;
    for (double c : room.CycleMillis) {
        meanCycle += c;
        maxCycle = std::max(maxCycle, c);
    }
    if (!room.CycleMillis.empty())
        meanCycle /= static_cast<double>(room.CycleMillis.size());
    int dropped = Clients - login.LoggedInCount();

    state.counters["chats_per_s"] = static_cast<double>(chats) / seconds;
    state.counters["relays_read_per_s"] = static_cast<double>(received) / seconds;
    state.counters["cycle_mean_ms"] = meanCycle;
    state.counters["cycle_max_ms"] = maxCycle;
    state.counters["rss_MiB"] = StatusKiB("VmRSS") / 1024.0;
    state.counters["hwm_MiB"] = StatusKiB("VmHWM") / 1024.0;
    state.counters["latency_p50_ms"] = Percentile(latencies, 0.5);
    state.counters["latency_p99_ms"] = Percentile(latencies, 0.99);
    state.counters["latency_samples"] = static_cast<double>(latencies.size());
    size_t markers = 0;
    for (const auto& probe : sentAt)
        markers += probe.size();
    state.counters["markers_lost"] = static_cast<double>(markers - latencies.size());
    state.counters["dropped"] = dropped;
}
BENCHMARK(BM_ChatLoad)->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ChatFlood(benchmark::State& state)
{
    LoadRoom room(static_cast<int>(state.range(0)) + 1);
    if (!room.Ready) {
        state.SkipWithError("the room did not fill");
        return;
    }
    TWyreLoginServer& login = *ServerForm()->GameServer;
    long received = 0;
    for (auto& p : room.Players)
        p->OnChat = [&received](const THalvo7ChatRelay&) { ++received; };
    Player& flooder = *room.Players.front();
    std::string text(300, 'x'); // compressible
    text.replace(0, 18, "flood flood flood ");
    long chats = 0;
    const auto start = Clock::now();
    QTimer pace;
    QObject::connect(&pace, &QTimer::timeout, [&] {
        for (int i = 0; i < 100 && flooder.Connection.Factory(); ++i, ++chats)
            WriteChat(*flooder.Connection.Factory(), text, 0x000000FF, 0x00FF0000);
        flooder.Connection.SendPacket();
    });
    for (auto _ : state)
        RunPaced(pace, start);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.counters["chats_written_per_s"] = static_cast<double>(chats) / seconds;
    state.counters["relays_read_per_s"] = static_cast<double>(received) / seconds;
    state.counters["hwm_MiB"] = StatusKiB("VmHWM") / 1024.0;
    state.counters["dropped"] = static_cast<double>(room.ClientCount - login.LoggedInCount());
}
BENCHMARK(BM_ChatFlood)->Arg(40)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Peers that connect and wait for the host to speak first; each records when it was answered.
struct Burst {
    std::vector<std::unique_ptr<QTcpSocket>> Peers;
    std::vector<double> AnsweredMs;
    Clock::time_point Start = Clock::now();

    void Connect(int count, int32_t port)
    {
        for (int i = 0; i < count; ++i) {
            Peers.push_back(std::make_unique<QTcpSocket>());
            QTcpSocket* peer = Peers.back().get();
            auto done = std::make_shared<bool>(false);
            const auto answer = [this, done] {
                if (!*done) {
                    *done = true;
                    AnsweredMs.push_back(Millis(Clock::now() - Start));
                }
            };
            QObject::connect(peer, &QTcpSocket::readyRead, answer);
            QObject::connect(peer, &QTcpSocket::disconnected, answer);
            QObject::connect(peer, &QAbstractSocket::errorOccurred, answer);
            peer->bind(LoopbackPeer(i));
            peer->connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port));
        }
    }
};

void BM_ConnectionBurst(benchmark::State& state)
{
    RaiseFileLimit();
    const int count = static_cast<int>(state.range(0));
    double lastMs = 0;
    double p99 = 0;
    size_t answered = 0;
    for (auto _ : state) {
        TWyreLoginServer server;
        server.SetServerPort(0);
        server.Start();
        Burst burst;
        burst.Connect(count, server.ListeningPort());
        WaitUntil([&] { return burst.AnsweredMs.size() == size_t(count); }, 10000);
        answered = burst.AnsweredMs.size();
        lastMs = burst.AnsweredMs.empty() ? 0 : burst.AnsweredMs.back();
        p99 = Percentile(burst.AnsweredMs, 0.99);
        burst.Peers.clear();
        server.Stop();
        server.WaitForStop(2000);
    }
    state.counters["answered"] = static_cast<double>(answered);
    state.counters["last_answered_ms"] = lastMs;
    state.counters["p99_answered_ms"] = p99;
}
BENCHMARK(BM_ConnectionBurst)
    ->Arg(500)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The honest player of the flood benchmarks: logs in as "Honest" from 127.0.0.1; LoggedIn turns
// true when the login completed.
void PrepareHonestPlayer(TWyreLoginConnection& Player, int32_t Port, bool& LoggedIn)
{
    Player.SetHostName("127.0.0.1");
    Player.SetHostPort(Port);
    Player.OnLoginPrompt = [](TCustomWyreBaseConnection*, std::string& handle, std::string&,
                              bool&) { handle = "Honest"; };
    Player.OnLoginComplete = [&LoggedIn](TCustomWyreBaseConnection*) { LoggedIn = true; };
}

void BM_LoginAmidIdleConnections(benchmark::State& state)
{
    RaiseFileLimit();
    double loginMs = -1;
    for (auto _ : state) {
        TWyreLoginServer server;
        server.SetServerPort(0);
        server.Start();
        const int32_t port = server.ListeningPort();
        // Every place taken by peers that announce, answer nothing and never log in.
        std::vector<std::unique_ptr<QTcpSocket>> idle;
        TWyrePacketFactory announce;
        WriteAnnounce(announce, 0, 1);
        std::unique_ptr<TWyrePacket> packet = announce.TakePacket();
        const QByteArray bytes(reinterpret_cast<const char*>(packet->Data()), packet->Size());
        for (int i = 0; i < TCustomWyreBaseServer::MaxConnections; ++i) {
            idle.push_back(std::make_unique<QTcpSocket>());
            idle.back()->bind(LoopbackPeer(i));
            idle.back()->connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port));
            idle.back()->write(bytes);
        }
        WaitUntil([&] { return server.ConnectionCount() == TCustomWyreBaseServer::MaxConnections; },
                  10000);
        TWyreLoginConnection player;
        bool loggedIn = false;
        PrepareHonestPlayer(player, port, loggedIn);
        const auto start = Clock::now();
        player.Open();
        if (WaitUntil([&] { return loggedIn; }, 10000))
            loginMs = Millis(Clock::now() - start);
        player.Close();
        idle.clear();
        server.Stop();
        server.WaitForStop(2000);
    }
    state.counters["login_ms"] = loginMs;
}
BENCHMARK(BM_LoginAmidIdleConnections)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// One address (127.0.0.2) opens connections at Arg per second and never logs in, while an
// honest player from 127.0.0.1 joins ten times, one after the other. The link is loopback: a
// 200-ms link would add its round trips (about 1 s for the handshake) to each join.
void BM_JoinUnderConnectionFlood(benchmark::State& state)
{
    RaiseFileLimit();
    const int perSecond = static_cast<int>(state.range(0));
    std::vector<double> joins;
    long opened = 0;
    double floodSeconds = 1;
    for (auto _ : state) {
        TWyreLoginServer server;
        server.SetServerPort(0);
        server.Start();
        const int32_t port = server.ListeningPort();
        std::deque<std::unique_ptr<QTcpSocket>> peers;
        const auto start = Clock::now();
        // Opens the connections due by now; called from every wait below.
        const auto flood = [&] {
            const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
            // At most 50 per call: on a slow machine the flooder never catches up otherwise.
            for (int n = 0; n < 50 && static_cast<double>(opened) < perSecond * elapsed; ++n) {
                peers.push_back(std::make_unique<QTcpSocket>());
                peers.back()->bind(QHostAddress(QStringLiteral("127.0.0.2")));
                peers.back()->connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port));
                ++opened;
                if (peers.size() > 2000) // the flooder's own descriptors are limited too
                    peers.pop_front();
            }
        };
        WaitUntil(
            [&] {
                flood();
                return Clock::now() - start > std::chrono::milliseconds(500);
            },
            1000);
        for (int i = 0; i < 10; ++i) {
            TWyreLoginConnection player;
            bool loggedIn = false;
            PrepareHonestPlayer(player, port, loggedIn);
            const auto joinStart = Clock::now();
            player.Open();
            joins.push_back(WaitUntil(
                                [&] {
                                    flood();
                                    return loggedIn;
                                },
                                10000)
                                ? Millis(Clock::now() - joinStart)
                                : 10000.0);
            player.Close();
        }
        floodSeconds = std::chrono::duration<double>(Clock::now() - start).count();
        peers.clear();
        server.Stop();
        server.WaitForStop(2000);
    }
    state.counters["join_p50_ms"] = Percentile(joins, 0.5);
    state.counters["join_max_ms"] = Percentile(joins, 1.0);
    state.counters["flood_opened"] = static_cast<double>(opened);
    state.counters["flood_per_s"] = static_cast<double>(opened) / floodSeconds;
}
BENCHMARK(BM_JoinUnderConnectionFlood)
    ->Arg(5000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// TCP memory of the whole system, from /proc/net/sockstat ("TCP: ... mem N", in pages).
double KernelTcpMiB()
{
    FILE* file = std::fopen("/proc/net/sockstat", "r");
    if (!file)
        return 0;
    char line[256];
    double pages = 0;
    while (std::fgets(line, sizeof line, file))
        if (std::strncmp(line, "TCP:", 4) == 0)
            if (const char* mem = std::strstr(line, " mem "))
                pages = std::atof(mem + 5);
    std::fclose(file);
    return pages * 4096.0 / (1024.0 * 1024.0);
}

// 250 players log in and then stop reading (their sockets take no more than 4 KiB), while one
// honest player chats as fast as the room lets him and the host relays it to everybody. Reports
// the process's peak memory (clients included), the growth of the system's TCP memory, and how
// many stopped readers the host dropped within the run.
void BM_StoppedReaders(benchmark::State& state)
{
    RaiseFileLimit();
    const int readers = static_cast<int>(state.range(0));
    double kernelGrowth = 0;
    double kernelPeak = 0;
    double seconds = 0;
    int dropped = 0;
    for (auto _ : state) {
        ProductName = "Scrivel";
        THalvo7ServerObject room{"Scrivel", GameId, GameVersion, 6, 1};
        room.MaxPerAddress = 0;
        StartServer(&room, 0);
        TWyreLoginServer& login = *ServerForm()->GameServer;
        const int32_t port = login.ListeningPort();
        const double kernelBefore = KernelTcpMiB();
        std::vector<std::unique_ptr<QTcpSocket>> stopped;
        for (int i = 0; i < readers; ++i) {
            TWyrePacketFactory f;
            WriteAnnounce(f, static_cast<uint32_t>(GameId), GameVersion);
            WriteLogin(f, "S" + std::to_string(i), "");
            std::unique_ptr<TWyrePacket> packet = f.TakePacket();
            stopped.push_back(std::make_unique<QTcpSocket>());
            stopped.back()->setReadBufferSize(4096);
            stopped.back()->bind(QHostAddress(static_cast<quint32>(0x7F000002u + i / 8)));
            stopped.back()->connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port));
            stopped.back()->write(reinterpret_cast<const char*>(packet->Data()), packet->Size());
        }
        WaitUntil([&] { return room.Players.Count() == readers; }, 30000);
        Player talker("Talker", port);
        talker.Connection.Open();
        WaitUntil([&] { return talker.LoggedIn; }, 10000);
        uint32_t seed = 3;
        const auto start = Clock::now();
        // Everybody chats at the room's rate (one line per 500 ms each), the stopped readers
        // too: they still write, they only stopped reading.
        long rounds = 0;
        double peakKernel = 0;
        while (Clock::now() - start < std::chrono::seconds(30) && room.Players.Count() > 1) {
            if (Clock::now() - start >= rounds * std::chrono::milliseconds(500)) {
                ++rounds;
                talker.Chat(Noise(300, seed));
                for (auto& socket : stopped) {
                    TWyrePacketFactory f;
                    WriteChat(f, Noise(300, seed), 0x000000FF, 0x00FF0000);
                    std::unique_ptr<TWyrePacket> packet = f.TakePacket();
                    socket->write(reinterpret_cast<const char*>(packet->Data()), packet->Size());
                }
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            peakKernel = std::max(peakKernel, KernelTcpMiB() - kernelBefore);
        }
        kernelPeak = peakKernel;
        seconds = std::chrono::duration<double>(Clock::now() - start).count();
        kernelGrowth = KernelTcpMiB() - kernelBefore;
        dropped = readers - (room.Players.Count() - 1);
        talker.Connection.Close();
        stopped.clear();
        StopServer();
        ServerForm()->Close();
    }
    state.counters["hwm_MiB"] = StatusKiB("VmHWM") / 1024.0;
    state.counters["kernel_tcp_growth_MiB"] = kernelGrowth;
    state.counters["kernel_tcp_peak_MiB"] = kernelPeak;
    state.counters["seconds_until_all_dropped"] = seconds;
    state.counters["readers_dropped"] = dropped;
}
BENCHMARK(BM_StoppedReaders)->Arg(250)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
