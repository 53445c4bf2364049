// SPDX-License-Identifier: GPL-3.0-or-later
// Draws the shipped skin, the application icon and their double-size copies.
//
//   make_skin <handwriting font file> <repository root>
//
// Writes resources/data/ScrivelSkin.INI, resources/data/Skin/*.{bmp,png} (each also as
// "<name>@2x.<ext>"), resources/icons/scrivel.svg and resources/icons/hicolor/<N>x<N>/apps/
// scrivel.png. Everything is drawn from fixed numbers (no clock, no random seed from outside),
// so running it again gives the same files. Pictures that the program keys by a corner pixel
// are drawn over the paper colour they are shown on, so anti-aliased edges blend into the page.
#include "Drawing.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>

#include <cmath>
#include <cstdio>
#include <functional>

namespace {

using namespace skin;

void Save(const QImage& image, const QString& name, int scale)
{
    // The extension is whatever follows the last dot.
    const QString ext = name.section(QLatin1Char('.'), -1);
    const QString base = name.left(name.size() - ext.size() - 1);
    const QString file = Root + QStringLiteral("/resources/data/Skin/") + base +
                         (scale == 2 ? QStringLiteral("@2x.") : QStringLiteral(".")) + ext;
    QImage out = image;
    // BMP files are saved without an alpha channel.
    if (ext == QStringLiteral("bmp"))
        out = image.convertToFormat(QImage::Format_RGB32);
    if (!out.save(file))
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
}

// Draws Picture at both scales and saves both files.
void Both(const QString& name, const std::function<QImage(int)>& picture)
{
    // Scale 1 and scale 2 draw the same design, at 1 and 2 device pixels per unit.
    Save(picture(1), name, 1);
    Save(picture(2), name, 2);
}

// --- letters -------------------------------------------------------------------------------

QPainterPath Glyph(QChar letter, double capHeight)
{
    // Letters are sized by the height of "H", so every letter shares one scale. If "H" is 70 px
    // tall at 100 px, a capHeight of 23 gives a scale of about 0.329.
    QFont font(FontFamily);
    font.setPixelSize(100);
    font.setBold(true);
    QPainterPath h;
    h.addText(0, 0, font, QStringLiteral("H"));
    const double scale = capHeight / h.boundingRect().height();
    QPainterPath path;
    path.addText(0, 0, font, QString(letter));
    // The path keeps addText's origin on the baseline.
    return QTransform::fromScale(scale, scale).map(path);
}

// Letter centred in a square cell of Size at Origin, tilted a hair for a written look.
void PaintLetter(QPainter& p, QChar letter, QPointF centre, double capHeight, const QColor& colour)
{
    QPainterPath path = Glyph(letter, capHeight);
    const QRectF box = path.boundingRect();
    QPainterPath hPath = Glyph(QLatin1Char('H'), capHeight);
    // The top of "H" fixes the cap line, so each letter is centred vertically on the cap-height
    // band rather than on its own box, while horizontally it is centred on its own box.
    const double top = hPath.boundingRect().top();
    p.save();
    p.translate(centre);
    // The tilt is seeded by the letter's code, so each letter leans its own way, up to 2.5
    // degrees, and the same way on every run.
    p.rotate(Noise(letter.unicode(), 7) * 2.5);
    p.translate(-box.center().x(), -(top + capHeight / 2));
    p.fillPath(path, colour);
    p.restore();
}

// The three button states: plain, hover (light marker) and pressed (deep marker, shifted).
enum class TFace { Plain, Hover, Pressed };

QImage LetterStrip(int tile, int scale, TFace face)
{
    // 27 tiles wide: tile 0 stays blank paper, and A..Z fill tiles 1..26.
    QImage image = Canvas(27 * tile, tile, scale, Paper);
    QPainter p;
    Begin(p, image, scale);
    // k is 1 for 40-unit tiles and 0.5 for 20-unit tiles, so the cap height is 23 or 11.5.
    const double k = tile / 40.0;
    for (int i = 1; i <= 26; ++i) {
        const QChar letter(QLatin1Char(char('A' + i - 1)));
        const QPointF origin(i * tile, 0);
        if (face != TFace::Plain) {
            p.setPen(Qt::NoPen);
            p.setBrush(face == TFace::Hover ? Marker : MarkerDeep);
            p.drawRoundedRect(QRectF(origin + QPointF(3, 3), QSizeF(34, 34)), 8, 8);
            if (face == TFace::Pressed) {
                p.setBrush(Qt::NoBrush);
                p.setPen(InkPen(Ink, 1.6));
                // The letter index seeds the underline, so each pressed letter's stroke wobbles
                // differently.
                p.drawPath(HandLine(origin + QPointF(6, 33.5), origin + QPointF(34, 33), i, 0.8));
            }
        }
        // The pressed letter moves half a unit right and one unit down, scaled by k.
        const QPointF shift = face == TFace::Pressed ? QPointF(0.5, 1) : QPointF(0, 0);
        PaintLetter(p, letter, origin + QPointF(tile / 2.0, tile / 2.0) + shift * k, 23 * k,
                    LetterInk);
    }
    return image;
}

QImage MarkerPicture(int scale)
{
    // A red cross of two seeded strokes on a 40-unit tile.
    QImage image = Canvas(40, 40, scale, Paper);
    QPainter p;
    Begin(p, image, scale);
    p.setPen(InkPen(RedInk, 3));
    p.drawPath(HandLine({6, 7}, {34, 33}, 31, 1.2));
    p.drawPath(HandLine({33, 6}, {7, 34}, 32, 1.2));
    return image;
}

// --- circles -------------------------------------------------------------------------------

// One circle strip of three pieces (start, middle, end) of Size, drawn on a 42-unit design.
QImage CircleStrip(int size, int scale, bool vertical, double width, const QColor& colour,
                   uint32_t seed)
{
    // Three pieces of size units each: side by side for horizontal, stacked for vertical.
    QImage image =
        vertical ? Canvas(size, 3 * size, scale, Paper) : Canvas(3 * size, size, scale, Paper);
    QPainter p;
    Begin(p, image, scale);
    // The design is 42 units, so for size 21 everything draws at half scale.
    p.scale(size / 42.0, size / 42.0);
    const double top = 4.5, bottom = 37.5, amp = 0.7;
    // The sines have a period of exactly 42, so f(0) == f(42) and g(0) == g(42). Pieces placed
    // side by side therefore meet without a step.
    const double phase = Noise(seed, 3) * M_PI;
    auto f = [&](double x) { return top + amp * std::sin(2 * M_PI * x / 42 + phase); };
    // The bottom line is offset 2.1 radians from the top, so the two lines do not wobble in step.
    auto g = [&](double x) { return bottom + amp * std::sin(2 * M_PI * x / 42 + phase + 2.1); };
    auto cap = [&](QPainterPath& path) { // a rounded end on the left of the piece
        path.moveTo(42, f(42));
        // From the right edge, the top line runs back to x = 21, curves round the left end, and
        // returns along the bottom to 42.
        for (double x = 41; x >= 21; x -= 1)
            path.lineTo(x, f(x));
        path.cubicTo(9, f(21) - 0.4, 3.2, 11, 3.6, 21.5);
        path.cubicTo(4, 31, 9.5, g(21) + 0.3, 21, g(21));
        for (double x = 22; x <= 42; x += 1)
            path.lineTo(x, g(x));
    };
    for (int piece = 0; piece < 3; ++piece) {
        p.save();
        if (vertical)
            p.translate(0, 42 * piece);
        else
            p.translate(42 * piece, 0);
        // Clipping keeps each piece's strokes inside its own 42-unit square.
        p.setClipRect(QRectF(0, 0, 42, 42));
        // The matrix swaps x and y, mirroring the horizontal design across the diagonal.
        if (vertical)
            p.setTransform(QTransform(0, 1, 1, 0, 0, 0), true); // draw across, show down
        p.setPen(InkPen(colour, width));
        p.setBrush(Qt::NoBrush);
        QPainterPath path;
        // The middle piece is two open strokes spanning the full width, with no ends.
        if (piece == 1) {
            path.moveTo(0, f(0));
            for (double x = 1; x <= 42; x += 1)
                path.lineTo(x, f(x));
            path.moveTo(0, g(0));
            for (double x = 1; x <= 42; x += 1)
                path.lineTo(x, g(x));
        } else {
            cap(path);
            // x maps to 42 − x, which turns the left cap into a right cap.
            if (piece == 2) // the end mirrors the start
                path = QTransform(-1, 0, 0, 1, 42, 0).map(path);
            else { // where the pen set down: a small overlap at the start
                // A short extra stroke, drawn only on the start piece.
                path.moveTo(24, f(24) - 1.6);
                path.quadTo(16, f(16) - 1.2, 11, f(11) + 1.2);
            }
        }
        p.drawPath(path);
        p.restore();
    }
    return image;
}

// --- grids ---------------------------------------------------------------------------------

QImage GridPicture(int pitch, int scale, double width)
{
    // The +1 keeps the last line inside the image. Pitch 41 gives 206 units, and the six lines sit
    // at 0.5, 41.5, …, 205.5.
    const int size = 5 * pitch + 1;
    QImage image = Canvas(size, size, scale, Paper);
    QPainter p;
    Begin(p, image, scale);
    QPen pen(Pencil, width, Qt::SolidLine, Qt::FlatCap);
    p.setPen(pen);
    // Pitch 41 uses an inset of 2, and pitch 21 an inset of 1.5.
    const double inset = pitch > 30 ? 2 : 1.5;
    for (int k = 0; k <= 5; ++k) {
        const double at = k * pitch + 0.5;
        // Seeds 100 + k and 200 + k give each of the twelve lines its own wobble.
        p.drawPath(HandLine({at, inset}, {at, size - inset}, 100 + k, 0.35));
        p.drawPath(HandLine({inset, at}, {size - inset, at}, 200 + k, 0.35));
    }
    return image;
}

QImage SelectedPicture(int scale)
{
    QImage image = Canvas(42, 42, scale, Paper);
    QPainter p;
    Begin(p, image, scale);
    p.setPen(Qt::NoPen);
    p.setBrush(Marker);
    p.drawRoundedRect(QRectF(1.5, 1.5, 39, 39), 5, 5);
    return image;
}

QImage ForbiddenPicture(int scale, bool accept)
{
    // The accept face gets a marker disc and a dashed ink loop closing at 360 degrees. The plain
    // face gets a red loop with the default overshoot.
    QImage image = Canvas(48, 47, scale, Paper);
    QPainter p;
    Begin(p, image, scale);
    const QPointF centre(24, 23.5);
    if (accept) {
        p.setPen(Qt::NoPen);
        p.setBrush(Marker);
        p.drawEllipse(centre, 19.5, 19);
        QPen pen = InkPen(Ink, 2.2);
        pen.setDashPattern({3.2, 2.2});
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawPath(Loop(centre, 21.5, 5, 360));
    } else {
        p.setPen(InkPen(RedInk, 2.4));
        p.drawPath(Loop(centre, 21.5, 4));
    }
    return image;
}

// --- buttons, logo, background, icons --------------------------------------------------------

QImage NoteButton(int w, int h, int scale, const QString& caption, TFace face, bool tick)
{
    // A transparent canvas gives an alpha format, and these buttons are saved as PNG.
    QImage image = Canvas(w, h, scale, Qt::transparent);
    QPainter p;
    Begin(p, image, scale);
    // The whole note is translated, so shadow, note, box and caption shift together when pressed.
    const QPointF shift = face == TFace::Pressed ? QPointF(0.6, 1.2) : QPointF(0, 0);
    p.translate(shift);
    // a soft pencil shadow, then the note
    p.setPen(Qt::NoPen);
    // The shadow sits 2 units right and 3 units down from the note, and is fainter when pressed.
    p.setBrush(QColor(0x8A, 0x7B, 0x5C, face == TFace::Pressed ? 30 : 60));
    p.drawRoundedRect(QRectF(4, 5, w - 7, h - 8), 6, 6);
    p.setBrush(face == TFace::Plain ? Note : face == TFace::Hover ? Marker : MarkerDeep);
    // The note is w−7 by h−8 to leave room for the shadow: 196×58 gives 189×50.
    const QRectF note(2, 2, w - 7, h - 8);
    p.drawRoundedRect(note, 6, 6);
    p.setBrush(Qt::NoBrush);
    p.setPen(InkPen(Ink, 1.8));
    // The seed depends only on width, so the three faces of one button share the same bowed
    // outline.
    p.drawPath(HandBox(note.adjusted(0.5, 0.5, -0.5, -0.5), 6, 10 + w));
    QFont font(FontFamily);
    font.setBold(true);
    // The caption is 42% of the height: 24 px for h = 58.
    font.setPixelSize(int(h * 0.42));
    QPainterPath text;
    text.addText(0, 0, font, caption);
    const double tickWidth = tick ? h * 0.42 : 0;
    const QRectF box = text.boundingRect();
    // Caption and tick are centred as one block. Subtracting box.left removes the text's side
    // bearing.
    const double left = note.center().x() - (box.width() + tickWidth) / 2 - box.left();
    QPainterPath hText;
    hText.addText(0, 0, font, QStringLiteral("H"));
    // The baseline sits half an "H" height below the note's centre, so capitals are centred
    // vertically.
    const double base = note.center().y() + hText.boundingRect().height() / 2;
    p.fillPath(text.translated(left, base), Ink);
    if (tick) {
        // The tick starts 0.12·h to the right of the caption, on its baseline.
        const double x = left + box.right() + h * 0.12, y = base;
        p.setPen(InkPen(RedInk, 3));
        QPainterPath check(QPointF(x, y - h * 0.16));
        check.quadTo(x + h * 0.08, y - h * 0.06, x + h * 0.12, y);
        check.quadTo(x + h * 0.2, y - h * 0.3, x + h * 0.36, y - h * 0.44);
        p.drawPath(check);
    }
    return image;
}

QImage LogoPicture(int scale)
{
    const int w = 260, h = 72;
    QImage image = Canvas(w, h, scale, Qt::transparent);
    QPainter p;
    Begin(p, image, scale);
    QFont font(FontFamily);
    font.setBold(true);
    font.setPixelSize(50);
    QPainterPath text;
    text.addText(0, 0, font, QStringLiteral("Scrivel"));
    const QRectF box = text.boundingRect();
    // The baseline is at 48, and the word is nudged 8 units right of centre.
    const QPointF at(w / 2.0 - box.center().x() + 8, 48);
    p.fillPath(text.translated(at), Ink);
    // the first letter circled, as on the board
    const QRectF first = [&] {
        QPainterPath s;
        s.addText(0, 0, font, QStringLiteral("S"));
        return s.boundingRect().translated(at);
    }();
    p.setPen(InkPen(RedInk, 2.2));
    // The loop radius is 74% of the "S" height, drawn in red.
    p.drawPath(Loop(first.center(), first.height() * 0.74, 9));
    p.setPen(InkPen(Ink, 2.2));
    // The underline runs from just past the "S" to the end of the word.
    p.drawPath(HandLine({first.right() + 8, 60}, {box.right() + at.x(), 59}, 21, 1.6));
    return image;
}

QImage BackgroundPicture(int scale)
{
    const int size = 160;
    QImage image = Canvas(size, size, scale, Paper);
    // Pixels are written directly, so the loop runs over device pixels: 160 or 320 per side.
    const int n = size * scale;
    for (int y = 0; y < n; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < n; ++x) {
            // Every sine has whole frequencies in u and v, so the blotches match across opposite
            // edges and the tile repeats without seams.
            const double u = double(x) / n, v = double(y) / n;
            // soft blotches that repeat with the tile, plus fine grain
            const double blotch = 2.2 * std::sin(2 * M_PI * (u + 2 * v)) +
                                  1.6 * std::sin(2 * M_PI * (3 * u - v) + 1.3) +
                                  1.1 * std::sin(2 * M_PI * (2 * u + 3 * v) + 0.4);
            // The grain is seeded by the pixel index, so the 1× and 2× tiles get different grain.
            const double grain = 2.6 * Noise(uint32_t(x + n * y), 77);
            // The same offset goes on every channel, and blue one less, each clamped to 0..255.
            const int d = int(std::lround(blotch + grain));
            line[x] =
                qRgb(std::clamp(Paper.red() + d, 0, 255), std::clamp(Paper.green() + d, 0, 255),
                     std::clamp(Paper.blue() + d - 1, 0, 255));
        }
    }
    // a few paper fibres, wrapped so the tile stays seamless
    QPainter p;
    Begin(p, image, scale);
    // Each of the nine fibres is drawn at all nine ±160 offsets, so a fibre crossing an edge
    // reappears on the opposite side.
    for (int i = 0; i < 9; ++i) {
        // Starts fall within 0..160, with lengths up to 14 units across and 6 units down.
        const QPointF a(80 + 80 * Noise(500, i), 80 + 80 * Noise(501, i));
        const QPointF d(14 * Noise(502, i), 6 * Noise(503, i));
        p.setPen(QPen(QColor(0x8A, 0x7B, 0x5C, 22), 0.7));
        for (int ox : {-size, 0, size})
            for (int oy : {-size, 0, size})
                p.drawPath(HandLine(a + QPointF(ox, oy), a + d + QPointF(ox, oy), 600 + i, 1.5));
    }
    return image;
}

