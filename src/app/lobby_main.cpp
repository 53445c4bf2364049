// SPDX-License-Identifier: GPL-3.0-or-later
// halvo7-lobby: starts copies of the game (hosting or joining) and lists the games on this
// network (lobby/LobbyWindow.h).
//
// For the benchmarks only: SCRIVEL_LOBBY_FIRST_FRAME set makes the program print
// "first-frame MS rss-kib KIB" (milliseconds since main began, resident memory) on standard
// output once the window has painted for the first time, and end; SCRIVEL_LOBBY_BENCH_GAMES=N
// fills the list with N made-up games first (at most the list's own limit);
// SCRIVEL_LOBBY_WAIT_GAMES=N delays that line until the list shows N games found on the network
// (at most 60 s; the line then says how many it has).
#include "app/CommandLine.h"
#include "lobby/FoundGamesModel.h"
#include "lobby/GameListFeed.h"
#include "lobby/LobbyWindow.h"
#include "room/LobbyLink.h"
#include "transport/discovery/GameBrowser.h"
#include "util/ScrivelVersion.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QIcon>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

long ResidentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

void FeedMadeUpGames(TFoundGamesModel& Games, int Count)
{
    for (int i = 0; i < Count; ++i) {
        TFoundGame game;
        game.Key = "game " + std::to_string(i);
        game.RoomName = "Room " + std::to_string(i);
        game.HostPlayer = "Player " + std::to_string(i);
        game.Seated = 1 + i % 6;
        game.Watching = i % 3;
        game.InProgress = i % 2 == 1;
        game.Address = "192.168." + std::to_string(i / 250) + "." + std::to_string(1 + i % 250);
        game.Port = 7772;
        Games.Found(game);
    }
}

// Prints the first-frame line after the window's first paint (and, when asked, once the list
// shows Wanted games) and ends the program.
class TFirstFrame : public QObject {
public:
    TFirstFrame(const QElapsedTimer& Clock, const TFoundGamesModel& Games, int Wanted)
        : clock_(Clock), games_(Games), wanted_(Wanted)
    {
    }
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Event->type() == QEvent::Paint && !done_) {
            done_ = true;
            QTimer::singleShot(0, qApp, [this] { Report(); });
        }
        return QObject::eventFilter(Watched, Event);
    }

private:
    void Report()
    {
        if (games_.rowCount() < wanted_ && clock_.elapsed() < 60000) {
            QTimer::singleShot(20, qApp, [this] { Report(); });
            return;
        }
        std::printf("first-frame %lld rss-kib %ld games %d\n",
                    static_cast<long long>(clock_.elapsed()), ResidentKiB(), games_.rowCount());
        std::fflush(stdout);
        QCoreApplication::quit();
    }

    const QElapsedTimer& clock_;
    const TFoundGamesModel& games_;
    const int wanted_;
    bool done_ = false;
};

} // namespace

int main(int argc, char** argv)
{
    QElapsedTimer clock;
    clock.start();
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("halvo7-lobby %s\n", kScrivelVersion);
            return 0;
        }
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::printf("Usage: halvo7-lobby [--help] [--version]\n"
                        "Starts Scrivel games: host one, join one found on this network, or "
                        "join one by address.\n");
            return 0;
        }
    }
    if (!DisplayNamed("halvo7-lobby"))
        return 1;
    InstallDisplayFailureHandler("halvo7-lobby");
    QApplication app(argc, argv);
    WindowSystemReady();
    QApplication::setApplicationName(QStringLiteral("halvo7-lobby"));
    QApplication::setApplicationDisplayName(QStringLiteral("Halvo7 Lobby"));
    // The menu entry "Scrivel" starts the lobby: the desktop matches its window to that entry
    // and its installed icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.scrivel.Scrivel"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("org.scrivel.Scrivel")));

    TLobbyWindowOptions options;
    options.Launcher.LinkPort = LobbyLinkPortFromEnvironment();
    TLobbyWindow window(options);
    TGameBrowser browser;
    const int madeUp = qEnvironmentVariableIntValue("SCRIVEL_LOBBY_BENCH_GAMES");
    if (madeUp > 0)
        FeedMadeUpGames(window.Games(), std::min(madeUp, TFoundGamesModel::MaxGames));
    else
        FeedGamesFrom(browser, window.Games());
    TFirstFrame firstFrame(clock, window.Games(),
                           qEnvironmentVariableIntValue("SCRIVEL_LOBBY_WAIT_GAMES"));
    if (qEnvironmentVariableIsSet("SCRIVEL_LOBBY_FIRST_FRAME"))
        window.installEventFilter(&firstFrame);
    window.show();
    return app.exec();
}
