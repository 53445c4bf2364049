// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The lobby's window, "Halvo7 Lobby": the player's name, Host a Game, the games found on this
// network, Join by address and the status line. It wires its parts to a TLobbyLauncher and
// remembers the name and the addresses joined by hand (lobby/LobbySettings.h) whenever a game
// is started and when it closes.
#include "lobby/LobbyLauncher.h"

#include <QWidget>

class QLabel;
class QPushButton;
class TFoundGamesModel;
class TGameListView;
class TJoinAddressBox;
class TPlayerNameField;

struct TLobbyWindowOptions {
    TLobbyLauncherOptions Launcher;
    // The settings file; empty: DefaultLobbySettingsFile().
    QString SettingsFile;
};

class TLobbyWindow : public QWidget {
    Q_OBJECT
public:
    explicit TLobbyWindow(TLobbyWindowOptions Options = {}, QWidget* Parent = nullptr);
    ~TLobbyWindow() override;

    // The list the network browser feeds (TFoundGamesModel's slots).
    TFoundGamesModel& Games() { return *games_; }
    TLobbyLauncher& Launcher() { return *launcher_; }
    TPlayerNameField& NameField() { return *name_; }
    TJoinAddressBox& AddressBox() { return *address_; }
    TGameListView& GameList() { return *list_; }
    QPushButton& HostButton() { return *host_; }
    QPushButton& JoinListedButton() { return *joinListed_; }
    QString StatusText() const;

    // What the buttons do.
    void HostGame();
    void JoinListed(int Row);
    void JoinAddress(const QString& Host, const QString& Typed);

protected:
    void closeEvent(QCloseEvent* Event) override;

private:
    void UpdateButtons();
    void Save();

    QString settingsFile_;
    TLobbyLauncher* launcher_;
    TFoundGamesModel* games_;
    TPlayerNameField* name_;
    QPushButton* host_;
    TGameListView* list_;
    QLabel* hint_;
    QPushButton* joinListed_;
    TJoinAddressBox* address_;
    QLabel* status_;
};
