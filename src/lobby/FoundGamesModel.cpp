// SPDX-License-Identifier: GPL-3.0-or-later
#include "lobby/FoundGamesModel.h"

#include "room/Halvo7Util.h"

#include <QHostAddress>

#include <algorithm>

namespace {

// Network text (UTF-8 in DNS-SD) as it may be shown: bounded, one line, no control characters.
QString Shown(const std::string& Text, int Limit)
{
    // The browser hands over the game's 8-bit text (Latin-1), one byte a character.
    const std::string head = Text.substr(0, static_cast<size_t>(Limit) + 1);
    // Limit + 1 bytes are kept so an over-long text is still seen as longer than Limit. One
    // Latin-1 byte makes one QChar, so bytes and characters count alike.
    QString text = QString::fromLatin1(head.data(), static_cast<qsizetype>(head.size()));
    for (QChar& c : text)
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format ||
            c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = QLatin1Char('?');
    // Cut to Limit - 1 characters plus an ellipsis, exactly Limit. With Limit 40, a 50-byte name
    // keeps 41 bytes, then 39 characters and the ellipsis.
    if (text.size() > Limit)
        text = text.left(Limit - 1) + QChar(0x2026);
    return text;
}

int Count(int Value)
{
    // A negative or huge count from the network shows with at most three digits.
    return std::clamp(Value, 0, 999);
}

} // namespace

TFoundGamesModel::TFoundGamesModel(QObject* Parent) : QAbstractTableModel(Parent) {}

int TFoundGamesModel::rowCount(const QModelIndex& Parent) const
{
    return Parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int TFoundGamesModel::columnCount(const QModelIndex& Parent) const
{
    return Parent.isValid() ? 0 : ColumnCount;
}

QVariant TFoundGamesModel::data(const QModelIndex& Index, int Role) const
{
    if (!Index.isValid() || Index.row() >= rowCount())
        return {};
    const TRow& row = rows_[static_cast<size_t>(Index.row())];
    // Only the game port counts as joinable, which decides the tooltip below.
    const bool joinable = row.Port == GamePort;
    if (Role == Qt::DisplayRole) {
        switch (Index.column()) {
        case RoomColumn:
            return row.Room;
        case HostColumn:
            return row.Host;
        case PeopleColumn:
            return QStringLiteral("%1 playing / %2 watching").arg(row.Seated).arg(row.Watching);
        case StateColumn:
            return row.InProgress ? QStringLiteral("game in progress") : QStringLiteral("waiting");
        case AddressColumn: {
            // A colon marks an IPv6 literal, which gets brackets so its colons stay apart from the
            // port.
            const bool v6 = row.Address.contains(QLatin1Char(':'));
            return (v6 ? QStringLiteral("[%1]:%2") : QStringLiteral("%1:%2"))
                .arg(row.Address)
                .arg(row.Port);
        }
        default:
            return {};
        }
    }
    // This tooltip appears on every column, but only for rows on another port.
    if (Role == Qt::ToolTipRole && !joinable)
        return QStringLiteral("This game uses port %1; the game joins port %2 only.")
            .arg(row.Port)
            .arg(GamePort);
    return {};
}

QVariant TFoundGamesModel::headerData(int Section, Qt::Orientation Orientation, int Role) const
{
    if (Orientation != Qt::Horizontal || Role != Qt::DisplayRole)
        return {};
    switch (Section) {
    case RoomColumn:
        return QStringLiteral("Room");
    case HostColumn:
        return QStringLiteral("Host");
    case PeopleColumn:
        return QStringLiteral("People");
    case StateColumn:
        return QStringLiteral("State");
    case AddressColumn:
        return QStringLiteral("Address");
    default:
        return {};
    }
}

Qt::ItemFlags TFoundGamesModel::flags(const QModelIndex& Index) const
{
    if (!Index.isValid() || Index.row() >= rowCount())
        return Qt::NoItemFlags;
    if (rows_[static_cast<size_t>(Index.row())].Port != GamePort)
        return Qt::ItemNeverHasChildren; // listed, but neither selectable nor joinable
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

bool TFoundGamesModel::Joinable(int Row, QString& Address) const
{
    // Address is cleared first, so it is always empty when the result is false.
    Address.clear();
    if (Row < 0 || Row >= rowCount())
        return false;
    const TRow& row = rows_[static_cast<size_t>(Row)];
    // An empty Address means MakeRow found no address literal.
    if (row.Port != GamePort || row.Address.isEmpty())
        return false;
    Address = row.Address;
    return true;
}

QString TFoundGamesModel::Hint() const
{
    // Unavailability wins. Otherwise the hint tells an empty list from a filled one.
    if (!available_)
        return unavailable_;
    if (rows_.empty())
        return QStringLiteral("Looking for games on this network\u2026");
    return QStringLiteral("Double-click a game to join it.");
}

TFoundGamesModel::TRow TFoundGamesModel::MakeRow(const TFoundGame& Game)
{
    TRow row;
    // The key is compared, never shown: kept as given, bounded.
    const std::string key = Game.Key.substr(0, 1024);
    row.Key = QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()));
    row.Room = Shown(Game.RoomName, MaxShownLength);
    row.Host = Shown(Game.HostPlayer, static_cast<int>(MaxNameLength));
    row.Seated = Count(Game.Seated);
    row.Watching = Count(Game.Watching);
    row.InProgress = Game.InProgress;
    // Only an address literal is kept: it is handed to the game as its command line.
    const QHostAddress address(Shown(Game.Address, 64));
    // A host name, malformed text, or text cut with an ellipsis by Shown makes a null address. It
    // is stored empty, so the row is never joinable. A parsed address is stored in QHostAddress's
    // own text form.
    row.Address = address.isNull() ? QString() : address.toString();
    row.Port = Game.Port;
    return row;
}

