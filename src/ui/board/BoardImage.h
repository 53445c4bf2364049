// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TBoardImage: a picture on the letter board that takes part in play — the Forbidden Letter
// circle, the letter grid and the place-letter tile. It shows its picture at its top-left
// (unscaled; a larger picture is cut off at the edge), asks its owner whether a dragged letter
// may drop at a point, reports drops and presses, and can frame a cell as the keyboard cursor.
// Points are in the picture's own pixels.
#include <QImage>
#include <QRect>
#include <QWidget>

#include <functional>
#include <vector>

class TBoardImage : public QWidget {
    Q_OBJECT
public:
    explicit TBoardImage(QWidget* Parent = nullptr);

    void SetImage(const QImage& NewImage);
    const QImage& Image() const { return image_; }
    // The cursor frame; an empty rectangle hides it.
    void SetCursorRect(const QRect& Rect);
    // Accessible names of parts of the picture (the grid's 25 cells), each a rectangle.
    void SetPartNames(const std::vector<std::pair<QRect, QString>>& Parts);
    // The accessible name of the part at index (tests, screen readers).
    QString PartName(int Index) const;

    std::function<bool(char Letter, QPoint Point)> CanDrop;
    std::function<void(char Letter, QPoint Point)> Dropped;
    std::function<void(QPoint Point)> Pressed;
    // The left button was pressed here and the mouse moved the drag distance away.
    std::function<void()> DragStarted;

protected:
    void paintEvent(QPaintEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void dragEnterEvent(QDragEnterEvent* Event) override;
    void dragMoveEvent(QDragMoveEvent* Event) override;
    void dropEvent(QDropEvent* Event) override;

private:
    QImage image_;
    QRect cursor_;
    QPoint pressedAt_{-1, -1}; // (-1, -1): no press that may start a drag
    std::vector<QWidget*> parts_;
};
