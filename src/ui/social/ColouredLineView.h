// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TColouredLineView: a scrolling list of texts, each in its own colour — the chat view and the
// log view. Lines are kept in a plain container and only the visible ones are painted, so
// appending to a view of many thousand lines costs the same as to an empty one.
//
// Long lines wrap to the view's width at word boundaries (inside a word only when the word
// alone is wider than the view); there is no sideways scrolling. Wrapping is lazy: a line is
// wrapped when it is shown (or measured to find the bottom), and its row count is kept for that
// width and font, so a resize or a font change costs the same with 100 or 100,000 lines. The
// vertical scroll bar counts lines (its value is the top line; a wrapped line scrolls as a
// whole). Selection, copying and links work on whole lines: a point on any row of a wrapped
// line belongs to that line.
//
// Appending keeps the newest line in view when the view was showing the last line. Lines are
// selected with the mouse (press and drag, shift+click extends) and copied joined by CR LF
// (the popup's "&Copy", Ctrl+C). The view holds at most MaxLines lines; beyond that the oldest
// are dropped, so a flood of chat cannot grow memory without bound.
//
// Links: with links enabled the pointer is a hand over any line holding a link (LinkOfLine)
// and a left press on such a line emits LinkActivated with the line's first link.
#include <deque>
#include <vector>

#include <QAbstractScrollArea>
#include <QByteArray>
#include <QColor>
#include <QString>

class QAction;
class QMenu;

struct TLineViewColours {
    QColor Background{Qt::white};
    QColor Border{Qt::gray};
    QColor Text{Qt::black}; // the default text colour and that of system lines
    QColor Selection{0, 120, 215};
    QColor SelectedText{Qt::white};
};

class TColouredLineView : public QAbstractScrollArea {
    Q_OBJECT
public:
    static constexpr int MaxLines = 100000;

    // WithClear adds "C&lear" (after a separator) to the popup menu.
    explicit TColouredLineView(bool WithClear, QWidget* Parent = nullptr);

    // Appends one line (an empty text is an empty line); an invalid colour means Text.
    void AddLine(const QString& Text, const QColor& Colour = QColor());
    void Clear();
    int LineCount() const { return static_cast<int>(lines_.size()); }
    QString LineText(int Index) const;
    QColor LineColour(int Index) const;
    // The line under a point of the viewport, or -1 (also below the last line).
    int LineAt(const QPoint& ViewportPoint) const;
    int LineHeight() const;

    // Selection: lines First..Last (inclusive), or none.
    void SelectLines(int First, int Last);
    void ClearSelection();
    bool HasSelection() const { return anchor_ >= 0; }
    int SelectionFirst() const;
    int SelectionLast() const;
    // The selected lines joined by CR LF; empty with nothing selected.
    QString SelectedText() const;
    // Puts SelectedText on the clipboard; with nothing selected the clipboard is unchanged.
    void CopySelection();

    // True when the last line is in view (appending then keeps the view at the bottom).
    bool IsAtBottom() const;
    void ScrollToBottom();

    void SetColours(const TLineViewColours& NewColours);
    const TLineViewColours& Colours() const { return colours_; }
    void SetLinksEnabled(bool Enabled);

    QAction* CopyAction() const { return copyAction_; }
    QAction* ClearAction() const { return clearAction_; } // null without Clear

signals:
    void LinkActivated(const QString& Link);

protected:
    void paintEvent(QPaintEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void contextMenuEvent(QContextMenuEvent* Event) override;
    void changeEvent(QEvent* Event) override;
    void scrollContentsBy(int Dx, int Dy) override;

private:
    // A text of Latin-1 characters (all a host can send) is kept at one byte per character,
    // any other as UTF-8: a full view of long lines holds half the memory of UTF-16 text.
    struct TLine {
        QByteArray Stored;
        bool Wide = false; // Stored is UTF-8, not Latin-1
        QColor Colour;
        mutable int Rows = 1;        // visual rows when wrapped under WrapKey
        mutable quint64 WrapKey = 0; // the wrapKey_ Rows belongs to; 0 = not wrapped yet
        static TLine Of(const QString& Content, const QColor& Tint);
        QString Text() const;
    };
    struct TSegment {
        int Start;
        int Length;
    };
    void UpdateScrollBars();
    int VisibleLineCount() const;
    // The width lines wrap to: the viewport's width less the text margins.
    int WrapWidth() const;
    // The rows Text takes at Width, as (start, length) pieces of the text.
    std::vector<TSegment> WrapText(const QString& Text, int Width) const;
    // The visual rows of line Index at the current width and font (wrapped now if needed).
    int RowsOf(int Index) const;
    // Forgets every line's wrap (a new width or font), keeping the view's place.
    void Rewrap();
    // The top line that shows the last line at the bottom (the scroll bar's maximum).
    int BottomTopLine() const;

    std::deque<TLine> lines_;
    TLineViewColours colours_;
    int wrapWidth_ = -1;
    quint64 wrapKey_ = 1; // changes with the width and the font
    int anchor_ = -1;
    int current_ = -1;
    bool linksEnabled_ = false;
    bool handCursor_ = false;
    QMenu* menu_ = nullptr;
    QAction* copyAction_ = nullptr;
    QAction* clearAction_ = nullptr;
};
