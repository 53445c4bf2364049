// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Converting layout values to screen pixels.
//
// Skin values (positions in ScrivelSkin.INI) are pixels at 96 pixels per inch; the main
// window's design values are pixels at 120 pixels per inch. Both are converted through the
// screen's logical pixels per inch (Qt's device pixel ratio then maps logical pixels to device
// pixels, so a 2x screen with 96 logical dpi keeps the values unchanged). Results are rounded
// to the nearest integer, halves to even. Needs a QGuiApplication for the screen forms.
#include <QtGlobal>

// Rounds to the nearest integer, an exact half to the even neighbour (2.5 -> 2, 3.5 -> 4).
int RoundHalfToEven(double Value);

// The primary screen's logical pixels per inch (96 without a screen).
qreal ScreenLogicalDpi();

// Value (at 96 pixels per inch) scaled to a screen of Dpi logical pixels per inch.
int ScaleToScreenAt(int SkinValue, qreal Dpi);
// Value (at 120 pixels per inch) scaled to a screen of Dpi logical pixels per inch.
int DesignToScreenAt(int DesignValue, qreal Dpi);

// The same on the primary screen.
int ScaleToScreen(int SkinValue);
int DesignToScreen(int DesignValue);
