/*
 * Draws a list of coloured text lines itself, keeping at most MaxLines and following the newest
 * line while the view is at the end. The vertical scroll bar counts lines and the horizontal one
 * pixels; scrollContentsBy turns a line step into pixels so the viewport is blitted, and
 * paintEvent draws only the lines the update rect covers. A selection is the range between
 * anchor_, the fixed end, and current_, the moving end, both -1 when cleared. With links on, a
 * line holding a link shows a hand cursor and emits LinkActivated on a left click.
 */
#include "ui/ColouredLineView.h"

#include <algorithm>

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include "ui/ChatLinks.h"

TColouredLineView::TColouredLineView(bool WithClear, QWidget* Parent) : QAbstractScrollArea(Parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::Box);
    setFrameShadow(QFrame::Plain);
    setLineWidth(1);
    viewport()->setMouseTracking(true);
    // paintEvent fills every area it is given with the background, so Qt need not clear the
    // viewport first.
    viewport()->setAutoFillBackground(false);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    menu_ = new QMenu(this);
    copyAction_ =
        menu_->addAction(QStringLiteral("&Copy"), this, &TColouredLineView::CopySelection);
    if (WithClear) {
        menu_->addSeparator();
        clearAction_ = menu_->addAction(QStringLiteral("C&lear"), this, &TColouredLineView::Clear);
    }
    // Pushes the starting colours into the palette so the frame and base match them before the
    // first paint.
    SetColours(colours_);
    UpdateScrollBars();
}

int TColouredLineView::LineHeight() const
{
    // At least 1, so the divisions by the line height in LineAt, VisibleLineCount and paintEvent
    // never divide by zero.
    return std::max(1, fontMetrics().height());
}

int TColouredLineView::VisibleLineCount() const
{
    return std::max(1, viewport()->height() / LineHeight());
}

void TColouredLineView::UpdateScrollBars()
{
    const int visible = VisibleLineCount();
    verticalScrollBar()->setPageStep(visible);
    verticalScrollBar()->setSingleStep(1);
    verticalScrollBar()->setRange(0, std::max(0, LineCount() - visible));
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setSingleStep(fontMetrics().averageCharWidth() * 2);
    // Text starts 2 pixels in, so 4 pixels cover a margin on both sides: widest 500 in a 400-wide
    // viewport gives a maximum of 104.
    horizontalScrollBar()->setRange(0, std::max(0, widest_ + 4 - viewport()->width()));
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
    // Read before the line is added, so the view follows the new line only if it was already at
    // the end.
    const bool atBottom = IsAtBottom();
    const bool dropped = lines_.size() >= static_cast<size_t>(MaxLines);
    if (dropped) {
        lines_.pop_front();
        if (anchor_ >= 0) {
            anchor_ = std::max(0, anchor_ - 1);
            current_ = std::max(0, current_ - 1);
        }
    }
    lines_.push_back(TLine{Text, Colour});
    // Only grows here; dropping a line never narrows it, only Clear and a font change recompute
    // it.
    widest_ = std::max(widest_, fontMetrics().horizontalAdvance(Text));
    UpdateScrollBars();
    // Only the new line's strip needs painting: scrolling to it moves the rest by blitting
    // (scrollContentsBy). Dropping the oldest line shifts every line, so that repaints all.
    if (atBottom)
        ScrollToBottom();
    if (dropped) {
        viewport()->update();
    } else {
        // The new line's row within the viewport: with 50 lines and value 30 it is row 19, painted
        // only if its top lies inside the viewport.
        const int row = LineCount() - 1 - verticalScrollBar()->value();
        if (row >= 0 && row * LineHeight() < viewport()->height())
            viewport()->update(0, row * LineHeight(), viewport()->width(), LineHeight());
    }
}

void TColouredLineView::scrollContentsBy(int Dx, int Dy)
{
    // Dy arrives in scroll-bar steps, which are lines; Dx is already in pixels.
    viewport()->scroll(Dx, Dy * LineHeight());
}

void TColouredLineView::Clear()
{
    lines_.clear();
    widest_ = 0;
    anchor_ = current_ = -1;
    UpdateScrollBars();
    viewport()->update();
}

QString TColouredLineView::LineText(int Index) const
{
    // Out-of-range indices, such as -1 from LineAt, give an empty text.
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
    // Integer division truncates toward zero, so without this a point a few pixels above the top
    // would map to the top line.
    if (ViewportPoint.y() < 0)
        return -1;
    const int index = verticalScrollBar()->value() + ViewportPoint.y() / LineHeight();
    return index < LineCount() ? index : -1;
}

