// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The "Waiting..." prompt names whom the game waits for: the seated players (not watching)
// whose status says they have not placed in this turn (status bit 0), the local player left
// out, in roster order.
#include <QString>

#include <string>
#include <vector>

class THalvo7BaseClientObject;

std::vector<std::string> PlayersToWaitFor(const THalvo7BaseClientObject& Client);

// "Waiting for Hana...", "Waiting for Hana and Jo...", "Waiting for Hana, Jo and Cy...";
// "Waiting..." when the list is empty.
QString WaitingLine(const std::vector<std::string>& Names);
