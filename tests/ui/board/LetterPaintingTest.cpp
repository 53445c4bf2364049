// SPDX-License-Identifier: GPL-3.0-or-later
// The letter board's painting rules, probed pixel by pixel on a small fixture skin whose
// pictures are blocks of telling colours: each circle piece paints a band along its edge and a
// block in its middle in its own colour, each letter tile a small square in the middle.
#include "ui/board/LetterPainting.h"

#include "game/FakeWordCheck.h"
#include "ui/skin/ScrivSkin.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const QRgb Key = qRgb(255, 255, 255);
const QRgb ControlColour = qRgb(0, 200, 0);
const QRgb SelectedColour = qRgb(250, 220, 0);
// Circle pieces: start, middle, end.
const QRgb HorzPiece[3] = {qRgb(200, 0, 0), qRgb(0, 0, 200), qRgb(120, 0, 120)};
const QRgb VertPiece[3] = {qRgb(0, 150, 150), qRgb(150, 150, 0), qRgb(90, 60, 30)};

QRgb LetterColour(char letter)
{
    return qRgb(10 + 5 * (letter - 'A' + 1), 10, 10);
}

QImage Filled(int w, int h, QRgb colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

QImage LetterStrip(int tile)
{
    QImage strip = Filled(27 * tile, tile, Key);
    QPainter p(&strip);
    for (int i = 1; i <= 26; ++i) {
        const int inset = tile * 3 / 8; // a square of a quarter tile in the middle
        p.fillRect(i * tile + inset, inset, tile / 4, tile / 4, LetterColour(char('A' + i - 1)));
    }
    return strip;
}

// Pieces of Size: a band of 3/42 along the piece's outer edge (top for horizontal pieces,
// left for vertical ones) and a block from 8/42 to 34/42 in the middle.
QImage CircleStrip(int size, bool vertical, const QRgb (&colours)[3])
{
    QImage strip = vertical ? Filled(size, 3 * size, Key) : Filled(3 * size, size, Key);
    QPainter p(&strip);
    const int band = std::max(1, size * 3 / 42), from = size * 8 / 42, to = size * 34 / 42;
    for (int piece = 0; piece < 3; ++piece) {
        const QPoint origin = vertical ? QPoint(0, piece * size) : QPoint(piece * size, 0);
        p.fillRect(vertical ? QRect(origin, QSize(band, size - 1))
                            : QRect(origin, QSize(size - 1, band)),
                   colours[piece]);
        p.fillRect(QRect(origin + QPoint(from, from), QSize(to - from, to - from)), colours[piece]);
    }
    return strip;
}

class TLetterPaintingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        Save(LetterStrip(40), "Letters.bmp");
        Save(LetterStrip(20), "Small.bmp");
        Save(CircleStrip(42, false, HorzPiece), "Horz.bmp");
        Save(CircleStrip(42, true, VertPiece), "Vert.bmp");
        Save(CircleStrip(21, false, HorzPiece), "HorzSmall.bmp");
        Save(CircleStrip(21, true, VertPiece), "VertSmall.bmp");
        Save(Filled(206, 206, Key), "Grid.bmp");
        Save(Filled(106, 106, Key), "GridSmall.bmp");
        QImage selected = Filled(42, 42, SelectedColour);
        selected.setPixel(0, 41, Key);
        Save(selected, "Selected.bmp");
        QImage circle = Filled(48, 47, qRgb(0, 0, 90));
        circle.setPixel(0, 46, Key);
        Save(circle, "Circle.bmp");
        Load("");
    }

    void Save(const QImage& image, const char* name)
    {
        ASSERT_TRUE(image.save(dir.filePath(QString::fromLatin1(name)), "BMP"));
    }

    void Load(const std::string& extra, const std::string& lettersFlag = "1")
    {
        const std::string text = "[Letters]\nImage=Letters.bmp\nImageSmall=Small.bmp\n"
                                 "Transparent=" +
                                 lettersFlag +
                                 "\n"
                                 "[ForbiddenLetter]\nImage=Circle.bmp\n"
                                 "[LetterGrid]\nImage=Grid.bmp\nImageSmall=GridSmall.bmp\n"
                                 "ImageSelected=Selected.bmp\nImageCircleHorz=Horz.bmp\n"
                                 "ImageCircleVert=Vert.bmp\nImageCircleHorzSmall=HorzSmall.bmp\n"
                                 "ImageCircleVertSmall=VertSmall.bmp\n"
                                 "[Control]\nColor=#00C800\n" +
                                 extra;
        QFile file(dir.filePath(QStringLiteral("ScrivelSkin.INI")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.c_str());
        file.close();
        ASSERT_TRUE(skin.LoadSkin(dir.path().toStdString(), 1));
        ASSERT_TRUE(skin.Missing().isEmpty())
            << skin.Missing().join(QLatin1Char('\n')).toStdString();
    }

    QTemporaryDir dir;
    TScrivSkin skin;
};

