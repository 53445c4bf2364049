// SPDX-License-Identifier: GPL-3.0-or-later
#include "util/StartupValues.h"

#include <gtest/gtest.h>

namespace {

// One row per argument list, holding what ParseCommandLine must leave in the startup globals and
// what it must return.
struct TCommandLineCase {
    const char* Name;
    std::vector<std::string> Arguments;
    std::string PlayerName;
    std::string Host;
    bool Hosting;
    bool OpensLobbyLink;
};

const TCommandLineCase CommandLineCases[] = {
    {"none", {}, "You", "127.0.0.1", true, false},
    {"nameOnly", {"Anna"}, "Anna", "127.0.0.1", true, false},
    {"nameAndHost", {"Anna", "10.0.0.5"}, "Anna", "10.0.0.5", true, false},
    {"joiningFalse", {"Anna", "10.0.0.5", "false"}, "Anna", "10.0.0.5", false, true},
    {"joiningZero", {"Anna", "10.0.0.5", "0"}, "Anna", "10.0.0.5", false, true},
    {"joiningEmpty", {"Anna", "10.0.0.5", ""}, "Anna", "10.0.0.5", false, true},
    {"hostingLowerCase", {"Anna", "10.0.0.5", "tRuE"}, "Anna", "10.0.0.5", true, true},
    {"testMarkerAnyCase", {"Anna", "10.0.0.5", "true", "test"}, "Anna", "10.0.0.5", true, false},
    {"testMarkerExact", {"Anna", "10.0.0.5", "TRUE", "TEST"}, "Anna", "10.0.0.5", true, false},
    {"otherFourth", {"Anna", "10.0.0.5", "TRUE", "x"}, "Anna", "10.0.0.5", true, true},
    {"fiveWithTestFourth",
     {"Bob", "10.0.0.7", "no", "TEST", "extra"},
     "Bob",
     "10.0.0.7",
     false,
     false},
};

TEST(CommandLine, SetsStartupValuesAndLobbyLinkChoice)
{
    for (const TCommandLineCase& c : CommandLineCases) {
        SCOPED_TRACE(c.Name);
        // Values left over from the previous case must not leak into this one.
        LocalPlayerName = "stale";
        HostAddress = "stale";
        // IsHosting is set to the opposite of the expected value, so the check proves the parser
        // writes it in every case, defaults included.
        IsHosting = !c.Hosting;
        EXPECT_EQ(ParseCommandLine(c.Arguments), c.OpensLobbyLink);
        EXPECT_EQ(LocalPlayerName, c.PlayerName);
        EXPECT_EQ(HostAddress, c.Host);
        EXPECT_EQ(IsHosting, c.Hosting);
    }
}

} // namespace
