// SPDX-License-Identifier: GPL-3.0-or-later
// "Waiting for Hana and Jo...": whom the game waits for, and how the names are joined.
#include <gtest/gtest.h>

#include "game/ScrivClient.h"
#include "room/Halvo7ServerCommands.h"
#include "ui/logic/WaitingLine.h"

TEST(WaitingLine, JoinsTheNames)
{
    struct TCase {
        std::vector<std::string> Names;
        const char* Line;
    };
    const TCase cases[] = {
        {{}, "Waiting..."},
        {{"Hana"}, "Waiting for Hana..."},
        {{"Hana", "Jo"}, "Waiting for Hana and Jo..."},
        {{"Hana", "Jo", "Cy"}, "Waiting for Hana, Jo and Cy..."},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(WaitingLine(c.Names), QString::fromLatin1(c.Line));
}

TEST(WaitingLine, LeavesOutMeWatchersAndWhoHasPlaced)
{
    TScrivClientObject client("Me");
    auto add = [&client](const char* name, int32_t flags, int32_t status) {
        auto* p = new THalvo7ClientPlayer;
        p->Name = name;
        p->Flags = flags;
        p->Status = status;
        client.Players.Add(p);
        return p;
    };
    client.Me = add("Me", 0, 0);
    add("Ann", 0, 1);              // placed
    add("Bob", pfJustWatching, 0); // watching
    add("Cy", 0, 0);
    add("Dee", 0, 2); // another status bit: not placed
    EXPECT_EQ(PlayersToWaitFor(client), (std::vector<std::string>{"Cy", "Dee"}));
}