QImage ListIcon(int scale, int kind)
{
    // A 16-unit icon on the list's paper. Kind 0 is a grid, 1 a grid with a tick, and 2 an eye.
    QImage image = Canvas(16, 16, scale, ListPaper);
    QPainter p;
    Begin(p, image, scale);
    if (kind == 2) { // an eye
        p.setPen(InkPen(Ink, 1.3));
        QPainterPath eye(QPointF(1.5, 8));
        eye.quadTo(8, 1.5, 14.5, 8);
        eye.quadTo(8, 14.5, 1.5, 8);
        p.drawPath(eye);
        p.setPen(Qt::NoPen);
        p.setBrush(LetterInk);
        p.drawEllipse(QPointF(8, 8), 2.4, 2.4);
        // The eye returns early, with no grid under it.
        return image;
    }
    p.setPen(QPen(Sepia, 1.0, Qt::SolidLine, Qt::FlatCap));
    // Four evenly spaced lines each way, 3.5 units apart.
    for (double at : {2.5, 6.0, 9.5, 13.0}) {
        p.drawLine(QPointF(at, 2), QPointF(at, 13.5));
        p.drawLine(QPointF(2, at), QPointF(13.5, at));
    }
    if (kind == 1) { // placed: an ink tick over the grid
        p.setPen(InkPen(RedInk, 2));
        QPainterPath tick(QPointF(4, 8));
        tick.lineTo(7, 11.5);
        tick.lineTo(13.5, 3);
        p.drawPath(tick);
    }
    return image;
}

