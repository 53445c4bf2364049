#include "app/StartupMain.h"

#include "app/SingleInstance.h"
#include "room/LobbyLink.h"
#include "util/StartupValues.h"

#include <QApplication>
#include <QSocketNotifier>

#include <csignal>
#include <string>
#include <vector>

#include <sys/socket.h>
#include <unistd.h>

namespace {

int TerminationPipe[2] = {-1, -1};

void OnTerminationSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(TerminationPipe[0], &byte, 1);
}

// SIGTERM and SIGINT end the event loop like closing the window, so the guard's marker and
// the lobby link are released on the normal way out. The notifier lives as long as Parent.
void QuitOnTerminationSignals(QObject* parent)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, TerminationPipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(TerminationPipe[1], QSocketNotifier::Read, parent);
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [notifier] {
        char byte;
        [[maybe_unused]] const ssize_t n = ::read(TerminationPipe[1], &byte, 1);
        notifier->setEnabled(false);
        QCoreApplication::quit();
    });
    struct sigaction action {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

std::unique_ptr<QWidget> CreatePlainMainWindow()
{
    auto window = std::make_unique<QWidget>();
    window->setWindowTitle(QStringLiteral("Scrivel"));
    return window;
}

} // namespace

int RunStartupSequence(int argc, char** argv, const TMainWindowFactory& createMainWindow)
{
    // The command line is read before anything else, exactly as given (8-bit text).
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.emplace_back(argv[i]);
    const bool openLink = ParseCommandLine(arguments);

    QApplication app(argc, argv);
    // Qt sockets need the application object, so the link opens right after it exists.
    if (openLink)
        OpenLobbyLink();

    // No window carries this title, so the guard can never find this copy itself.
    QApplication::setApplicationDisplayName(QStringLiteral("Loading Scrivel..."));
    int exitCode = 0;
    if (!CheckSingleInstance(arguments)) {
        QApplication::setApplicationDisplayName(QStringLiteral("Scrivel"));
        std::unique_ptr<QWidget> window =
            createMainWindow ? createMainWindow() : CreatePlainMainWindow();
        if (window) {
            QuitOnTerminationSignals(&app);
            window->show();
            exitCode = app.exec();
        }
    }
    ReleaseSingleInstance();
    CloseLobbyLink();
    return exitCode;
}
