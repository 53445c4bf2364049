// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/social/ColouredLineView.h"

#include <algorithm>
#include <climits>

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextLayout>

#include "ui/logic/ChatLinks.h"

// Opens with no lines and wrapWidth_ at -1, so the first AddLine always runs Rewrap, because
// WrapWidth is at least 1. SetColours(colours_) puts the default colours into the palette before
// any caller sets its own. UpdateScrollBars then gives the empty view a range of 0..0.
TColouredLineView::TColouredLineView(bool WithClear, QWidget* Parent) : QAbstractScrollArea(Parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::Box);
    setFrameShadow(QFrame::Plain);
    setLineWidth(1);
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    // paintEvent fills its whole exposed area with Background itself, so Qt need not erase the
    // viewport first.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    menu_ = new QMenu(this);
    copyAction_ =
        menu_->addAction(QStringLiteral("&Copy"), this, &TColouredLineView::CopySelection);
    if (WithClear) {
        menu_->addSeparator();
        clearAction_ = menu_->addAction(QStringLiteral("C&lear"), this, &TColouredLineView::Clear);
    }
    SetColours(colours_);
    UpdateScrollBars();
}

int TColouredLineView::LineHeight() const
{
    // At least 1, so the divisions in VisibleLineCount and LineAt never divide by zero.
    return std::max(1, fontMetrics().height());
}

int TColouredLineView::VisibleLineCount() const
{
    // For example, a 100-pixel viewport with 16-pixel lines holds 6 lines. A viewport shorter than
    // one line still counts as 1.
    return std::max(1, viewport()->height() / LineHeight());
}

int TColouredLineView::WrapWidth() const
{
    // paintEvent draws text at x = 2, so 2 pixels are kept free on each side.
    return std::max(1, viewport()->width() - 4);
}

