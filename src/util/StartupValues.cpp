// SPDX-License-Identifier: GPL-3.0-or-later
#include "util/StartupValues.h"

#include "util/TextUtil.h"

std::string LocalPlayerName = "You";
std::string HostAddress = "127.0.0.1";
bool IsHosting = true;

bool ParseCommandLine(const std::vector<std::string>& Arguments)
{
    LocalPlayerName = "You";
    HostAddress = "127.0.0.1";
    IsHosting = true;

    const size_t count = Arguments.size();
    if (count == 0)
        return false;
    LocalPlayerName = Arguments[0];
    if (count >= 2)
        HostAddress = Arguments[1];
    // Without a third argument the copy hosts, whatever the second one says.
    if (count < 3)
        return false;
    IsHosting = UpperCaseAscii(Arguments[2]) == "TRUE";
    if (count == 3)
        return true;
    // Arguments after the fourth are ignored.
    return UpperCaseAscii(Arguments[3]) != "TEST";
}