// --- the skin file -------------------------------------------------------------------------

// Positions are at 96 pixels per inch and fit the window's Intro, Game and Score pages.
const char* const SkinFile =
    R"(; Scrivel skin: pen and paper. Pictures are relative to this folder; a picture
; "Name.ext" has a double-size copy "Name@2x.ext" for screens of device pixel ratio 1.5 or more.
[Background]
Image=Skin/Background.png
Tile=1

[Logo]
Image=Skin/Logo.png
Transparent=0
X=77
Y=4

[Rules]
X=12
Y=80
Width=390
Height=206

[StartGameButton]
Image=Skin/StartGame.png
ImageUp=Skin/StartGameUp.png
ImageDown=Skin/StartGameDown.png
Transparent=0
IntroX=109
IntroY=294
ScoreX=109
ScoreY=297

[DoneButton]
Image=Skin/Done.png
ImageUp=Skin/DoneUp.png
ImageDown=Skin/DoneDown.png
Transparent=0
X=315
Y=178

[Letters]
Image=Skin/Letters.bmp
ImageUp=Skin/LettersUp.bmp
ImageDown=Skin/LettersDown.bmp
ImageSmall=Skin/LettersSmall.bmp
ImageMarker=Skin/Marker.bmp
Transparent=1

[ForbiddenLetter]
Image=Skin/Forbidden.bmp
ImageAccept=Skin/ForbiddenAccept.bmp
X=27
Y=110
Transparent=1

