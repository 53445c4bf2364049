// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/skin/DialogLook.h"

#include <cmath>

#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <QWidget>

void ApplyDialogFont(QWidget* Dialog, bool LargeFont, const QColor& TextColour)
{
    QFont font = Dialog->font();
    // The size is set in points, so it scales with the screen's resolution.
    font.setPointSize(LargeFont ? 10 : 8);
    Dialog->setFont(font);
    // An invalid colour leaves the dialog's palette as it is.
    if (TextColour.isValid()) {
        QPalette palette = Dialog->palette();
        palette.setColor(QPalette::WindowText, TextColour);
        Dialog->setPalette(palette);
    }
}

int ScaledDesignValue(int Value, int DesignPixelsPerInch)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double ppi = screen ? screen->logicalDotsPerInch() : 96.0;
    // A value of 100 designed at 120 shows on a 96 dpi screen as 100 * 96 / 120 = 80. lround
    // rounds a half away from zero.
    return static_cast<int>(std::lround(Value * ppi / DesignPixelsPerInch));
}
