// scrivel-server: a dedicated game host without a window (see docs/DEDICATED-HOST.md).
#include <QCoreApplication>

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "app/DedicatedHost.h"
#include "game/ScrivBots.h"
#include "room/Halvo7Global.h"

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
    if (help) {
        std::fputs(DedicatedHostUsage().c_str(), stdout);
        return 0;
    }
    // Console output to a pipe whose reader has gone must not end the host.
    std::signal(SIGPIPE, SIG_IGN);
    QCoreApplication app(argc, argv);
    int status = 1;
    {
        TDedicatedHost host(options);
        if (host.Start())
            status = app.exec();
    }
    ReleaseBotPool();
    ReleaseRoomHosts();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return status;
}