[LetterGrid]
Image=Skin/Grid.bmp
ImageSelected=Skin/Selected.bmp
ImageSmall=Skin/GridSmall.bmp
ImageCircleHorz=Skin/CircleHorz.bmp
ImageCircleVert=Skin/CircleVert.bmp
ImageCircleHorzSmall=Skin/CircleHorzSmall.bmp
ImageCircleVertSmall=Skin/CircleVertSmall.bmp
X=106
Y=33
PlaceX=315
PlaceY=35
Transparent=1

[PlayerList]
IconGrid=Skin/IconGrid.bmp
IconGridPlaced=Skin/IconGridPlaced.bmp
IconJustWatching=Skin/IconJustWatching.bmp
IconGridTransparent=1
IconGridPlacedTransparent=1
IconJustWatchingTransparent=1

[Control]
Color=#F4ECD5
Border=#8A7B5C
Focus=#ECCB62
Text=#1B213D
ListChat=#FFFCF2
ListChatText=#1B213D
ListChatTextHighlight=#F5DD88
EditText=#1B213D
Down=#ECCB62
Highlight=#FFFDF5
Shadow=#8A7B5C
TextHighlight=#F5DD88
Edit=#FFFCF2
EditTextHighlight=#F5DD88
)";

void WriteSkinFile()
{
    // The text is written as it stands; if the file cannot be opened, nothing is written and no
    // error is given.
    QFile file(Root + QStringLiteral("/resources/data/ScrivelSkin.INI"));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(QByteArray(SkinFile));
}

} // namespace

