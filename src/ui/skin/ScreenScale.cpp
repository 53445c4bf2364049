// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/skin/ScreenScale.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

int RoundHalfToEven(double value)
{
    const double below = std::floor(value);
    const double fraction = value - below;
    if (fraction > 0.5)
        return static_cast<int>(below) + 1;
    if (fraction < 0.5)
        return static_cast<int>(below);
    const int lower = static_cast<int>(below);
    return lower % 2 == 0 ? lower : lower + 1;
}

qreal ScreenLogicalDpi()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return 96;
    const qreal dpi = screen->logicalDotsPerInch();
    return dpi > 0 ? dpi : 96;
}

int ScaleToScreenAt(int skinValue, qreal dpi)
{
    return RoundHalfToEven(static_cast<double>(skinValue) * dpi / 96.0);
}

int DesignToScreenAt(int designValue, qreal dpi)
{
    return RoundHalfToEven(static_cast<double>(designValue) * dpi / 120.0);
}

int ScaleToScreen(int skinValue)
{
    return ScaleToScreenAt(skinValue, ScreenLogicalDpi());
}

int DesignToScreen(int designValue)
{
    return DesignToScreenAt(designValue, ScreenLogicalDpi());
}
