// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/board/BoardImage.h"

#include <QApplication>

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMouseEvent>
#include <QPainter>

#include "ui/board/LetterDrag.h"

// Drops are accepted here so the drag handlers below run at all; the translucent attribute leaves
// the widget's background unfilled, so the parent shows wherever no picture is drawn.
TBoardImage::TBoardImage(QWidget* Parent) : QWidget(Parent)
{
    setAcceptDrops(true);
    setAttribute(Qt::WA_TranslucentBackground);
}

void TBoardImage::SetImage(const QImage& NewImage)
{
    image_ = NewImage;
    update();
}

void TBoardImage::SetCursorRect(const QRect& Rect)
{
    // Repaints only when the frame actually moves, so repeated calls for the same cell cost
    // nothing.
    if (cursor_ == Rect)
        return;
    cursor_ = Rect;
    update();
}

void TBoardImage::SetPartNames(const std::vector<std::pair<QRect, QString>>& Parts)
{
    // Part widgets are only added here: the list grows to the largest count asked for, and each
    // call reuses the first Parts.size() of them. They carry just a geometry and an accessible
    // name, and take neither mouse events nor focus, so presses still reach this widget.
    while (parts_.size() < Parts.size()) {
        auto* part = new QWidget(this);
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
        part->setFocusPolicy(Qt::NoFocus);
        part->show();
        parts_.push_back(part);
    }
    for (size_t i = 0; i < Parts.size(); ++i) {
        parts_[i]->setGeometry(Parts[i].first);
        parts_[i]->setAccessibleName(Parts[i].second);
    }
}

QString TBoardImage::PartName(int Index) const
{
    // An index outside the parts made so far gives an empty name.
    if (Index < 0 || static_cast<size_t>(Index) >= parts_.size())
        return {};
    return parts_[static_cast<size_t>(Index)]->accessibleName();
}

void TBoardImage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!image_.isNull())
        painter.drawImage(QPoint(0, 0), image_);
    if (!cursor_.isEmpty()) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(palette().color(QPalette::Highlight), 3));
        painter.setBrush(Qt::NoBrush);
        // The 3-pixel pen is centred on the path, so insetting each edge by half its width keeps
        // the whole stroke inside cursor_.
        painter.drawRoundedRect(QRectF(cursor_).adjusted(1.5, 1.5, -1.5, -1.5), 5, 5);
    }
}

void TBoardImage::mousePressEvent(QMouseEvent* Event)
{
    // Cleared first, so a press with another button, or with no Pressed handler, can never start a
    // drag later.
    pressedAt_ = QPoint(-1, -1);
    if (Event->button() == Qt::LeftButton && Pressed) {
        pressedAt_ = Event->position().toPoint();
        Pressed(pressedAt_);
    } else {
        QWidget::mousePressEvent(Event);
    }
}

void TBoardImage::mouseMoveEvent(QMouseEvent* Event)
{
    if (pressedAt_.x() < 0 || !(Event->buttons() & Qt::LeftButton) || !DragStarted) {
        QWidget::mouseMoveEvent(Event);
        return;
    }
    // Manhattan length: a move of (3, 2) counts as 5, and it starts a drag only when the
    // platform's drag distance is 5 or less.
    const QPoint moved = Event->position().toPoint() - pressedAt_;
    if (moved.manhattanLength() < QApplication::startDragDistance())
        return;
    // Reset before DragStarted, so one press starts at most one drag.
    pressedAt_ = QPoint(-1, -1);
    DragStarted();
}

void TBoardImage::dragEnterEvent(QDragEnterEvent* Event)
{
    // Accept the drag as a whole when it carries a letter; each move decides the point.
    if (DraggedLetter(Event->mimeData()) != 0)
        Event->acceptProposedAction();
    else
        Event->ignore();
}

void TBoardImage::dragMoveEvent(QDragMoveEvent* Event)
{
    const char letter = DraggedLetter(Event->mimeData());
    const QPoint point = Event->position().toPoint();
    // A letter of 0 means the data holds no letter. CanDrop must also be set and must agree for
    // this exact point, so the same letter may be taken over one cell and refused over the next.
    if (letter != 0 && CanDrop && CanDrop(letter, point))
        Event->acceptProposedAction();
    else
        Event->ignore();
}

void TBoardImage::dropEvent(QDropEvent* Event)
{
    const char letter = DraggedLetter(Event->mimeData());
    const QPoint point = Event->position().toPoint();
    if (letter != 0 && CanDrop && CanDrop(letter, point)) {
        Event->acceptProposedAction();
        // Dropped is optional; the drop is still accepted without it.
        if (Dropped)
            Dropped(letter, point);
    } else {
        Event->ignore();
    }
}
