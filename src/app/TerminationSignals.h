// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// SIGTERM (a service or session being stopped) and SIGINT (Ctrl+C) run an action once on the
// main thread, as soon as the event loop runs, so both programs close in order instead of
// dying. The signal handler only writes a byte into a socket pair; a notifier owned by Parent
// reads it and runs Action.
#include <QObject>

#include <functional>

void RunOnTerminationSignals(QObject* Parent, std::function<void()> Action);
