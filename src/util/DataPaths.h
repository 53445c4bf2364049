// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the program's files live.
//
// Read-only data (dictionary files, skin and pictures, rules, help) is in the data folder: the
// executable's own folder when it holds the data (a build tree or an unpacked copy), else
// "../share/scrivel" relative to the executable (an installed copy). Files the program writes
// (settings, statistics) go to the user's configuration folder instead, because an installed
// data folder is read-only. Nothing here depends on the process's current directory.
#include <string>

// The folder of the running executable, symbolic links resolved. Uses the application object
// when one exists, else the process's own executable file.
std::string ExecutableDirectory();

// The data folder, without a trailing separator.
std::string ProgramDataDirectory();

// ProgramDataDirectory() + "/" + FileName.
std::string ProgramDataFile(const std::string& FileName);

// The rule itself, for tests: given the executable's folder, the data folder. When neither
// place holds the data, the executable's folder.
std::string DataDirectoryFor(const std::string& ExecutableFolder);

// True when Directory holds the program's data (its main dictionary file).
bool IsProgramDataDirectory(const std::string& Directory);

// True when the data folder was found; otherwise prints one line naming both places looked
// at on stderr, prefixed with Program, and returns false. The program goes on either way.
bool CheckProgramData(const char* Program);

// The user's folder for files the program writes: $XDG_CONFIG_HOME/scrivel, or
// ~/.config/scrivel without that variable. Not created here; without a slash at the end.
std::string UserConfigDirectory();

// Tests whose executables live outside the data folder point the lookup at it; an empty text
// restores the rule.
void SetProgramDataDirectoryOverride(const std::string& Directory);
