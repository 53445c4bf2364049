// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/DedicatedHost.h"

#include "app/ConsoleIO.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

#include "app/CommandLine.h"
#include "game/GameRecordFile.h"
#include "game/ScrivServer.h"
#include "room/Halvo7Global.h"
#include "transport/WyrePacket.h"
#include "transport/discovery/GameTxt.h"
#include "util/DataPaths.h"
#include "util/Random.h"

namespace {

bool ParseNumber(const std::string& Text, long long Low, long long High, long long& Value)
{
    if (Text.empty() || Text.size() > 10)
        return false;
    for (char c : Text)
        if (c < '0' || c > '9')
            return false;
    Value = std::stoll(Text);
    return Value >= Low && Value <= High;
}

// Never blocks: see ConsoleIO.h (bounded buffer, control characters escaped, long lines cut).
void PrintLine(const std::string& Prefix, const std::string& Text)
{
    StdoutConsole().PrintLine(Prefix, Text);
}

} // namespace

// The ranges this text gives for --bots and --rejoin-seconds are the ones the numerics table in
// ParseDedicatedHostArguments enforces, so a change to one needs the other.
std::string DedicatedHostUsage()
{
    return "Usage: scrivel-server [options]\n"
           "  --port N      TCP port to host on (default 7772)\n"
           "  --bots N      add N bot players (0-5) at start\n"
           "  --bot-level L easy, medium or hard: the level of the bots added (default easy)\n"
           "  --record FILE write each finished game to FILE (the last one stays)\n"
           "  --cycle-ms N  server processing-cycle interval in ms (default 100)\n"
           "  --games N     play N games once the bots have joined, then exit\n"
           "  --seed N      seed the random generator (default: from the clock)\n"
           "  --max-per-address N\n"
           "                players logged in from one address (default 16, 0 = no bound;\n"
           "                bots not counted)\n"
           "  --no-console  read no commands from stdin (for running as a service)\n"
           "  --rejoin-seconds N  keep a dropped player's seat N s (0-3600, default 60)\n"
           "  --bot-takes-seat    a bot plays a seat given up during a game\n"
           "  --hide-grids-from-watchers  watchers see the grids only at game over\n"
           "  --room-name TEXT  the name the game is advertised under on the local network\n"
           "                (at most 64 characters; default: \"<this machine's name>'s game\")\n"
           "  --no-publish  do not advertise the game on the local network\n"
           "  --version     print the version and exit\n"
           "  -h, --help    show this text and exit\n"
           "Console commands (stdin): start, end, bot, watch NAME, leave NAME, say TEXT, quit\n";
}

// Arguments are read left to right and a repeated option overwrites the earlier value. Options not
// named keep their defaults. The first error ends the parse and is returned.
std::string ParseDedicatedHostArguments(const std::vector<std::string>& Arguments,
                                        TDedicatedHostOptions& Options, bool& Help)
{
    Help = false;
    for (size_t i = 0; i < Arguments.size(); ++i) {
        const std::string& a = Arguments[i];
        // --help and --version return at once, so nothing after them is checked, not even an
        // unknown option.
        if (a == "--help" || a == "-h") {
            Help = true;
            return {};
        }
        if (a == "--version") {
            Options.Version = true;
            return {};
        }
        if (a == "--no-console") {
            Options.NoConsole = true;
            continue;
        }
        if (a == "--bot-takes-seat") {
            Options.BotTakesSeat = true;
            continue;
        }
        if (a == "--hide-grids-from-watchers") {
            Options.HideGridsFromWatchers = true;
            continue;
        }
        if (a == "--no-publish") {
            Options.Publish = false;
            continue;
        }
        if (a == "--room-name") {
            if (i + 1 >= Arguments.size() || Arguments[i + 1].empty())
                return "--room-name needs a name";
            // The name is converted to Latin-1 before its length is checked, so the bound counts
            // Latin-1 characters, not UTF-8 bytes.
            std::string room;
            if (!ConvertToLatin1(Arguments[++i], "UTF-8", room))
                return "--room-name: the name holds a character the game cannot show";
            if (room.size() > kMaxTxtRoomChars)
                return "--room-name: at most " + std::to_string(kMaxTxtRoomChars) + " characters";
            // Any difference between the name and its cleaned copy rejects the name instead of
            // storing the cleaned text.
            if (CleanAdvertText(room, kMaxTxtRoomChars) != room)
                return "--room-name: the name holds a control character";
            Options.RoomName = room;
            continue;
        }
        if (a == "--record") {
            if (i + 1 >= Arguments.size() || Arguments[i + 1].empty())
                return "--record needs a file name";
            Options.RecordPath = Arguments[++i];
            continue;
        }
        if (a == "--bot-level") {
            if (i + 1 >= Arguments.size())
                return "--bot-level needs a value";
            const std::string& v = Arguments[++i];
            if (!ParseBotLevel(v, Options.BotLevel))
                return "--bot-level: expected easy, medium or hard, got \"" + v + "\"";
            continue;
        }
        // Only names not handled above reach this table. Each entry gives the inclusive range
        // ParseNumber checks; the --seed bound is 2^32-1, so its cast to uint32_t below keeps the
        // value.
        struct TNumeric {
            const char* name;
            long long low, high;
        };
        static const TNumeric numerics[] = {
            {"--port", 0, 65535},         {"--bots", 0, 5},
            {"--cycle-ms", 1, 60000},     {"--games", 1, 1000000},
            {"--seed", 0, 4294967295LL},  {"--rejoin-seconds", 0, 3600},
            {"--max-per-address", 0, 255}};
        const TNumeric* option = nullptr;
        for (const TNumeric& n : numerics)
            if (a == n.name)
                option = &n;
        // An option missing from both the flags above and this table is reported as unknown, with
        // the text given.
        if (!option)
            return "unknown option: " + a;
        if (i + 1 >= Arguments.size())
            return std::string(option->name) + " needs a value";
        long long value = 0;
        const std::string& v = Arguments[++i];
        // For "--bots 6" this returns: --bots: expected a number from 0 to 5, got "6".
        if (!ParseNumber(v, option->low, option->high, value))
            return std::string(option->name) + ": expected a number from " +
                   std::to_string(option->low) + " to " + std::to_string(option->high) +
                   ", got \"" + v + "\"";
        // Every range fits its target type, so these casts never change the value.
        if (a == "--port")
            Options.Port = static_cast<int32_t>(value);
        else if (a == "--bots")
            Options.Bots = static_cast<int>(value);
        else if (a == "--cycle-ms")
            Options.CycleMs = static_cast<uint32_t>(value);
        else if (a == "--games")
            Options.Games = static_cast<int>(value);
        else if (a == "--rejoin-seconds")
            Options.RejoinSeconds = static_cast<int>(value);
        else if (a == "--max-per-address")
            Options.MaxPerAddress = static_cast<int32_t>(value);
        else {
            // Only --seed reaches this branch: it is the one table entry not named above.
            Options.HasSeed = true;
            Options.Seed = static_cast<uint32_t>(value);
        }
    }
    return {};
}

