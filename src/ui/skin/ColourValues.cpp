// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/skin/ColourValues.h"

#include <QGuiApplication>
#include <QPalette>

QColor ColourValueToQColor(TColour value, const QColor& windowText)
{
    if ((value & 0xFF000000u) == clSystemColourFlag) {
        const QPalette palette = QGuiApplication::palette();
        switch (value & 0xFF) {
        case sysWindow:
            return palette.color(QPalette::Base);
        case sysMenu:
            return palette.color(QPalette::Window);
        case sysMenuText:
        case sysWindowText:
            return windowText.isValid() ? windowText : palette.color(QPalette::WindowText);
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
            return windowText.isValid() ? windowText : palette.color(QPalette::Window);
        }
    }
    return QColor(static_cast<int>(value & 0xFF), static_cast<int>(value >> 8 & 0xFF),
                  static_cast<int>(value >> 16 & 0xFF));
}

TColour QColorToColourValue(const QColor& colour)
{
    return static_cast<TColour>(colour.red()) | (static_cast<TColour>(colour.green()) << 8) |
           (static_cast<TColour>(colour.blue()) << 16);
}
