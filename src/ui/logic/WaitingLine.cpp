// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/logic/WaitingLine.h"

#include "room/Halvo7BaseClient.h"

namespace {

constexpr int32_t PlacedThisTurn = 1;

} // namespace

std::vector<std::string> PlayersToWaitFor(const THalvo7BaseClientObject& client)
{
    std::vector<std::string> names;
    for (int i = 0; i < client.Players.Count(); ++i) {
        const THalvo7ClientPlayer* p = client.Players[i];
        if (p == client.Me || p->IsWatching() || (p->Status & PlacedThisTurn) != 0)
            continue;
        names.push_back(p->Name);
    }
    return names;
}

QString WaitingLine(const std::vector<std::string>& names)
{
    if (names.empty())
        return QStringLiteral("Waiting...");
    auto name = [](const std::string& n) {
        return QString::fromLatin1(n.data(), static_cast<qsizetype>(n.size()));
    };
    QString list = name(names.front());
    for (size_t i = 1; i < names.size(); ++i)
        list += (i + 1 == names.size() ? QStringLiteral(" and ") : QStringLiteral(", ")) +
                name(names[i]);
    return QStringLiteral("Waiting for %1...").arg(list);
}
