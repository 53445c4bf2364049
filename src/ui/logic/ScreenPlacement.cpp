// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/logic/ScreenPlacement.h"

#include <algorithm>
#include <limits>

namespace {

constexpr int GripWidth = 100;
constexpr int GripHeight = 40;

// Squared distance from a point to a rectangle (0 inside).
long long DistanceSquared(const QRect& R, const QPoint& P)
{
    // Squares of far-apart coordinates can exceed int range, hence long long.
    const long long dx = P.x() < R.left()    ? R.left() - P.x()
                         : P.x() > R.right() ? P.x() - R.right()
                                             : 0;
    const long long dy = P.y() < R.top()      ? R.top() - P.y()
                         : P.y() > R.bottom() ? P.y() - R.bottom()
                                              : 0;
    return dx * dx + dy * dy;
}

} // namespace

QRect PlaceOnScreens(const QRect& Window, const std::vector<QRect>& Screens)
{
    if (Screens.empty())
        return Window;
    // The top-left part of the window, where its title is: enough of it to grab and move.
    const QRect grip(Window.topLeft(), QSize(std::min(GripWidth, Window.width()),
                                             std::min(GripHeight, Window.height())));
    // The window stays where it is when one screen alone shows its whole grip; a grip split across
    // two screens does not count.
    for (const QRect& s : Screens) {
        const QRect shown = s.intersected(grip);
        if (shown.width() >= grip.width() && shown.height() >= grip.height())
            return Window;
    }
    const QRect* nearest = &Screens.front();
    long long best = std::numeric_limits<long long>::max();
    for (const QRect& s : Screens) {
        // Nearest screen to the window's centre; on a tie the earlier screen wins, because only a
        // strictly smaller distance replaces it.
        const long long d = DistanceSquared(s, Window.center());
        if (d < best) {
            best = d;
            nearest = &s;
        }
    }
    // Shrinks the window to fit that screen, then clamps its corner inside; QRect::right is left +
    // width - 1, hence the +1. Example: on a screen 1920 wide, an 800-wide window at x 2500 moves
    // to 1919 - 800 + 1 = 1120.
    QRect placed(Window.topLeft(), Window.size().boundedTo(nearest->size()));
    placed.moveLeft(
        std::clamp(placed.left(), nearest->left(), nearest->right() - placed.width() + 1));
    placed.moveTop(
        std::clamp(placed.top(), nearest->top(), nearest->bottom() - placed.height() + 1));
    return placed;
}
