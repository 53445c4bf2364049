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
int PieceFor(int Position, bool NextMarked)
{
    // Example, a word in columns 1..4: column 1 gives 0 (start), 2 and 3 give 1 (middle), 4 gives
    // 2 (end, since column 5 is not marked).
    if (Position == 1)
        return 0;
    // The last cell has no next cell, so a five-letter word always ends with the end piece.
    if (Position != GridCells && NextMarked)
        return 1;
    return 2;
}

// Pitch and the two circle pictures, so large and small grids share PaintCell.
struct TCellStyle {
    int Pitch;
    TSkinPicture Horizontal;
    TSkinPicture Vertical;
};

void PaintCell(QPainter& Painter, const TScrivSkin& Skin, const TCellStyle& Style,
               const QImage& Tile, const QImage* Selected, int Col, int Row,
               const TWordMarks& Marks)
{
    // Positions outside 1..5 paint nothing.
    if (!TLetterGrid::IsValidPosition(Col, Row))
        return;
    // Example on the large grid (pitch 41): cell (3, 2) has its origin at (82, 41).
    const QPoint origin((Col - 1) * Style.Pitch, (Row - 1) * Style.Pitch);
    // Paint order: selected background, vertical circle piece, horizontal circle piece, then the
    // letter tile on top of them all.
    if (Selected != nullptr && !Selected->isNull())
        Painter.drawImage(origin, *Selected);
    if (Marks.VerticalAt(Col, Row)) {
        // The piece depends on whether the cell below is on the same column word.
        const int piece = PieceFor(Row, Row < GridCells && Marks.VerticalAt(Col, Row + 1));
        const QImage& image = Skin.CirclePiece(Style.Vertical, piece);
        if (!image.isNull())
            Painter.drawImage(origin, image);
    }
    if (Marks.HorizontalAt(Col, Row)) {
        // Drawn after the vertical piece, so where a row word and a column word cross, the
        // horizontal circle lies above.
        const int piece = PieceFor(Col, Col < GridCells && Marks.HorizontalAt(Col + 1, Row));
        const QImage& image = Skin.CirclePiece(Style.Horizontal, piece);
        if (!image.isNull())
            Painter.drawImage(origin, image);
    }
    // The tile goes one pixel in from the origin, inside the cell's border line.
    if (!Tile.isNull())
        Painter.drawImage(origin + QPoint(1, 1), Tile);
}

const TCellStyle LargeCell{TScrivSkin::GridPitch, TSkinPicture::CircleHorz,
                           TSkinPicture::CircleVert};
const TCellStyle SmallCell{TScrivSkin::SmallGridPitch, TSkinPicture::CircleHorzSmall,
                           TSkinPicture::CircleVertSmall};

void PaintLargeCell(QPainter& Painter, const TScrivSkin& Skin, char Letter, bool Selected, int Col,
                    int Row, const TWordMarks& Marks)
{
    if (Letter == 0)
        return;
    // Fetched every time but passed on only when Selected.
    const QImage& background = Skin.ShownImage(TSkinPicture::LetterGridSelected);
    PaintCell(Painter, Skin, LargeCell, Skin.LetterTile(Letter), Selected ? &background : nullptr,
              Col, Row, Marks);
}

void PaintSmallCell(QPainter& Painter, const TScrivSkin& Skin, char Letter, int Col, int Row,
                    const TWordMarks& Marks)
{
    if (Letter == 0)
        return;
    PaintCell(Painter, Skin, SmallCell, Skin.LetterTile(Letter, true), nullptr, Col, Row, Marks);
}

qreal SkinRatio(const TScrivSkin& Skin)
{
    // Double-size skins get ratio 2, so fallback canvases match their pictures.
    return Skin.UsesDoubleSize() ? 2.0 : 1.0;
}

// A painting copy of Picture, or a transparent picture of FallbackSize when it is absent.
QImage Canvas(const QImage& Picture, int FallbackSize, qreal Ratio)
{
    // A premultiplied ARGB copy, so the skin's picture itself is never painted on.
    if (!Picture.isNull())
        return Picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage canvas(PhysicalPixels(FallbackSize, Ratio), PhysicalPixels(FallbackSize, Ratio),
                  QImage::Format_ARGB32_Premultiplied);
    // A fresh QImage's pixels are undefined, so the fallback is cleared to transparent before use.
    canvas.fill(Qt::transparent);
    // With the ratio set, painter coordinates stay device-independent, so the same cell origins
    // serve both skin sizes.
    canvas.setDevicePixelRatio(Ratio);
    return canvas;
}

} // namespace

