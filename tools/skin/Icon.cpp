// SPDX-License-Identifier: GPL-3.0-or-later
// The application icon in the skin's look: a sheet of paper, a pencil grid and an ink loop
// around a handwritten "S"; written as SVG (the letter as a path, so no font is needed to show
// it) and as PNGs of 16 to 512 pixels.
#include "Drawing.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QTextStream>

#include <vector>

namespace skin {

namespace {

// The icon on a 512-unit design: a sheet of paper, a pencil grid, an ink loop around an "S".
struct TIconParts {
    // The paper sheet spans 24..488 on the 512-unit design, leaving a margin on each side.
    QRectF Sheet{24, 24, 464, 464};
    double Radius = 72;
    QPainterPath Letter;
    QPainterPath Loop;
    // Two vertical and two horizontal pencil lines.
    std::vector<QLineF> Grid;
};

// Needs FontFamily set first. Builds the parts on the 512-unit design, which IconPicture scales
// down per size and WriteIcons writes out with matching numbers.
TIconParts IconParts()
{
    TIconParts parts;
    QFont font(FontFamily);
    font.setBold(true);
    font.setPixelSize(100);
    QPainterPath s;
    s.addText(0, 0, font, QStringLiteral("S"));
    // Scales the "S" so its bounding box is 300 units tall. For example, a 70-unit glyph at 100 px
    // gives k = 300 / 70 ≈ 4.29.
    const double k = 300 / s.boundingRect().height();
    s = QTransform::fromScale(k, k).map(s);
    // Moves the letter's box centre to (256, 262), just below the loop's centre at (256, 258).
    parts.Letter = s.translated(QPointF(256, 262) - s.boundingRect().center());
    // Seed 3 and the default 385-degree sweep, so the loop overshoots its start.
    parts.Loop = Loop(QPointF(256, 258), 178, 3);
    // Each position gives one vertical and one horizontal line spanning 60..452.
    for (double at : {180.0, 332.0}) {
        parts.Grid.emplace_back(at, 60, at, 452);
        parts.Grid.emplace_back(60, at, 452, at);
    }
    return parts;
}

QImage IconPicture(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // All drawing stays in design units, and the painter scales 512 to the requested size.
    p.scale(size / 512.0, size / 512.0);
    const TIconParts parts = IconParts();
    // The number of design units per device pixel: 32 at 16 px, and 1 at 512 px and above.
    const double line = std::max(1.0, 512.0 / size); // at least a device pixel
    // The border is 6 units, but never thinner than 1.2 px. At 16 px that is 38.4 units.
    p.setPen(QPen(Sepia, std::max(6.0, line * 1.2)));
    p.setBrush(Paper);
    p.drawRoundedRect(parts.Sheet, parts.Radius, parts.Radius);
    // The grid is left out below 32 px, where its lines would crowd the letter.
    if (size >= 32) {
        p.setPen(QPen(Pencil, std::max(5.0, line)));
        for (const QLineF& l : parts.Grid)
            p.drawLine(l);
    }
    p.setPen(InkPen(Ink, std::max(22.0, line * 1.6)));
    p.setBrush(Qt::NoBrush);
    p.drawPath(parts.Loop);
    // The letter is filled after the loop so it sits on top where they cross.
    p.fillPath(parts.Letter, LetterInk);
    return image;
}

// Writes the path's elements as SVG path data, with numbers to five significant digits.
QString SvgPath(const QPainterPath& path)
{
    QString d;
    QTextStream out(&d);
    out.setRealNumberPrecision(5);
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.isMoveTo())
            out << "M" << e.x << ' ' << e.y << ' ';
        else if (e.isLineTo())
            out << "L" << e.x << ' ' << e.y << ' ';
        else if (e.isCurveTo()) {
            // A curve element is followed by its second control point and its end point, which are
            // read here and skipped by i += 2.
            const auto c2 = path.elementAt(i + 1), end = path.elementAt(i + 2);
            out << "C" << e.x << ' ' << e.y << ' ' << c2.x << ' ' << c2.y << ' ' << end.x << ' '
                << end.y << ' ';
            i += 2;
        }
    }
    // Drops the trailing space left after the last command.
    return d.trimmed();
}

} // namespace

// The SVG uses the same sheet, radius and colours as IconPicture, with the stroke widths it uses
// at full size (6, 5 and 22). The letter goes in as a path, so no font is needed to show it.
void WriteIcons()
{
    const TIconParts parts = IconParts();
    QString svg;
    QTextStream out(&svg);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"512\" height=\"512\" "
           "viewBox=\"0 0 512 512\">\n"
        << "  <rect x=\"24\" y=\"24\" width=\"464\" height=\"464\" rx=\"72\" ry=\"72\" "
           "fill=\""
        << Paper.name() << "\" stroke=\"" << Sepia.name() << "\" stroke-width=\"6\"/>\n";
    for (const QLineF& l : parts.Grid)
        out << "  <line x1=\"" << l.x1() << "\" y1=\"" << l.y1() << "\" x2=\"" << l.x2()
            << "\" y2=\"" << l.y2() << "\" stroke=\"" << Pencil.name()
            << "\" stroke-width=\"5\"/>\n";
    out << "  <path d=\"" << SvgPath(parts.Loop) << "\" fill=\"none\" stroke=\"" << Ink.name()
        << "\" stroke-width=\"22\" stroke-linecap=\"round\" stroke-linejoin=\"round\"/>\n"
        << "  <path d=\"" << SvgPath(parts.Letter) << "\" fill=\"" << LetterInk.name()
        << "\"/>\n</svg>\n";
    QFile file(Root + QStringLiteral("/resources/icons/scrivel.svg"));
    // If the file cannot be opened, the SVG is silently not written.
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(svg.toUtf8());
    for (int size : {16, 24, 32, 48, 64, 128, 256, 512}) {
        const QString folder =
            Root + QStringLiteral("/resources/icons/hicolor/%1x%1/apps").arg(size);
        // Creates each hicolor size folder before its PNG is saved.
        QDir().mkpath(folder);
        IconPicture(size).save(folder + QStringLiteral("/scrivel.png"));
    }
}

} // namespace skin
