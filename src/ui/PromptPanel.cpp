/*
 * A bold centred label whose panel and text colours can flash: StartFlash runs a timer that swaps
 * the two colours on each tick and stops after FlashTicks ticks, leaving the normal colours.
 * SetColours sets the normal pair, and ApplyColours paints whichever pair the inverted_ state
 * picks.
 */
#include "ui/PromptPanel.h"

TPromptPanel::TPromptPanel(QWidget* parent) : QLabel(parent)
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
    // Starts from the palette's colours, so without SetColours a flash swaps the style's own
    // colours.
    panel_ = palette().color(QPalette::Window);
    text_ = palette().color(QPalette::WindowText);
    ApplyColours();
}

void TPromptPanel::SetColours(const QColor& panel, const QColor& text)
{
    panel_ = panel;
    text_ = text;
    ApplyColours();
}

void TPromptPanel::StartFlash()
{
    // A start during a flash begins again from the normal colours and a full count.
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
    // The last tick stops instead of swapping: with FlashTicks of 4 the colours swap three times,
    // then return to normal.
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