int TFoundGamesModel::RowOf(const QString& Key) const
{
    // A linear search, bounded by the MaxGames rows.
    for (size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].Key == Key)
            return static_cast<int>(i);
    return -1;
}

void TFoundGamesModel::Found(const TFoundGame& Game)
{
    TRow row = MakeRow(Game);
    const int existing = RowOf(row.Key);
    // A known key replaces its row in place and refreshes every column; the row count, and so the
    // hint, stay the same.
    if (existing >= 0) {
        rows_[static_cast<size_t>(existing)] = std::move(row);
        emit dataChanged(index(existing, 0), index(existing, ColumnCount - 1));
        return;
    }
    // A game dropped here is not remembered. It is listed only if Found runs for it again once a
    // row is free.
    if (rowCount() >= MaxGames)
        return;
    const bool wasEmpty = rows_.empty();
    beginInsertRows(QModelIndex(), rowCount(), rowCount());
    rows_.push_back(std::move(row));
    endInsertRows();
    // The first row switches the hint from looking to double-click.
    if (wasEmpty)
        EmitHint();
}

void TFoundGamesModel::Changed(const TFoundGame& Game)
{
    Found(Game);
}

void TFoundGamesModel::Lost(const QString& Key)
{
    const int row = RowOf(Key);
    // An unknown key is ignored.
    if (row < 0)
        return;
    beginRemoveRows(QModelIndex(), row, row);
    rows_.erase(rows_.begin() + row);
    endRemoveRows();
    // Removing the last row brings back the looking hint.
    if (rows_.empty())
        EmitHint();
}

void TFoundGamesModel::SetUnavailable(const QString& Why)
{
    available_ = false;
    // Capped at 200 characters and simplified, which folds line breaks and runs of white space
    // into single spaces, so the hint stays one line.
    unavailable_ = Why.left(200).simplified();
    EmitHint();
}

void TFoundGamesModel::SetAvailable()
{
    available_ = true;
    unavailable_.clear();
    EmitHint();
}

void TFoundGamesModel::EmitHint()
{
    // Sends the hint for the current state, whatever change called it.
    emit HintChanged(Hint());
}
