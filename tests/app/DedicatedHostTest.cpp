// SPDX-License-Identifier: GPL-3.0-or-later
// The dedicated host as a real process.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "game/GameRecordFile.h"
#include "support/TestWait.h"
#include "transport/WyreConnection.h"

namespace {

// Path of the server executable, fixed at build time through the SCRIVEL_SERVER_PATH macro.
QString ServerPath()
{
    return QString::fromLatin1(SCRIVEL_SERVER_PATH);
}

// Adds the host's output to Out until Out holds Until; false when it never comes.
bool ReadUntil(QProcess& p, std::string& out, const std::string& until)
{
    // Each poll appends whatever the host printed since the last poll, so Out keeps all output
    // read so far, and later searches still see lines read by earlier calls.
    return WaitUntil([&] {
        out += p.readAllStandardOutput().toStdString();
        return out.find(until) != std::string::npos;
    });
}

// Reads the host's output until it names the port it listens on (it is started with port 0).
int ListeningPort(QProcess& p, std::string& out)
{
    const std::string tag = "chat: Listening on port ";
    // The second wait is for the end of the line, so the port's digits are complete before atoi
    // parses them; 0 means the tag or its newline never came.
    if (!ReadUntil(p, out, tag) || !ReadUntil(p, out, "\n"))
        return 0;
    // atoi stops at the newline: "chat: Listening on port 40123\n" gives 40123. find(tag) takes
    // the first occurrence, which is the one just waited for.
    return std::atoi(out.c_str() + out.find(tag) + tag.size());
}

// Counts occurrences of Part in Text, restarting one character after each match, so overlapping
// matches count too: Count("aaa", "aa") is 2.
size_t Count(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// A player's connection to the host on Port that logs in as Name when asked.
void PrepareLogin(TWyreLoginConnection& Client, int Port, std::string Name)
{
    // The client's identity values are fixed; the login name is not sent here but only when the
    // host shows its login prompt.
    Client.SetServerID(0x3D6E9A01);
    Client.SetClientVersion(3);
    Client.SetHostName("127.0.0.1");
    Client.SetHostPort(Port);
    // The lambda holds its own copy of Name, so it stays valid after PrepareLogin returns; it
    // fills in only the handle and leaves the other two out-parameters as they are.
    Client.OnLoginPrompt = [Name](TCustomWyreBaseConnection*, std::string& handle, std::string&,
                                  bool&) { handle = Name; };
}

// Converts as Latin-1; the option values in refusesBadOptionsWithStatusTwo are added with fromUtf8
// instead, so their multi-byte sequences reach the host byte for byte.
QStringList Args(std::initializer_list<std::string> args)
{
    QStringList list;
    for (const std::string& a : args)
        list << QString::fromLatin1(a.c_str());
    return list;
}

TEST(DedicatedHost, playsTheAskedNumberOfGamesAndExits)
{
    QProcess p;
    // One game among five bots with no console input at all: the host must end by itself after the
    // game, with exit status 0, within the 60 s wait.
    p.start(ServerPath(),
            Args({"--bots", "5", "--games", "1", "--cycle-ms", "1", "--seed", "1", "--port", "0"}));
    ASSERT_TRUE(p.waitForStarted());
    p.closeWriteChannel(); // end of input does not stop a host started with --games
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0);
    // The output is read only after the exit, so it holds everything printed during the whole
    // game.
    const std::string out = p.readAllStandardOutput().toStdString();
    EXPECT_NE(out.find("chat: Multi-player Scrivel running.\n"), std::string::npos);
    EXPECT_NE(out.find("log: Game Started: "), std::string::npos);
    EXPECT_NE(out.find(" forbids the letter: "), std::string::npos);
    EXPECT_NE(out.find("log: -----\n"), std::string::npos);
    EXPECT_NE(out.find(" SCORE: "), std::string::npos);
    EXPECT_NE(out.find("log: Winner"), std::string::npos);
    EXPECT_NE(out.find("log: Game Over: "), std::string::npos);
    EXPECT_EQ(out.find("<TIME/>"), std::string::npos) << "the time is filled in";
}

// Hard bots named with their level play a game, which is written to the --record file.
TEST(DedicatedHost, recordsTheGameOfLevelledBots)
{
    // The file is removed first, so one left by an earlier run cannot make the record checks pass.
    const std::string path = ::testing::TempDir() + "dedicated-host-record.txt";
    std::remove(path.c_str());
    QProcess p;
    p.start(ServerPath(), Args({"--bots", "2", "--bot-level", "hard", "--games", "1", "--record",
                                path, "--cycle-ms", "1", "--seed", "5", "--port", "0"}));
    ASSERT_TRUE(p.waitForStarted());
    p.closeWriteChannel();
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0);
    const std::string out = p.readAllStandardOutput().toStdString();
    EXPECT_NE(out.find(":: (hard) gives the letter: "), std::string::npos);
    EXPECT_NE(out.find("chat: Game recorded in " + path + "."), std::string::npos);
    TGameRecord record;
    // An empty returned string means the file loaded; any other string is shown as the failure.
    ASSERT_EQ(LoadGameRecordFile(path, record), "");
    ASSERT_EQ(record.Players.size(), 2u);
    EXPECT_NE(record.Players[0].find(" (hard)"), std::string::npos);
    // GridsAfter(Turns.size()) gives the grids after the last recorded turn; each must report
    // IsFull.
    for (const TLetterGrid& grid : record.GridsAfter(record.Turns.size()))
        EXPECT_TRUE(grid.IsFull());
    std::remove(path.c_str());
}

