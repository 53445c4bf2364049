// SPDX-License-Identifier: GPL-3.0-or-later
// Games on the local network, with real parts: real scrivel-server processes advertise through
// a real Avahi daemon and a TGameBrowser lists them. Runs only inside the private namespace of
// tests/support/with-avahi.sh (its own system bus and daemon on the loopback interface), which
// CTest starts around this executable; the tests stop and restart that daemon.
#include <gtest/gtest.h>

#include <QProcess>
#include <QSysInfo>
#include <QTcpSocket>

#include <csignal>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "game/ScrivBots.h"
#include "game/ScrivHostSession.h"
#include "lobby/FoundGamesModel.h"
#include "lobby/GameListFeed.h"
#include "room/Halvo7Global.h"
#include "support/TestWait.h"
#include "transport/discovery/GameBrowser.h"

namespace {

// Converts as UTF-8, so room names with multi-byte sequences reach the host byte for byte.
QStringList Args(std::initializer_list<std::string> args)
{
    QStringList list;
    for (const std::string& a : args)
        list << QString::fromUtf8(a.c_str());
    return list;
}

// A scrivel-server process and everything it printed so far.
struct THost {
    QProcess process;
    std::string out;
    // 0 until Start has read the port the host names.
    int port = 0;

    // Starts the host with Extra arguments; false when it does not name its port.
    bool Start(std::initializer_list<std::string> Extra)
    {
        // Fixed base arguments; Extra ones follow them.
        QStringList args = Args({"--port", "0", "--cycle-ms", "100", "--seed", "1"});
        args << Args(Extra);
        process.start(QString::fromLatin1(SCRIVEL_SERVER_PATH), args);
        if (!process.waitForStarted())
            return false;
        const std::string tag = "chat: Listening on port ";
        if (!ReadUntil(tag) || !ReadUntil("\n"))
            return false;
        port = std::atoi(out.c_str() + out.find(tag) + tag.size());
        return port != 0;
    }
    bool ReadUntil(const std::string& Until)
    {
        return WaitUntil([&] {
            out += process.readAllStandardOutput().toStdString();
            return out.find(Until) != std::string::npos;
        });
    }
    // Writes one console line to the host's standard input.
    void Command(const std::string& Line) { process.write((Line + "\n").c_str()); }
    // Ends a host still running: quit first, then kill if it has not finished within 10 s, so no
    // host outlives its test.
    ~THost()
    {
        if (process.state() != QProcess::NotRunning) {
            Command("quit");
            if (!process.waitForFinished(10000))
                process.kill();
        }
    }
};

// Everything a browser reported, in order.
struct TBrowserLog {
    TGameBrowser browser;
    std::vector<std::string> events; // "found ROOM", "changed ROOM", "lost KEY", ...
    std::string unavailable;         // the last Unavailable text
    // Counts Available signals; the daemon test waits for 1, then 2 after the restart.
    int available = 0;

