// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/social/ChatEntry.h"

#include <QKeyEvent>

TChatEntry::TChatEntry(QWidget* Parent) : QLineEdit(Parent)
{
    setAccessibleName(QStringLiteral("Chat entry"));
}

bool TChatEntry::IsWindowKey(const QKeyEvent& Event)
{
    const Qt::KeyboardModifiers mods = Event.modifiers() & ~Qt::KeypadModifier;
    return Event.key() == Qt::Key_X && mods == Qt::ControlModifier;
}

bool TChatEntry::event(QEvent* Event)
{
    // Not overriding the shortcut lets the window's Exit action have the key.
    if (Event->type() == QEvent::ShortcutOverride && IsWindowKey(*static_cast<QKeyEvent*>(Event))) {
        Event->ignore();
        return true;
    }
    return QLineEdit::event(Event);
}

void TChatEntry::keyPressEvent(QKeyEvent* Event)
{
    if (IsWindowKey(*Event)) {
        Event->ignore(); // up to the window; never Cut
        return;
    }
    QLineEdit::keyPressEvent(Event);
}