// Each bad option on its own must make the host exit with status 2 and write something to standard
// error, without any console input.
TEST(DedicatedHost, refusesBadOptionsWithStatusTwo)
{
    static const char kRoomName65[] =
        "0123456789012345678901234567890123456789012345678901234567890123X";
    // kRoomName65 is 65 characters long.
    const char* cases[][2] = {{"--bogus", ""},
                              {"--port", "x"},
                              {"--bots", "6"},
                              {"--cycle-ms", "0"},
                              {"--games", ""},
                              {"--rejoin-seconds", "3601"},
                              {"--bot-level", "expert"},
                              {"--max-per-address", "256"},
                              {"--room-name", ""},
                              {"--room-name", "Tab\there"},
                              {"--room-name", "\xe2\x82\xac"},
                              {"--room-name", kRoomName65}};
    for (const auto& c : cases) {
        QProcess p;
        QStringList args = Args({c[0]});
        // An empty value is not passed at all, so {"--room-name", ""} checks a missing value
        // rather than an empty name.
        if (*c[1])
            args << QString::fromUtf8(c[1]);
        p.start(ServerPath(), args);
        // waitForFinished also returns false when the process never starts, so a host that cannot
        // be run fails here.
        ASSERT_TRUE(p.waitForFinished(10000)) << c[0];
        EXPECT_EQ(p.exitCode(), 2) << c[0] << " " << c[1];
        EXPECT_FALSE(p.readAllStandardError().isEmpty()) << c[0];
    }
}

