// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whether the lobby program is installed where the game can name it to the player: an
// executable file LobbyProgramName in the game's own folder (the package installs both side
// by side) or in a folder of the search path. Cheap: a few file checks, no process started.
// Threads: any.
#include <string>
#include <string_view>

inline constexpr std::string_view LobbyProgramName = "halvo7-lobby";

// ProgramFolder: the folder of the running program ("" = none). SearchPath: folders separated
// by ':' as in PATH; empty entries (the current folder) are not searched.
bool IsLobbyInstalled(const std::string& ProgramFolder, const std::string& SearchPath);
