// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/board/LetterDrag.h"

#include <QBitmap>
#include <QDrag>
#include <QMimeData>
#include <QPixmap>
#include <QWidget>

char DraggedLetter(const QMimeData* Data)
{
    if (!Data || !Data->hasFormat(LetterMimeType))
        return 0;
    const QByteArray bytes = Data->data(LetterMimeType);
    // Anything but exactly one byte in A..Z counts as no letter, so lowercase or longer payloads
    // are refused like foreign data.
    if (bytes.size() != 1 || bytes[0] < 'A' || bytes[0] > 'Z')
        return 0;
    return bytes[0];
}

QMimeData* LetterMimeData(char Letter)
{
    auto* data = new QMimeData;
    // The payload is the single letter byte, the form DraggedLetter accepts back.
    data->setData(LetterMimeType, QByteArray(1, Letter));
    return data;
}

void StartLetterDrag(QWidget* Source, char Letter, const QImage& Tile)
{
    auto* drag = new QDrag(Source);
    drag->setMimeData(LetterMimeData(Letter));
    if (!Tile.isNull()) {
        const QPixmap pixmap = QPixmap::fromImage(Tile);
        drag->setPixmap(pixmap);
        // The hot spot is half the tile's device-independent size, so the tile sits centred under
        // the pointer; a 40 x 40 tile gets (20, 20).
        const QSizeF size = pixmap.deviceIndependentSize();
        drag->setHotSpot(QPoint(qRound(size.width() / 2), qRound(size.height() / 2)));
    }
    // An empty cursor: only the tile moves.
    QPixmap empty(1, 1);
    empty.fill(Qt::transparent);
    // The same transparent cursor is set for every action, so the pointer stays hidden whatever
    // the target answers.
    drag->setDragCursor(empty, Qt::MoveAction);
    drag->setDragCursor(empty, Qt::CopyAction);
    drag->setDragCursor(empty, Qt::IgnoreAction);
    // Blocks until the drop or cancel, with Move as the default action.
    drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
}
