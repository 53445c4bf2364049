// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small helpers the dialogs and views of the social side share: colour values to Qt colours,
// the dialogs' font, and design sizes to screen pixels.
#include <cstdint>

#include <QColor>

#include "util/Colour.h"

class QWidget;

// A colour value (red in the lowest byte) as a Qt colour. A system colour (top byte 0x80)
// becomes SystemText for the window-text colour (index 8) and the application palette's
// matching colour otherwise.
QColor ColourValueToQColor(TColour Value, const QColor& SystemText);
// A Qt colour as a colour value (alpha dropped).
TColour QColorToColourValue(const QColor& Colour);

// The dialogs' font: 10 points with LargeFont, else 8; text in TextColour (when valid).
void ApplyDialogFont(QWidget* Dialog, bool LargeFont, const QColor& TextColour = QColor());

// A design value at DesignPixelsPerInch in screen pixels (the primary screen's logical
// pixels per inch), rounded to the nearest integer.
int ScaledDesignValue(int Value, int DesignPixelsPerInch);