int main(int argc, char** argv)
{
    // Always offscreen, so no display is needed.
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_skin <font file> <repository root>\n");
        return 2;
    }
    // The font must load before any drawing, since every letter, caption and logo uses FontFamily.
    // The first family it registers is used.
    const int id = QFontDatabase::addApplicationFont(QString::fromLocal8Bit(argv[1]));
    if (id < 0) {
        std::fprintf(stderr, "cannot load font %s\n", argv[1]);
        return 1;
    }
    // FontFamily and Root must both be set before the first picture is drawn or saved.
    FontFamily = QFontDatabase::applicationFontFamilies(id).value(0);
    Root = QString::fromLocal8Bit(argv[2]);
    // Save does not create folders, so they are made here first.
    QDir().mkpath(Root + QStringLiteral("/resources/data/Skin"));
    QDir().mkpath(Root + QStringLiteral("/resources/icons"));

    Both(QStringLiteral("Background.png"), BackgroundPicture);
    Both(QStringLiteral("Logo.png"), LogoPicture);
    Both(QStringLiteral("StartGame.png"), [](int s) {
        return NoteButton(196, 58, s, QStringLiteral("Start Game"), TFace::Plain, false);
    });
    Both(QStringLiteral("StartGameUp.png"), [](int s) {
        return NoteButton(196, 58, s, QStringLiteral("Start Game"), TFace::Hover, false);
    });
    Both(QStringLiteral("StartGameDown.png"), [](int s) {
        return NoteButton(196, 58, s, QStringLiteral("Start Game"), TFace::Pressed, false);
    });
    Both(QStringLiteral("Done.png"),
         [](int s) { return NoteButton(98, 58, s, QStringLiteral("Done"), TFace::Plain, true); });
    Both(QStringLiteral("DoneUp.png"),
         [](int s) { return NoteButton(98, 58, s, QStringLiteral("Done"), TFace::Hover, true); });
    Both(QStringLiteral("DoneDown.png"),
         [](int s) { return NoteButton(98, 58, s, QStringLiteral("Done"), TFace::Pressed, true); });
    // Full letters use 40-unit tiles, and the small set uses 20-unit tiles.
    Both(QStringLiteral("Letters.bmp"), [](int s) { return LetterStrip(40, s, TFace::Plain); });
    Both(QStringLiteral("LettersUp.bmp"), [](int s) { return LetterStrip(40, s, TFace::Hover); });
    Both(QStringLiteral("LettersDown.bmp"),
         [](int s) { return LetterStrip(40, s, TFace::Pressed); });
    Both(QStringLiteral("LettersSmall.bmp"),
         [](int s) { return LetterStrip(20, s, TFace::Plain); });
    Both(QStringLiteral("Marker.bmp"), MarkerPicture);
    Both(QStringLiteral("Forbidden.bmp"), [](int s) { return ForbiddenPicture(s, false); });
    Both(QStringLiteral("ForbiddenAccept.bmp"), [](int s) { return ForbiddenPicture(s, true); });
    // Pitches 41 and 21 give grids of 206 and 106 units.
    Both(QStringLiteral("Grid.bmp"), [](int s) { return GridPicture(41, s, 1.2); });
    Both(QStringLiteral("GridSmall.bmp"), [](int s) { return GridPicture(21, s, 1.0); });
    Both(QStringLiteral("Selected.bmp"), SelectedPicture);
    Both(QStringLiteral("CircleHorz.bmp"),
         [](int s) { return CircleStrip(42, s, false, 2.3, Ink, 1); });
    Both(QStringLiteral("CircleVert.bmp"),
         [](int s) { return CircleStrip(42, s, true, 2.3, InkLight, 2); });
    // The small circles use a thicker design width because CircleStrip halves it: 2.8 × 0.5 = 1.4
    // units on screen.
    Both(QStringLiteral("CircleHorzSmall.bmp"),
         [](int s) { return CircleStrip(21, s, false, 2.8, Ink, 1); });
    Both(QStringLiteral("CircleVertSmall.bmp"),
         [](int s) { return CircleStrip(21, s, true, 2.8, InkLight, 2); });
    Both(QStringLiteral("IconGrid.bmp"), [](int s) { return ListIcon(s, 0); });
    Both(QStringLiteral("IconGridPlaced.bmp"), [](int s) { return ListIcon(s, 1); });
    Both(QStringLiteral("IconJustWatching.bmp"), [](int s) { return ListIcon(s, 2); });
    // The icons share the loaded font and Root with the skin pictures.
    skin::WriteIcons();
    WriteSkinFile();
    return 0;
}
