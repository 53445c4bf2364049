// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The single-instance guard: keeps a second copy of the program from running beside a first
// one for the same user. Main thread only; needs the QApplication object.
//
// The marker is a local socket named "OnlyOne" + product name, in the user's runtime folder
// (XDG_RUNTIME_DIR, else the temporary folder with the user id added). The copy that holds
// the marker listens on it; a later copy connects, asks the holder to bring its window titled
// exactly "Scrivel" to the front, and ends when the holder answers that it did. A socket file
// left by a copy that died (nothing answers) is taken over by the next copy.
// For test isolation only, the environment variable SCRIVEL_MARKER_SUFFIX, when set, is
// appended to the marker's name.
#include <QString>

#include <string>
#include <vector>

// The local-socket name (a full path) the guard uses.
QString SingleInstanceServerName();

// True when another copy runs and has been asked to come to the front; this copy must then
// end without showing a window. Exactly four arguments with "TEST" (case-sensitive) fourth
// skip the guard. Failures (cannot listen, cannot raise) are ignored: the copy runs.
// Arguments are counted without the program's own path.
bool CheckSingleInstance(const std::vector<std::string>& Arguments);

// Brings this process's top-level window titled exactly Title to the front, restoring it
// first if it is minimised. False when there is no such window. This is what the holder of
// the marker does when a later copy asks.
bool BringWindowForward(const QString& Title);

// Called once on the way out: a copy that handed over does nothing; any other copy gives up
// the marker it holds. A live marker held by another process is never removed.
void ReleaseSingleInstance();
