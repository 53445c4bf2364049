// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/SingleInstance.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Only a window whose title equals the text exactly is restored, so the minimised "Scrivel -
// Options" window must stay minimised and the first call must return false.
TEST(BringWindowForward, RestoresMinimisedWindowWithExactTitleOnly)
{
    QWidget other;
    other.setWindowTitle(QStringLiteral("Scrivel - Options"));
    other.showMinimized();
    EXPECT_FALSE(BringWindowForward(QStringLiteral("Scrivel")));
    EXPECT_TRUE(other.isMinimized());

    QWidget main;
    main.setWindowTitle(QStringLiteral("Scrivel"));
    // Maximising before minimising lets the test check that restoring brings the window back
    // maximised rather than at its normal size.
    main.showMaximized();
    main.showMinimized();
    ASSERT_TRUE(main.isMinimized());
    EXPECT_TRUE(BringWindowForward(QStringLiteral("Scrivel")));
    EXPECT_FALSE(main.isMinimized());
    EXPECT_TRUE(main.isMaximized()) << "restoring keeps the size the window had";
    EXPECT_TRUE(other.isMinimized());

    // A window that is not minimised is just brought forward.
    EXPECT_TRUE(BringWindowForward(QStringLiteral("Scrivel")));
    EXPECT_FALSE(main.isMinimized());
}

} // namespace
