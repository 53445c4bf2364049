// SPDX-License-Identifier: GPL-3.0-or-later
#include "lobby/LobbyStyle.h"

#include <QPalette>
#include <QWidget>

void ApplyLobbyStyle(QWidget& Window)
{
    QPalette palette = Window.palette();
    palette.setColor(QPalette::Window, QColor(0xF6, 0xEF, 0xDC));
    palette.setColor(QPalette::Base, QColor(0xFF, 0xFC, 0xF0));
    palette.setColor(QPalette::AlternateBase, QColor(0xF7, 0xF0, 0xDD));
    palette.setColor(QPalette::Button, QColor(0xEE, 0xE6, 0xD0));
    palette.setColor(QPalette::Highlight, QColor(0x2A, 0x4B, 0x8D));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    Window.setPalette(palette);
    // Headings in the blue of the game's help headings; problems in a readable dark red.
    Window.setStyleSheet(QStringLiteral(
        "QLabel#heading { color: #1F3A7A; font-weight: bold; font-size: 11pt; }"
        "QLabel#problem { color: #A3261B; }"
        "QLabel#hint { color: #6B6252; }"
        "QLabel#status { color: #1F3A7A; font-weight: bold; }"
        "QPushButton#host { font-weight: bold; padding: 6px 18px; }"
        // The list: roomy rows, a quiet header in the window's paper colour.
        "QTreeView { border: 1px solid #CFC4A8; selection-background-color: #2A4B8D;"
        " selection-color: white; }"
        "QTreeView::item { padding: 4px 6px; }"
        "QHeaderView::section { background: #EEE6D0; color: #4A4236; font-weight: bold;"
        " border: none; border-bottom: 1px solid #CFC4A8; border-right: 1px solid #DDD3BA;"
        " padding: 4px 3px; }"));
}
