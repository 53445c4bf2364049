// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one wait helper of the tests that run an event loop. Tests wait for a condition, never
// for a fixed time: to show that something did NOT happen, send a marker behind it (a chat line
// that the host relays in order) and wait for the marker instead.
#include <chrono>
#include <functional>

#include <QCoreApplication>
#include <QEventLoop>

// Runs the event loop until Condition holds or TimeoutMs passed; returns Condition(). The
// timeout only bounds a failing test (a loaded machine may be slow), it asserts nothing.
inline bool WaitUntil(const std::function<bool()>& Condition, int TimeoutMs = 20000)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMs);
    while (!Condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return Condition();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}