// Rows of the grid top to bottom, '.' for an empty cell.
TLetterGrid Rows(const std::vector<std::string>& rows)
{
    TLetterGrid grid;
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size(); ++c)
            if (rows[r][c] != '.')
                grid.SetCell(int(c) + 1, int(r) + 1, rows[r][c]);
    return grid;
}

// The marks as five rows: 'H' horizontal, 'V' vertical, 'B' both, '.' none.
std::vector<std::string> MarkRows(const TWordMarks& marks)
{
    std::vector<std::string> rows;
    for (int row = 1; row <= 5; ++row) {
        std::string line;
        for (int col = 1; col <= 5; ++col) {
            const bool h = marks.HorizontalAt(col, row), v = marks.VerticalAt(col, row);
            line += h && v ? 'B' : h ? 'H' : v ? 'V' : '.';
        }
        rows.push_back(line);
    }
    return rows;
}

// Pixel at (X, Y) inside cell (Col, Row) of a grid of Pitch.
QRgb CellPixel(const QImage& image, int col, int row, int x, int y, int pitch = 41)
{
    return image.pixel((col - 1) * pitch + x, (row - 1) * pitch + y);
}

} // namespace

TEST(FindWordMarks, CirclesTheLongestWordFromTheEdge)
{
    struct TCase {
        const char* Name;
        std::vector<std::string> Grid;
        std::vector<std::string> Expected;
    };
    const TFakeWordCheck words{"CAT", "CATS", "ACT", "TAN", "AT", "TEN", "DOG"};
    const TCase cases[] = {
        {"three letters then two empty cells",
         {"CAT..", ".....", ".....", ".....", "....."},
         {"HHH..", ".....", ".....", ".....", "....."}},
        {"first cell empty: never circled", // CAT further right is a word
         {".CAT.", ".....", ".....", ".....", "....."},
         {".....", ".....", ".....", ".....", "....."}},
        {"five letters, only the first four a word",
         {"CATSX", ".....", ".....", ".....", "....."},
         {"HHHH.", ".....", ".....", ".....", "....."}},
        {"two letters are never a word",
         {"AT...", ".....", ".....", ".....", "....."},
         {".....", ".....", ".....", ".....", "....."}},
        {"a gap ends the word",
         {"CA.S.", ".....", ".....", ".....", "....."},
         {".....", ".....", ".....", ".....", "....."}},
        {"columns from the top, a cell on both words",
         {"TAN..", "E....", "N....", ".....", "....."},
         {"BHH..", "V....", "V....", ".....", "....."}},
        {"a full grid without words",
         {"QQQQQ", "QQQQQ", "QQQQQ", "QQQQQ", "QQQQQ"},
         {".....", ".....", ".....", ".....", "....."}},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(MarkRows(FindWordMarks(Rows(c.Grid), words)), c.Expected) << c.Name;
}

TEST(FindWordMarks, AsksOnlyAboutTextsOfThreeToFiveLetters)
{
    const TFakeWordCheck words{"CATS"};
    FindWordMarks(Rows({"CATSX", ".....", ".....", ".....", "....."}), words);
    // the row: five letters, then four (a word); column 1 holds one letter and is never asked
    EXPECT_EQ(words.Asked, (std::vector<std::string>{"CATSX", "CATS"}));
}

TEST_F(TLetterPaintingTest, CutsTilesWithOrWithoutTheirKeyColour)
{
    for (const bool transparent : {true, false}) {
        Load("", transparent ? "1" : "0");
        const QImage tile = CutLetterTile(skin, 'C');
        ASSERT_EQ(tile.size(), QSize(40, 40));
        EXPECT_EQ(tile.pixel(20, 20), LetterColour('C'));
        // the corner colour is keyed out, or drawn as it is
        for (const QPoint p : {QPoint(0, 0), QPoint(39, 39)}) {
            EXPECT_EQ(qAlpha(tile.pixel(p)), transparent ? 0 : 255) << transparent;
            if (!transparent) {
                EXPECT_EQ(tile.pixel(p), Key);
            }
        }
        const QImage small = CutSmallLetterTile(skin, 'Z');
        ASSERT_EQ(small.size(), QSize(20, 20));
        EXPECT_EQ(small.pixel(10, 10), LetterColour('Z'));
    }
    for (const char outside : {'\0', '@', '[', 'a'})
        EXPECT_TRUE(CutLetterTile(skin, outside).isNull()) << int(outside);
}

TEST_F(TLetterPaintingTest, WithoutHoverAndPressedStripsTheButtonFacesEqualTheNormalFace)
{
    const QImage normal = CutLetterTile(skin, 'K');
    EXPECT_EQ(CutLetterTileUp(skin, 'K'), normal);
    EXPECT_EQ(CutLetterTileDown(skin, 'K'), normal);
}

TEST_F(TLetterPaintingTest, GridCellsTakeTheCirclePiecesTheirWordsCallFor)
{
    const TFakeWordCheck words{"CATS", "CAT", "CUT"};
    // row 1: five letters of which the first four are a word; row 3: CAT and two empty cells;
    // column 1: C, U, T from the top, so (1, 1) is on both words
    const QImage image =
        DrawLetterGrid(skin, Rows({"CATSX", "U....", "TCAT.", ".....", "....."}), 0, 0, 0, words);
    ASSERT_EQ(image.size(), QSize(206, 206));

    struct TProbe {
        int Col, Row;
        QRgb Horizontal; // at (20, 1): the horizontal piece's band
        QRgb Vertical;   // at (1, 20): the vertical piece's band
    };
    const QRgb none = 0; // transparent: the grid's key colour
    const TProbe probes[] = {
        {1, 1, HorzPiece[0], VertPiece[0]},
        {2, 1, HorzPiece[1], none},
        {3, 1, HorzPiece[1], none},
        {4, 1, HorzPiece[2], none},
        {5, 1, none, none},
        {1, 2, none, VertPiece[1]},
        {1, 3, none, VertPiece[2]},
        {2, 3, none, none}, // "CAT" at column 2: not from the edge
        {4, 4, none, none},
    };
    for (const TProbe& p : probes) {
        EXPECT_EQ(CellPixel(image, p.Col, p.Row, 20, 1), p.Horizontal) << p.Col << "," << p.Row;
        EXPECT_EQ(CellPixel(image, p.Col, p.Row, 1, 20), p.Vertical) << p.Col << "," << p.Row;
    }
    // on both words the horizontal piece lies over the vertical one, the letter over both
    EXPECT_EQ(CellPixel(image, 1, 1, 10, 10), HorzPiece[0]);
    EXPECT_EQ(CellPixel(image, 1, 1, 20, 20), LetterColour('C'));
    EXPECT_EQ(CellPixel(image, 2, 3, 20, 20), LetterColour('C'));
    EXPECT_EQ(qAlpha(CellPixel(image, 5, 5, 20, 20)), 0) << "an empty cell paints nothing";
}

TEST_F(TLetterPaintingTest, TheTentativeLetterSitsOnTheSelectedBackgroundAndCompletesWords)
{
    const TFakeWordCheck words{"DOG"};
    const TLetterGrid grid = Rows({".....", ".....", "DO...", ".....", "....."});
    const QImage image = DrawLetterGrid(skin, grid, 'G', 3, 3, words);
    EXPECT_EQ(CellPixel(image, 3, 3, 38, 38), SelectedColour);
    EXPECT_EQ(CellPixel(image, 3, 3, 20, 20), LetterColour('G'));
    EXPECT_EQ(CellPixel(image, 1, 3, 20, 1), HorzPiece[0]);
    EXPECT_EQ(CellPixel(image, 3, 3, 20, 1), HorzPiece[2]);
    EXPECT_EQ(qAlpha(CellPixel(image, 2, 3, 38, 38)), 0) << "placed letters are not selected";

    // no cell, or no letter: nothing tentative is painted and nothing is circled
    for (const QImage& plain : {DrawLetterGrid(skin, grid, 'G', 0, 0, words),
                                DrawLetterGrid(skin, grid, 0, 3, 3, words)}) {
        EXPECT_EQ(qAlpha(CellPixel(plain, 3, 3, 38, 38)), 0);
        EXPECT_EQ(qAlpha(CellPixel(plain, 1, 3, 20, 1)), 0);
    }
}

TEST_F(TLetterPaintingTest, SmallGridIsFilledWithTheControlColourUnderCirclesAndLetters)
{
    const TFakeWordCheck words{"CAT"};
    const QImage image =
        DrawSmallGrid(skin, Rows({"CAT..", ".....", ".....", ".....", "....."}), words);
    ASSERT_EQ(image.size(), QSize(106, 106));
    EXPECT_EQ(CellPixel(image, 1, 1, 10, 0, 21), HorzPiece[0]);
    EXPECT_EQ(CellPixel(image, 2, 1, 10, 0, 21), HorzPiece[1]);
    EXPECT_EQ(CellPixel(image, 3, 1, 10, 0, 21), HorzPiece[2]);
    EXPECT_EQ(CellPixel(image, 2, 1, 10, 10, 21), LetterColour('A'));
    EXPECT_EQ(CellPixel(image, 4, 4, 10, 10, 21), ControlColour);
}

TEST_F(TLetterPaintingTest, ForbiddenLetterIsCentredOnTheCircle)
{
    const QImage plain = DrawForbiddenLetter(skin, 0, false);
    ASSERT_EQ(plain.size(), QSize(48, 47));
    EXPECT_EQ(qAlpha(plain.pixel(0, 46)), 0) << "the circle is keyed by its bottom-left pixel";
    // the tile goes to ((48 - 40) / 2, (47 - 40) / 2) = (4, 3); its square covers 15..24
    const QImage letter = DrawForbiddenLetter(skin, 'Q', false);
    EXPECT_EQ(letter.pixel(4 + 15, 3 + 15), LetterColour('Q'));
    EXPECT_EQ(letter.pixel(4 + 24, 3 + 24), LetterColour('Q'));
    EXPECT_NE(letter.pixel(4 + 25, 3 + 25), LetterColour('Q'));
    EXPECT_EQ(plain.pixel(19, 18), qRgb(0, 0, 90));
    EXPECT_TRUE(DrawForbiddenLetter(skin, 'Q', true).isNull()) << "this skin has no accept face";
}

TEST(LetterPaintingDoubleSize, ResultsKeepDevicePixelRatioTwo)
{
    TScrivSkin skin;
    skin.LoadSkin(SCRIVEL_SOURCE_DIR "/resources/data", 2);
    ASSERT_TRUE(skin.UsesDoubleSize());
    const TFakeWordCheck words{"CAT"};
    const TLetterGrid grid = Rows({"CAT..", ".....", ".....", ".....", "....."});

    const QImage tile = CutLetterTile(skin, 'A');
    EXPECT_EQ(tile.size(), QSize(80, 80));
    EXPECT_EQ(tile.devicePixelRatio(), 2);
    const QImage board = DrawLetterGrid(skin, grid, 'E', 5, 5, words);
    EXPECT_EQ(board.size(), QSize(412, 412));
    EXPECT_EQ(board.devicePixelRatio(), 2);
    EXPECT_EQ(board.deviceIndependentSize().toSize(), QSize(206, 206));
    const QImage small = DrawSmallGrid(skin, grid, words);
    EXPECT_EQ(small.deviceIndependentSize().toSize(), QSize(106, 106));
    EXPECT_EQ(small.devicePixelRatio(), 2);
}
