// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/skin/DialogLook.h"

#include <cmath>

#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <QWidget>

QColor ColourValueToQColor(TColour Value, const QColor& SystemText)
{
    if ((Value & 0xFF000000u) == clSystemColourFlag) {
        const QPalette palette = QGuiApplication::palette();
        switch (Value & 0xFFu) {
        case 5: // window background
            return palette.color(QPalette::Base);
        case 13: // selection highlight
            return palette.color(QPalette::Highlight);
        case 14:
            return palette.color(QPalette::HighlightedText);
        case 15: // button face
            return palette.color(QPalette::Button);
        case 16:
            return palette.color(QPalette::Dark);
        case 18:
            return palette.color(QPalette::ButtonText);
        default:
            return SystemText.isValid() ? SystemText : palette.color(QPalette::WindowText);
        }
    }
    return QColor(static_cast<int>(Value & 0xFF), static_cast<int>((Value >> 8) & 0xFF),
                  static_cast<int>((Value >> 16) & 0xFF));
}

TColour QColorToColourValue(const QColor& Colour)
{
    return static_cast<TColour>(Colour.red()) | (static_cast<TColour>(Colour.green()) << 8) |
           (static_cast<TColour>(Colour.blue()) << 16);
}

void ApplyDialogFont(QWidget* Dialog, bool LargeFont, const QColor& TextColour)
{
    QFont font = Dialog->font();
    font.setPointSize(LargeFont ? 10 : 8);
    Dialog->setFont(font);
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
    return static_cast<int>(std::lround(Value * ppi / DesignPixelsPerInch));
}
