// SPDX-License-Identifier: GPL-3.0-or-later
#include "room/LobbyProgram.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

bool HoldsLobby(std::string_view Folder)
{
    if (Folder.empty())
        return false;
    std::string path(Folder);
    // The separator is added only when it is missing, so "/usr/bin" and "/usr/bin/" give the same
    // path.
    if (path.back() != '/')
        path += '/';
    path += LobbyProgramName;
    struct stat info {};
    // Only a regular file that the process may execute counts; a folder of that name, or a file
    // without execute permission, does not.
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

} // namespace

bool IsLobbyInstalled(const std::string& ProgramFolder, const std::string& SearchPath)
{
    if (HoldsLobby(ProgramFolder))
        return true;
    std::string_view rest = SearchPath;
    while (!rest.empty()) {
        const size_t colon = rest.find(':');
        // For the last entry colon is npos and substr takes the rest; an empty entry between two
        // colons reaches HoldsLobby as empty and fails there.
        if (HoldsLobby(rest.substr(0, colon)))
            return true;
        if (colon == std::string_view::npos)
            break;
        rest.remove_prefix(colon + 1);
    }
    return false;
}
