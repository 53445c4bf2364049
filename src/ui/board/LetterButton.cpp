// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/board/LetterButton.h"

#include <QApplication>
#include <QMouseEvent>

TLetterButton::TLetterButton(char letter, QWidget* parent) : TImageButton(parent), letter_(letter)
{
    setText(QString(QLatin1Char(letter)));
    setAccessibleName(QStringLiteral("Letter ") + QLatin1Char(letter));
}

void TLetterButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        pressPos_ = event->position().toPoint();
        pressed_ = true;
    }
    TImageButton::mousePressEvent(event);
}

void TLetterButton::mouseMoveEvent(QMouseEvent* event)
{
    if (pressed_ && (event->buttons() & Qt::LeftButton) && isEnabled() &&
        (event->position().toPoint() - pressPos_).manhattanLength() >=
            QApplication::startDragDistance()) {
        pressed_ = false;
        setDown(false);
        if (OnStartDrag)
            OnStartDrag(this);
        return;
    }
    TImageButton::mouseMoveEvent(event);
}
