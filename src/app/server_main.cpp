// scrivel-server: a dedicated game host without a window (see docs/DEDICATED-HOST.md).
#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <cerrno>
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include "app/DedicatedHost.h"
#include "game/ScrivBots.h"
#include "room/Halvo7Global.h"
#include "util/DataPaths.h"
#include "util/ScrivelVersion.h"

namespace {

int TerminationPipe[2] = {-1, -1};

void OnTerminationSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(TerminationPipe[0], &byte, 1);
}

// SIGTERM (a service being stopped) and SIGINT (Ctrl+C) run Stop once on the main thread, as
// soon as the event loop runs, so the host closes in order like "quit".
void StopOnTerminationSignals(QObject* Parent, std::function<void()> Stop)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, TerminationPipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(TerminationPipe[1], QSocketNotifier::Read, Parent);
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [notifier, Stop] {
        char byte;
        [[maybe_unused]] const ssize_t n = ::read(TerminationPipe[1], &byte, 1);
        notifier->setEnabled(false);
        Stop();
    });
    struct sigaction action {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

} // namespace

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
        StopOnTerminationSignals(&app, [&host] { host.Command("quit"); });
        if (host.Start())
            status = app.exec();
    }
    ReleaseBotPool();
    ReleaseRoomHosts();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return status;
}