void TColouredLineView::SelectLines(int First, int Last)
{
    // std::clamp needs a high bound no lower than the low one, which LineCount() - 1 is not when
    // there are no lines.
    if (LineCount() == 0)
        return ClearSelection();
    // Ends outside the list are clamped, so Select All can pass the whole range and a drag past
    // the end stops at the last line.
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
    // The anchor may lie below the moving end after an upward drag, so the range is ordered here.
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
    // CR LF between lines and none after the last.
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
    // A plain frame is drawn in the WindowText colour.
    p.setColor(QPalette::WindowText, colours_.Border); // the plain frame's colour
    p.setColor(QPalette::Base, colours_.Background);
    p.setColor(QPalette::Text, colours_.Text);
    setPalette(p);
    viewport()->update();
}

void TColouredLineView::SetLinksEnabled(bool Enabled)
{
    linksEnabled_ = Enabled;
    // mouseMoveEvent returns early once links are off, so a hand cursor left on now would never be
    // reset there.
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
    // Only the lines the update rect touches are drawn; with no lines last is -1 and the loop
    // draws nothing.
    const int first = top + area.top() / height;
    const int last = std::min(LineCount() - 1, top + area.bottom() / height);
    // A 2-pixel left margin, moved left by the horizontal scroll.
    const int x = 2 - horizontalScrollBar()->value();
    const int width = viewport()->width();
    const int ascent = fontMetrics().ascent();
    for (int i = first; i <= last; ++i) {
        const TLine& line = lines_[static_cast<size_t>(i)];
        const int y = (i - top) * height;
        const bool selected = HasSelection() && i >= SelectionFirst() && i <= SelectionLast();
        if (selected) {
            painter.fillRect(0, y, width, height, colours_.Selection);
            painter.setPen(colours_.SelectedText);
        } else {
            painter.setPen(line.Colour.isValid() ? line.Colour : colours_.Text);
        }
        painter.drawText(x, y + ascent, line.Text);
        // The dotted rectangle marks the moving end of the selection, and only while the view has
        // focus.
        if (selected && i == current_ && hasFocus()) {
            painter.setPen(QPen(colours_.Text, 1, Qt::DotLine));
            painter.drawRect(0, y, width - 1, height - 1);
        }
    }
}

void TColouredLineView::resizeEvent(QResizeEvent* Event)
{
    // Read before the resize changes the scroll range, so a view at the end stays at the end.
    const bool atBottom = IsAtBottom();
    QAbstractScrollArea::resizeEvent(Event);
    UpdateScrollBars();
    if (atBottom)
        ScrollToBottom();
}

void TColouredLineView::changeEvent(QEvent* Event)
{
    QAbstractScrollArea::changeEvent(Event);
    if (Event->type() == QEvent::FontChange) {
        // A new font changes every width and the line height, so the widest line and both ranges
        // are recomputed.
        widest_ = 0;
        for (const TLine& line : lines_)
            widest_ = std::max(widest_, fontMetrics().horizontalAdvance(line.Text));
        UpdateScrollBars();
    }
}

void TColouredLineView::mousePressEvent(QMouseEvent* Event)
{
    const int line = LineAt(Event->position().toPoint());
    if (Event->button() == Qt::LeftButton) {
        // A click below the last line clears the selection; Shift extends the current selection
        // from its anchor; a plain click selects one line.
        if (line < 0)
            ClearSelection();
        else if ((Event->modifiers() & Qt::ShiftModifier) && HasSelection())
            SelectLines(anchor_, line);
        else
            SelectLines(line, line);
        // The line is turned to Latin-1 for LinkOfLine, and a link found is emitted back as a
        // QString.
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
        // A right click outside the selection selects that line alone, so the menu's Copy acts on
        // what was clicked; inside the selection it is kept.
        SelectLines(line, line);
    }
}

void TColouredLineView::mouseMoveEvent(QMouseEvent* Event)
{
    const int line = LineAt(Event->position().toPoint());
    // A left-button drag moves the selection's end from its anchor, which the press on a line set.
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
    // The cursor is set only when the hand state changes, not on every move.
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
    // Copy and Select All are handled here; on an empty list Select All clears the selection;
    // every other key goes to the base class for scrolling.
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
    // popup shows the menu without blocking; its Copy and Clear items are connected in the
    // constructor.
    menu_->popup(Event->globalPos());
}