bool TWordMarks::HorizontalAt(int Col, int Row) const
{
    // The bounds check comes first, so neighbour queries such as (6, r) give false instead of
    // indexing the array.
    return TLetterGrid::IsValidPosition(Col, Row) && Horizontal[CellIndex(Col, Row)];
}

bool TWordMarks::VerticalAt(int Col, int Row) const
{
    return TLetterGrid::IsValidPosition(Col, Row) && Vertical[CellIndex(Col, Row)];
}

QImage CutLetterTile(const TScrivSkin& Skin, char Letter)
{
    return Skin.LetterTile(Letter);
}

QImage CutLetterTileUp(const TScrivSkin& Skin, char Letter)
{
    // Fallback chain: no hover strip gives the normal tile; no pressed strip goes through
    // CutLetterTileUp, which may fall back again.
    if (!Skin.HasPicture(TSkinPicture::LettersUp))
        return CutLetterTile(Skin, Letter);
    return CutTileFromStrip(Skin.Picture(TSkinPicture::LettersUp), Letter,
                            TScrivSkin::LetterTileSize, Skin.LettersTransparent());
}

QImage CutLetterTileDown(const TScrivSkin& Skin, char Letter)
{
    if (!Skin.HasPicture(TSkinPicture::LettersDown))
        return CutLetterTileUp(Skin, Letter);
    return CutTileFromStrip(Skin.Picture(TSkinPicture::LettersDown), Letter,
                            TScrivSkin::LetterTileSize, Skin.LettersTransparent());
}

QImage CutSmallLetterTile(const TScrivSkin& Skin, char Letter)
{
    return Skin.LetterTile(Letter, true);
}

TWordMarks FindWordMarks(const TLetterGrid& Grid, const IWordCheck& WordCheck)
{
    TWordMarks marks;
    // Tries lengths 5, 4, 3 in turn and returns the first valid word, so the longest wins; 0 when
    // none is valid. The size check skips a length whose text is not exactly that long. Example:
    // row CATSX fails at 5, passes CATS at 4, so columns 1..4 are marked.
    auto longestWord = [&WordCheck](auto&& text) {
        for (int length = GridCells; length >= 3; --length) {
            const std::string word = text(length);
            if (static_cast<int>(word.size()) == length && WordCheck.IsValidWord(word))
                return length;
        }
        return 0;
    };
    for (int row = 1; row <= GridCells; ++row) {
        // Words are read only from the left edge, so a row with an empty first cell has none.
        if (Grid.Cell(1, row) == 0)
            continue;
        const int length = longestWord([&](int n) { return RowText(Grid, row, n); });
        // A length of 0 marks nothing.
        for (int col = 1; col <= length; ++col)
            marks.Horizontal[TWordMarks::CellIndex(col, row)] = true;
    }
    // Columns follow the same rule from the top edge, into Vertical.
    for (int col = 1; col <= GridCells; ++col) {
        if (Grid.Cell(col, 1) == 0)
            continue;
        const int length = longestWord([&](int n) { return ColumnText(Grid, col, n); });
        for (int row = 1; row <= length; ++row)
            marks.Vertical[TWordMarks::CellIndex(col, row)] = true;
    }
    return marks;
}

void DrawGridCell(QImage& Target, const TScrivSkin& Skin, char Letter, bool Selected, int Col,
                  int Row, const TWordMarks& Marks)
{
    if (Letter == 0)
        return;
    QPainter painter(&Target);
    PaintLargeCell(painter, Skin, Letter, Selected, Col, Row, Marks);
}

void DrawSmallGridCell(QImage& Target, const TScrivSkin& Skin, char Letter, int Col, int Row,
                       const TWordMarks& Marks)
{
    if (Letter == 0)
        return;
    QPainter painter(&Target);
    PaintSmallCell(painter, Skin, Letter, Col, Row, Marks);
}

