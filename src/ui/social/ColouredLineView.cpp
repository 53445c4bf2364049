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

TColouredLineView::TColouredLineView(bool WithClear, QWidget* Parent) : QAbstractScrollArea(Parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::Box);
    setFrameShadow(QFrame::Plain);
    setLineWidth(1);
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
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
    return std::max(1, fontMetrics().height());
}

int TColouredLineView::VisibleLineCount() const
{
    return std::max(1, viewport()->height() / LineHeight());
}

int TColouredLineView::WrapWidth() const
{
    return std::max(1, viewport()->width() - 4);
}

std::vector<TColouredLineView::TSegment> TColouredLineView::WrapText(const QString& Text,
                                                                     int Width) const
{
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
    if (segments.empty())
        segments.push_back(TSegment{0, static_cast<int>(Text.size())});
    return segments;
}

int TColouredLineView::RowsOf(const QString& Text, int Width) const
{
    return static_cast<int>(WrapText(Text, Width).size());
}

qint64 TColouredLineView::TotalRows() const
{
    if (lines_.empty())
        return 0;
    return lines_.back().Start + lines_.back().Rows - lines_.front().Start;
}

qint64 TColouredLineView::FirstRowOf(int Index) const
{
    return lines_[static_cast<size_t>(Index)].Start - lines_.front().Start;
}

int TColouredLineView::LineOfRow(qint64 Row) const
{
    if (Row < 0 || Row >= TotalRows())
        return -1;
    const qint64 key = lines_.front().Start + Row;
    const auto after = std::upper_bound(lines_.begin(), lines_.end(), key,
                                        [](qint64 k, const TLine& l) { return k < l.Start; });
    return static_cast<int>(after - lines_.begin()) - 1;
}

void TColouredLineView::Rewrap()
{
    const bool atBottom = IsAtBottom();
    const int topLine = LineOfRow(verticalScrollBar()->value());
    wrapWidth_ = WrapWidth();
    qint64 start = 0;
    for (TLine& line : lines_) {
        line.Start = start;
        line.Rows = RowsOf(line.Text, wrapWidth_);
        start += line.Rows;
    }
    UpdateScrollBars();
    if (atBottom)
        ScrollToBottom();
    else if (topLine >= 0)
        verticalScrollBar()->setValue(static_cast<int>(FirstRowOf(topLine)));
    viewport()->update();
}

void TColouredLineView::UpdateScrollBars()
{
    const qint64 visible = VisibleLineCount();
    verticalScrollBar()->setPageStep(static_cast<int>(visible));
    verticalScrollBar()->setSingleStep(1);
    verticalScrollBar()->setRange(
        0, static_cast<int>(std::clamp<qint64>(TotalRows() - visible, 0, INT_MAX)));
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
    const bool dropped = lines_.size() >= static_cast<size_t>(MaxLines);
    if (dropped) {
        lines_.pop_front();
        if (anchor_ >= 0) {
            anchor_ = std::max(0, anchor_ - 1);
            current_ = std::max(0, current_ - 1);
        }
    }
    if (wrapWidth_ != WrapWidth())
        Rewrap();
    const qint64 start = lines_.empty() ? 0 : lines_.back().Start + lines_.back().Rows;
    lines_.push_back(TLine{Text, Colour, start, RowsOf(Text, wrapWidth_)});
    UpdateScrollBars();
    // Only the new line's strip needs painting: scrolling to it moves the rest by blitting
    // (scrollContentsBy). Dropping the oldest line shifts every line, so that repaints all.
    if (atBottom)
        ScrollToBottom();
    if (dropped) {
        viewport()->update();
    } else {
        const qint64 row = FirstRowOf(LineCount() - 1) - verticalScrollBar()->value();
        const int rows = lines_.back().Rows;
        if (row + rows > 0 && row * LineHeight() < viewport()->height())
            viewport()->update(0, static_cast<int>(std::max<qint64>(row, 0)) * LineHeight(),
                               viewport()->width(), rows * LineHeight());
    }
}

