// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/skin/ColourValues.h"

#include <QGuiApplication>
#include <QPalette>

QColor ColourValueToQColor(TColour Value, const QColor& WindowText)
{
    // A top byte equal to clSystemColourFlag marks a system colour whose index is the low byte;
    // any other value is read as red, green and blue bytes.
    if ((Value & 0xFF000000u) == clSystemColourFlag) {
        const QPalette palette = QGuiApplication::palette();
        switch (Value & 0xFF) {
        case sysWindow:
            return palette.color(QPalette::Base);
        case sysMenu:
            return palette.color(QPalette::Window);
        case sysMenuText:
        case sysWindowText:
            // Window text and menu text take the caller's view text colour when it is valid, and
            // otherwise the palette's.
            return WindowText.isValid() ? WindowText : palette.color(QPalette::WindowText);
        case sysHighlight:
            return palette.color(QPalette::Highlight);
        case sysHighlightText:
            return palette.color(QPalette::HighlightedText);
        case sysButtonFace:
            return palette.color(QPalette::Button);
        case sysButtonShadow:
            return palette.color(QPalette::Dark);
        case sysGrayText:
            return palette.color(QPalette::Disabled, QPalette::Text);
        case sysButtonText:
            return palette.color(QPalette::ButtonText);
        case sysButtonHighlight:
            return palette.color(QPalette::Light);
        case sysDarkShadow:
            return palette.color(QPalette::Shadow);
        case sysLight:
            return palette.color(QPalette::Midlight);
        case sysInfoText:
            return palette.color(QPalette::ToolTipText);
        case sysInfoBackground:
            return palette.color(QPalette::ToolTipBase);
        default:
            // An index with no named role also takes the caller's text colour when it is valid,
            // and otherwise the palette's Window colour.
            return WindowText.isValid() ? WindowText : palette.color(QPalette::Window);
        }
    }
    // Red is the lowest byte, then green, then blue; 0x00336699 gives red 0x99, green 0x66 and
    // blue 0x33.
    return QColor(static_cast<int>(Value & 0xFF), static_cast<int>(Value >> 8 & 0xFF),
                  static_cast<int>(Value >> 16 & 0xFF));
}

TColour QColorToColourValue(const QColor& Colour)
{
    // This is the inverse of the plain branch above: QColor(0x99, 0x66, 0x33) gives 0x00336699.
    // The top byte is always zero, so the result never names a system colour.
    return static_cast<TColour>(Colour.red()) | (static_cast<TColour>(Colour.green()) << 8) |
           (static_cast<TColour>(Colour.blue()) << 16);
}
