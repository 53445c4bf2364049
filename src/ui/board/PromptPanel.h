// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TPromptPanel: the Game page's prompt line in a bold 20-pixel font. Flashing inverts its two
// colours every 500 ms, three times, and restores them after 3 s (six timer ticks).
#include <QColor>
#include <QLabel>
#include <QTimer>

class TPromptPanel : public QLabel {
    Q_OBJECT
public:
    static constexpr int FlashIntervalMs = 500;
    static constexpr int FlashTicks = 6;

    explicit TPromptPanel(QWidget* Parent = nullptr);

    // Normal colours: PanelColour behind TextColour.
    void SetColours(const QColor& PanelColour, const QColor& TextColour);
    void StartFlash();
    void StopFlash();
    // One timer event (public so tests step the flash without waiting).
    void FlashTick();

    // The font the text is drawn in: the bold 20-pixel font, made smaller (down to 10 pixels)
    // when the text would not fit the panel's width, e.g. a long player name.
    QFont FittedFont() const;

    bool IsFlashing() const { return flashing_; }
    bool IsInverted() const { return inverted_; }
    int FlashTicksLeft() const { return ticksLeft_; }

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    void ApplyColours();

    QTimer timer_;
    QColor panel_, text_;
    bool flashing_ = false;
    bool inverted_ = false;
    int ticksLeft_ = 0;
};