TEST(DedicatedHost, obeysConsoleCommandsAndQuits)
{
    QProcess p;
    p.start(ServerPath(), Args({"--cycle-ms", "5", "--seed", "2", "--port", "0"}));
    ASSERT_TRUE(p.waitForStarted());
    // "bot" adds a bot and "say" prints a chat line, checked below as "chat: hello all".
    p.write("bot\nsay hello all\n");
    // "start" never waits for bots: until the bot has logged in, a started game has nobody to
    // play and is aborted at once. Start again after each such abort until the bot plays, then
    // end the game and quit.
    p.write("start\n");
    std::string out;
    // Number of aborts already answered with a new "start"; comparing it with the count of abort
    // lines sends exactly one "start" per abort, not one per poll.
    size_t aborted = 0;
    ASSERT_TRUE(WaitUntil([&] {
        out += p.readAllStandardOutput().toStdString();
        if (out.find(" gives the letter: ") != std::string::npos)
            return true;
        if (Count(out, "log: Game Aborted: ") > aborted) {
            ++aborted;
            p.write("start\n");
        }
        return false;
    })) << out;
    // "end" stops the running game before "quit" shuts the host down.
    p.write("end\nquit\n");
    ASSERT_TRUE(p.waitForFinished(20000));
    EXPECT_EQ(p.exitCode(), 0);
    out += p.readAllStandardOutput().toStdString();
    EXPECT_NE(out.find("chat: hello all\n"), std::string::npos);
    EXPECT_NE(out.find(" gives the letter: "), std::string::npos) << out;
    EXPECT_NE(out.find("log: Game Aborted: "), std::string::npos) << out;
    EXPECT_NE(out.find("chat: Scrivel shutdown.\n"), std::string::npos) << out;
}

TEST(DedicatedHost, gameEndedByEndIsNotReplacedWhenPlayingSetGames)
{
    // Slow cycles keep the first game running well past the moment "end" arrives.
    QProcess p;
    // With --games 3 the host would start another game after one ends; a game stopped by "end"
    // must not be replaced, so exactly one "Game Started" may appear.
    p.start(ServerPath(), Args({"--bots", "1", "--games", "3", "--cycle-ms", "100", "--seed", "3",
                                "--port", "0"}));
    ASSERT_TRUE(p.waitForStarted());
    std::string out;
    // A letter given by the bot shows the game is in progress before "end" is sent.
    ASSERT_TRUE(ReadUntil(p, out, " gives the letter: ")) << out;
    p.write("end\n");
    // The result is not checked here; the expectation after the exit reports a missing abort.
    ReadUntil(p, out, "log: Game Aborted: ");
    p.write("say barrier\n"); // the host has dealt with "end" once this comes back
    ReadUntil(p, out, "chat: barrier\n");
    p.write("quit\n");
    ASSERT_TRUE(p.waitForFinished(20000));
    EXPECT_EQ(p.exitCode(), 0);
    out += p.readAllStandardOutput().toStdString();
    EXPECT_NE(out.find("log: Game Aborted: "), std::string::npos) << out;
    EXPECT_EQ(Count(out, "log: Game Started: "), 1u) << out;
}

// The host must send each connected player its shutdown message before it closes that player's
// connection.
TEST(DedicatedHost, quitTellsConnectedPlayersBeforeClosingTheirConnections)
{
    QProcess p;
    p.start(ServerPath(), Args({"--cycle-ms", "5", "--port", "0"}));
    ASSERT_TRUE(p.waitForStarted());
    std::string out;
    const int port = ListeningPort(p, out);
    ASSERT_NE(port, 0) << out;

    // Login, each server message text and the disconnect, in arrival order, so their order can be
    // compared.
    std::vector<std::string> events;
    TWyreLoginConnection client;
    PrepareLogin(client, port, "Watcher");
    client.OnLoginComplete = [&](TCustomWyreBaseConnection*) { events.push_back("login"); };
    client.OnServerMessage = [&](TCustomWyreBaseConnection*, const std::string& text) {
        events.push_back(text);
    };
    client.OnDisconnect = [&](TCustomWyreBaseConnection*) { events.push_back("disconnect"); };
    auto seen = [&](const std::string& e) {
        return std::find(events.begin(), events.end(), e) != events.end();
    };
    // The host prints its port once it listens.
    client.Open();
    ASSERT_TRUE(WaitUntil([&] { return seen("login"); }));

    p.write("quit\n");
    ASSERT_TRUE(WaitUntil([&] { return seen("disconnect"); }));
    // The goodbye must be present and come earlier in the list than the disconnect.
    const auto goodbye = std::find(events.begin(), events.end(), "Server is shutting down.");
    ASSERT_NE(goodbye, events.end());
    EXPECT_LT(goodbye - events.begin(),
              std::find(events.begin(), events.end(), "disconnect") - events.begin());
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitCode(), 0);
}

