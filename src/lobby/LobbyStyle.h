// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The lobby's look, matching the game's window: warm paper colours, dark blue headings,
// problems in dark red. Applied once to the lobby's window.
class QWidget;

void ApplyLobbyStyle(QWidget& Window);
