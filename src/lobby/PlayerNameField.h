// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "Your name": the player's name with, beside it, why the host would refuse it
// (lobby/LobbyInput.h) while it is not acceptable.
#include <QWidget>

class QLabel;
class QLineEdit;

class TPlayerNameField : public QWidget {
    Q_OBJECT
public:
    explicit TPlayerNameField(QWidget* Parent = nullptr);

    QString Name() const;
    void SetName(const QString& NewName);
    bool IsAcceptable() const;
    // The message shown for a refused name; empty while the name is fine.
    QString Problem() const;

signals:
    // The name was edited; Acceptable says whether a game may be started with it.
    void NameChanged(const QString& Name, bool Acceptable);

private:
    void Check();

    QLineEdit* edit_;
    QLabel* message_;
};
