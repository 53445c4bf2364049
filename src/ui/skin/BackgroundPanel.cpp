// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/skin/BackgroundPanel.h"

#include <QPainter>

#include "ui/skin/ScrivSkin.h"

TBackgroundPanel::TBackgroundPanel(const TScrivSkin& Skin, QWidget* Parent)
    : QWidget(Parent), skin_(Skin)
{
    // Auto-fill paints the palette background first, so the area is filled even when the skin has
    // no background picture.
    setAutoFillBackground(true);
}

void TBackgroundPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The whole widget rectangle goes to the skin, which either tiles the picture or draws it once
    // from the top-left corner.
    skin_.PaintBackground(painter, rect());
}