TDedicatedHost::TDedicatedHost(const TDedicatedHostOptions& Options)
    : options_(Options), session_(this)
{
    // The word list is loaded at construction, before Start, from the program's data folder.
    words_.LoadFolder(ProgramDataDirectory());
}

TDedicatedHost::~TDedicatedHost()
{
    // Closes the session also when the host is destroyed without going through Quit.
    session_.Close();
}

bool TDedicatedHost::Start()
{
    // Seeding comes before the session starts, so games and bots use it. Without --seed, the
    // clock's milliseconds cut to 32 bits are the seed.
    SeedRandom(options_.HasSeed ? options_.Seed
                                : static_cast<uint32_t>(QDateTime::currentMSecsSinceEpoch()));
    ProductName = "Scrivel";
    TScrivHostOptions host;
    host.Port = options_.Port;
    host.CycleMs = options_.CycleMs;
    host.Address = "127.0.0.1";
    host.LocalPlayer = false;
    host.MaxPerAddress = options_.MaxPerAddress;
    host.Publish = options_.Publish;
    host.RoomName = options_.RoomName;
    if (!session_.Start(host)) {
        std::fprintf(stderr, "scrivel-server: cannot listen on port %d\n", options_.Port);
        return false;
    }
    // Prints the port the session reports rather than the option's value.
    PrintLine("chat: ", "Listening on port " + std::to_string(session_.Port()) + ".");
    TScrivServerObject& server = *session_.Server();
    // The rules are set before any bot joins and before any game starts.
    server.Rules.RejoinSeconds = options_.RejoinSeconds;
    server.Rules.BotTakesSeat = options_.BotTakesSeat;
    server.Rules.HideGridsFromWatchers = options_.HideGridsFromWatchers;
    // Each finished game is saved to the same path, so a later game replaces the earlier file. A
    // failure prints the error text instead of the success line.
    if (!options_.RecordPath.empty() && session_.Server())
        session_.Server()->OnGameRecorded = [this](const TGameRecord& Record) {
            const std::string error = SaveGameRecordFile(options_.RecordPath, Record);
            PrintLine("chat: ",
                      error.empty() ? "Game recorded in " + options_.RecordPath + "." : error);
        };
    for (int i = 0; i < options_.Bots; ++i)
        session_.AddBotPlayer(options_.BotLevel);

    // With --no-console, no notifier exists, so stdin is never read and ReadInput never runs.
    if (!options_.NoConsole) {
        input_ = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
        connect(input_, &QSocketNotifier::activated, this, [this] { ReadInput(); });
    }
    tick_ = new QTimer(this);
    connect(tick_, &QTimer::timeout, this, [this] { Tick(); });
    // A 10 ms tick, apart from --cycle-ms, drives both the console flush and the automatic games.
    tick_->start(10);
    return true;
}

void TDedicatedHost::AddHostLogLine(const std::string& Text)
{
    std::string line = Text;
    const std::string tag = "<TIME/>";
    const std::string now = QTime::currentTime().toString(QStringLiteral("hh:mm:ss")).toStdString();
    // Each search resumes after the inserted time, so every tag is replaced once and text inside a
    // time is never matched again. "<TIME/> a <TIME/>" becomes "12:00:00 a 12:00:00".
    for (size_t at = line.find(tag); at != std::string::npos; at = line.find(tag, at + now.size()))
        line.replace(at, tag.size(), now);
    PrintLine("log: ", line);
}

