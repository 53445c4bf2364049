// SPDX-License-Identifier: GPL-3.0-or-later
#include "lobby/GameListView.h"

#include "lobby/FoundGamesModel.h"

#include <QHeaderView>

TGameListView::TGameListView(QWidget* Parent) : QTreeView(Parent)
{
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAlternatingRowColors(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTextElideMode(Qt::ElideRight);
    setAllColumnsShowFocus(true);
    header()->setStretchLastSection(false);
    header()->setSectionsMovable(false);
    // The handler emits the row number, not the index, so the receiver looks the game up by row in
    // the model; an invalid index, such as one outside any row, is ignored.
    connect(this, &QTreeView::activated, this, [this](const QModelIndex& Index) {
        if (Index.isValid())
            emit JoinRequested(Index.row());
    });
}

void TGameListView::setModel(QAbstractItemModel* Model)
{
    // The base setModel gives the view a new selection model, so the selectionChanged connection
    // below is made again for each model.
    QTreeView::setModel(Model);
    QHeaderView* h = header();
    h->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Every column fits its contents except the room column, which takes the space left over; the
    // constructor turned off stretching the last section, so no other column stretches.
    h->setSectionResizeMode(TFoundGamesModel::RoomColumn, QHeaderView::Stretch);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { emit SelectionChanged(SelectedRow()); });
}

int TGameListView::SelectedRow() const
{
    // Before any model is set there is no selection model, so the result is -1.
    if (!selectionModel())
        return -1;
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}
