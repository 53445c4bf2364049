// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/board/PromptPanel.h"

#include <QFontMetrics>
#include <QPainter>

TPromptPanel::TPromptPanel(QWidget* Parent) : QLabel(Parent)
{
    QFont f = font();
    f.setBold(true);
    f.setPixelSize(20);
    setFont(f);
    setAlignment(Qt::AlignCenter);
    setTextFormat(Qt::PlainText); // player names are shown as typed, never as markup
    setAutoFillBackground(true);
    setAccessibleName(QStringLiteral("Prompt"));
    timer_.setInterval(FlashIntervalMs);
    connect(&timer_, &QTimer::timeout, this, &TPromptPanel::FlashTick);
    panel_ = palette().color(QPalette::Window);
    text_ = palette().color(QPalette::WindowText);
    ApplyColours();
}

void TPromptPanel::SetColours(const QColor& PanelColour, const QColor& TextColour)
{
    panel_ = PanelColour;
    text_ = TextColour;
    ApplyColours();
}

void TPromptPanel::StartFlash()
{
    StopFlash();
    flashing_ = true;
    ticksLeft_ = FlashTicks;
    timer_.start();
}

void TPromptPanel::StopFlash()
{
    flashing_ = false;
    timer_.stop();
    inverted_ = false;
    ticksLeft_ = 0;
    ApplyColours();
}

void TPromptPanel::FlashTick()
{
    if (!flashing_)
        return;
    if (--ticksLeft_ <= 0) {
        StopFlash();
        return;
    }
    inverted_ = !inverted_;
    ApplyColours();
}

void TPromptPanel::ApplyColours()
{
    QPalette p = palette();
    p.setColor(QPalette::Window, inverted_ ? text_ : panel_);
    p.setColor(QPalette::WindowText, inverted_ ? panel_ : text_);
    setPalette(p);
}

QFont TPromptPanel::FittedFont() const
{
    QFont f = font();
    const int room = contentsRect().width() - 2 * margin() - 4;
    while (f.pixelSize() > 10 && QFontMetrics(f).horizontalAdvance(text()) > room)
        f.setPixelSize(f.pixelSize() - 1);
    return f;
}

void TPromptPanel::paintEvent(QPaintEvent*)
{
    // The background is filled by the widget (auto fill); the text is drawn here so that a
    // long prompt shrinks to fit instead of being cut off at both ends.
    QPainter painter(this);
    const QFont f = FittedFont();
    painter.setFont(f);
    painter.setPen(palette().color(QPalette::WindowText));
    const QRect r = contentsRect();
    painter.drawText(r, Qt::AlignCenter,
                     QFontMetrics(f).elidedText(text(), Qt::ElideRight, r.width()));
}
