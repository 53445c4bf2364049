// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The list of games found on this network (a TFoundGamesModel): whole rows are selected, one
// at a time; a double-click or Enter on a row asks to join it.
#include <QTreeView>

class TGameListView : public QTreeView {
    Q_OBJECT
public:
    explicit TGameListView(QWidget* Parent = nullptr);

    void setModel(QAbstractItemModel* Model) override;
    // The selected row, or -1.
    int SelectedRow() const;

signals:
    void JoinRequested(int Row);
    void SelectionChanged(int Row);
};
