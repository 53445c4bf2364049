// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the lobby does apart from its window: it serves the lobby link, starts copies of the
// game (hosting or joining) and keeps the status line that tells the player how the game
// started from here is doing.
//
// Status line: "Playing…" once a started copy's link opens (or, when the lobby has no link
// server, once the copy has started); "Ended." or "Ended: REASON" when the copy ends (REASON is
// the copy's own "Game ended:" line, or how it stopped when it crashed or failed), or when the
// last link closes while no started copy runs. A copy that cannot be started is reported with
// the system's reason. When the link port is taken, the status line says so and games start
// without a link.
//
// Main thread only. Copies the lobby started keep running when the lobby ends.
#include <QObject>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class TLobbyLinkServer;
class TGameProcess;

struct TLobbyLauncherOptions {
    // The lobby link's port (room/LobbyLink.h); 0 takes any free port (tests). Copies are told
    // a port other than the usual one through SCRIVEL_LOBBY_PORT.
    unsigned short LinkPort = 9001;
    // The game program; empty: FindGameProgram().
    QString GameProgram;
    // Called once per copy for its environment; empty: the lobby's own environment. Tests
    // give each copy its own marker suffix and configuration folder.
    std::function<QProcessEnvironment()> ChildEnvironment;
};

// The `scrivel` next to the lobby's own executable, else the one on the PATH, else "scrivel".
QString FindGameProgram();

// The game's arguments for Name: NAME ADDRESS TRUE|FALSE, with "--" first when the name
// begins with '-' (so the game does not take it for an option).
QStringList GameArguments(const QString& Name, const QString& Address, bool Hosting);

class TLobbyLauncher : public QObject {
    Q_OBJECT
public:
    explicit TLobbyLauncher(TLobbyLauncherOptions Options, QObject* Parent = nullptr);
    ~TLobbyLauncher() override;

    // Starts the link server; false (and the status line says why) when its port is taken.
    bool StartLinkServer();

    // Starts `scrivel NAME 127.0.0.1 TRUE`.
    void HostGame(const QString& Name);
    // Starts `scrivel NAME ADDRESS FALSE`. Address is a host name or address literal.
    void JoinGame(const QString& Name, const QString& Address);

    QString StatusText() const { return status_; }
    TLobbyLinkServer& Links() { return *links_; }
    // The copies started so far, oldest first (kept until the lobby ends).
    const std::vector<TGameProcess*>& Games() const { return games_; }

signals:
    void StatusChanged(const QString& Text);

private:
    void Launch(const QStringList& Arguments);
    void SetStatus(const QString& Text);
    void OnLinkClosed();

    TLobbyLauncherOptions options_;
    TLobbyLinkServer* links_;
    std::vector<TGameProcess*> games_;
    int running_ = 0;
    QString status_;
};
