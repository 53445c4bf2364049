// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CommandLine.h"
#include "app/StartupMain.h"
#include "ui/ScrivMainForm.h"
#include "ui/review/ReviewWindow.h"

#include "util/DataPaths.h"
#include "util/ScrivelVersion.h"

#include <QApplication>
#include <QGuiApplication>
#include <QIcon>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The desktop entry's icon: the theme's copy when the icon is installed, else the same pictures
// built into the program (a build tree or an unpacked copy).
QIcon ApplicationIcon()
{
    QIcon builtIn;
    for (const int size : {16, 24, 32, 48, 64, 128, 256, 512})
        builtIn.addFile(QStringLiteral(":/icons/%1x%1/apps/scrivel.png").arg(size),
                        QSize(size, size));
    return QIcon::fromTheme(QStringLiteral("org.scrivel.Scrivel"), builtIn);
}

} // namespace

int main(int argc, char** argv)
{
    // scrivel --review FILE: the review of a recorded game, without hosting or joining.
    if (argc >= 2 && std::strcmp(argv[1], "--review") == 0) {
        if (argc != 3) {
            std::fprintf(stderr, "scrivel: --review needs one game record file\n");
            return 2;
        }
        if (!DisplayNamed("scrivel"))
            return 1;
        CheckProgramData("scrivel");
        QApplication app(argc, argv);
        QApplication::setWindowIcon(ApplicationIcon());
        return RunReviewWindow(argv[2]);
    }
    const TWindowCommandLine line =
        ReadWindowCommandLine(std::vector<std::string>(argv + 1, argv + argc), LocaleCodeset());
    switch (line.Action) {
    case TWindowCommandLine::Help:
        std::fputs(WindowUsage().c_str(), stdout);
        return 0;
    case TWindowCommandLine::Version:
        std::printf("scrivel %s\n", kScrivelVersion);
        return 0;
    case TWindowCommandLine::Refuse:
        std::fprintf(stderr, "scrivel: %s\n", line.Message.c_str());
        return 2;
    case TWindowCommandLine::Run:
        break;
    }
    if (!DisplayNamed("scrivel"))
        return 1;
    CheckProgramData("scrivel");
    // The desktop entry's name, so the desktop matches the window to its entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.scrivel.Scrivel"));
    InstallDisplayFailureHandler("scrivel");

    // The start-up sequence reads the converted arguments; Qt keeps the original ones.
    std::vector<std::string> converted = line.Arguments;
    std::vector<char*> startupArgv = {argv[0]};
    for (std::string& a : converted)
        startupArgv.push_back(a.data());
    startupArgv.push_back(nullptr);
    // The window is made after the command line was read and the guard has passed, so it
    // takes the start-up values as they stand then.
    return RunStartupSequence(static_cast<int>(converted.size() + 1), startupArgv.data(), [] {
        WindowSystemReady();
        QApplication::setWindowIcon(ApplicationIcon());
        auto window = std::make_unique<TScrivMainForm>();
        window->setWindowIcon(QApplication::windowIcon());
        return std::unique_ptr<QWidget>(window.release());
    });
}
