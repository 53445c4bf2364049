// SPDX-License-Identifier: GPL-3.0-or-later
// The skin file: colour texts, pictures with their fallbacks, transparency, the double-size
// pictures, background painting, control colours and screen scaling.
#include "ui/skin/ColourValues.h"
#include "ui/skin/ScreenScale.h"
#include "ui/skin/ScrivSkin.h"

#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>

namespace {

// An opaque single-colour picture, which the tests save in whatever format they need.
QImage Filled(int w, int h, QRgb colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// A skin folder of its own for each test.
class TSkinFolder {
public:
    // The temporary folder is deleted with this object, so each test starts from an empty skin
    // folder.
    TSkinFolder() { EXPECT_TRUE(dir.isValid()); }

    std::string Path() const { return dir.path().toStdString(); }

    void Picture(const QImage& image, const char* name, const char* format = "BMP")
    {
        ASSERT_TRUE(image.save(dir.filePath(QString::fromLatin1(name)), format));
    }

    // Truncate lets a loop rewrite the skin file between cases; the QFile closes when the function
    // returns, before LoadSkin reads the file.
    void SkinFile(const std::string& text)
    {
        QFile file(dir.filePath(QStringLiteral("ScrivelSkin.INI")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.c_str());
    }

    QTemporaryDir dir;
};

} // namespace

TEST(SkinColours, ColourTextsInBothFormsElseTheDefault)
{
    struct TCase {
        const char* Text;
        bool Valid;
        TColour Value;
    };
    // A '#' text is six hex digits RRGGBB stored with red in the low byte, so "#123456" gives
    // 0x563412. A '$' text is a hex value of any length taken as is, so "$FF" is 0xFF. Any other
    // length after '#', bad digits or a missing prefix is rejected.
    const TCase cases[] = {
        {"#FF0000", true, 0x0000FF},
        {"$0000FF", true, 0x0000FF},
        {"$FF", true, 0x0000FF},
        {"#00FF00", true, 0x00FF00},
        {"#0000ff", true, 0xFF0000},
        {"#123456", true, 0x563412},
        {"$80000008", true, 0x80000008u},
        {"red", false, 0},
        {"", false, 0},
        {"#FF00", false, 0},
        {"#FF00000", false, 0},
        {"#GG0000", false, 0},
        {"FF0000", false, 0},
        {"$", false, 0},
        {"$XYZ", false, 0},
    };
    for (const TCase& c : cases) {
        // The sentinel shows that a failed parse leaves the output value untouched.
        TColour value = 0x12345678;
        EXPECT_EQ(TScrivSkin::ParseColourText(c.Text, value), c.Valid) << c.Text;
        EXPECT_EQ(value, c.Valid ? c.Value : 0x12345678) << c.Text;
    }
}

TEST(SkinColours, SkinFileColoursAndPaletteDefaults)
{
    TSkinFolder folder;
    folder.SkinFile("[Control]\nColor=#FF0000\nBorder=$0000FF\nFocus=red\nText=$80000008\n");
    TScrivSkin skin;
    ASSERT_TRUE(skin.LoadSkin(folder.Path(), 1));
    EXPECT_EQ(skin.Colour(TSkinColour::Color), QColor(255, 0, 0));
    // $0000FF is taken as is, and with red in the low byte it is the same red as #FF0000.
    EXPECT_EQ(skin.Colour(TSkinColour::Border), QColor(255, 0, 0));
    const QPalette palette = QGuiApplication::palette();
    // Focus=red does not parse, so the key counts as unset and falls back to a palette role like
    // the keys never written.
    EXPECT_FALSE(skin.HasColour(TSkinColour::Focus));
    EXPECT_EQ(skin.Colour(TSkinColour::Focus), palette.color(QPalette::Button));
    EXPECT_EQ(skin.Colour(TSkinColour::Text), palette.color(QPalette::WindowText));
    EXPECT_EQ(skin.Colour(TSkinColour::ListChat), palette.color(QPalette::Base));
    EXPECT_EQ(skin.Colour(TSkinColour::ListChatTextHighlight), palette.color(QPalette::Highlight));
}

TEST(SkinColours, ColourValuesConvertBothWaysAndNameEverySystemColour)
{
    const QPalette palette = QGuiApplication::palette();
    // The low byte is red, then green, then blue; converting back drops the alpha, so 0x40 leaves
    // no trace.
    EXPECT_EQ(ColourValueToQColor(0x00302010u), QColor(0x10, 0x20, 0x30));
    EXPECT_EQ(QColorToColourValue(QColor(0x10, 0x20, 0x30, 0x40)), 0x00302010u);
    struct TCase {
        uint8_t Index;
        QColor Expected;
    };
    // Each named system colour index resolves to a role of the application palette.
    for (const TCase& c : {TCase{sysWindow, palette.color(QPalette::Base)},
                           TCase{sysMenu, palette.color(QPalette::Window)},
                           TCase{sysHighlight, palette.color(QPalette::Highlight)},
                           TCase{sysButtonShadow, palette.color(QPalette::Dark)},
                           TCase{sysButtonText, palette.color(QPalette::ButtonText)},
                           TCase{sysInfoBackground, palette.color(QPalette::ToolTipBase)}})
        EXPECT_EQ(ColourValueToQColor(SystemColour(c.Index), Qt::red), c.Expected) << int(c.Index);
    // A view's own text colour stands for the window text and for unnamed system colours.
    EXPECT_EQ(ColourValueToQColor(clWindowText, Qt::red), QColor(Qt::red));
    // When a fallback colour is passed, the menu text colour and an unknown index such as 99
    // resolve to that fallback; without one they resolve to the palette's WindowText and Window
    // roles.
    EXPECT_EQ(ColourValueToQColor(SystemColour(sysMenuText), Qt::red), QColor(Qt::red));
    EXPECT_EQ(ColourValueToQColor(SystemColour(99), Qt::red), QColor(Qt::red));
    EXPECT_EQ(ColourValueToQColor(clWindowText), palette.color(QPalette::WindowText));
    EXPECT_EQ(ColourValueToQColor(SystemColour(99)), palette.color(QPalette::Window));
}

// With Transparent=1 every pixel that matches the bottom-left pixel's colour becomes fully
// transparent, including (5,5) inside the picture. ShownImage is the keyed copy, while Picture
// keeps the file's pixels unchanged.
TEST(SkinPictures, WholePicturesAreKeyedByTheirBottomLeftPixelWhenTheFlagSaysSo)
{
    TSkinFolder folder;
    QImage circle = Filled(8, 8, qRgb(200, 0, 0));
    circle.setPixel(0, 7, qRgb(1, 2, 3));
    circle.setPixel(5, 5, qRgb(1, 2, 3));
    folder.Picture(circle, "Circle.bmp");
    for (const char* flag : {"1", "0"}) {
        folder.SkinFile(std::string("[ForbiddenLetter]\nImage=Circle.bmp\nTransparent=") + flag);
        TScrivSkin skin;
        ASSERT_TRUE(skin.LoadSkin(folder.Path(), 1));
        const QImage& shown = skin.ShownImage(TSkinPicture::ForbiddenLetter);
        const int keyedAlpha = flag[0] == '1' ? 0 : 255;
        EXPECT_EQ(qAlpha(shown.pixel(0, 7)), keyedAlpha) << flag;
        EXPECT_EQ(qAlpha(shown.pixel(5, 5)), keyedAlpha) << flag;
        EXPECT_EQ(shown.pixel(0, 0), qRgb(200, 0, 0)) << flag;
        EXPECT_EQ(skin.Picture(TSkinPicture::ForbiddenLetter).pixel(0, 7), qRgb(1, 2, 3));
    }
}

TEST(SkinPictures, MissingHoverAndPressedFacesFallBackToTheNormalFace)
{
    TSkinFolder folder;
    // Start has only a normal face; Done also has an ImageUp, which becomes its hover face and may
    // be a PNG.
    folder.Picture(Filled(30, 20, qRgb(0, 0, 200)), "Start.bmp");
    folder.Picture(Filled(30, 20, qRgb(0, 200, 0)), "StartUp.png", "PNG");
    folder.SkinFile("[StartGameButton]\nImage=Start.bmp\n[DoneButton]\nImage=Start.bmp\n"
                    "ImageUp=StartUp.png\n");
    TScrivSkin skin;
    ASSERT_TRUE(skin.LoadSkin(folder.Path(), 1));
    const TButtonFaces start = skin.StartGameFaces();
    EXPECT_EQ(start.Hover.toImage(), start.Normal.toImage());
    EXPECT_EQ(start.Pressed.toImage(), start.Normal.toImage());
    const TButtonFaces done = skin.DoneFaces();
    EXPECT_EQ(done.Hover.toImage().pixel(1, 1), qRgb(0, 200, 0)) << "any format for buttons";
    EXPECT_EQ(done.Pressed.toImage(), done.Normal.toImage());
}

TEST(SkinFallback, MissingSkinFileGivesTheBuiltInSkin)
{
    TSkinFolder folder; // empty
    TScrivSkin skin;
    // LoadSkin reports failure, lists the missing skin file once and fills every picture and
    // colour from the built-in skin.
    EXPECT_FALSE(skin.LoadSkin(folder.Path(), 1));
    ASSERT_EQ(skin.Missing().size(), 1);
    EXPECT_TRUE(skin.Missing().first().contains(QStringLiteral("ScrivelSkin.INI")));
    EXPECT_EQ(skin.PictureSize(TSkinPicture::Letters), QSize(27 * 40, 40));
    EXPECT_EQ(skin.PictureSize(TSkinPicture::LettersSmall), QSize(27 * 20, 20));
    EXPECT_EQ(skin.PictureSize(TSkinPicture::CircleHorz), QSize(3 * 42, 42));
    EXPECT_EQ(skin.PictureSize(TSkinPicture::CircleVertSmall), QSize(21, 3 * 21));
    EXPECT_EQ(skin.PictureSize(TSkinPicture::LetterGrid), QSize(206, 206));
    EXPECT_EQ(skin.PictureSize(TSkinPicture::LetterGridSmall), QSize(106, 106));
    for (int i = 0; i < int(TSkinPicture::Count); ++i)
        EXPECT_TRUE(skin.HasPicture(TSkinPicture(i))) << i;
    EXPECT_TRUE(skin.HasColour(TSkinColour::EditTextHighlight));
    EXPECT_EQ(skin.PlayerListLineHeight(), 18);
}

TEST(SkinFallback, MissingOrWrongPictureFilesComeFromTheBuiltInSkinEmptyKeysStayAbsent)
{
    TSkinFolder folder;
    folder.Picture(Filled(27 * 40, 40, qRgb(9, 9, 9)), "Letters.png", "PNG");
    folder.SkinFile("[Letters]\nImage=Letters.png\nImageSmall=Nowhere.bmp\nImageUp=\n"
                    "[LetterGrid]\nImage=Grid.bmp\n");
    TScrivSkin skin;
    ASSERT_TRUE(skin.LoadSkin(folder.Path(), 1));
    // a letter strip must be a BMP file; a missing picture file is replaced as well
    EXPECT_EQ(skin.Missing().size(), 3);
    EXPECT_EQ(skin.PictureSize(TSkinPicture::Letters), QSize(27 * 40, 40));
    // A pixel that differs from the 9,9,9 fill shows that the strip comes from the built-in skin
    // and not from Letters.png.
    EXPECT_NE(skin.Picture(TSkinPicture::Letters).pixel(500, 20), qRgb(9, 9, 9));
    EXPECT_EQ(skin.PictureSize(TSkinPicture::LettersSmall), QSize(27 * 20, 20));
    EXPECT_EQ(skin.PictureSize(TSkinPicture::LetterGrid), QSize(206, 206));
    // The empty ImageUp= key and the absent [Background] section leave their pictures unset rather
    // than filled from the built-in skin.
    EXPECT_FALSE(skin.HasPicture(TSkinPicture::LettersUp));
    EXPECT_FALSE(skin.HasPicture(TSkinPicture::Background));
    EXPECT_EQ(skin.PlayerListLineHeight(), 18) << "16-pixel default without an icon";
}

TEST(SkinPictures, DoubleSizePicturesOnHighDensityScreens)
{
    TSkinFolder folder;
    folder.Picture(Filled(10, 10, qRgb(1, 1, 1)), "Back.bmp");
    folder.Picture(Filled(20, 20, qRgb(2, 2, 2)), "Back@2x.bmp");
    folder.Picture(Filled(8, 8, qRgb(3, 3, 3)), "Logo.png", "PNG");
    folder.SkinFile("[Background]\nImage=Back.bmp\n[Logo]\nImage=Logo.png\n");
    struct TCase {
        qreal Ratio;
        QRgb Background;
        qreal BackgroundRatio;
    };
    // Ratios of 1.5 and above pick the @2x file and give it device pixel ratio 2, so its logical
    // size stays 10 x 10; at 1.25 the plain file is used.
    for (const TCase c : {TCase{1, qRgb(1, 1, 1), 1}, TCase{1.25, qRgb(1, 1, 1), 1},
                          TCase{1.5, qRgb(2, 2, 2), 2}, TCase{2, qRgb(2, 2, 2), 2}}) {
        TScrivSkin skin;
        ASSERT_TRUE(skin.LoadSkin(folder.Path(), c.Ratio));
        EXPECT_EQ(skin.Picture(TSkinPicture::Background).pixel(0, 0), c.Background) << c.Ratio;
        EXPECT_EQ(skin.Picture(TSkinPicture::Background).devicePixelRatio(), c.BackgroundRatio);
        EXPECT_EQ(skin.PictureSize(TSkinPicture::Background), QSize(10, 10)) << c.Ratio;
        // without a double-size copy the plain picture is used as it is
        EXPECT_EQ(skin.PictureSize(TSkinPicture::Logo), QSize(8, 8)) << c.Ratio;
    }
}

TEST(SkinBackground, TiledCoversTheAreaUntiledIsDrawnOnce)
{
    TSkinFolder folder;
    folder.Picture(Filled(10, 10, qRgb(200, 0, 0)), "Back.bmp");
    const QRgb behind = qRgb(0, 0, 99);
    struct TCase {
        const char* Tile;
        QSize Area;
        QPoint Probe;
        QRgb Expected;
    };
    // A 10 x 10 tile over 35 x 25 needs 4 x 3 tiles, the last ones cut off, so (34,24) is still
    // red. Untiled, the picture covers only (0,0) to (9,9), and (15,5) keeps the colour behind.
    const TCase cases[] = {
        {"1", {35, 25}, {5, 5}, qRgb(200, 0, 0)},   {"1", {35, 25}, {34, 24}, qRgb(200, 0, 0)},
        {"1", {80, 60}, {79, 59}, qRgb(200, 0, 0)}, // a larger window shows more tiles
        {"0", {35, 25}, {5, 5}, qRgb(200, 0, 0)},   {"0", {35, 25}, {15, 5}, behind},
        {"0", {35, 25}, {34, 24}, behind},
    };
    for (const TCase& c : cases) {
        folder.SkinFile(std::string("[Background]\nImage=Back.bmp\nTile=") + c.Tile);
        TScrivSkin skin;
        ASSERT_TRUE(skin.LoadSkin(folder.Path(), 1));
        QImage window(c.Area, QImage::Format_RGB32);
        window.fill(behind);
        QPainter painter(&window);
        skin.PaintBackground(painter, QRect(QPoint(0, 0), c.Area));
        painter.end();
        EXPECT_EQ(window.pixel(c.Probe), c.Expected) << "Tile=" << c.Tile << " at " << c.Probe.x();
    }
}

TEST(SkinBackground, DoubleSizeTilesRepeatAtTheirLogicalSize)
{
    TSkinFolder folder;
    folder.Picture(Filled(10, 10, qRgb(1, 1, 1)), "Back.bmp");
    QImage large = Filled(20, 20, qRgb(0, 160, 0));
    // The temporary painter paints the top-left physical quarter red and finishes when the
    // statement ends, before the picture is saved.
    QPainter(&large).fillRect(0, 0, 10, 10, QColor(200, 0, 0));
    folder.Picture(large, "Back@2x.bmp");
    // No Tile key is given, and the probes below expect repeated tiles.
    folder.SkinFile("[Background]\nImage=Back.bmp\n");
    TScrivSkin skin;
    ASSERT_TRUE(skin.LoadSkin(folder.Path(), 2));
    QImage window(70, 50, QImage::Format_RGB32); // 35 x 25 at ratio 2
    window.setDevicePixelRatio(2);
    window.fill(Qt::black);
    QPainter painter(&window);
    skin.PaintBackground(painter, QRect(0, 0, 35, 25));
    painter.end();
    // tiles of 10 x 10: the red quarter of the second tile starts at x = 10 (20 physical)
    EXPECT_EQ(window.pixel(22, 2), qRgb(200, 0, 0));
    EXPECT_EQ(window.pixel(12, 2), qRgb(0, 160, 0));
    EXPECT_EQ(window.pixel(69, 49), qRgb(200, 0, 0)); // the last tile, cut off at 35 x 25
    EXPECT_EQ(window.pixel(59, 49), qRgb(0, 160, 0));
}

TEST(SkinColours, ApplySkinColorsColoursEachKindOfControl)
{
    TSkinFolder folder;
    // Each key gets a distinct grey, so every check below shows which key reached which control
    // and which palette role.
    folder.SkinFile("[Control]\nColor=#101010\nBorder=#202020\nFocus=#303030\nText=#404040\n"
                    "ListChat=#505050\nListChatText=#606060\nListChatTextHighlight=#707070\n"
                    "EditText=#808080\n");
    TScrivSkin skin;
    ASSERT_TRUE(skin.LoadSkin(folder.Path(), 1));
    QDialog dialog;
    auto* label = new QLabel(QStringLiteral("Chat"), &dialog);
    auto* list = new QListWidget(&dialog);
    auto* button = new QPushButton(QStringLiteral("OK"), &dialog);
    auto* check = new QCheckBox(QStringLiteral("Large Font"), &dialog);
    auto* edit = new QLineEdit(&dialog);
    auto* own = new QPushButton(&dialog);
    // The skinNoColors property opts a control out, so neither its palette nor its style sheet
    // changes.
    own->setProperty("skinNoColors", true);
    const QColor ownFace = own->palette().color(QPalette::Button);
    skin.ApplySkinColors(&dialog);

    EXPECT_EQ(dialog.palette().color(QPalette::Window), QColor(0x10, 0x10, 0x10));
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(0x40, 0x40, 0x40));
    EXPECT_EQ(list->palette().color(QPalette::Base), QColor(0x50, 0x50, 0x50));
    EXPECT_EQ(list->palette().color(QPalette::Text), QColor(0x60, 0x60, 0x60));
    EXPECT_EQ(list->palette().color(QPalette::Highlight), QColor(0x70, 0x70, 0x70));
    EXPECT_EQ(button->palette().color(QPalette::Button), QColor(0x10, 0x10, 0x10));
    EXPECT_EQ(button->palette().color(QPalette::ButtonText), QColor(0x40, 0x40, 0x40));
    // Focus appears only in the button's style sheet, as its pressed colour, not in the palette.
    EXPECT_TRUE(button->styleSheet().contains(QStringLiteral("#303030"))) << "pressed colour";
    // Check boxes and line edits take their text colour from EditText, not from Text.
    EXPECT_EQ(check->palette().color(QPalette::WindowText), QColor(0x80, 0x80, 0x80));
    EXPECT_EQ(edit->palette().color(QPalette::Text), QColor(0x80, 0x80, 0x80));
    EXPECT_EQ(own->palette().color(QPalette::Button), ownFace);
    EXPECT_TRUE(own->styleSheet().isEmpty());
}

TEST(SkinResources, SoundsAreEmbeddedAsShortWaveFiles)
{
    // The sounds are read from the Qt resource system. A valid file needs more than the 44-byte
    // header, "RIFF" at offset 0 and "WAVEfmt " at offset 8, and must stay under 200 KiB.
    for (const char* name : {":/sounds/PenCircle.wav", ":/sounds/PenScratch.wav"}) {
        QFile file(QString::fromLatin1(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        const QByteArray data = file.readAll();
        ASSERT_GT(data.size(), 44) << name;
        EXPECT_EQ(data.left(4), QByteArrayLiteral("RIFF")) << name;
        EXPECT_EQ(data.mid(8, 8), QByteArrayLiteral("WAVEfmt ")) << name;
        EXPECT_LT(data.size(), 200 * 1024) << name;
    }
}

TEST(ScreenScale, SkinAndDesignValuesRoundHalvesToEven)
{
    struct TCase {
        int Value;
        qreal Dpi;
        int Skin;   // value at 96 pixels per inch
        int Design; // value at 120 pixels per inch
    };
    // Skin values scale by dpi/96 and design values by dpi/120, rounding halves to even. For
    // example, 628 at 192 gives 1256 and 1004.8, which rounds to 1005, and 3 at 60 gives 1.875 and
    // 1.5, both rounding to 2.
    const TCase cases[] = {
        {100, 96, 100, 80},     {100, 120, 125, 100},
        {1, 144, 2, 1}, // 1.5 -> 2, 1.2 -> 1
        {3, 144, 4, 4},         {5, 144, 8, 6},
        {5, 96, 5, 4}, // 4.5 -> 4, 7.5 -> 8, 4.0
        {1, 60, 1, 0},          {3, 60, 2, 2},
        {-3, 144, -4, -4}, // design 0.5 -> 0, 1.5 -> 2
        {628, 192, 1256, 1005},
    };
    for (const TCase& c : cases) {
        // The value and the dpi go into the failure message, so a failing row can be told apart.
        EXPECT_EQ(ScaleToScreenAt(c.Value, c.Dpi), c.Skin) << c.Value << " at " << c.Dpi;
        EXPECT_EQ(DesignToScreenAt(c.Value, c.Dpi), c.Design) << c.Value << " at " << c.Dpi;
    }
}
