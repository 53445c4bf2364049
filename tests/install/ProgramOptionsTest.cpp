// SPDX-License-Identifier: GPL-3.0-or-later
// --version of both programs, and the dedicated host without a console, as real processes.
#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryFile>

#include <string>

#include "support/TestWait.h"
#include "util/ScrivelVersion.h"

namespace {

TEST(ProgramOptions, versionPrintsTheProjectVersionAndExitsZero)
{
    struct TCase {
        const char* program;
        const char* path;
    };
    const TCase cases[] = {{"scrivel", SCRIVEL_EXE}, {"scrivel-server", SCRIVEL_SERVER_PATH}};
    for (const TCase& c : cases) {
        QProcess p;
        p.start(QString::fromLatin1(c.path), {QStringLiteral("--version")});
        ASSERT_TRUE(p.waitForFinished(30000)) << c.program;
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << c.program;
        EXPECT_EQ(p.exitCode(), 0) << c.program;
        EXPECT_EQ(p.readAllStandardOutput().toStdString(),
                  std::string(c.program) + " " + kScrivelVersion + "\n");
    }
}

// A host without a console reads no commands: "quit", waiting on its input from the start, is
// never obeyed, so the bot game is played to its end. The same input stops a host that reads
// commands before the game.
TEST(ProgramOptions, hostWithoutConsoleIgnoresItsInput)
{
    struct TCase {
        const char* name;
        bool noConsole;
        bool played;
    };
    const TCase cases[] = {
        {"--no-console", true, true},
        {"console: quit is obeyed", false, false},
    };
    QTemporaryFile input;
    ASSERT_TRUE(input.open());
    input.write("quit\n");
    input.close();
    for (const TCase& c : cases) {
        QStringList args = {QStringLiteral("--bots"),     QStringLiteral("2"),
                            QStringLiteral("--games"),    QStringLiteral("1"),
                            QStringLiteral("--cycle-ms"), QStringLiteral("1"),
                            QStringLiteral("--seed"),     QStringLiteral("4"),
                            QStringLiteral("--port"),     QStringLiteral("0")};
        if (c.noConsole)
            args << QStringLiteral("--no-console");
        QProcess p;
        p.setStandardInputFile(input.fileName());
        p.start(QString::fromLatin1(SCRIVEL_SERVER_PATH), args);
        ASSERT_TRUE(p.waitForFinished(60000)) << c.name;
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << c.name;
        EXPECT_EQ(p.exitCode(), 0) << c.name;
        const std::string out = p.readAllStandardOutput().toStdString();
        EXPECT_EQ(out.find("log: Game Over: ") != std::string::npos, c.played) << c.name;
    }
}

// A service is stopped with SIGTERM: the host closes in order, as with "quit", and exits 0.
TEST(ProgramOptions, hostStopsInOrderOnSigterm)
{
    QProcess p;
    p.start(QString::fromLatin1(SCRIVEL_SERVER_PATH),
            {QStringLiteral("--no-console"), QStringLiteral("--port"), QStringLiteral("0")});
    std::string out;
    ASSERT_TRUE(WaitUntil([&] {
        out += p.readAllStandardOutput().toStdString();
        return out.find("chat: Multi-player Scrivel running.\n") != std::string::npos;
    })) << out;
    p.terminate();
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0);
    out += p.readAllStandardOutput().toStdString();
    EXPECT_NE(out.find("chat: Scrivel shutdown.\n"), std::string::npos) << out;
}

} // namespace
