// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small helpers the dialogs and views of the social side share: the dialogs' font and design
// sizes to screen pixels. (Colour values as Qt colours: ui/skin/ColourValues.h.)
#include <QColor>

class QWidget;

// The dialogs' font: 10 points with LargeFont, else 8; text in TextColour (when valid).
void ApplyDialogFont(QWidget* Dialog, bool LargeFont, const QColor& TextColour = QColor());

// A design value at DesignPixelsPerInch in screen pixels (the primary screen's logical
// pixels per inch), rounded to the nearest integer.
int ScaledDesignValue(int Value, int DesignPixelsPerInch);
