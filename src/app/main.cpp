// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/StartupMain.h"
#include "ui/ScrivMainForm.h"
#include "ui/review/ReviewWindow.h"

#include "util/DataPaths.h"
#include "util/ScrivelVersion.h"

#include <QApplication>
#include <QGuiApplication>

#include <cstdio>
#include <cstring>

// The start-up sequence and the main window.
static int RunGame(int argc, char** argv)
{
    // The window is made after the command line was read and the guard has passed, so it
    // takes the start-up values as they stand then.
    return RunStartupSequence(argc, argv, [] {
        return std::unique_ptr<QWidget>(std::make_unique<TScrivMainForm>().release());
    });
}

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("scrivel %s\n", kScrivelVersion);
        return 0;
    }
    CheckProgramData("scrivel");
    // scrivel --review FILE: the review of a recorded game, without hosting or joining.
    if (argc >= 2 && std::strcmp(argv[1], "--review") == 0) {
        if (argc != 3) {
            std::fprintf(stderr, "scrivel: --review needs one game record file\n");
            return 2;
        }
        QApplication app(argc, argv);
        return RunReviewWindow(argv[2]);
    }
    // The desktop entry's name, so the desktop matches the window to its entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.scrivel.Scrivel"));
    return RunGame(argc, argv);
}
