// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TColourPickerButton: a button that shows a colour; pressing it drops down a palette of
// 4 columns × 5 rows and an "&Other" button that opens the full colour chooser (its 16
// custom colours start white). Choosing a colour changes the button's colour and emits
// ColourChanged.
#include <array>

#include <QToolButton>

#include "util/Colour.h"

class QMenu;

class TColourPickerButton : public QToolButton {
    Q_OBJECT
public:
    explicit TColourPickerButton(QWidget* Parent = nullptr);

    // The palette, row by row, as colour values (red in the lowest byte).
    static const std::array<TColour, 20>& PaletteColours();

    TColour Colour() const { return colour_; }
    void SetColour(TColour NewColour);
    // The drop-down (filled once; tests press its buttons).
    QMenu* Palette() const { return menu_; }
    // Opens the full colour chooser and takes its answer (the "&Other" button).
    void ChooseOtherColour();

signals:
    void ColourChanged(TColour Colour);

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    void Pick(TColour Picked);

    TColour colour_ = 0;
    QMenu* menu_ = nullptr;
};
