// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/board/LetterPainting.h"

#include "game/WordCheck.h"
#include "ui/skin/PictureStrips.h"
#include "ui/skin/ScrivSkin.h"

#include <QPainter>

#include <cmath>

namespace {

constexpr int GridCells = TLetterGrid::Size;

// Which piece a marked cell takes: the start on the first cell, the middle when the next cell
// is marked too, else the end.
int PieceFor(int position, bool nextMarked)
{
    if (position == 1)
        return 0;
    if (position != GridCells && nextMarked)
        return 1;
    return 2;
}

struct TCellStyle {
    int Pitch;
    TSkinPicture Horizontal;
    TSkinPicture Vertical;
};

void PaintCell(QPainter& painter, const TScrivSkin& skin, const TCellStyle& style,
               const QImage& tile, const QImage* selected, int col, int row,
               const TWordMarks& marks)
{
    if (!TLetterGrid::IsValidPosition(col, row))
        return;
    const QPoint origin((col - 1) * style.Pitch, (row - 1) * style.Pitch);
    if (selected != nullptr && !selected->isNull())
        painter.drawImage(origin, *selected);
    if (marks.VerticalAt(col, row)) {
        const int piece = PieceFor(row, row < GridCells && marks.VerticalAt(col, row + 1));
        const QImage& image = skin.CirclePiece(style.Vertical, piece);
        if (!image.isNull())
            painter.drawImage(origin, image);
    }
    if (marks.HorizontalAt(col, row)) {
        const int piece = PieceFor(col, col < GridCells && marks.HorizontalAt(col + 1, row));
        const QImage& image = skin.CirclePiece(style.Horizontal, piece);
        if (!image.isNull())
            painter.drawImage(origin, image);
    }
    if (!tile.isNull())
        painter.drawImage(origin + QPoint(1, 1), tile);
}

const TCellStyle LargeCell{TScrivSkin::GridPitch, TSkinPicture::CircleHorz,
                           TSkinPicture::CircleVert};
const TCellStyle SmallCell{TScrivSkin::SmallGridPitch, TSkinPicture::CircleHorzSmall,
                           TSkinPicture::CircleVertSmall};

void PaintLargeCell(QPainter& painter, const TScrivSkin& skin, char letter, bool selected, int col,
                    int row, const TWordMarks& marks)
{
    if (letter == 0)
        return;
    const QImage& background = skin.ShownImage(TSkinPicture::LetterGridSelected);
    PaintCell(painter, skin, LargeCell, skin.LetterTile(letter), selected ? &background : nullptr,
              col, row, marks);
}

void PaintSmallCell(QPainter& painter, const TScrivSkin& skin, char letter, int col, int row,
                    const TWordMarks& marks)
{
    if (letter == 0)
        return;
    PaintCell(painter, skin, SmallCell, skin.LetterTile(letter, true), nullptr, col, row, marks);
}

qreal SkinRatio(const TScrivSkin& skin)
{
    return skin.UsesDoubleSize() ? 2.0 : 1.0;
}

// A painting copy of Picture, or a transparent picture of FallbackSize when it is absent.
QImage Canvas(const QImage& picture, int fallbackSize, qreal ratio)
{
    if (!picture.isNull())
        return picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage canvas(PhysicalPixels(fallbackSize, ratio), PhysicalPixels(fallbackSize, ratio),
                  QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    canvas.setDevicePixelRatio(ratio);
    return canvas;
}

} // namespace

bool TWordMarks::HorizontalAt(int col, int row) const
{
    return TLetterGrid::IsValidPosition(col, row) && Horizontal[CellIndex(col, row)];
}

bool TWordMarks::VerticalAt(int col, int row) const
{
    return TLetterGrid::IsValidPosition(col, row) && Vertical[CellIndex(col, row)];
}

QImage CutLetterTile(const TScrivSkin& skin, char letter)
{
    return skin.LetterTile(letter);
}

QImage CutLetterTileUp(const TScrivSkin& skin, char letter)
{
    if (!skin.HasPicture(TSkinPicture::LettersUp))
        return CutLetterTile(skin, letter);
    return CutTileFromStrip(skin.Picture(TSkinPicture::LettersUp), letter,
                            TScrivSkin::LetterTileSize, skin.LettersTransparent());
}

QImage CutLetterTileDown(const TScrivSkin& skin, char letter)
{
    if (!skin.HasPicture(TSkinPicture::LettersDown))
        return CutLetterTileUp(skin, letter);
    return CutTileFromStrip(skin.Picture(TSkinPicture::LettersDown), letter,
                            TScrivSkin::LetterTileSize, skin.LettersTransparent());
}

QImage CutSmallLetterTile(const TScrivSkin& skin, char letter)
{
    return skin.LetterTile(letter, true);
}

TWordMarks FindWordMarks(const TLetterGrid& grid, const IWordCheck& wordCheck)
{
    TWordMarks marks;
    auto longestWord = [&wordCheck](auto&& text) {
        for (int length = GridCells; length >= 3; --length) {
            const std::string word = text(length);
            if (static_cast<int>(word.size()) == length && wordCheck.IsValidWord(word))
                return length;
        }
        return 0;
    };
    for (int row = 1; row <= GridCells; ++row) {
        if (grid.Cell(1, row) == 0)
            continue;
        const int length = longestWord([&](int n) { return RowText(grid, row, n); });
        for (int col = 1; col <= length; ++col)
            marks.Horizontal[TWordMarks::CellIndex(col, row)] = true;
    }
    for (int col = 1; col <= GridCells; ++col) {
        if (grid.Cell(col, 1) == 0)
            continue;
        const int length = longestWord([&](int n) { return ColumnText(grid, col, n); });
        for (int row = 1; row <= length; ++row)
            marks.Vertical[TWordMarks::CellIndex(col, row)] = true;
    }
    return marks;
}

void DrawGridCell(QImage& target, const TScrivSkin& skin, char letter, bool selected, int col,
                  int row, const TWordMarks& marks)
{
    if (letter == 0)
        return;
    QPainter painter(&target);
    PaintLargeCell(painter, skin, letter, selected, col, row, marks);
}

void DrawSmallGridCell(QImage& target, const TScrivSkin& skin, char letter, int col, int row,
                       const TWordMarks& marks)
{
    if (letter == 0)
        return;
    QPainter painter(&target);
    PaintSmallCell(painter, skin, letter, col, row, marks);
}

QImage DrawLetterGrid(const TScrivSkin& skin, const TLetterGrid& grid, char tentativeLetter,
                      int tentativeColumn, int tentativeRow, const IWordCheck& wordCheck)
{
    const bool hasTentative =
        tentativeLetter != 0 && TLetterGrid::IsValidPosition(tentativeColumn, tentativeRow);
    TLetterGrid withTentative = grid;
    if (hasTentative)
        withTentative.SetCell(tentativeColumn, tentativeRow, tentativeLetter);
    const TWordMarks marks = FindWordMarks(withTentative, wordCheck);

    QImage result = Canvas(skin.ShownImage(TSkinPicture::LetterGrid),
                           GridCells * TScrivSkin::GridPitch + 1, SkinRatio(skin));
    QPainter painter(&result);
    for (int col = 1; col <= GridCells; ++col)
        for (int row = 1; row <= GridCells; ++row)
            PaintLargeCell(painter, skin, grid.Cell(col, row), false, col, row, marks);
    if (hasTentative)
        PaintLargeCell(painter, skin, tentativeLetter, true, tentativeColumn, tentativeRow, marks);
    painter.end();
    return result;
}

QImage DrawSmallGrid(const TScrivSkin& skin, const TLetterGrid& grid, const IWordCheck& wordCheck)
{
    const QImage& small = skin.ShownImage(TSkinPicture::LetterGridSmall);
    const qreal ratio = small.isNull() ? SkinRatio(skin) : small.devicePixelRatio();
    const QSize size = small.isNull() ? QSize(GridCells * TScrivSkin::SmallGridPitch + 1,
                                              GridCells * TScrivSkin::SmallGridPitch + 1)
                                      : small.deviceIndependentSize().toSize();
    QImage result(PhysicalPixels(size.width(), ratio), PhysicalPixels(size.height(), ratio),
                  QImage::Format_ARGB32_Premultiplied);
    result.setDevicePixelRatio(ratio);
    result.fill(skin.Colour(TSkinColour::Color));
    QPainter painter(&result);
    if (!small.isNull())
        painter.drawImage(QPoint(0, 0), small);
    const TWordMarks marks = FindWordMarks(grid, wordCheck);
    for (int col = 1; col <= GridCells; ++col)
        for (int row = 1; row <= GridCells; ++row)
            PaintSmallCell(painter, skin, grid.Cell(col, row), col, row, marks);
    painter.end();
    return result;
}

QImage DrawForbiddenLetter(const TScrivSkin& skin, char letter, bool accepting)
{
    const QImage& circle = skin.ShownImage(accepting ? TSkinPicture::ForbiddenLetterAccept
                                                     : TSkinPicture::ForbiddenLetter);
    if (circle.isNull())
        return {};
    QImage result = circle.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage tile = CutLetterTile(skin, letter);
    if (!tile.isNull()) {
        const QSize circleSize = result.deviceIndependentSize().toSize();
        const QSize tileSize = tile.deviceIndependentSize().toSize();
        QPainter painter(&result);
        painter.drawImage(QPoint((circleSize.width() - tileSize.width()) / 2,
                                 (circleSize.height() - tileSize.height()) / 2),
                          tile);
    }
    return result;
}

QImage DrawPlaceLetter(const TScrivSkin& skin, char letter)
{
    QImage result = Canvas(skin.ShownImage(TSkinPicture::LetterGridSelected),
                           TScrivSkin::GridPitch + 1, SkinRatio(skin));
    const QImage tile = CutLetterTile(skin, letter);
    if (!tile.isNull()) {
        QPainter painter(&result);
        painter.drawImage(QPoint(1, 1), tile);
    }
    return result;
}

QImage MarkForbiddenFace(const TScrivSkin& skin, const QImage& face)
{
    if (face.isNull())
        return face;
    QImage result = face.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage& marker = skin.ShownImage(TSkinPicture::LettersMarker);
    if (!marker.isNull()) {
        QPainter painter(&result);
        painter.drawImage(QPoint(0, 0), marker);
    }
    return result;
}
