// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TPlayerListBox: the roster as the local player sees it, one line per player with an icon
// (just watching, has placed this turn, or playing) and the name.
//
// The list keeps names only. Each time a line is painted its roster entry is looked up by
// name through the client object, so an entry the room destroys can never be reached through
// the list. Lines keep the order in which they were added: a rebuild adds the roster in its
// own (alphabetical) order, a player who joins later goes to the bottom.
// Ownership: the client is not owned; set it to null before destroying the client.
#include <string>

#include <QListWidget>
#include <QPixmap>

class THalvo7BaseClientObject;
class THalvo7ClientPlayer;

class TPlayerListBox : public QListWidget {
    Q_OBJECT
public:
    explicit TPlayerListBox(QWidget* Parent = nullptr);

    void SetClient(const THalvo7BaseClientObject* NewClient);
    const THalvo7BaseClientObject* Client() const { return client_; }
    // The three icons; the line height is the grid icon's height + 2.
    void SetIcons(const QPixmap& Grid, const QPixmap& GridPlaced, const QPixmap& JustWatching);

    // Clears the list and adds every roster entry of the client, in roster order.
    void Rebuild();
    // Keeps the line named Name (any letter case) or appends one at the end.
    void AddOrUpdatePlayer(const std::string& Name);
    void RemovePlayer(const std::string& Name);
    void Refresh();

    // The name on the first selected line, or empty.
    std::string SelectedName() const;
    // The roster entry of the first selected line, or null.
    THalvo7ClientPlayer* SelectedPlayer() const;
    // The roster entry for a line (looked up now), or null.
    THalvo7ClientPlayer* PlayerAt(int Row) const;
    int RowOf(const std::string& Name) const;
    std::string NameAt(int Row) const;

    const QPixmap& IconFor(const THalvo7ClientPlayer* Player) const;
    int LineHeight() const;
    int IconWidth() const; // the grid icon's width, where the names start

private:
    friend class TPlayerLineDelegate;
    const THalvo7BaseClientObject* client_ = nullptr;
    QPixmap grid_;
    QPixmap gridPlaced_;
    QPixmap justWatching_;
};
