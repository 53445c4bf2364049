// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Cutting pieces out of the skin's picture strips: letter tiles and circle pieces. Plain
// functions over images; the skin cuts its tiles with them when it loads, the letter painting
// cuts the hover and pressed faces.
//
// Geometry (device-independent pixels): a letter strip holds 27 square tiles side by side,
// tile 0 unused, tile i (1 = A ... 26 = Z) at x = size * i. Circle strips hold three pieces
// (start, middle, end) side by side (horizontal) or stacked (vertical); a piece's key colour
// is its bottom-left pixel. Every result keeps the device pixel ratio of its strip.
#include <QImage>

// Logical pixels at a device pixel ratio, rounded to whole device pixels.
int PhysicalPixels(int Logical, qreal Ratio);

// The tile of Letter ('A'..'Z') cut from Strip (tiles of TileSize device-independent pixels),
// made transparent by its top-left pixel when Transparent. A letter outside 'A'..'Z' or a
// strip too short for the tile gives a null image.
QImage CutTileFromStrip(const QImage& Strip, char Letter, int TileSize, bool Transparent);

// Piece 0 (start), 1 (middle) or 2 (end) of a circle strip of pieces of Size, side by side or
// (Vertical) stacked, made transparent by its bottom-left pixel; a null image when the strip is
// too small.
QImage CutCirclePiece(const QImage& Strip, int Piece, int Size, bool Vertical);
