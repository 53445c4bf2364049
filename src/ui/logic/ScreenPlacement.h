// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A saved window placement that no screen shows any more (a monitor unplugged, a smaller
// resolution) is moved onto the nearest screen: the screen whose available area is closest to
// the window's centre. The window is shrunk to fit that area and moved inside it; a placement
// of which a usable part (a 100 x 40 pixel corner of its title) lies on some screen stays.
#include <QRect>

#include <vector>

QRect PlaceOnScreens(const QRect& Window, const std::vector<QRect>& Screens);
