// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/logic/ScreenPlacement.h"

#include <algorithm>
#include <limits>

namespace {

constexpr int GripWidth = 100;
constexpr int GripHeight = 40;

// Squared distance from a point to a rectangle (0 inside).
long long DistanceSquared(const QRect& r, const QPoint& p)
{
    const long long dx = p.x() < r.left()    ? r.left() - p.x()
                         : p.x() > r.right() ? p.x() - r.right()
                                             : 0;
    const long long dy = p.y() < r.top()      ? r.top() - p.y()
                         : p.y() > r.bottom() ? p.y() - r.bottom()
                                              : 0;
    return dx * dx + dy * dy;
}

} // namespace

QRect PlaceOnScreens(const QRect& window, const std::vector<QRect>& screens)
{
    if (screens.empty())
        return window;
    // The top-left part of the window, where its title is: enough of it to grab and move.
    const QRect grip(window.topLeft(), QSize(std::min(GripWidth, window.width()),
                                             std::min(GripHeight, window.height())));
    for (const QRect& s : screens) {
        const QRect shown = s.intersected(grip);
        if (shown.width() >= grip.width() && shown.height() >= grip.height())
            return window;
    }
    const QRect* nearest = &screens.front();
    long long best = std::numeric_limits<long long>::max();
    for (const QRect& s : screens) {
        const long long d = DistanceSquared(s, window.center());
        if (d < best) {
            best = d;
            nearest = &s;
        }
    }
    QRect placed(window.topLeft(), window.size().boundedTo(nearest->size()));
    placed.moveLeft(
        std::clamp(placed.left(), nearest->left(), nearest->right() - placed.width() + 1));
    placed.moveTop(
        std::clamp(placed.top(), nearest->top(), nearest->bottom() - placed.height() + 1));
    return placed;
}
