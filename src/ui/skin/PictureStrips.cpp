// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/skin/PictureStrips.h"

#include <cmath>

#include "game/LetterGrid.h"
#include "ui/skin/ScrivSkin.h"

int PhysicalPixels(int logical, qreal ratio)
{
    return static_cast<int>(std::lround(logical * ratio));
}

QImage CutTileFromStrip(const QImage& strip, char letter, int tileSize, bool transparent)
{
    if (!IsLetter(letter) || strip.isNull())
        return {};
    const qreal ratio = strip.devicePixelRatio();
    const int side = PhysicalPixels(tileSize, ratio);
    const QRect rect(side * (letter - 'A' + 1), 0, side, side);
    if (!strip.rect().contains(rect))
        return {};
    QImage tile = strip.copy(rect);
    if (transparent)
        tile = TScrivSkin::MakeTransparent(tile, QPoint(0, 0));
    tile.setDevicePixelRatio(ratio);
    return tile;
}

QImage CutCirclePiece(const QImage& strip, int piece, int size, bool vertical)
{
    if (strip.isNull() || piece < 0 || piece > 2)
        return {};
    const qreal ratio = strip.devicePixelRatio();
    const int side = PhysicalPixels(size, ratio);
    const QRect rect =
        vertical ? QRect(0, side * piece, side, side) : QRect(side * piece, 0, side, side);
    if (!strip.rect().contains(rect))
        return {};
    QImage result = TScrivSkin::MakeTransparent(strip.copy(rect));
    result.setDevicePixelRatio(ratio);
    return result;
}
