#include "app/StartupMain.h"

#include "util/DataPaths.h"
#include "util/ScrivelVersion.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstring>

// The start-up sequence and the main window.
static int RunGame(int argc, char** argv)
{
    return RunStartupSequence(argc, argv);
}

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("scrivel %s\n", kScrivelVersion);
        return 0;
    }
    CheckProgramData("scrivel");
    // The desktop entry's name, so the desktop matches the window to its entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.scrivel.Scrivel"));
    return RunGame(argc, argv);
}
