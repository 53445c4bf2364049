// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/board/LetterDrag.h"

#include <QBitmap>
#include <QDrag>
#include <QMimeData>
#include <QPixmap>
#include <QWidget>

char DraggedLetter(const QMimeData* data)
{
    if (!data || !data->hasFormat(LetterMimeType))
        return 0;
    const QByteArray bytes = data->data(LetterMimeType);
    if (bytes.size() != 1 || bytes[0] < 'A' || bytes[0] > 'Z')
        return 0;
    return bytes[0];
}

QMimeData* LetterMimeData(char letter)
{
    auto* data = new QMimeData;
    data->setData(LetterMimeType, QByteArray(1, letter));
    return data;
}

void StartLetterDrag(QWidget* source, char letter, const QImage& tile)
{
    auto* drag = new QDrag(source);
    drag->setMimeData(LetterMimeData(letter));
    if (!tile.isNull()) {
        const QPixmap pixmap = QPixmap::fromImage(tile);
        drag->setPixmap(pixmap);
        const QSizeF size = pixmap.deviceIndependentSize();
        drag->setHotSpot(QPoint(qRound(size.width() / 2), qRound(size.height() / 2)));
    }
    // An empty cursor: only the tile moves.
    QPixmap empty(1, 1);
    empty.fill(Qt::transparent);
    drag->setDragCursor(empty, Qt::MoveAction);
    drag->setDragCursor(empty, Qt::CopyAction);
    drag->setDragCursor(empty, Qt::IgnoreAction);
    drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
}