// The colour is dropped: console lines have none.
void TDedicatedHost::AddChatLine(const std::string& Text, TColour)
{
    PrintLine("chat: ", Text);
}

void TDedicatedHost::ShowMessage(const std::string& Text)
{
    PrintLine("chat: ", Text);
}

void TDedicatedHost::ReadInput()
{
    char buffer[4096];
    // One notification reads at most 4096 bytes. A line split across reads is kept by input_lines_
    // until its newline arrives.
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (n <= 0) {
        // End of input: a host playing a set number of games goes on; otherwise it stops.
        input_->setEnabled(false);
        if (options_.Games == 0)
            Quit(0);
        return;
    }
    // An over-long line is discarded up to its newline; its rest is never read as a command.
    const uint64_t discarded = input_lines_.DiscardedLines();
    for (const std::string& line :
         input_lines_.Feed(std::string_view(buffer, static_cast<size_t>(n)))) {
        Command(line);
        // Once a command has quit, the lines left in this read are not run.
        if (quitting_)
            return;
    }
    if (input_lines_.DiscardedLines() != discarded)
        PrintLine("chat: ", "Console line too long; ignored.");
}

void TDedicatedHost::Command(const std::string& Line)
{
    TScrivServerObject* server = session_.Server();
    // Only the first space splits the line: "say hello all" gives word "say" and rest "hello all".
    // A leading space makes the word empty, and the line is ignored.
    const size_t space = Line.find(' ');
    const std::string word = Line.substr(0, space);
    const std::string rest = space == std::string::npos ? std::string() : Line.substr(space + 1);
    if (word.empty() || !server)
        return;
    if (word == "start") {
        session_.StartNewGame(false);
        // Nobody may play yet: a game that ended at once is not waited for.
        running_ = server->GameState == TGameState::gsPlaying;
        started_ = started_ || running_;
    } else if (word == "end") {
        session_.EndGame();
        // started_ stays set, so Tick will not start a new game from idle after "end".
        running_ = false;
    } else if (word == "bot") {
        session_.AddBotPlayer(options_.BotLevel);
    } else if ((word == "watch" || word == "leave") && !rest.empty()) {
        if (!server->FindPlayerByName(rest)) {
            PrintLine("chat: ", "No player named " + rest + ".");
            return;
        }
        // The same order the host player gives over the network, read from a packet body.
        std::string body = rest;
        // The name with a closing zero byte forms the packet body that the force handlers read.
        body.push_back('\0');
        TWyrePacket packet(reinterpret_cast<const uint8_t*>(body.data()),
                           static_cast<int32_t>(body.size()));
        if (word == "watch")
            server->HandleForceWatch(&packet);
        else
            server->HandleForceLeave(&packet);
    } else if (word == "say" && !rest.empty()) {
        // The broadcast text is also echoed to the local console.
        ServerForm()->GameServer->BroadcastServerMessage(rest);
        PrintLine("chat: ", rest);
    } else if (word == "quit") {
        Quit(0);
    } else {
        PrintLine("chat: ", "Unknown command: " + Line);
    }
}

void TDedicatedHost::Tick()
{
    // The console is flushed on every tick, even when this host plays no games by itself.
    StdoutConsole().Flush();
    TScrivServerObject* server = session_.Server();
    if (!server || quitting_ || options_.Games == 0)
        return;
    // Resetting running_ means each finished game is counted only once. With --games 2, the second
    // gsOver makes gamesDone_ 2 and the host quits.
    if (server->GameState == TGameState::gsOver && running_) {
        running_ = false;
        if (++gamesDone_ >= options_.Games) {
            Quit(0);
            return;
        }
    }
    // The first game waits for the --bots bots; later games start as soon as one is over. A
    // game stopped with "end" (idle again) is not replaced; "start" begins the next one.
    if (!running_ && gamesDone_ < options_.Games &&
        server->PlayingCount() >= std::max(options_.Bots, 1) &&
        (server->GameState == TGameState::gsOver ||
         (!started_ && server->GameState == TGameState::gsIdle))) {
        session_.StartNewGame(false);
        running_ = server->GameState == TGameState::gsPlaying;
        started_ = started_ || running_;
    }
}

void TDedicatedHost::Quit(int Status)
{
    // A second call returns at once, so the session is closed and exit is requested only once.
    if (quitting_)
        return;
    quitting_ = true;
    // The timer and the input stop first, so no Tick or command runs while the session closes.
    if (tick_)
        tick_->stop();
    if (input_)
        input_->setEnabled(false);
    session_.Close();            // bots, then the server: clients hear "Server is shutting down."
    // Draining after Close lets the lines printed during shutdown reach stdout before the event
    // loop ends.
    StdoutConsole().Drain(2000); // bounded: a reader that never reads does not hold the exit
    QCoreApplication::exit(Status);
}
