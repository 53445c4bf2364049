// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/board/BoardImage.h"

#include <QApplication>

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMouseEvent>
#include <QPainter>

#include "ui/board/LetterDrag.h"

TBoardImage::TBoardImage(QWidget* parent) : QWidget(parent)
{
    setAcceptDrops(true);
    setAttribute(Qt::WA_TranslucentBackground);
}

void TBoardImage::SetImage(const QImage& image)
{
    image_ = image;
    update();
}

void TBoardImage::SetCursorRect(const QRect& rect)
{
    if (cursor_ == rect)
        return;
    cursor_ = rect;
    update();
}

void TBoardImage::SetPartNames(const std::vector<std::pair<QRect, QString>>& parts)
{
    while (parts_.size() < parts.size()) {
        auto* part = new QWidget(this);
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
        part->setFocusPolicy(Qt::NoFocus);
        part->show();
        parts_.push_back(part);
    }
    for (size_t i = 0; i < parts.size(); ++i) {
        parts_[i]->setGeometry(parts[i].first);
        parts_[i]->setAccessibleName(parts[i].second);
    }
}

QString TBoardImage::PartName(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= parts_.size())
        return {};
    return parts_[static_cast<size_t>(index)]->accessibleName();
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
        painter.drawRoundedRect(QRectF(cursor_).adjusted(1.5, 1.5, -1.5, -1.5), 5, 5);
    }
}

void TBoardImage::mousePressEvent(QMouseEvent* event)
{
    pressedAt_ = QPoint(-1, -1);
    if (event->button() == Qt::LeftButton && Pressed) {
        pressedAt_ = event->position().toPoint();
        Pressed(pressedAt_);
    } else {
        QWidget::mousePressEvent(event);
    }
}

void TBoardImage::mouseMoveEvent(QMouseEvent* event)
{
    if (pressedAt_.x() < 0 || !(event->buttons() & Qt::LeftButton) || !DragStarted) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    const QPoint moved = event->position().toPoint() - pressedAt_;
    if (moved.manhattanLength() < QApplication::startDragDistance())
        return;
    pressedAt_ = QPoint(-1, -1);
    DragStarted();
}

void TBoardImage::dragEnterEvent(QDragEnterEvent* event)
{
    // Accept the drag as a whole when it carries a letter; each move decides the point.
    if (DraggedLetter(event->mimeData()) != 0)
        event->acceptProposedAction();
    else
        event->ignore();
}

void TBoardImage::dragMoveEvent(QDragMoveEvent* event)
{
    const char letter = DraggedLetter(event->mimeData());
    const QPoint point = event->position().toPoint();
    if (letter != 0 && CanDrop && CanDrop(letter, point))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TBoardImage::dropEvent(QDropEvent* event)
{
    const char letter = DraggedLetter(event->mimeData());
    const QPoint point = event->position().toPoint();
    if (letter != 0 && CanDrop && CanDrop(letter, point)) {
        event->acceptProposedAction();
        if (Dropped)
            Dropped(letter, point);
    } else {
        event->ignore();
    }
}
