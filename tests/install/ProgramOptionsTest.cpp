// SPDX-License-Identifier: GPL-3.0-or-later
// The command lines of both programs (--help, --version, refused arguments, the player's name
// in the terminal's encoding, no display), and the dedicated host without a console.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryFile>

#include <map>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "support/TestWait.h"
#include "util/ScrivelVersion.h"

namespace {

struct TRun {
    int exitCode = -1;
    std::string out, err;
};

// Runs a program to its end with the given environment changes ("" removes a variable).
TRun RunProgram(const char* path, const QStringList& args,
                const std::map<QString, QString>& env = {})
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const auto& [name, value] : env) {
        if (value.isEmpty())
            environment.remove(name);
        else
            environment.insert(name, value);
    }
    QProcess p;
    p.setProcessEnvironment(environment);
    p.start(QString::fromLatin1(path), args);
    TRun run;
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished();
        return run;
    }
    run.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    run.out = p.readAllStandardOutput().toStdString();
    run.err = p.readAllStandardError().toStdString();
    return run;
}

TEST(ProgramOptions, windowCommandLineIsReadConvertedOrRefused)
{
    using A = TWindowCommandLine;
    struct TCase {
        std::vector<std::string> args;
        const char* codeset;
        A::TAction action;
        std::string name;    // Run: the first argument as the game gets it
        const char* message; // Refuse: a part of the message
    };
    const TCase cases[] = {
        {{}, "UTF-8", A::Run, "", nullptr},
        {{"Anna", "10.0.0.5", "TRUE", "TEST"}, "UTF-8", A::Run, "Anna", nullptr},
        {{"Zo\xC3\xAB"}, "UTF-8", A::Run, "Zo\xEB", nullptr},
        {{"Zo\xC3\xAB"}, "ANSI_X3.4-1968", A::Run, "Zo\xEB", nullptr}, // C locale, UTF-8 terminal
        {{"Zo\xEB"}, "UTF-8", A::Run, "Zo\xEB", nullptr},              // already Latin-1
        {{"Zo\xEB"}, "ISO-8859-1", A::Run, "Zo\xEB", nullptr},
        {{"Zo\xEB"}, "ISO-8859-15", A::Run, "Zo\xEB", nullptr}, // through iconv
        {{"Micha\xC5\x82"}, "UTF-8", A::Refuse, "", "cannot play as \"Micha\xC5\x82\""},
        {{"\xE2\x82\xAC"}, "UTF-8", A::Refuse, "", "Latin-1"},
        {{"\xA4"}, "ISO-8859-15", A::Refuse, "", "Latin-1"}, // the euro sign
        {{"Tab\tName"}, "UTF-8", A::Refuse, "", "control character"},
        {{std::string(33, 'x')}, "UTF-8", A::Refuse, "", "longer than 32"},
        {{""}, "UTF-8", A::Refuse, "", "empty"},
        {{"--help"}, "UTF-8", A::Help, "", nullptr},
        {{"Anna", "-h"}, "UTF-8", A::Help, "", nullptr},
        {{"--version"}, "UTF-8", A::Version, "", nullptr},
        {{"-x"}, "UTF-8", A::Refuse, "", "unknown option \"-x\""},
        {{"Anna", "--port"}, "UTF-8", A::Refuse, "", "unknown option \"--port\""},
        {{"-"}, "UTF-8", A::Refuse, "", "unknown option \"-\""},
        {{"--", "-Zed", "10.0.0.5"}, "UTF-8", A::Run, "-Zed", nullptr},
        {{"--", "--help"}, "UTF-8", A::Run, "--help", nullptr},
    };
    for (const TCase& c : cases) {
        const std::string label =
            (c.args.empty() ? std::string("(none)") : c.args[0]) + " / " + c.codeset;
        const A line = ReadWindowCommandLine(c.args, c.codeset);
        EXPECT_EQ(line.Action, c.action) << label << ": " << line.Message;
        if (c.action == A::Run && !c.name.empty()) {
            ASSERT_FALSE(line.Arguments.empty()) << label;
            EXPECT_EQ(line.Arguments[0], c.name) << label;
        }
        if (c.message) {
            EXPECT_NE(line.Message.find(c.message), std::string::npos)
                << label << ": " << line.Message;
        }
    }
}

TEST(ProgramOptions, helpPrintsUsageAndRefusedArgumentsExitTwo)
{
    struct TCase {
        const char* program;
        const char* path;
        const char* arg;
        int exitCode;
        const char* out; // a part of stdout (help) or of stderr (refusal)
    };
    const TCase cases[] = {
        {"scrivel", SCRIVEL_EXE, "--help", 0, "Usage: scrivel "},
        {"scrivel", SCRIVEL_EXE, "-h", 0, "Usage: scrivel "},
        {"scrivel-server", SCRIVEL_SERVER_PATH, "--help", 0, "Usage: scrivel-server "},
        {"scrivel-server", SCRIVEL_SERVER_PATH, "-h", 0, "Usage: scrivel-server "},
        {"scrivel", SCRIVEL_EXE, "-x", 2, "scrivel: unknown option \"-x\""},
        {"scrivel", SCRIVEL_EXE, "-", 2, "scrivel: unknown option \"-\""},
        {"scrivel-server", SCRIVEL_SERVER_PATH, "-x", 2, "scrivel-server: unknown option: -x"},
        {"scrivel-server", SCRIVEL_SERVER_PATH, "-", 2, "scrivel-server: unknown option: -"},
    };
    for (const TCase& c : cases) {
        // No display either: help and refusals never need one.
        const TRun run = RunProgram(c.path, {QString::fromLatin1(c.arg)},
                                    {{QStringLiteral("QT_QPA_PLATFORM"), QString()},
                                     {QStringLiteral("DISPLAY"), QString()},
                                     {QStringLiteral("WAYLAND_DISPLAY"), QString()}});
        const std::string label = std::string(c.program) + " " + c.arg;
        EXPECT_EQ(run.exitCode, c.exitCode) << label << run.err;
        const std::string& text = c.exitCode == 0 ? run.out : run.err;
        EXPECT_NE(text.find(c.out), std::string::npos) << label << ": " << text;
    }
}

// Without a display the window program says so in one line and exits 1, whether no display
// is named at all or the named one cannot be reached; Qt's abort would be exit code 134.
TEST(ProgramOptions, windowWithoutDisplaySaysSoInOneLine)
{
    struct TCase {
        const char* name;
        const char* display;
        const char* reason;
    };
    const TCase cases[] = {
        {"none named", "", "no display"},
        {"unreachable", ":97", "cannot open a window: "},
    };
    for (const TCase& c : cases) {
        const TRun run = RunProgram(SCRIVEL_EXE, {QStringLiteral("Tester")},
                                    {{QStringLiteral("QT_QPA_PLATFORM"), QString()},
                                     {QStringLiteral("WAYLAND_DISPLAY"), QString()},
                                     {QStringLiteral("DISPLAY"), QString::fromLatin1(c.display)}});
        EXPECT_EQ(run.exitCode, 1) << c.name << ": " << run.err;
        EXPECT_EQ(run.err.rfind("scrivel: cannot open a window: ", 0), 0u) << c.name << run.err;
        EXPECT_NE(run.err.find(c.reason), std::string::npos) << c.name << run.err;
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << c.name << ": " << run.err;
    }
}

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
