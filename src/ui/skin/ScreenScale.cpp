// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/skin/ScreenScale.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

int RoundHalfToEven(double Value)
{
    const double below = std::floor(Value);
    // floor keeps the fraction between 0 and 1 for negatives too: -2.5 gives below -3 and fraction
    // 0.5.
    const double fraction = Value - below;
    if (fraction > 0.5)
        return static_cast<int>(below) + 1;
    if (fraction < 0.5)
        return static_cast<int>(below);
    const int lower = static_cast<int>(below);
    // An exact half goes to the even neighbour: 2.5 gives 2, and -2.5 gives lower -3, whose
    // remainder -1 is not zero, so the result is -2.
    return lower % 2 == 0 ? lower : lower + 1;
}

qreal ScreenLogicalDpi()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return 96;
    const qreal dpi = screen->logicalDotsPerInch();
    // A non-positive reading is treated as 96, the same as having no screen.
    return dpi > 0 ? dpi : 96;
}

int ScaleToScreenAt(int SkinValue, qreal Dpi)
{
    // At 144 dpi a skin value of 10 becomes 10 * 144 / 96 = 15.
    return RoundHalfToEven(static_cast<double>(SkinValue) * Dpi / 96.0);
}

int DesignToScreenAt(int DesignValue, qreal Dpi)
{
    // At 96 dpi a design value of 25 becomes 25 * 96 / 120 = 20.
    return RoundHalfToEven(static_cast<double>(DesignValue) * Dpi / 120.0);
}

int ScaleToScreen(int SkinValue)
{
    return ScaleToScreenAt(SkinValue, ScreenLogicalDpi());
}

int DesignToScreen(int DesignValue)
{
    return DesignToScreenAt(DesignValue, ScreenLogicalDpi());
}
