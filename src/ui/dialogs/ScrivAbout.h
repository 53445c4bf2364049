// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TScrivAboutForm: the "About Scrivel" box — the skin's logo at the skin's own position
// (not scaled: the box's dialog pixels), the program's version below it, and the skin's
// background behind both, drawn once or tiled.
#include <QDialog>
#include <QPixmap>
#include <QPoint>

class QLabel;

struct TAboutLook {
    QPixmap Logo;        // may be null
    QPoint LogoPosition; // skin Logo X, Y, taken as they are
    QPixmap Background;  // may be null: nothing is painted
    bool Tile = false;
};

class TScrivAboutForm : public QDialog {
    Q_OBJECT
public:
    TScrivAboutForm(const TAboutLook& Look, bool LargeFont, QWidget* Parent = nullptr);

    QLabel* ScrivLogoImage = nullptr;
    QLabel* ScrivVersionLabel = nullptr;

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    QPixmap background_;
    bool tile_ = false;
};

// Paints Background over Area: once at (0, 0), or with Tile repeated so the whole area is
// covered. Nothing without a picture.
void PaintAboutBackground(class QPainter& Painter, const QRect& Area, const QPixmap& Background,
                          bool Tile);
