// SPDX-License-Identifier: GPL-3.0-or-later
// scrivel-server: a dedicated game host without a window (see docs/DEDICATED-HOST.md).
#include <QCoreApplication>

#include <csignal>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <cerrno>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include "app/DedicatedHost.h"
#include "app/TerminationSignals.h"
#include "game/ScrivBots.h"
#include "room/Halvo7Global.h"
#include "util/DataPaths.h"
#include "util/ScrivelVersion.h"

int main(int argc, char** argv)
{
    std::vector<std::string> arguments(argv + 1, argv + argc);
    TDedicatedHostOptions options;
    bool help = false;
    const std::string error = ParseDedicatedHostArguments(arguments, options, help);
    if (!error.empty()) {
        std::fprintf(stderr, "scrivel-server: %s\n%s", error.c_str(), DedicatedHostUsage().c_str());
        return 2;
    }
    if (options.Version) {
        std::printf("scrivel-server %s\n", kScrivelVersion);
        return 0;
    }
    // A closed standard input means no console. /dev/null takes its place so that no socket
    // opened later gets descriptor 0 and is read as commands.
    if (::fcntl(STDIN_FILENO, F_GETFD) == -1 && errno == EBADF) {
        options.NoConsole = true;
        ::open("/dev/null", O_RDONLY);
    }
    if (help) {
        std::fputs(DedicatedHostUsage().c_str(), stdout);
        return 0;
    }
    // Console output to a pipe whose reader has gone must not end the host.
    std::signal(SIGPIPE, SIG_IGN);
    QCoreApplication app(argc, argv);
    CheckProgramData("scrivel-server"); // warns; the host runs, scoring every grid 0
    int status = 1;
    {
        TDedicatedHost host(options);
        // SIGTERM and SIGINT stop the host in order, like "quit".
        RunOnTerminationSignals(&app, [&host] { host.Command("quit"); });
        if (host.Start())
            status = app.exec();
    }
    ReleaseBotPool();
    ReleaseRoomHosts();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return status;
}
