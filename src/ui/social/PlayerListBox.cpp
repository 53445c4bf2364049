// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/social/PlayerListBox.h"

#include <QPainter>
#include <QStyledItemDelegate>

#include "room/Halvo7BaseClient.h"
#include "util/TextUtil.h"

namespace {
QString FromLatin1(const std::string& Text)
{
    // Names are held as Latin-1 bytes, so each byte becomes one character.
    return QString::fromLatin1(Text.data(), static_cast<qsizetype>(Text.size()));
}
} // namespace

// Paints one line: the list's own background for the line, the icon, then the name.
class TPlayerLineDelegate : public QStyledItemDelegate {
public:
    // The list is the delegate's Qt parent, so the delegate is destroyed with the list.
    explicit TPlayerLineDelegate(TPlayerListBox* List) : QStyledItemDelegate(List), list_(List) {}

    void paint(QPainter* Painter, const QStyleOptionViewItem& Option,
               const QModelIndex& Index) const override
    {
        const bool selected = Option.state & QStyle::State_Selected;
        const QPalette& palette = Option.palette;
        Painter->fillRect(Option.rect, selected ? palette.color(QPalette::Highlight)
                                                : palette.color(QPalette::Base));
        // A row the list no longer has gets only the background.
        if (Index.row() >= list_->count())
            return;
        QRect text = Option.rect.adjusted(1, 1, 0, -1);
        // PlayerAt is null with no client or when the name is not in the roster, and IconFor then
        // gives the grid icon.
        const QPixmap& icon = list_->IconFor(list_->PlayerAt(Index.row()));
        if (!icon.isNull())
            Painter->drawPixmap(text.topLeft(), icon);
        // Names start after the grid icon's width even when the drawn icon is missing, so all
        // names line up.
        text.setLeft(text.left() + list_->IconWidth() + 2);
        Painter->setPen(selected ? palette.color(QPalette::HighlightedText)
                                 : palette.color(QPalette::Text));
        Painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                          Index.data(Qt::DisplayRole).toString());
        if (Option.state & QStyle::State_HasFocus) {
            Painter->setPen(QPen(palette.color(QPalette::Text), 1, Qt::DotLine));
            Painter->drawRect(Option.rect.adjusted(0, 0, -1, -1));
        }
    }

    QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(Option, Index);
        // Every line is LineHeight tall. With uniform item sizes set, the view can take one row's
        // hint for all rows.
        size.setHeight(list_->LineHeight());
        return size;
    }

private:
    TPlayerListBox* list_;
};

TPlayerListBox::TPlayerListBox(QWidget* Parent) : QListWidget(Parent)
{
    setItemDelegate(new TPlayerLineDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void TPlayerListBox::SetClient(const THalvo7BaseClientObject* NewClient)
{
    client_ = NewClient;
    viewport()->update();
}

void TPlayerListBox::SetIcons(const QPixmap& Grid, const QPixmap& GridPlaced,
                              const QPixmap& JustWatching)
{
    grid_ = Grid;
    gridPlaced_ = GridPlaced;
    justWatching_ = JustWatching;
    // LineHeight depends on grid_, so the rows must be laid out again after new icons arrive.
    doItemsLayout();
    viewport()->update();
}

int TPlayerListBox::LineHeight() const
{
    // Sizes in device-independent pixels: a double-size icon carries ratio 2.
    return grid_.isNull() ? fontMetrics().height() + 2
                          : static_cast<int>(grid_.deviceIndependentSize().height()) + 2;
}

int TPlayerListBox::IconWidth() const
{
    return static_cast<int>(grid_.deviceIndependentSize().width());
}

const QPixmap& TPlayerListBox::IconFor(const THalvo7ClientPlayer* Player) const
{
    // Watching wins over bit 1 of Status. A null player gets the plain grid icon.
    if (Player && Player->IsWatching())
        return justWatching_;
    if (Player && (Player->Status & 1))
        return gridPlaced_;
    return grid_;
}

void TPlayerListBox::Rebuild()
{
    // Painting is held off while the list is emptied and refilled, so it is not repainted for each
    // added name.
    setUpdatesEnabled(false);
    clear();
    if (client_)
        for (const THalvo7ClientPlayer* player : client_->Players)
            addItem(FromLatin1(player->Name));
    setUpdatesEnabled(true);
}

int TPlayerListBox::RowOf(const std::string& Name) const
{
    // A linear scan compared with SameText; the first match wins.
    for (int row = 0; row < count(); ++row)
        if (SameText(NameAt(row), Name))
            return row;
    return -1;
}

std::string TPlayerListBox::NameAt(int Row) const
{
    const QListWidgetItem* line = item(Row);
    return line ? line->text().toLatin1().toStdString() : std::string();
}

void TPlayerListBox::AddOrUpdatePlayer(const std::string& Name)
{
    const int row = RowOf(Name);
    if (row >= 0) {
        // The line keeps its place and takes Name's spelling, such as a new letter case.
        item(row)->setText(FromLatin1(Name));
        return;
    }
    addItem(FromLatin1(Name));
}

void TPlayerListBox::RemovePlayer(const std::string& Name)
{
    const int row = RowOf(Name);
    // takeItem hands over the item, which must be deleted here.
    if (row >= 0)
        delete takeItem(row);
}

void TPlayerListBox::Refresh()
{
    // Names stay; a repaint makes each line look up its roster entry and icon again.
    viewport()->update();
}

THalvo7ClientPlayer* TPlayerListBox::PlayerAt(int Row) const
{
    if (!client_ || Row < 0 || Row >= count())
        return nullptr;
    // Each call looks the entry up by name, so no roster pointer is ever kept by the list.
    return client_->FindPlayerByName(NameAt(Row));
}

std::string TPlayerListBox::SelectedName() const
{
    const QList<QListWidgetItem*> selected = selectedItems();
    if (selected.isEmpty())
        return {};
    // count() is above every row and serves as the starting bound for the lowest selected row.
    int first = count();
    for (const QListWidgetItem* line : selected)
        first = std::min(first, row(line));
    return NameAt(first);
}

THalvo7ClientPlayer* TPlayerListBox::SelectedPlayer() const
{
    const std::string name = SelectedName();
    return name.empty() || !client_ ? nullptr : client_->FindPlayerByName(name);
}
