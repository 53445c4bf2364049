// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/skin/PictureStrips.h"

#include <cmath>

#include "game/LetterGrid.h"
#include "ui/skin/ScrivSkin.h"

int PhysicalPixels(int Logical, qreal Ratio)
{
    // 23 logical pixels at ratio 1.5 give 34.5, which rounds to 35 device pixels.
    return static_cast<int>(std::lround(Logical * Ratio));
}

QImage CutTileFromStrip(const QImage& Strip, char Letter, int TileSize, bool Transparent)
{
    if (!IsLetter(Letter) || Strip.isNull())
        return {};
    const qreal ratio = Strip.devicePixelRatio();
    const int side = PhysicalPixels(TileSize, ratio);
    // Tile 0 is unused, so 'A' starts one tile in; with 32-pixel tiles at ratio 2, a side is 64
    // and 'C' starts at x = 192.
    const QRect rect(side * (Letter - 'A' + 1), 0, side, side);
    // A strip too small for the tile gives a null image rather than a partial copy.
    if (!Strip.rect().contains(rect))
        return {};
    QImage tile = Strip.copy(rect);
    // Each tile is keyed by its own top-left pixel, not by one colour for the whole strip.
    if (Transparent)
        tile = TScrivSkin::MakeTransparent(tile, QPoint(0, 0));
    tile.setDevicePixelRatio(ratio);
    return tile;
}

QImage CutCirclePiece(const QImage& Strip, int Piece, int Size, bool Vertical)
{
    if (Strip.isNull() || Piece < 0 || Piece > 2)
        return {};
    const qreal ratio = Strip.devicePixelRatio();
    const int side = PhysicalPixels(Size, ratio);
    const QRect rect =
        Vertical ? QRect(0, side * Piece, side, side) : QRect(side * Piece, 0, side, side);
    if (!Strip.rect().contains(rect))
        return {};
    // The one-argument MakeTransparent keys each piece by its own bottom-left pixel.
    QImage result = TScrivSkin::MakeTransparent(Strip.copy(rect));
    result.setDevicePixelRatio(ratio);
    return result;
}
