// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The process-wide start-up values, written once by ParseCommandLine before anything else
// runs and read-only afterwards.
#include <string>
#include <vector>

extern std::string LocalPlayerName; // default "You"
extern std::string HostAddress;     // default "127.0.0.1"
extern bool IsHosting;              // default true

// Sets the three values from the arguments (without the program's own path); returns true
// when the lobby link is to be opened.
bool ParseCommandLine(const std::vector<std::string>& Arguments);
