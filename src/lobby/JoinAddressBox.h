// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "Join by address": an editable list of the last addresses joined (most recent first) and a
// Join button. What is typed is checked (lobby/LobbyInput.h JoinAddressProblem) when Join is
// pressed; a problem is shown under the field.
#include <QStringList>
#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;

class TJoinAddressBox : public QWidget {
    Q_OBJECT
public:
    explicit TJoinAddressBox(QWidget* Parent = nullptr);

    void SetRecent(const QStringList& Addresses);
    QStringList Recent() const;
    void SetText(const QString& Text);
    // Whether Join may be pressed (the player's name is acceptable).
    void SetJoinEnabled(bool Enabled);
    bool IsJoinEnabled() const;
    // Presses Join.
    void Submit();
    QString Problem() const;

signals:
    // Host is checked; Typed is what the player typed, as it is to be remembered.
    void JoinRequested(const QString& Host, const QString& Typed);

private:
    QComboBox* combo_;
    QPushButton* join_;
    QLabel* message_;
};
