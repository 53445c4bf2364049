// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One copy of the game started by the lobby, as a child process. Its standard output is
// thrown away; its standard error is read as it arrives by a TGameEndReader (bounded), so the
// lobby can tell the player why the game ended. The object owns the process; destroying it
// while the copy runs lets the copy go on: the process object is kept, unowned, discarding
// what the copy writes, until the copy ends. (The game ignores SIGPIPE, so a copy also
// survives the lobby itself ending.)
#include "lobby/GameEndReader.h"

#include <QObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

class TGameProcess : public QObject {
    Q_OBJECT
public:
    TGameProcess(QString Program, QStringList Arguments, QProcessEnvironment Environment,
                 QObject* Parent = nullptr);
    ~TGameProcess() override;

    // Starts the copy; Started or FailedToStart follows.
    void Start();
    bool IsRunning() const;
    qint64 ProcessId() const;
    // Asks the copy to end the way closing its window would (SIGTERM).
    void Terminate();

signals:
    void Started();
    // Why: one sentence for the status line.
    void FailedToStart(const QString& Why);
    // The copy ended. Reason: the game's own "Game ended:" text; else, for a copy that crashed
    // or exited with an error, a short description; else empty.
    void Ended(const QString& Reason);

private:
    void ReadErrors();
    void OnFinished(int ExitCode, QProcess::ExitStatus Status);
    void OnError(QProcess::ProcessError Error);

    QProcess* process_;
    QString program_;
    QStringList arguments_;
    TGameEndReader reader_;
    bool started_ = false;
};