    // All signals are connected before Start, so no early report is missed.
    TBrowserLog()
    {
        QObject::connect(&browser, &TGameBrowser::GameFound, &browser,
                         [this](const TFoundGame& g) { events.push_back("found " + g.RoomName); });
        QObject::connect(
            &browser, &TGameBrowser::GameChanged, &browser,
            [this](const TFoundGame& g) { events.push_back("changed " + g.RoomName); });
        QObject::connect(&browser, &TGameBrowser::GameLost, &browser,
                         [this](const QString& k) { events.push_back("lost " + k.toStdString()); });
        QObject::connect(&browser, &TGameBrowser::Unavailable, &browser,
                         [this](const QString& why) { unavailable = why.toStdString(); });
        QObject::connect(&browser, &TGameBrowser::Available, &browser, [this] { ++available; });
        browser.Start();
    }
    // One line of everything the browser reported, for failure messages.
    std::string Events() const
    {
        std::string all = "browser: " + unavailable;
        for (const std::string& e : events)
            all += "; " + e;
        return all;
    }
    // The game advertised on Port, or null.
    const TFoundGame* OnPort(int Port) const
    {
        // Matches on port only and returns the first game found there.
        for (const auto& [key, game] : browser.Games())
            if (game.Port == Port)
                return &game;
        return nullptr;
    }
    bool WaitFor(int Port, const std::function<bool(const TFoundGame&)>& Holds)
    {
        return WaitUntil([&] {
            const TFoundGame* g = OnPort(Port);
            return g && Holds(*g);
        });
    }
};

// QProcess::execute runs the command to its end; only exit status 0 counts as success.
bool RunDaemonCommand(const QStringList& Args)
{
    return QProcess::execute(QStringLiteral("avahi-daemon"), Args) == 0;
}

bool DaemonRunning()
{
    // "avahi-daemon -c" exits with 0 only while a daemon is running.
    return RunDaemonCommand({QStringLiteral("-c")});
}

// A service published with any TXT record, as anyone on the network could.
std::unique_ptr<QProcess> PublishRaw(const std::string& Name, int Port,
                                     std::initializer_list<std::string> Txt)
{
    // avahi-publish keeps the service published while it runs; killing it withdraws the service.
    // Output is merged so a failure can be shown at the wait below.
    auto p = std::make_unique<QProcess>();
    QStringList args = Args({"-s", Name, "_scrivel._tcp", std::to_string(Port)});
    args << Args(Txt);
    p->setProcessChannelMode(QProcess::MergedChannels);
    p->start(QStringLiteral("avahi-publish"), args);
    // Only the process start is awaited; the service appears to the browser later.
    p->waitForStarted();
    return p;
}

TEST(Discovery, hostAppearsWithItsRecordAndFollowsPlayersAndTheGame)
{
    TBrowserLog log;
    THost host;
    // Two bots, so the advertisement must show two seated players before its fields are checked.
    ASSERT_TRUE(host.Start({"--bots", "2", "--room-name", "Caf\xc3\xa9 corner"})) << host.out;
    ASSERT_TRUE(log.WaitFor(host.port, [](const TFoundGame& g) { return g.Seated == 2; }))
        << host.out;
    const TFoundGame first = *log.OnPort(host.port);
    EXPECT_EQ(first.RoomName, "Caf\xe9 corner");
    // The host player advertised is the machine's host name.
    EXPECT_EQ(first.HostPlayer, QSysInfo::machineHostName().toLatin1().toStdString());
    EXPECT_EQ(first.Protocol, "3");
    EXPECT_EQ(first.Watching, 0);
    EXPECT_FALSE(first.InProgress);
    EXPECT_EQ(first.Address, "127.0.0.1");

    // Watching the first bot moves it from its seat: one seated, one watching.
    host.Command(std::string("watch ") + BotNames[0]);
    EXPECT_TRUE(log.WaitFor(host.port, [](const TFoundGame& g) {
        return g.Seated == 1 && g.Watching == 1 && !g.InProgress;
    }));
    host.Command("start");
    EXPECT_TRUE(log.WaitFor(host.port, [](const TFoundGame& g) { return g.InProgress; }))
        << host.out;
    // The same key shows the existing advertisement was updated, not replaced by a new one.
    EXPECT_EQ(log.OnPort(host.port)->Key, first.Key) << "the same advertisement changed";
}

TEST(Discovery, lobbyListShowsAHostUntilItQuits)
{
    TFoundGamesModel games;
    TGameBrowser browser;
    // The model is filled from the browser's reports, as the lobby does.
    FeedGamesFrom(browser, games);
    THost host;
    ASSERT_TRUE(host.Start({"--bots", "1", "--room-name", "Lobby caf\xc3\xa9"})) << host.out;
    // Reads a column of the first row.
    const auto cell = [&](int Column) {
        return games.data(games.index(0, Column)).toString().toStdString();
    };
    ASSERT_TRUE(WaitUntil([&] {
        return games.rowCount() == 1 &&
               cell(TFoundGamesModel::PeopleColumn) == "1 playing / 0 watching";
    })) << games.Hint().toStdString();
    EXPECT_EQ(cell(TFoundGamesModel::RoomColumn), "Lobby caf\xc3\xa9");
    EXPECT_EQ(cell(TFoundGamesModel::StateColumn), "waiting");
    EXPECT_EQ(cell(TFoundGamesModel::AddressColumn), "127.0.0.1:" + std::to_string(host.port));
    host.Command("quit");
    ASSERT_TRUE(host.process.waitForFinished(20000));
    // The row must go once the host has quit.
    EXPECT_TRUE(WaitUntil([&] { return games.rowCount() == 0; }));
}

TEST(Discovery, hostDisappearsWhenItStops)
{
    // Both a console "quit" and SIGTERM must withdraw the advertisement.
    for (const char* how : {"quit", "SIGTERM"}) {
        TBrowserLog log;
        THost host;
        ASSERT_TRUE(host.Start({"--room-name", std::string("Leaving by ") + how})) << how;
        ASSERT_TRUE(log.WaitFor(host.port, [](const TFoundGame&) { return true; })) << how;
        // The key is kept before stopping, since OnPort finds nothing afterwards.
        const std::string key = log.OnPort(host.port)->Key;
        if (std::string(how) == "quit")
            host.Command("quit");
        else
            ::kill(static_cast<pid_t>(host.process.processId()), SIGTERM);
        ASSERT_TRUE(host.process.waitForFinished(20000)) << how;
        EXPECT_TRUE(WaitUntil([&] { return log.OnPort(host.port) == nullptr; })) << how;
        // The last event must be the loss of that very key.
        EXPECT_EQ(log.events.back(), "lost " + key) << how;
    }
}

TEST(Discovery, sameRoomNameOnTwoHostsGetsAnAlternative)
{
    TBrowserLog log;
    THost a, b;
    ASSERT_TRUE(a.Start({"--room-name", "Twins"}));
    ASSERT_TRUE(b.Start({"--room-name", "Twins"}));
    ASSERT_TRUE(log.WaitFor(a.port, [](const TFoundGame&) { return true; }));
    ASSERT_TRUE(log.WaitFor(b.port, [](const TFoundGame&) { return true; }));
    // Two hosts asking for the same room must get different keys.
    EXPECT_NE(log.OnPort(a.port)->Key, log.OnPort(b.port)->Key);
    // The TXT room stays what the host asked for; only the service name differs.
    EXPECT_EQ(log.OnPort(b.port)->RoomName, "Twins");
}

TEST(Discovery, browserBoundsWhatTheNetworkSends)
{
    TBrowserLog log;
    log.browser.SetMaxGames(2);
    std::vector<std::unique_ptr<QProcess>> publishers;
    // Each TXT value is out of range or malformed: a non-numeric seat count, an overlarge watcher
    // count, a 200-character host, control characters in the room and an unknown state.
    publishers.push_back(
        PublishRaw("Odd one", 5001,
                   {"seated=lots", "watching=123456", "host=" + std::string(200, 'h'),
                    "room=\x1b[2J", "state=maybe", "proto=3"}));
    ASSERT_TRUE(log.WaitFor(5001, [](const TFoundGame&) { return true; }))
        << publishers[0]->readAll().toStdString() << log.Events();
    const TFoundGame odd = *log.OnPort(5001);
    // Per the checks: non-numeric seats give 0, watchers are capped at 999, the host name is cut
    // to 32 characters and an unknown state is not in progress.
    EXPECT_EQ(odd.Seated, 0);
    EXPECT_EQ(odd.Watching, 999);
    EXPECT_EQ(odd.HostPlayer, std::string(32, 'h'));
    EXPECT_EQ(odd.RoomName, "Odd one"); // the service name stands in for a refused room
    EXPECT_FALSE(odd.InProgress);

    publishers.push_back(PublishRaw("Second", 5002, {"proto=3"}));
    publishers.push_back(PublishRaw("Third", 5003, {"proto=3"}));
    // Games left by earlier tests may hold a slot for a moment; they are lost soon.
    auto followed = [&] {
        std::vector<int> ports;
        for (const auto& [key, game] : log.browser.Games())
            ports.push_back(game.Port);
        return ports;
    };
    ASSERT_TRUE(WaitUntil([&] {
        // Exactly two followed, the first publisher among them, and one of the other two.
        return followed().size() == 2 && log.OnPort(5001) && (log.OnPort(5002) || log.OnPort(5003));
    }));
    const int inSecond = log.OnPort(5002) ? 5002 : 5003; // the one of the two that got in
    const int leftOut = inSecond == 5002 ? 5003 : 5002;
    // This wait must time out: with both slots held the third service stays unlisted for the whole
    // 3 s.
    EXPECT_FALSE(WaitUntil([&] { return log.OnPort(leftOut) != nullptr; }, 3000))
        << "only 2 games are followed";
    EXPECT_EQ(followed().size(), 2u);

    // A slot comes free: the one left out is seen after all.
    auto& gone = publishers[inSecond == 5002 ? 1 : 2];
    // Killing the publisher withdraws its service and frees a slot in the browser.
    gone->kill();
    gone->waitForFinished();
    EXPECT_TRUE(WaitUntil([&] { return log.OnPort(leftOut) && !log.OnPort(inSecond); }))
        << log.Events();
    EXPECT_EQ(followed().size(), 2u);
    // Each publisher is killed and awaited, so none stays published after the test.
    for (auto& p : publishers)
        p->kill(), p->waitForFinished();
}

// What the window does when it hosts: a host session with a local player and Publish.
TEST(Discovery, hostingWindowAdvertisesItsPlayersGame)
{
    TBrowserLog log;
    {
        // A host session with no parent object, as the hosting window starts it.
        TScrivHostSession session(nullptr);
        TScrivHostOptions options;
        // Port 0 lets the system choose; session.Port() reports the port it got.
        options.Port = 0;
        options.Address = "127.0.0.1";
        options.LocalPlayerName = "Ann";
        options.Publish = true;
        ASSERT_TRUE(session.Start(options));
        const int port = session.Port();
        EXPECT_TRUE(log.WaitFor(port, [](const TFoundGame& g) {
            // The room name is made from the local player's name, and that player counts as
            // seated.
            return g.RoomName == "Ann's game" && g.HostPlayer == "Ann" && g.Seated == 1;
        }));
        session.Close();
        EXPECT_TRUE(WaitUntil([&] { return log.OnPort(port) == nullptr; }))
            << "closing the session withdraws the game";
    }
    // These run after the session's block has ended and the session is destroyed.
    ReleaseBotPool();
    ReleaseRoomHosts();
}

// Runs last: it stops the daemon of the namespace and starts it again.
TEST(Discovery, withoutTheDaemonHostingGoesOnAndTheGameReturnsWithIt)
{
    TBrowserLog log;
    // The browser must first have reported the daemon available once.
    ASSERT_TRUE(WaitUntil([&] { return log.available == 1; }));
    // "-k" stops the running daemon.
    ASSERT_TRUE(RunDaemonCommand({QStringLiteral("-k")}));
    ASSERT_TRUE(WaitUntil([&] { return !log.unavailable.empty(); }));
    EXPECT_EQ(log.unavailable,
              "Games on this network cannot be listed: the Avahi daemon has stopped.");

    THost host;
    // The host still starts without a daemon and says why its game is not advertised.
    ASSERT_TRUE(host.Start({"--room-name", "No daemon"})) << host.out;
    EXPECT_TRUE(host.ReadUntil("chat: This game is not advertised on the local network: "))
        << host.out;
    QTcpSocket player;
    // A plain TCP connection is enough to show the host still accepts players.
    player.connectToHost(QStringLiteral("127.0.0.1"), static_cast<quint16>(host.port));
    EXPECT_TRUE(player.waitForConnected(5000)) << "the host still takes players";

    // The daemon comes back: the browser lists again and the host advertises again.
    ASSERT_TRUE(RunDaemonCommand(
        {QStringLiteral("-D"), QStringLiteral("--no-drop-root"), QStringLiteral("--no-chroot")}));
    // A second Available report means the browser noticed the daemon's return.
    EXPECT_TRUE(WaitUntil([&] { return log.available == 2; }));
    EXPECT_TRUE(log.WaitFor(host.port, [](const TFoundGame& g) {
        return g.RoomName == "No daemon";
    })) << host.out;
    // The daemon must be running again when this test ends.
    EXPECT_TRUE(DaemonRunning());
}

} // namespace