void TColouredLineView::scrollContentsBy(int Dx, int Dy)
{
    viewport()->scroll(Dx, Dy * LineHeight());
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
    return lines_[static_cast<size_t>(Index)].Text;
}

QColor TColouredLineView::LineColour(int Index) const
{
    if (Index < 0 || Index >= LineCount())
        return {};
    const QColor& c = lines_[static_cast<size_t>(Index)].Colour;
    return c.isValid() ? c : colours_.Text;
}

int TColouredLineView::LineAt(const QPoint& ViewportPoint) const
{
    if (ViewportPoint.y() < 0)
        return -1;
    return LineOfRow(static_cast<qint64>(verticalScrollBar()->value()) +
                     ViewportPoint.y() / LineHeight());
}

void TColouredLineView::SelectLines(int First, int Last)
{
    if (LineCount() == 0)
        return ClearSelection();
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
        parts << lines_[static_cast<size_t>(i)].Text;
    return parts.join(QStringLiteral("\r\n"));
}

void TColouredLineView::CopySelection()
{
    if (HasSelection())
        QGuiApplication::clipboard()->setText(SelectedText());
}

void TColouredLineView::SetColours(const TLineViewColours& Colours)
{
    colours_ = Colours;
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
    const int top = verticalScrollBar()->value();
    const qint64 firstRow = top + area.top() / height;
    const qint64 lastRow = top + area.bottom() / height;
    const int first = LineOfRow(firstRow);
    if (first < 0)
        return;
    const int width = viewport()->width();
    const int ascent = fontMetrics().ascent();
    for (int i = first; i < LineCount() && FirstRowOf(i) <= lastRow; ++i) {
        const TLine& line = lines_[static_cast<size_t>(i)];
        const int y = static_cast<int>(FirstRowOf(i) - top) * height;
        const bool selected = HasSelection() && i >= SelectionFirst() && i <= SelectionLast();
        if (selected) {
            painter.fillRect(0, y, width, line.Rows * height, colours_.Selection);
            painter.setPen(colours_.SelectedText);
        } else {
            painter.setPen(line.Colour.isValid() ? line.Colour : colours_.Text);
        }
        const std::vector<TSegment> rows =
            line.Rows == 1 ? std::vector<TSegment>{{0, static_cast<int>(line.Text.size())}}
                           : WrapText(line.Text, wrapWidth_);
        for (size_t r = 0; r < rows.size(); ++r) {
            const int rowY = y + static_cast<int>(r) * height;
            if (rowY + height <= area.top() || rowY > area.bottom())
                continue;
            painter.drawText(2, rowY + ascent, line.Text.mid(rows[r].Start, rows[r].Length));
        }
        if (selected && i == current_ && hasFocus()) {
            painter.setPen(QPen(colours_.Text, 1, Qt::DotLine));
            painter.drawRect(0, y, width - 1, line.Rows * height - 1);
        }
    }
}

void TColouredLineView::resizeEvent(QResizeEvent* Event)
{
    const bool atBottom = IsAtBottom();
    QAbstractScrollArea::resizeEvent(Event);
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
    if (Event->type() == QEvent::FontChange)
        Rewrap();
}

void TColouredLineView::mousePressEvent(QMouseEvent* Event)
{
    const int line = LineAt(Event->position().toPoint());
    if (Event->button() == Qt::LeftButton) {
        if (line < 0)
            ClearSelection();
        else if ((Event->modifiers() & Qt::ShiftModifier) && HasSelection())
            SelectLines(anchor_, line);
        else
            SelectLines(line, line);
        if (linksEnabled_ && line >= 0) {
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
    if (Event->matches(QKeySequence::Copy)) {
        CopySelection();
        return;
    }
    if (Event->matches(QKeySequence::SelectAll)) {
        SelectLines(0, LineCount() - 1);
        return;
    }
    QAbstractScrollArea::keyPressEvent(Event);
}

void TColouredLineView::contextMenuEvent(QContextMenuEvent* Event)
{
    menu_->popup(Event->globalPos());
}