TEST(DedicatedHost, overLongConsoleLineIsDiscardedUpToItsNewline)
{
    QProcess p;
    p.start(ServerPath(), Args({"--cycle-ms", "5", "--port", "0"}));
    ASSERT_TRUE(p.waitForStarted());
    // Once the rest of the long line was read as a command of its own: "quit".
    p.write(("say " + std::string(69628, 'x') + "quit\nsay still here\n").c_str());
    std::string out;
    // The result is not checked; the expectations below report what was missing.
    ReadUntil(p, out, "chat: still here\n");
    EXPECT_NE(out.find("chat: Console line too long; ignored.\n"), std::string::npos) << out;
    EXPECT_NE(out.find("chat: still here\n"), std::string::npos) << out;
    // "shutdown" appears in "chat: Scrivel shutdown." only if the tail was obeyed as "quit".
    EXPECT_EQ(out.find("shutdown"), std::string::npos) << out;
    EXPECT_EQ(p.state(), QProcess::Running);
    p.write("quit\n");
    ASSERT_TRUE(p.waitForFinished(20000));
    EXPECT_EQ(p.exitCode(), 0);
}

// A login client on the host's port; true once its login completed.
bool LogsIn(int port)
{
    // Stays false when the login never completes within the wait; the client is closed before
    // returning in either case.
    bool done = false;
    TWyreLoginConnection client;
    PrepareLogin(client, port, "Reader");
    client.OnLoginComplete = [&](TCustomWyreBaseConnection*) { done = true; };
    client.Open();
    WaitUntil([&] { return done; });
    client.Close();
    return done;
}