std::vector<TColouredLineView::TSegment> TColouredLineView::WrapText(const QString& Text,
                                                                     int Width) const
{
    // Fast path with no layout: an empty or fitting text is one segment. An empty text still takes
    // one row of length 0.
    if (Text.isEmpty() || fontMetrics().horizontalAdvance(Text) <= Width)
        return {TSegment{0, static_cast<int>(Text.size())}};
    QTextLayout layout(Text, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    std::vector<TSegment> segments;
    layout.beginLayout();
    for (QTextLine row = layout.createLine(); row.isValid(); row = layout.createLine()) {
        row.setLineWidth(Width);
        segments.push_back(TSegment{row.textStart(), row.textLength()});
    }
    layout.endLayout();
    // Callers always get at least one row, even if the layout produced none.
    if (segments.empty())
        segments.push_back(TSegment{0, static_cast<int>(Text.size())});
    return segments;
}

TColouredLineView::TLine TColouredLineView::TLine::Of(const QString& Content, const QColor& Tint)
{
    TLine line;
    // Latin-1 covers code points up to 0xFF, so toLatin1 loses nothing when no character is above
    // it.
    line.Wide =
        std::any_of(Content.begin(), Content.end(), [](QChar c) { return c.unicode() > 0xFF; });
    line.Stored = line.Wide ? Content.toUtf8() : Content.toLatin1();
    line.Colour = Tint;
    return line;
}

QString TColouredLineView::TLine::Text() const
{
    return Wide ? QString::fromUtf8(Stored) : QString::fromLatin1(Stored);
}

int TColouredLineView::RowsOf(int Index) const
{
    // Rows and WrapKey are mutable caches. A new line has WrapKey 0, and wrapKey_ starts at 1 and
    // only grows, so the first call always wraps it. Each Rewrap makes every cache stale without
    // visiting any line.
    const TLine& line = lines_[static_cast<size_t>(Index)];
    if (line.WrapKey != wrapKey_) {
        line.Rows = static_cast<int>(WrapText(line.Text(), wrapWidth_).size());
        line.WrapKey = wrapKey_;
    }
    return line.Rows;
}

int TColouredLineView::BottomTopLine() const
{
    // Walks up from the last line over one screenful: the cost of the visible lines only.
    const int visible = VisibleLineCount();
    int rows = 0;
    int top = LineCount();
    while (top > 0 && rows + RowsOf(top - 1) <= visible)
        rows += RowsOf(--top);
    // If the last line alone is taller than the view, the loop ends with top at LineCount, and the
    // clamp puts that last line on top. With no lines the result is 0.
    return std::min(top, std::max(LineCount() - 1, 0));
}

void TColouredLineView::Rewrap()
{
    // This is read before the width and range change, because those can move the maximum.
    const bool atBottom = IsAtBottom();
    wrapWidth_ = WrapWidth();
    ++wrapKey_;
    UpdateScrollBars();
    if (atBottom)
        ScrollToBottom();
    viewport()->update();
}

void TColouredLineView::UpdateScrollBars()
{
    verticalScrollBar()->setPageStep(VisibleLineCount());
    verticalScrollBar()->setSingleStep(1);
    // The scroll bar counts lines, not pixels: its value is the index of the top line.
    verticalScrollBar()->setRange(0, BottomTopLine());
}

bool TColouredLineView::IsAtBottom() const
{
    return verticalScrollBar()->value() >= verticalScrollBar()->maximum();
}

void TColouredLineView::ScrollToBottom()
{
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void TColouredLineView::AddLine(const QString& Text, const QColor& Colour)
{
    const bool atBottom = IsAtBottom();
    // At MaxLines the oldest line goes. The selection indices shift down with the deque, clamped
    // at 0.
    const bool dropped = lines_.size() >= static_cast<size_t>(MaxLines);
    if (dropped) {
        lines_.pop_front();
        if (anchor_ >= 0) {
            anchor_ = std::max(0, anchor_ - 1);
            current_ = std::max(0, current_ - 1);
        }
    }
    // The wrap is redone before the new line is measured, so its rows, and the range, are counted
    // at the current width.
    if (wrapWidth_ != WrapWidth())
        Rewrap();
    // Read after the drop and before the append.
    const int top = verticalScrollBar()->value();
    lines_.push_back(TLine::Of(Text, Colour));
    UpdateScrollBars();
    // After a drop the deque has shifted by one. For example, a top line at index 10 is now at 9,
    // hence top - 1.
    if (atBottom)
        ScrollToBottom();
    else if (dropped && top > 0)
        verticalScrollBar()->setValue(top - 1); // the same line stays on top
    viewport()->update();
}

void TColouredLineView::scrollContentsBy(int, int)
{
    viewport()->update(); // lines differ in height: no blitting by a fixed amount
}

void TColouredLineView::Clear()
{
    lines_.clear();
    anchor_ = current_ = -1;
    UpdateScrollBars();
    viewport()->update();
}

QString TColouredLineView::LineText(int Index) const
{
    if (Index < 0 || Index >= LineCount())
        return {};
    return lines_[static_cast<size_t>(Index)].Text();
}

QColor TColouredLineView::LineColour(int Index) const
{
    if (Index < 0 || Index >= LineCount())
        return {};
    const QColor& c = lines_[static_cast<size_t>(Index)].Colour;
    // An invalid colour resolves to the current Text colour at each call, so such lines follow
    // later SetColours calls. paintEvent does the same.
    return c.isValid() ? c : colours_.Text;
}

int TColouredLineView::LineAt(const QPoint& ViewportPoint) const
{
    if (ViewportPoint.y() < 0)
        return -1;
    // The y coordinate is turned into a visual row and then walked down from the top line. For
    // example, at y = 40 with 16-pixel lines the row is 2. If the top line has 2 rows, the next
    // line takes the row to -1 and is returned. The x coordinate is ignored.
    int row = ViewportPoint.y() / LineHeight();
    for (int i = verticalScrollBar()->value(); i < LineCount(); ++i) {
        row -= RowsOf(i);
        if (row < 0)
            return i;
    }
    return -1;
}

void TColouredLineView::SelectLines(int First, int Last)
{
    // An empty view cannot hold a selection.
    if (LineCount() == 0)
        return ClearSelection();
    // anchor_ is the fixed end and current_ the moving end. First may exceed Last, because
    // SelectionFirst and SelectionLast order them.
    anchor_ = std::clamp(First, 0, LineCount() - 1);
    current_ = std::clamp(Last, 0, LineCount() - 1);
    viewport()->update();
}

void TColouredLineView::ClearSelection()
{
    anchor_ = current_ = -1;
    viewport()->update();
}

int TColouredLineView::SelectionFirst() const
{
    return std::min(anchor_, current_);
}

int TColouredLineView::SelectionLast() const
{
    return std::max(anchor_, current_);
}

QString TColouredLineView::SelectedText() const
{
    if (!HasSelection())
        return {};
    QStringList parts;
    for (int i = SelectionFirst(); i <= SelectionLast(); ++i)
        parts << lines_[static_cast<size_t>(i)].Text();
    return parts.join(QStringLiteral("\r\n"));
}

void TColouredLineView::CopySelection()
{
    if (HasSelection())
        QGuiApplication::clipboard()->setText(SelectedText());
}

void TColouredLineView::SetColours(const TLineViewColours& NewColours)
{
    colours_ = NewColours;
    QPalette p = palette();
    p.setColor(QPalette::WindowText, colours_.Border); // the plain frame's colour
    p.setColor(QPalette::Base, colours_.Background);
    p.setColor(QPalette::Text, colours_.Text);
    setPalette(p);
    viewport()->update();
}

void TColouredLineView::SetLinksEnabled(bool Enabled)
{
    linksEnabled_ = Enabled;
    // Disabling restores the normal cursor. Enabling changes nothing until the next mouse move.
    if (!Enabled && handCursor_) {
        viewport()->unsetCursor();
        handCursor_ = false;
    }
}

void TColouredLineView::paintEvent(QPaintEvent* Event)
{
    QPainter painter(viewport());
    const QRect area = Event->rect();
    painter.fillRect(area, colours_.Background);
    const int height = LineHeight();
    const int width = viewport()->width();
    const int ascent = fontMetrics().ascent();
    int y = 0;
    // Painting starts at the scroll bar's top line at y = 0 and stops once y passes the exposed
    // area's bottom.
    for (int i = verticalScrollBar()->value(); i < LineCount() && y <= area.bottom(); ++i) {
        const TLine& line = lines_[static_cast<size_t>(i)];
        const int rowCount = RowsOf(i);
        const int lineHeight = rowCount * height;
        // Lines wholly above the exposed area are skipped, but their height still advances y.
        if (y + lineHeight <= area.top()) {
            y += lineHeight;
            continue;
        }
        const bool selected = HasSelection() && i >= SelectionFirst() && i <= SelectionLast();
        if (selected) {
            painter.fillRect(0, y, width, lineHeight, colours_.Selection);
            painter.setPen(colours_.SelectedText);
        } else {
            painter.setPen(line.Colour.isValid() ? line.Colour : colours_.Text);
        }
        const QString text = line.Text();
        // The cache keeps only row counts, so a wrapped line is laid out again here at wrapWidth_.
        // Single-row lines skip the layout.
        const std::vector<TSegment> rows =
            rowCount == 1 ? std::vector<TSegment>{{0, static_cast<int>(text.size())}}
                          : WrapText(text, wrapWidth_);
        for (size_t r = 0; r < rows.size(); ++r) {
            const int rowY = y + static_cast<int>(r) * height;
            if (rowY + height <= area.top() || rowY > area.bottom())
                continue;
            // The baseline is the row's top plus the ascent, at the 2-pixel margin.
            painter.drawText(2, rowY + ascent, text.mid(rows[r].Start, rows[r].Length));
        }
        // The dotted box marks the moving end of the selection, and only while the view has focus.
        if (selected && i == current_ && hasFocus()) {
            painter.setPen(QPen(colours_.Text, 1, Qt::DotLine));
            painter.drawRect(0, y, width - 1, lineHeight - 1);
        }
        y += lineHeight;
    }
}

void TColouredLineView::resizeEvent(QResizeEvent* Event)
{
    // This is read before the base class applies the new size, since the new size changes
    // VisibleLineCount and the maximum.
    const bool atBottom = IsAtBottom();
    QAbstractScrollArea::resizeEvent(Event);
    // A width change needs a full rewrap, which also updates the scroll bars and keeps the bottom.
    // A height change only moves the range.
    if (wrapWidth_ != WrapWidth()) {
        Rewrap();
        return;
    }
    UpdateScrollBars();
    if (atBottom)
        ScrollToBottom();
}

void TColouredLineView::changeEvent(QEvent* Event)
{
    QAbstractScrollArea::changeEvent(Event);
    // A new font changes the line height and every line's wrap.
    if (Event->type() == QEvent::FontChange)
        Rewrap();
}

void TColouredLineView::mousePressEvent(QMouseEvent* Event)
{
    const int line = LineAt(Event->position().toPoint());
    if (Event->button() == Qt::LeftButton) {
        // A left press below the last line clears the selection. Shift extends from the existing
        // anchor. Otherwise the pressed line alone is selected.
        if (line < 0)
            ClearSelection();
        else if ((Event->modifiers() & Qt::ShiftModifier) && HasSelection())
            SelectLines(anchor_, line);
        else
            SelectLines(line, line);
        if (linksEnabled_ && line >= 0) {
            // LinkOfLine works on Latin-1 bytes, so the line's text is converted first.
            const QByteArray text = LineText(line).toLatin1();
            const std::string link =
                LinkOfLine(std::string_view(text.constData(), static_cast<size_t>(text.size())));
            if (!link.empty())
                emit LinkActivated(
                    QString::fromLatin1(link.data(), static_cast<qsizetype>(link.size())));
        }
    } else if (Event->button() == Qt::RightButton && line >= 0 &&
               !(HasSelection() && line >= SelectionFirst() && line <= SelectionLast())) {
        SelectLines(line, line);
    }
}

void TColouredLineView::mouseMoveEvent(QMouseEvent* Event)
{
    const int line = LineAt(Event->position().toPoint());
    // A drag extends only a selection that the press has already started.
    if ((Event->buttons() & Qt::LeftButton) && HasSelection() && line >= 0)
        SelectLines(anchor_, line);
    if (!linksEnabled_)
        return;
    bool hand = false;
    if (line >= 0) {
        const QByteArray text = LineText(line).toLatin1();
        hand = !LinkOfLine(std::string_view(text.constData(), static_cast<size_t>(text.size())))
                    .empty();
    }
    // The cursor is set or unset only when the state changes, tracked by handCursor_.
    if (hand != handCursor_) {
        handCursor_ = hand;
        if (hand)
            viewport()->setCursor(Qt::PointingHandCursor);
        else
            viewport()->unsetCursor();
    }
}

void TColouredLineView::keyPressEvent(QKeyEvent* Event)
{
    // The platform's key bindings decide which keys count as Copy and Select All.
    if (Event->matches(QKeySequence::Copy)) {
        CopySelection();
        return;
    }
    if (Event->matches(QKeySequence::SelectAll)) {
        // On an empty view this becomes SelectLines(0, -1), which clears the selection.
        SelectLines(0, LineCount() - 1);
        return;
    }
    QAbstractScrollArea::keyPressEvent(Event);
}

void TColouredLineView::contextMenuEvent(QContextMenuEvent* Event)
{
    // popup returns at once. Copy with nothing selected leaves the clipboard unchanged.
    menu_->popup(Event->globalPos());
}
