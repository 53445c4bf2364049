// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Colour values (util/Colour.h: red in the lowest byte, a top byte of 0x80 names a system
// colour) and Qt colours, both ways. The one converter of the window: the skin's colours, the
// chat and log lines and the colour buttons all go through it.
#include <QColor>

#include "util/Colour.h"

// System colour indices of a colour value's low byte, each with its palette role.
enum : uint8_t {
    sysMenu = 4,
    sysWindow = 5,
    sysMenuText = 7,
    sysWindowText = 8,
    sysHighlight = 13,
    sysHighlightText = 14,
    sysButtonFace = 15,
    sysButtonShadow = 16,
    sysGrayText = 17,
    sysButtonText = 18,
    sysButtonHighlight = 20,
    sysDarkShadow = 21,
    sysLight = 22,
    sysInfoText = 23,
    sysInfoBackground = 24,
};

constexpr TColour SystemColour(uint8_t Index)
{
    return clSystemColourFlag | Index;
}

// A colour value as a Qt colour. A named system colour becomes its role of the application
// palette; the window-text and menu-text colours become WindowText when it is valid (a view's
// own text colour), and so does a system index without a name (the palette's Window colour
// when WindowText is not valid).
QColor ColourValueToQColor(TColour Value, const QColor& WindowText = QColor());

// A Qt colour as a colour value (alpha dropped).
TColour QColorToColourValue(const QColor& Colour);
