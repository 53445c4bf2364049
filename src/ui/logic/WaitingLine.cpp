// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/logic/WaitingLine.h"

#include "room/Halvo7BaseClient.h"

namespace {

// Bit 0 of a player's Status means the player has already placed in this turn, so the game no
// longer waits for them.
constexpr int32_t PlacedThisTurn = 1;

} // namespace

std::vector<std::string> PlayersToWaitFor(const THalvo7BaseClientObject& Client)
{
    std::vector<std::string> names;
    for (int i = 0; i < Client.Players.Count(); ++i) {
        const THalvo7ClientPlayer* p = Client.Players[i];
        // A player is waited for only if they are not the local player, not watching and have bit
        // 0 clear; Status 3 has bit 0 set and is skipped, while Status 2 is listed.
        if (p == Client.Me || p->IsWatching() || (p->Status & PlacedThisTurn) != 0)
            continue;
        names.push_back(p->Name);
    }
    return names;
}

QString WaitingLine(const std::vector<std::string>& Names)
{
    if (Names.empty())
        return QStringLiteral("Waiting...");
    auto name = [](const std::string& n) {
        return QString::fromLatin1(n.data(), static_cast<qsizetype>(n.size()));
    };
    QString list = name(Names.front());
    // Names are joined with ", " except before the last, which gets " and "; with three names, i =
    // 1 adds ", " and i = 2 (i + 1 == 3) adds " and ".
    for (size_t i = 1; i < Names.size(); ++i)
        list += (i + 1 == Names.size() ? QStringLiteral(" and ") : QStringLiteral(", ")) +
                name(Names[i]);
    return QStringLiteral("Waiting for %1...").arg(list);
}
