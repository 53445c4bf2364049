// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TLetterButton: one of the 26 letter buttons of the board. A press and a move of a few
// pixels on an enabled button starts dragging its letter; a click picks the letter for
// click-and-click or keyboard play. Its accessible name is "Letter A".
#include "ui/skin/ImageButton.h"

#include <functional>

class TLetterButton : public TImageButton {
    Q_OBJECT
public:
    TLetterButton(char ButtonLetter, QWidget* Parent = nullptr);

    char Letter() const { return letter_; }
    // 1 for A ... 26 for Z.
    int LetterIndex() const { return letter_ - 'A' + 1; }

    // Called when a drag of this button's letter should start.
    std::function<void(TLetterButton*)> OnStartDrag;

protected:
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;

private:
    char letter_;
    QPoint pressPos_;
    bool pressed_ = false;
};
