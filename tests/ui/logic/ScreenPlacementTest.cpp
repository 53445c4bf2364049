// SPDX-License-Identifier: GPL-3.0-or-later
// A saved placement that no screen shows is moved onto the nearest screen; one still shown
// stays where it was.
#include <gtest/gtest.h>

#include "ui/logic/ScreenPlacement.h"

// Two cases show how the window is moved. With the right screen unplugged, the window at x 2000 is
// pulled back to 1920 − 750 = 1170 on the left screen. For the "nearest is the right one" case it
// lands at 3200 − 750 = 2450 and 1024 − 550 = 474. A window larger than its screen is cut to the
// screen's rectangle. With no screens known, the placement is returned unchanged.
TEST(ScreenPlacement, OffScreenPlacementsMoveOntoTheNearestScreen)
{
    // The two screens sit side by side with different heights, so moving a window onto the right
    // one also limits its vertical position.
    const QRect left(0, 0, 1920, 1080);
    const QRect right(1920, 0, 1280, 1024);
    struct TCase {
        const char* What;
        std::vector<QRect> Screens;
        QRect Window;
        QRect Placed;
    };
    const TCase cases[] = {
        {"shown: stays", {left, right}, {100, 100, 750, 550}, {100, 100, 750, 550}},
        {"title on the second screen", {left, right}, {2000, 50, 750, 550}, {2000, 50, 750, 550}},
        {"second screen unplugged", {left}, {2000, 50, 750, 550}, {1170, 50, 750, 550}},
        {"far above", {left, right}, {300, -5000, 750, 550}, {300, 0, 750, 550}},
        {"nearest is the right one", {left, right}, {3400, 900, 750, 550}, {2450, 474, 750, 550}},
        {"larger than the screen",
         {QRect(0, 0, 800, 600)},
         {900, 700, 1000, 800},
         {0, 0, 800, 600}},
        {"only the title bar hidden", {left}, {100, -20, 750, 550}, {100, 0, 750, 550}},
        {"no screens known", {}, {-9000, 0, 750, 550}, {-9000, 0, 750, 550}},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(PlaceOnScreens(c.Window, c.Screens), c.Placed) << c.What;
}
