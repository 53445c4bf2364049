// SPDX-License-Identifier: GPL-3.0-or-later
// The joining window against a hostile host on loopback. The host logs the window in, then
// floods it for a fixed number of cycles with the worst the protocol lets it send: chat lines,
// server messages and log lines far beyond the room's length (one without a blank, one made
// of <TIME/> tags), full rosters of 32-character names with control characters, roster
// additions beyond the cap. Then it stops reading and sends ping requests until the window
// drops it. The default 260 cycles fill the chat view and the log view to their line limit.
// Figures: the process's peak memory (host and window; goal < 150 MiB), the longest time the
// event loop was held by one round of events, the slowest resize-and-paint, and whether the
// window dropped the host.
#include <QApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "room/Halvo7Global.h"
#include "room/Halvo7ServerCommands.h"
#include "support/BenchStats.h"
#include "transport/WyrePacket.h"
#include "transport/WyrePacketFactory.h"
#include "transport/WyreServerCommands.h"
#include "ui/ScrivMainForm.h"
#include "ui/dialogs/WindowDialogs.h"
#include "util/DataPaths.h"

namespace {

constexpr int PingsPerPacket = 20000;
constexpr qint64 HostWriteAhead = 512 * 1024; // the host writes on while less is unsent
constexpr qint64 StepLimitMs = 45000;

// Counts the boxes the window would show, without showing them.
class TCountingDialogs : public TWindowDialogs {
public:
    explicit TCountingDialogs(int& count) : count_(count) {}
    void Message(QWidget*, const QString&) override { ++count_; }
    TDialogAnswer AskYesNo(QWidget*, const QString&) override
    {
        ++count_;
        return TDialogAnswer::No;
    }
    TDialogAnswer Confirm(QWidget*, const QString&) override
    {
        ++count_;
        return TDialogAnswer::No;
    }
    bool InputText(QWidget*, const QString&, const QString&, QString&) override
    {
        ++count_;
        return false;
    }

private:
    int& count_;
};

void Send(QTcpSocket& socket, TWyrePacketFactory& factory)
{
    while (std::unique_ptr<TWyrePacket> packet = factory.TakePacket())
        socket.write(reinterpret_cast<const char*>(packet->Data()), packet->Size());
}

// A 32-character name that breaks the host's rule: a line break and a control character.
std::string HostileName(int n)
{
    std::string name = "Name\n\x07" + std::to_string(n);
    name.resize(32, 'W');
    return name;
}

// Text of Length characters that differs from cycle to cycle, without a blank.
std::string LongWord(size_t length, int seed)
{
    std::string text(length, 'x');
    uint32_t state = static_cast<uint32_t>(seed) * 2654435761u + 1;
    for (char& c : text) {
        state = state * 1664525u + 1013904223u;
        c = static_cast<char>('a' + (state >> 24) % 26);
    }
    return text;
}

std::string TimeTags(size_t count)
{
    std::string text;
    text.reserve(count * 7);
    for (size_t i = 0; i < count; ++i)
        text += "<TIME/>";
    return text;
}

// One cycle of the flood, in as many packets as the factory needs.
void WriteFloodCycle(TWyrePacketFactory& f, int cycle, const std::string& me)
{
    std::vector<THalvo7PlayerRecord> roster{{me, 0, 0}};
    for (int i = 1; i < MaxListCount; ++i)
        roster.push_back({HostileName(cycle * 1000 + i), i % 2, i});
    WritePlayerList(f, roster);
    for (int i = 0; i < 300; ++i) // additions beyond the cap
        WritePlayerUpdate(f, puAdded,
                          THalvo7PlayerRecord{HostileName(cycle * 1000 + 500 + i), 0, 0});
    WriteChatRelay(f, HostileName(cycle), LongWord(200000, cycle), 0, 0);
    WriteServerMessage(f, LongWord(200000, cycle + 1));
    WriteGameData(f, LogLine(TimeTags(30000)));
    for (int i = 0; i < 200; ++i) {
        const std::string text = LongWord(2000, cycle * 1000 + i);
        WriteChatRelay(f, HostileName(i), text, 0, 0);
        WriteServerMessage(f, text);
        WriteGameData(f, LogLine(TimeTags(40) + text));
        WriteGameData(f, LogLine(text + TimeTags(40)));
    }
}

void BM_WindowUnderHostFlood(benchmark::State& state)
{
    const int floodCycles = static_cast<int>(state.range(0));
    for (auto _ : state) {
        QTemporaryDir settings;
        QTcpServer host;
        host.listen(QHostAddress::LocalHost, 0);
        SetProgramDataDirectoryOverride(SCRIVEL_APP_DIR);
        TScrivWindowOptions options;
        options.Hosting = false;
        options.Port = host.serverPort();
        options.Address = "127.0.0.1";
        options.PlayerName = "Joiner";
        options.DataDirectory = SCRIVEL_APP_DIR;
        options.SettingsDirectory = settings.path().toStdString();
        int boxes = 0;
        auto form =
            std::make_unique<TScrivMainForm>(options, std::make_unique<TCountingDialogs>(boxes));
        form->resize(800, 600);
        form->show();

        QTcpSocket* socket = nullptr;
        QByteArray received;
        bool reading = true;
        QObject::connect(&host, &QTcpServer::newConnection, [&] {
            socket = host.nextPendingConnection();
            QObject::connect(socket, &QTcpSocket::readyRead, [&] {
                if (reading)
                    received += socket->readAll();
            });
            TWyrePacketFactory f;
            WriteLoginPrompt(f);
            Send(*socket, f);
        });

        QElapsedTimer clock;
        clock.start();
        double longestRoundMs = 0;
        double slowestResizeMs = 0;
        auto round = [&] {
            QElapsedTimer one;
            one.start();
            QApplication::processEvents(QEventLoop::AllEvents, 50);
            longestRoundMs = std::max(longestRoundMs, one.nsecsElapsed() / 1e6);
        };
        // Login: the announce and the login arrive; the host completes the login.
        const int loginBytes = 20;
        while ((!socket || received.size() < loginBytes) && clock.elapsed() < StepLimitMs)
            round();
        if (!socket) {
            state.SkipWithError("the window did not connect");
            return;
        }
        TWyrePacketFactory f;
        WriteLoginComplete(f);
        WritePlayerList(f, std::vector<THalvo7PlayerRecord>{{"Joiner", 0, 0}});
        Send(*socket, f);
        while (form->Lifecycle() != TWindowLifecycle::Joined && clock.elapsed() < StepLimitMs)
            round();
        const bool joined = form->Lifecycle() == TWindowLifecycle::Joined;
        longestRoundMs = 0;
        const double joinedMiB = StatusKiB("VmRSS") / 1024.0;

        // The flood, paced by how fast the window reads.
        int cycle = 0;
        while (cycle < floodCycles && socket->state() == QAbstractSocket::ConnectedState &&
               clock.elapsed() < StepLimitMs) {
            if (socket->bytesToWrite() < HostWriteAhead) {
                WriteFloodCycle(f, cycle++, "Joiner");
                Send(*socket, f);
            }
            round();
            if (cycle % 25 == 0) {
                QElapsedTimer one;
                one.start();
                form->resize(form->width() == 800 ? 1000 : 800, 600);
                const QPixmap frame = form->grab();
                benchmark::DoNotOptimize(frame.cacheKey());
                slowestResizeMs = std::max(slowestResizeMs, one.nsecsElapsed() / 1e6);
            }
        }
        const bool stayedAfterFlood = socket->state() == QAbstractSocket::ConnectedState;
        const double floodPeakMiB = StatusKiB("VmHWM") / 1024.0;

        // The host stops reading and asks for pings until the window drops it.
        reading = false;
        socket->setReadBufferSize(4096);
        int pingPackets = 0;
        const qint64 pingStart = clock.elapsed();
        while (socket->state() == QAbstractSocket::ConnectedState &&
               clock.elapsed() - pingStart < StepLimitMs) {
            if (socket->bytesToWrite() < HostWriteAhead) {
                for (int i = 0; i < PingsPerPacket; ++i)
                    WritePing(f, false, i);
                Send(*socket, f);
                ++pingPackets;
            }
            round();
        }
        const bool dropped = socket->state() != QAbstractSocket::ConnectedState;

        state.counters["joined"] = joined;
        state.counters["flood_cycles"] = cycle;
        state.counters["stayed_through_flood"] = stayedAfterFlood;
        state.counters["joined_MiB"] = joinedMiB;
        state.counters["flood_peak_MiB"] = floodPeakMiB;
        state.counters["ping_packets"] = pingPackets;
        state.counters["dropped_stopped_host"] = dropped;
        state.counters["drop_after_s"] = (clock.elapsed() - pingStart) / 1000.0;
        state.counters["peak_MiB"] = StatusKiB("VmHWM") / 1024.0;
        state.counters["longest_event_round_ms"] = longestRoundMs;
        state.counters["slowest_resize_paint_ms"] = slowestResizeMs;
        state.counters["boxes"] = boxes;
        form.reset();
        ReleaseRoomHosts();
    }
}
// The argument is the number of flood cycles.
BENCHMARK(BM_WindowUnderHostFlood)->Arg(260)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
