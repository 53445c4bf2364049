// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/StartupMain.h"

#include "app/SingleInstance.h"
#include "app/TerminationSignals.h"
#include "room/LobbyLink.h"
#include "util/StartupValues.h"

#include <QApplication>

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

namespace {

std::unique_ptr<QWidget> CreatePlainMainWindow()
{
    auto window = std::make_unique<QWidget>();
    window->setWindowTitle(QStringLiteral("Scrivel"));
    return window;
}

} // namespace

int RunStartupSequence(int ArgCount, char** ArgValues, const TMainWindowFactory& CreateMainWindow)
{
    // The command line is read before anything else, exactly as given (8-bit text).
    std::vector<std::string> arguments;
    for (int i = 1; i < ArgCount; ++i)
        arguments.emplace_back(ArgValues[i]);
    const bool openLink = ParseCommandLine(arguments);

    // A launcher that ends before this copy (a closed lobby) leaves standard error a pipe that
    // nobody reads; writing to it must fail quietly rather than end the game.
    std::signal(SIGPIPE, SIG_IGN);

    QApplication app(ArgCount, ArgValues);
    // Qt sockets need the application object, so the link opens right after it exists.
    if (openLink)
        OpenLobbyLink(LobbyLinkPortFromEnvironment());

    // No window carries this title, so the guard can never find this copy itself.
    QApplication::setApplicationDisplayName(QStringLiteral("Loading Scrivel..."));
    int exitCode = 0;
    if (CheckSingleInstance(arguments)) {
        // The lobby that started this copy shows this line as the reason the game ended.
        std::fputs("Game ended: A Scrivel game is already open.\n", stderr);
        std::fflush(stderr);
    } else {
        QApplication::setApplicationDisplayName(QStringLiteral("Scrivel"));
        std::unique_ptr<QWidget> window =
            CreateMainWindow ? CreateMainWindow() : CreatePlainMainWindow();
        if (window) {
            // SIGTERM and SIGINT end the event loop like closing the window, so the guard's
            // marker and the lobby link are released on the normal way out.
            RunOnTerminationSignals(&app, [] { QCoreApplication::quit(); });
            window->show();
            exitCode = app.exec();
        }
    }
    ReleaseSingleInstance();
    CloseLobbyLink();
    return exitCode;
}
