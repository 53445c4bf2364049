// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Painting the letter board from skin pictures: cutting letter tiles out of strips, finding
// the words to circle, and painting grid cells, whole grids, the place-letter tile and the
// Forbidden Letter circle. Plain functions over images; no widgets, so tests call them
// without a window.
//
// Geometry (device-independent pixels): large letter tiles are 40 x 40, small ones 20 x 20
// (the strips they are cut from: ui/skin/PictureStrips.h). The large grid has a cell pitch of
// 41, the small one 21; cell (col, row), both 1..5, has its origin at ((col - 1) * pitch,
// (row - 1) * pitch) and its letter tile at origin + (1, 1). Circle pieces are 42 (small: 21)
// pixels.
//
// Device pixel ratio: pictures of the double-size skin carry ratio 2; every result here keeps
// the ratio of the pictures it was made from, so it stays sharp on such screens.
#include "game/LetterGrid.h"
#include "ui/skin/PictureStrips.h"

#include <QImage>

#include <array>

class IWordCheck;
class TScrivSkin;

// Which cells lie on a circled word: Horizontal for the cell's row, Vertical for its column.
struct TWordMarks {
    std::array<bool, 25> Horizontal{};
    std::array<bool, 25> Vertical{};

    // Index of cell (col, row), both 1..5: (col - 1) * 5 + (row - 1).
    static int CellIndex(int Col, int Row) { return (Col - 1) * 5 + (Row - 1); }
    bool HorizontalAt(int Col, int Row) const;
    bool VerticalAt(int Col, int Row) const;
};

// The 40 x 40 tile from the skin's Letters Image strip, transparent per Letters Transparent.
QImage CutLetterTile(const TScrivSkin& Skin, char Letter);
// The same from the hover (ImageUp) and pressed (ImageDown) strips; each falls back to the
// next face when its strip is absent (hover -> normal, pressed -> hover).
QImage CutLetterTileUp(const TScrivSkin& Skin, char Letter);
QImage CutLetterTileDown(const TScrivSkin& Skin, char Letter);
// The 20 x 20 tile from the skin's Letters ImageSmall strip.
QImage CutSmallLetterTile(const TScrivSkin& Skin, char Letter);

// Marks the longest word of 5, 4 or 3 letters that starts at the left of each row and at the
// top of each column (a row or column with an empty first cell has none).
TWordMarks FindWordMarks(const TLetterGrid& Grid, const IWordCheck& WordCheck);

// Paints one cell of a large grid picture (pitch 41): nothing for an empty letter; else the
// selected background when Selected, the vertical then the horizontal circle piece the marks
// call for, and the letter tile on top.
void DrawGridCell(QImage& Target, const TScrivSkin& Skin, char Letter, bool Selected, int Col,
                  int Row, const TWordMarks& Marks);
// The same on a small grid picture (pitch 21, small strips), never selected.
void DrawSmallGridCell(QImage& Target, const TScrivSkin& Skin, char Letter, int Col, int Row,
                       const TWordMarks& Marks);

// The player's grid: the skin's empty grid with every letter of Grid, the tentative letter
// (when it has a cell) on the selected background, and circles around the words of the grid
// with the tentative letter in it. A skin without a grid picture gives a transparent picture
// of the grid's size (5 * 41 + 1).
QImage DrawLetterGrid(const TScrivSkin& Skin, const TLetterGrid& Grid, char TentativeLetter,
                      int TentativeColumn, int TentativeRow, const IWordCheck& WordCheck);

// The Score page's small grid: a picture of the small grid's size filled with the Control
// Color, the small grid over it (transparently per LetterGrid Transparent), circles and
// letters.
QImage DrawSmallGrid(const TScrivSkin& Skin, const TLetterGrid& Grid, const IWordCheck& WordCheck);

// The Forbidden Letter circle (the accept face while Accepting, else the plain one, each
// transparent per ForbiddenLetter Transparent) with Letter's tile centred on it; no letter
// (0) paints none.
QImage DrawForbiddenLetter(const TScrivSkin& Skin, char Letter, bool Accepting);

// The place-letter tile: the selected background (transparent per LetterGrid Transparent)
// with Letter's tile at (1, 1); no letter paints the background alone.
QImage DrawPlaceLetter(const TScrivSkin& Skin, char Letter);

// A letter button's face with the skin's Forbidden marker painted over it at (0, 0).
QImage MarkForbiddenFace(const TScrivSkin& Skin, const QImage& Face);
