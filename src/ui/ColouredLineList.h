#pragma once
// TColouredLineList: a simple view of coloured text lines that keeps the newest line in view.
// It stands in for the chat and log views until their own widgets take its place.
#include <QListWidget>

class TColouredLineList : public QListWidget {
    Q_OBJECT
public:
    explicit TColouredLineList(QWidget* parent = nullptr);
    void AddLine(const QString& text, const QColor& colour);
    // Lines kept at most; the oldest go first.
    static constexpr int MaxLines = 2000;
};
