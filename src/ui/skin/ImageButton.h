// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TImageButton: a button drawn from pictures — a normal face, a hover face while the pointer
// is over it and a pressed face while the left button is held on it. The faces follow the
// pointer whether or not the button is enabled. An optional overlay (the Forbidden Letter's
// marker) is painted over whichever face shows. Without faces it paints its text on a plain
// panel, so it stays usable with a skin that lacks the picture.
#include <QAbstractButton>
#include <QPixmap>

class TImageButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit TImageButton(QWidget* Parent = nullptr);

    void SetFaces(const QPixmap& Normal, const QPixmap& Hover, const QPixmap& Pressed);
    void SetOverlay(const QPixmap& Overlay); // a null pixmap removes it
    bool HasOverlay() const { return !overlay_.isNull(); }
    // A frame around the face: the letter picked by click or keyboard, or the cell cursor.
    void SetHighlighted(bool Highlighted);
    bool IsHighlighted() const { return highlighted_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* Event) override;
    bool event(QEvent* Event) override;

    // The face for the current pointer state.
    const QPixmap& CurrentFace() const;

private:
    QPixmap normal_, hover_, pressed_, overlay_;
    bool hovered_ = false;
    bool held_ = false;
    bool highlighted_ = false;
};
