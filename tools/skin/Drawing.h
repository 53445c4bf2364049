// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Shared by the skin tool's files: the skin's colours and the hand-drawn strokes (lines, boxes,
// loops) that give the pictures their pen-and-paper look. Deterministic: every wobble comes from
// Noise() of fixed seeds.
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QString>

#include <cmath>
#include <cstdint>

namespace skin {

inline const QColor Paper(0xF4, 0xEC, 0xD5);     // page colour and key colour of keyed pictures
inline const QColor ListPaper(0xFF, 0xFC, 0xF2); // list and chat background
inline const QColor Ink(0x1F, 0x3C, 0x8C);       // circles, titles
inline const QColor InkLight(0x3A, 0x62, 0xB5);  // vertical circles
inline const QColor LetterInk(0x1B, 0x21, 0x3D); // letters
inline const QColor RedInk(0xB8, 0x32, 0x2A);    // the Forbidden circle and marker
inline const QColor Pencil(0x9A, 0x92, 0x7F);    // grid lines
inline const QColor Sepia(0x8A, 0x7B, 0x5C);     // borders
inline const QColor Marker(0xF5, 0xDD, 0x88);    // highlighter wash
inline const QColor MarkerDeep(0xEC, 0xCB, 0x62);
inline const QColor Note(0xFF, 0xF6, 0xCC); // sticky-note buttons

inline QString Root;       // the repository
inline QString FontFamily; // the handwriting face

// A deterministic value in [-1, 1] for (seed, i).
inline double Noise(uint32_t seed, uint32_t i)
{
    uint32_t x = seed * 747796405u + i * 2891336453u + 12345u;
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return (x & 0xFFFFFF) / double(0x7FFFFF) - 1.0;
}

inline QImage Canvas(int w, int h, int scale, const QColor& fill)
{
    QImage image(w * scale, h * scale,
                 fill.alpha() == 255 ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    image.fill(fill);
    return image;
}

inline void Begin(QPainter& p, QImage& image, int scale)
{
    p.begin(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(scale, scale);
}

inline QPen InkPen(const QColor& c, double width)
{
    return QPen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A pencil line from A to B that wobbles a little; the ends stay put.
inline QPainterPath HandLine(QPointF a, QPointF b, uint32_t seed, double amplitude)
{
    QPainterPath path(a);
    const QPointF d = b - a;
    const double length = std::hypot(d.x(), d.y());
    const QPointF normal(-d.y() / length, d.x() / length);
    const int steps = std::max(2, int(length / 6));
    const double p1 = Noise(seed, 1) * 3.14, p2 = Noise(seed, 2) * 3.14;
    for (int i = 1; i <= steps; ++i) {
        const double t = double(i) / steps;
        const double w = std::sin(t * M_PI) *
                         (0.7 * std::sin(t * 2 * M_PI + p1) + 0.3 * std::sin(t * 5 * M_PI + p2));
        path.lineTo(a + d * t + normal * (w * amplitude));
    }
    return path;
}

// A rounded box drawn in one stroke whose sides bow a little.
inline QPainterPath HandBox(const QRectF& box, double radius, uint32_t seed)
{
    QPainterPath straight;
    straight.addRoundedRect(box, radius, radius);
    QPainterPath path;
    const double length = straight.length();
    const int steps = int(length / 2);
    const double p1 = Noise(seed, 1) * 3.14, p2 = Noise(seed, 2) * 3.14;
    for (int i = 0; i <= steps + 4; ++i) { // a few steps past the start: the pen overshoots
        const double t = std::fmod(double(i) / steps, 1.0);
        const QPointF at = straight.pointAtPercent(t);
        const double angle = straight.angleAtPercent(t) * M_PI / 180;
        const QPointF normal(std::sin(angle), std::cos(angle));
        const double w = 0.6 * std::sin(t * 4 * M_PI + p1) + 0.3 * std::sin(t * 11 * M_PI + p2) +
                         (i > steps ? 0.25 * (i - steps) : 0.0);
        if (i == 0)
            path.moveTo(at + normal * w);
        else
            path.lineTo(at + normal * w);
    }
    return path;
}

// A loop drawn in one stroke that overshoots where it started.
inline QPainterPath Loop(QPointF centre, double radius, uint32_t seed, double sweep = 385)
{
    QPainterPath path;
    const int steps = 120;
    const double start = -70 + Noise(seed, 1) * 10;
    for (int i = 0; i <= steps; ++i) {
        const double t = double(i) / steps;
        const double a = (start + sweep * t) * M_PI / 180;
        const double r = radius * (1 + 0.035 * std::sin(3 * a + Noise(seed, 2))) - 1.2 * t;
        const QPointF pt = centre + QPointF(std::cos(a) * r * 1.02, std::sin(a) * r);
        if (i == 0)
            path.moveTo(pt);
        else
            path.lineTo(pt);
    }
    return path;
}

// Writes the application icon: resources/icons/scrivel.svg and the PNGs of every size.
void WriteIcons();

} // namespace skin
