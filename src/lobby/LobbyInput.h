// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The lobby's checks of what the player types before a game is started, so the player hears
// why at once instead of from the game or the host.
#include <QString>

// Why the host would refuse Name, as one sentence for the window, or empty when it is fine.
// The game carries names in Latin-1, so a letter Latin-1 has no place for is refused too; the
// rest is the host's own rule (room/Halvo7Util.h InvalidNameReason).
QString PlayerNameProblem(const QString& Name);

// Reads what the player typed into "Join by address": a host name or an IP address, and
// optionally ":7772" (the game joins the game port only; a bracketed IPv6 address may carry
// it too: "[::1]:7772"). On success Host is the address to hand to the game and the result is
// empty; otherwise the result says what is wrong.
QString JoinAddressProblem(const QString& Typed, QString& Host);
