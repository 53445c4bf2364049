// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TDedicatedHost: the game host without a window or a local player (the scrivel-server
// program). Runs a host session on a port, adds bots, optionally plays a number of games by
// itself, prints every status line as "chat: ..." and every game log line as "log: ..." on
// stdout (through the console's bounded, non-blocking buffer), and obeys console commands read
// from stdin without blocking the event loop. Nobody can give admin orders over the network
// (HostName stays empty); the console's watch/leave commands call the room server's force
// operations directly.
//
// Threads: main thread only. Needs a QCoreApplication.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <QObject>

#include "app/ConsoleIO.h"
#include "game/BotLevel.h"
#include "game/ScrivHostSession.h"
#include "game/ScrivView.h"
#include "game/WordCheck.h"

class QSocketNotifier;
class QTimer;

struct TDedicatedHostOptions {
    int32_t Port = 7772;
    int Bots = 0;                         // 0..5
    TBotLevel BotLevel = TBotLevel::Easy; // of the --bots bots and the console's "bot"
    uint32_t CycleMs = 100;
    int Games = 0; // 0 = do not start games by itself
    bool HasSeed = false;
    uint32_t Seed = 0;
    std::string RecordPath;    // --record FILE: each finished game is written there ("" = none)
    bool NoConsole = false;    // read no commands from stdin (a service has no terminal)
    int RejoinSeconds = 60;    // a dropped player's seat is kept this long; 0 = given up at once
    bool BotTakesSeat = false; // a bot plays a given-up seat to the end of the game
    bool HideGridsFromWatchers = false; // watchers see grids only once the game is over
    // Players logged in from one address, bots not counted; 0 = no bound.
    int32_t MaxPerAddress = THalvo7BaseServerObject::DefaultMaxPerAddress;
    bool Version = false; // --version: print the version and exit
    bool Publish = true;  // advertise the game on the local network (--no-publish: off)
    std::string RoomName; // --room-name (Latin-1); "" = "<machine name>'s game"
};

// Parses the arguments (without the program's path). Returns "" and fills Options, or the
// error text; Help is set for --help.
std::string ParseDedicatedHostArguments(const std::vector<std::string>& Arguments,
                                        TDedicatedHostOptions& Options, bool& Help);
// The --help text.
std::string DedicatedHostUsage();

class TDedicatedHost : public QObject, public IScrivView {
public:
    explicit TDedicatedHost(const TDedicatedHostOptions& Options);
    ~TDedicatedHost() override;

    // Starts the server and the bots; false (with a message on stderr) when the port cannot
    // be listened on.
    bool Start();
    // Runs one console command line.
    void Command(const std::string& Line);

    // IScrivView
    IWordCheck* WordCheck() override { return &words_; }
    void AddHostLogLine(const std::string& Text) override;
    bool HasServerObject() const override { return true; }
    void AddChatLine(const std::string& Text, TColour Colour) override;
    void ShowMessage(const std::string& Text) override;

private:
    void ReadInput();
    void Tick();
    void Quit(int Status);

    TDedicatedHostOptions options_;
    TDictionaryWordCheck words_;
    TScrivHostSession session_;
    QSocketNotifier* input_ = nullptr;
    QTimer* tick_ = nullptr;
    TConsoleLineReader input_lines_;
    bool running_ = false; // this host started the current auto-played game
    bool started_ = false; // a game has been started (by itself or with "start")
    int gamesDone_ = 0;
    bool quitting_ = false;
};
