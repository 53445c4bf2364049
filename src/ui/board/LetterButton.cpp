// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/board/LetterButton.h"

#include <QApplication>
#include <QMouseEvent>

// Remembers where a left press landed so mouseMoveEvent can measure how far the pointer has
// travelled; pressed_ arms that check.
TLetterButton::TLetterButton(char ButtonLetter, QWidget* Parent)
    : TImageButton(Parent), letter_(ButtonLetter)
{
    setText(QString(QLatin1Char(ButtonLetter)));
    setAccessibleName(QStringLiteral("Letter ") + QLatin1Char(ButtonLetter));
}

void TLetterButton::mousePressEvent(QMouseEvent* Event)
{
    if (Event->button() == Qt::LeftButton) {
        pressPos_ = Event->position().toPoint();
        pressed_ = true;
    }
    TImageButton::mousePressEvent(Event);
}

void TLetterButton::mouseMoveEvent(QMouseEvent* Event)
{
    // A drag starts only while the left button is held and the pointer has moved at least the
    // platform's drag distance (Manhattan), e.g. 10 pixels when startDragDistance is 10.
    if (pressed_ && (Event->buttons() & Qt::LeftButton) && isEnabled() &&
        (Event->position().toPoint() - pressPos_).manhattanLength() >=
            QApplication::startDragDistance()) {
        // Disarms first so the same press cannot start a second drag, and lifts the button's
        // sunken look.
        pressed_ = false;
        setDown(false);
        if (OnStartDrag)
            OnStartDrag(this);
        // Once the drag is handed off, the move is not passed on to the base class.
        return;
    }
    TImageButton::mouseMoveEvent(Event);
}
