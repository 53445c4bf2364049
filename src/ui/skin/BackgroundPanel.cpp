// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/skin/BackgroundPanel.h"

#include <QPainter>

#include "ui/skin/ScrivSkin.h"

TBackgroundPanel::TBackgroundPanel(const TScrivSkin& skin, QWidget* parent)
    : QWidget(parent), skin_(skin)
{
    setAutoFillBackground(true);
}

void TBackgroundPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    skin_.PaintBackground(painter, rect());
}
