// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What both programs do with their command line before anything else runs: --help and
// --version, refusing an argument that looks like an option but is none (so "--help" or "-x"
// never becomes a player's name), and turning the player's name from the terminal's encoding
// into the 8-bit text the game carries (Latin-1).
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

// The result of reading the window program's arguments.
struct TWindowCommandLine {
    enum TAction { Run, Help, Version, Refuse };
    TAction Action = Run;
    // Refuse: one line saying why (without the program's name or a newline).
    std::string Message;
    // Run: the positional arguments (player name, host address, hosting flag, test marker),
    // each converted to Latin-1, ready for ParseCommandLine.
    std::vector<std::string> Arguments;
};

// The usage text of `scrivel` (ends with a newline).
std::string WindowUsage();

// Reads the arguments of `scrivel` (without the program's path). "--help"/"-h" and
// "--version" are options wherever they stand; "--" ends the options, so a name that starts
// with '-' can still be given after it. Any other argument starting with '-' is refused. The
// arguments are text in the encoding named by Codeset (nl_langinfo(CODESET), e.g. "UTF-8");
// the player's name is refused when Latin-1 cannot hold it, or when the game would refuse it
// anyway (empty, too long, a control character), so the player hears why before connecting.
TWindowCommandLine ReadWindowCommandLine(const std::vector<std::string>& Arguments,
                                         std::string_view Codeset);

// Converts Text from the encoding Codeset to Latin-1 into Latin1. Returns false when Text
// holds a character Latin-1 has no place for. UTF-8 (and the C locale's ASCII, which terminals
// fill with UTF-8 anyway) is decoded here; text that is not valid UTF-8 is taken as Latin-1
// already (a launcher that writes the game's own encoding). Latin-1 passes unchanged; any
// other codeset goes through iconv.
bool ConvertToLatin1(std::string_view Text, std::string_view Codeset, std::string& Latin1);

// The codeset of the process's locale, after setlocale(LC_CTYPE, "") (e.g. "UTF-8").
std::string LocaleCodeset();

// Why the window cannot be opened, from the environment, before Qt is asked to: empty when
// QT_QPA_PLATFORM, WAYLAND_DISPLAY or DISPLAY names a platform or display. GetEnv reads one
// variable (nullptr or "" when unset).
std::string MissingDisplayReason(char* (*GetEnv)(const char*) = std::getenv);
// True when a window can be tried; otherwise prints "ProgramName: cannot open a window:
// REASON" on stderr and returns false (the program then ends with status 1).
bool DisplayNamed(const char* ProgramName);

// Until WindowSystemReady() is called, Qt's messages about the window system are held back and
// a fatal one (no display could be opened) ends the process with one line on stderr and exit
// status 1 instead of Qt's abort. ProgramName prefixes that line.
void InstallDisplayFailureHandler(const char* ProgramName);
void WindowSystemReady();