QImage DrawLetterGrid(const TScrivSkin& Skin, const TLetterGrid& Grid, char TentativeLetter,
                      int TentativeColumn, int TentativeRow, const IWordCheck& WordCheck)
{
    // A tentative letter counts only when it is non-zero and its cell lies on the grid.
    const bool hasTentative =
        TentativeLetter != 0 && TLetterGrid::IsValidPosition(TentativeColumn, TentativeRow);
    // A copy, so the circles include the tentative letter while Grid stays unchanged.
    TLetterGrid withTentative = Grid;
    if (hasTentative)
        withTentative.SetCell(TentativeColumn, TentativeRow, TentativeLetter);
    const TWordMarks marks = FindWordMarks(withTentative, WordCheck);

    // The fallback is 5 * 41 + 1 = 206 pixels square.
    QImage result = Canvas(Skin.ShownImage(TSkinPicture::LetterGrid),
                           GridCells * TScrivSkin::GridPitch + 1, SkinRatio(Skin));
    QPainter painter(&result);
    // Only Grid's letters are painted here, unselected.
    for (int col = 1; col <= GridCells; ++col)
        for (int row = 1; row <= GridCells; ++row)
            PaintLargeCell(painter, Skin, Grid.Cell(col, row), false, col, row, marks);
    // The tentative letter is painted last and selected, so its background and tile cover the
    // cell.
    if (hasTentative)
        PaintLargeCell(painter, Skin, TentativeLetter, true, TentativeColumn, TentativeRow, marks);
    painter.end();
    return result;
}

QImage DrawSmallGrid(const TScrivSkin& Skin, const TLetterGrid& Grid, const IWordCheck& WordCheck)
{
    const QImage& small = Skin.ShownImage(TSkinPicture::LetterGridSmall);
    // The ratio and size come from the small grid picture when there is one, else from the skin
    // and the fallback 5 * 21 + 1 = 106.
    const qreal ratio = small.isNull() ? SkinRatio(Skin) : small.devicePixelRatio();
    const QSize size = small.isNull() ? QSize(GridCells * TScrivSkin::SmallGridPitch + 1,
                                              GridCells * TScrivSkin::SmallGridPitch + 1)
                                      : small.deviceIndependentSize().toSize();
    QImage result(PhysicalPixels(size.width(), ratio), PhysicalPixels(size.height(), ratio),
                  QImage::Format_ARGB32_Premultiplied);
    result.setDevicePixelRatio(ratio);
    // The Control Color fills the picture first, so transparent parts of the small grid show it.
    result.fill(Skin.Colour(TSkinColour::Color));
    QPainter painter(&result);
    if (!small.isNull())
        painter.drawImage(QPoint(0, 0), small);
    // The small grid has no tentative letter, so the marks come from Grid alone.
    const TWordMarks marks = FindWordMarks(Grid, WordCheck);
    for (int col = 1; col <= GridCells; ++col)
        for (int row = 1; row <= GridCells; ++row)
            PaintSmallCell(painter, Skin, Grid.Cell(col, row), col, row, marks);
    painter.end();
    return result;
}

QImage DrawForbiddenLetter(const TScrivSkin& Skin, char Letter, bool Accepting)
{
    const QImage& circle = Skin.ShownImage(Accepting ? TSkinPicture::ForbiddenLetterAccept
                                                     : TSkinPicture::ForbiddenLetter);
    // Without the circle picture the result is a null image, even when a letter is given.
    if (circle.isNull())
        return {};
    QImage result = circle.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // When the skin gives no tile for Letter, the circle is returned bare.
    const QImage tile = CutLetterTile(Skin, Letter);
    if (!tile.isNull()) {
        // Centring example: a 60 x 60 circle and a 40 x 40 tile put the tile at (10, 10).
        const QSize circleSize = result.deviceIndependentSize().toSize();
        const QSize tileSize = tile.deviceIndependentSize().toSize();
        QPainter painter(&result);
        painter.drawImage(QPoint((circleSize.width() - tileSize.width()) / 2,
                                 (circleSize.height() - tileSize.height()) / 2),
                          tile);
    }
    return result;
}

QImage DrawPlaceLetter(const TScrivSkin& Skin, char Letter)
{
    // The fallback is 41 + 1 = 42 pixels square, one grid cell.
    QImage result = Canvas(Skin.ShownImage(TSkinPicture::LetterGridSelected),
                           TScrivSkin::GridPitch + 1, SkinRatio(Skin));
    const QImage tile = CutLetterTile(Skin, Letter);
    if (!tile.isNull()) {
        QPainter painter(&result);
        // Drawn at (1, 1), as in a grid cell, so the tile lines up with the grid's letters.
        painter.drawImage(QPoint(1, 1), tile);
    }
    return result;
}

QImage MarkForbiddenFace(const TScrivSkin& Skin, const QImage& Face)
{
    // A null face is returned unchanged.
    if (Face.isNull())
        return Face;
    // A converted copy, so the unmarked face passed in stays as it was.
    QImage result = Face.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage& marker = Skin.ShownImage(TSkinPicture::LettersMarker);
    if (!marker.isNull()) {
        QPainter painter(&result);
        painter.drawImage(QPoint(0, 0), marker);
    }
    return result;
}
