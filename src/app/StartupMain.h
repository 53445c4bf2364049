// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's start-up sequence, from the raw command line to the end of the event loop.
#include <QWidget>

#include <functional>
#include <memory>

// Makes the main window, after the start-up values are set and the guard has passed.
using TMainWindowFactory = std::function<std::unique_ptr<QWidget>()>;

// Runs the whole start-up sequence: reads the command line into the start-up values, opens
// the lobby link when asked, runs the single-instance guard, shows the window made by
// CreateMainWindow (a plain window titled "Scrivel" when none is given) and runs the event
// loop until it ends. Releases the guard and closes the lobby link before returning.
// Returns the process exit code (0 also for a copy that handed over to a running one).
int RunStartupSequence(int ArgCount, char** ArgValues,
                       const TMainWindowFactory& CreateMainWindow = {});
