// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/dialogs/ScrivAbout.h"

#include <algorithm>

#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include "ui/skin/DialogLook.h"
#include "util/ScrivelVersion.h"

namespace {
// Scales this dialog's design values with 120 as ScaledDesignValue's second argument, where the
// options form passes 96.
int Px(int Value)
{
    return ScaledDesignValue(Value, 120);
}
} // namespace

void PaintAboutBackground(QPainter& Painter, const QRect& Area, const QPixmap& Background,
                          bool Tile)
{
    if (Background.isNull())
        return;
    // An untiled picture is drawn once at the top-left corner whatever Area is. Any area beyond
    // the picture stays unpainted.
    if (!Tile) {
        Painter.drawPixmap(0, 0, Background);
        return;
    }
    // Sizes in device-independent pixels (a double-size picture carries ratio 2).
    const int w = std::max(1, static_cast<int>(Background.deviceIndependentSize().width()));
    const int h = std::max(1, static_cast<int>(Background.deviceIndependentSize().height()));
    // Both bounds are inclusive to cover a partial last tile. For a width of 517 and 100-pixel
    // tiles, c runs 0 to 5, drawing six columns out to 600. Tiles start at (0, 0), not at Area's
    // corner.
    for (int r = 0; r <= Area.height() / h; ++r)
        for (int c = 0; c <= Area.width() / w; ++c)
            Painter.drawPixmap(c * w, r * h, Background);
}

TScrivAboutForm::TScrivAboutForm(const TAboutLook& Look, bool LargeFont, QWidget* Parent)
    : QDialog(Parent), background_(Look.Background), tile_(Look.Tile)
{
    setWindowTitle(QStringLiteral("About Scrivel"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    ApplyDialogFont(this, LargeFont);
    setFixedSize(Px(517), Px(453));

    ScrivLogoImage = new QLabel(this);
    ScrivLogoImage->setObjectName(QStringLiteral("ScrivLogoImage"));
    // Without a logo the label still takes a design-sized rectangle, so the version text below
    // keeps its place.
    if (Look.Logo.isNull()) {
        ScrivLogoImage->setGeometry(Px(74), 0, Px(369), Px(123));
    } else {
        ScrivLogoImage->setPixmap(Look.Logo);
        ScrivLogoImage->resize(Look.Logo.deviceIndependentSize().toSize()); // ratio 2 at 2x
    }
    // Only the position moves. LogoPosition is used unscaled, while the size set above is kept.
    ScrivLogoImage->move(Look.LogoPosition);

    ScrivVersionLabel = new QLabel(QString::fromLatin1(kScrivelVersion), this);
    ScrivVersionLabel->setObjectName(QStringLiteral("ScrivVersionLabel"));
    QFont bold = ScrivVersionLabel->font();
    bold.setBold(true);
    bold.setPixelSize(20);
    ScrivVersionLabel->setFont(bold);
    ScrivVersionLabel->adjustSize();
    const int labelHeight = ScrivVersionLabel->height();
    // The version is centred across the dialog. geometry().bottom() is the logo's last pixel row,
    // so the label's top falls one label height below the logo, leaving an empty gap of that
    // height.
    ScrivVersionLabel->move((width() - ScrivVersionLabel->width()) / 2,
                            ScrivLogoImage->geometry().bottom() + 1 + labelHeight);

    auto* ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("OKButton"));
    ok->setGeometry(Px(411), Px(404), Px(92), Px(30));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

void TScrivAboutForm::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The background is painted again on every paint event from the stored picture.
    PaintAboutBackground(painter, rect(), background_, tile_);
}
