/*
 * A list widget that appends coloured lines, drops the oldest past MaxLines and scrolls to the
 * newest.
 */
#include "ui/ColouredLineList.h"

TColouredLineList::TColouredLineList(QWidget* parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setWordWrap(true);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
}

void TColouredLineList::AddLine(const QString& text, const QColor& colour)
{
    auto* item = new QListWidgetItem(text);
    // An invalid colour leaves the item in the list's default text colour.
    if (colour.isValid())
        item->setForeground(colour);
    addItem(item);
    while (count() > MaxLines)
        delete takeItem(0);
    scrollToBottom();
}
