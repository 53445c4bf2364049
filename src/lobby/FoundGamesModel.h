// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The "Games on this network" list: one row per advertised game, fed by the network browser
// through the slots below (transport/discovery). Columns: room, host player, who is there
// ("N playing / M watching"), state ("waiting" or "game in progress"), address:port.
//
// Everything in a TFoundGame came from the network: texts are cut to MaxShownLength
// characters with control characters replaced, counts are clamped, and at most MaxGames games
// are listed (further ones are ignored until one is lost). A game can be joined only on the
// game port, because the game is told an address and always joins that port.
#include "transport/discovery/FoundGame.h"

#include <QAbstractTableModel>
#include <QString>

#include <vector>

class TFoundGamesModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum TColumn { RoomColumn, HostColumn, PeopleColumn, StateColumn, AddressColumn, ColumnCount };
    static constexpr int MaxGames = 500;
    static constexpr int MaxShownLength = 40;

    explicit TFoundGamesModel(QObject* Parent = nullptr);

    int rowCount(const QModelIndex& Parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& Parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;
    QVariant headerData(int Section, Qt::Orientation Orientation,
                        int Role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& Index) const override;

    // True when the row's game can be joined; Address is then what the game is to be told.
    bool Joinable(int Row, QString& Address) const;
    // The line shown under the list: what is happening when the list is empty, or why it
    // cannot be filled.
    QString Hint() const;

public slots:
    void Found(const TFoundGame& Game);
    // An update of a listed game (same Key); an unknown Key is taken as found.
    void Changed(const TFoundGame& Game);
    void Lost(const QString& Key);
    // The browser cannot run (no DNS-SD daemon, ...): Why replaces the hint.
    void SetUnavailable(const QString& Why);
    void SetAvailable();

signals:
    void HintChanged(const QString& Hint);

private:
    struct TRow {
        QString Key;
        QString Room;
        QString Host;
        QString Address;
        int Seated = 0;
        int Watching = 0;
        bool InProgress = false;
        quint16 Port = 0;
    };
    static TRow MakeRow(const TFoundGame& Game);
    int RowOf(const QString& Key) const;
    void EmitHint();

    std::vector<TRow> rows_;
    QString unavailable_;
    bool available_ = true;
};