TEST(DedicatedHost, keepsServingWhileNobodyReadsItsOutput)
{
    // in carries commands to the host's standard input, out carries its standard output back.
    int in[2], out[2];
    ASSERT_EQ(::pipe(in), 0);
    ASSERT_EQ(::pipe(out), 0);
    const pid_t pid = ::fork();
    // The child puts the pipe ends on its stdin and stdout and replaces itself with the host;
    // _exit(127) ends it if exec fails, without running the test process's exit handlers.
    if (pid == 0) {
        ::dup2(in[0], STDIN_FILENO);
        ::dup2(out[1], STDOUT_FILENO);
        // The child closes all four original descriptors once duplicated; a leftover copy of in[1]
        // in the child would keep its stdin from ever reaching end of file.
        for (int fd : {in[0], in[1], out[0], out[1]})
            ::close(fd);
        ::execl(SCRIVEL_SERVER_PATH, "scrivel-server", "--cycle-ms", "5", "--port", "0",
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    std::string got;
    const std::string tag = "chat: Listening on port ";
    char buffer[256];
    // Reads until the tag and a newline after it have arrived, or until end of file or an error (n
    // <= 0) ends the loop.
    while (got.find(tag) == std::string::npos ||
           got.find('\n', got.find(tag)) == std::string::npos) {
        const ssize_t n = ::read(out[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        got.append(buffer, static_cast<size_t>(n));
    }
    const size_t at = got.find(tag);
    ASSERT_NE(at, std::string::npos) << got;
    const int port = std::atoi(got.c_str() + at + tag.size());

    // From here on nobody reads: 70 lines of about 1,000 characters overfill the pipe. A host
    // that waited for the pipe would read no more input and serve nobody.
    std::string commands;
    // 70 lines of 1,005 bytes each ("say ", 1,000 x's and a newline): 70,350 bytes in all.
    for (int i = 0; i < 70; ++i)
        commands += "say " + std::string(1000, 'x') + "\n";
    ::fcntl(in[1], F_SETFL, O_NONBLOCK);
    // The write end is non-blocking, so a full pipe makes write fail instead of hanging the test;
    // sent records how far the data got and the next poll goes on from there.
    size_t sent = 0;
    WaitUntil([&] {
        const ssize_t n = ::write(in[1], commands.data() + sent, commands.size() - sent);
        if (n > 0)
            sent += static_cast<size_t>(n);
        return sent == commands.size();
    });
    // All bytes written means the host kept reading its input while its output pipe stayed full.
    EXPECT_EQ(sent, commands.size()) << "the host stopped reading its input";
    EXPECT_TRUE(LogsIn(port)) << "the host stopped serving";

    ::kill(pid, SIGKILL);
    // The host is killed rather than told to quit, as its output pipe is full and unread; waitpid
    // reaps it.
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(in[1]);
    ::close(out[0]);
}

TEST(DedicatedHost, aPlayerWhoDropsOutIsGivenUpOrPlayedByABotAndTheGameEnds)
{
    struct TCase {
        const char* option; // "" = none
        const char* said;
    };
    // Each case pairs an extra option with the chat line the host must print once Hana's kept seat
    // runs out.
    const TCase cases[] = {{"", "chat: Hana's seat is given up.\n"},
                           {"--bot-takes-seat", "chat: Hana (bot) plays Hana's seat.\n"}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.option);
        QProcess p;
        // --rejoin-seconds 1 keeps a dropped player's seat for one second, as the "kept for 1 s"
        // line below shows.
        QStringList args = Args({"--cycle-ms", "2", "--port", "0", "--rejoin-seconds", "1"});
        if (*c.option)
            args << QString::fromLatin1(c.option);
        p.start(ServerPath(), args);
        ASSERT_TRUE(p.waitForStarted());
        std::string out;
        const int port = ListeningPort(p, out);
        ASSERT_NE(port, 0) << out;

        // Hana logs in, two bots join, the game starts; she never moves, then drops out.
        int connected = 0;
        bool loggedIn = false;
        TWyreLoginConnection hana;
        PrepareLogin(hana, port, "Hana");
        hana.OnLoginComplete = [&](TCustomWyreBaseConnection*) { loggedIn = true; };
        hana.OnServerMessage = [&](TCustomWyreBaseConnection*, const std::string& text) {
            // The bool adds 0 or 1.
            connected += text.find(" connected.") != std::string::npos;
        };
        // Every poll also reads the host's output, so printed sees fresh lines; each wait is
        // bounded at 30 s.
        auto waitFor = [&](const std::function<bool()>& done) {
            return WaitUntil(
                [&] {
                    out += p.readAllStandardOutput().toStdString();
                    return done();
                },
                30000);
        };
        auto printed = [&](const std::string& line) { return out.find(line) != std::string::npos; };
        hana.Open();
        ASSERT_TRUE(waitFor([&] { return loggedIn; }));
        p.write("bot\nbot\n");
        ASSERT_TRUE(waitFor([&] { return connected >= 2; }));
        p.write("start\n");
        // Hana may be the one to choose the Forbidden Letter: the game waits for her then.
        ASSERT_TRUE(waitFor([&] { return printed("log: Game Started: "); })) << out;
        hana.Close();
        ASSERT_TRUE(waitFor([&] {
            return printed("chat: Hana lost the connection; the seat is kept for 1 s.\n");
        })) << out;
        ASSERT_TRUE(waitFor([&] { return printed(c.said); })) << out;
        ASSERT_TRUE(waitFor([&] { return printed("log: Game Over: "); })) << out;
        // A "Hana (bot)" score line is printed only in the case where a bot takes her seat.
        EXPECT_EQ(printed("log: Hana (bot) SCORE: "), *c.option != 0) << out;
        p.write("quit\n");
        ASSERT_TRUE(p.waitForFinished(20000));
        EXPECT_EQ(p.exitCode(), 0);
    }
}

} // namespace
