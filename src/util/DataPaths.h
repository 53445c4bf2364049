#pragma once
// Where the program's read-only data lives (dictionary files, skin and pictures, rules, help).
//
// The data folder is the executable's own folder when it holds the data (a build tree or an
// unpacked copy), else "../share/scrivel" relative to the executable (an installed copy).
// Nothing here depends on the process's current directory. Needs a QCoreApplication unless an
// override is set.
#include <string>

// The data folder, without a trailing separator.
std::string ProgramDataDirectory();

// ProgramDataDirectory() + "/" + FileName.
std::string ProgramDataFile(const std::string& FileName);

// The rule itself, for tests: given the executable's folder, the data folder.
std::string DataDirectoryFor(const std::string& ExecutableDirectory);

// Tests whose executables live outside the data folder point the lookup at it; an empty text
// restores the rule.
void SetProgramDataDirectoryOverride(const std::string& Directory);
