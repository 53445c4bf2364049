// SPDX-License-Identifier: GPL-3.0-or-later
// main() for tests that need a Qt event loop (sockets, timers): one QCoreApplication for
// the whole test executable, created before any test runs.
#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // Objects released with deleteLater() after the last event loop ran are deleted here, so
    // the leak checker of a sanitizer build sees only real leaks.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return result;
}
