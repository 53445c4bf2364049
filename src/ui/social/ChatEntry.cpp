// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/social/ChatEntry.h"

#include <QKeyEvent>

TChatEntry::TChatEntry(QWidget* parent) : QLineEdit(parent)
{
    setAccessibleName(QStringLiteral("Chat entry"));
}

bool TChatEntry::IsWindowKey(const QKeyEvent& event)
{
    const Qt::KeyboardModifiers mods = event.modifiers() & ~Qt::KeypadModifier;
    return event.key() == Qt::Key_X && mods == Qt::ControlModifier;
}

bool TChatEntry::event(QEvent* event)
{
    // Not overriding the shortcut lets the window's Exit action have the key.
    if (event->type() == QEvent::ShortcutOverride && IsWindowKey(*static_cast<QKeyEvent*>(event))) {
        event->ignore();
        return true;
    }
    return QLineEdit::event(event);
}

void TChatEntry::keyPressEvent(QKeyEvent* event)
{
    if (IsWindowKey(*event)) {
        event->ignore(); // up to the window; never Cut
        return;
    }
    QLineEdit::keyPressEvent(event);
}
