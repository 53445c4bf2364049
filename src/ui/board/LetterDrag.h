// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Dragging a letter: the drag carries the letter under its own data type, so drops of
// anything else (text from another program, files) are refused by every target. The tile
// follows the pointer centred under it, and the pointer itself is hidden while dragging.
#include <QImage>
#include <QString>

class QMimeData;
class QWidget;

inline const QString LetterMimeType = QStringLiteral("application/x-scrivel-letter");

// The letter a drag carries, or 0 when it carries none.
char DraggedLetter(const QMimeData* Data);
// Data for a drag of Letter.
QMimeData* LetterMimeData(char Letter);
// Starts dragging Letter from Source with Tile as the image (runs until the drop).
void StartLetterDrag(QWidget* Source, char Letter, const QImage& Tile);
