// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TTurnAttention: tells a player who looks at another window that the game waits for him.
// When a prompt that needs the local player opens and the main window is not the active
// window, the taskbar entry asks for attention (QApplication::alert) and a desktop
// notification says so through the session bus's notification service
// (org.freedesktop.Notifications, method Notify). Where no such service runs the call fails
// quietly: nothing is shown and nothing waits (the call is asynchronous).
//
// A new prompt replaces the previous notification instead of stacking another one. Turned off
// (the "notify me when it is my turn" option), it does nothing.
// Threads: main thread only. Ownership: the window is not owned; it must outlive this object.
#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <cstdint>

#include "game/ScrivClient.h"

class QWidget;

class TTurnAttention : public QObject {
    Q_OBJECT
public:
    // Uses the session bus.
    explicit TTurnAttention(QWidget* Window, QObject* Parent = nullptr);
    // Uses the given bus (tests: a private bus).
    TTurnAttention(QWidget* Window, const QDBusConnection& Bus, QObject* Parent = nullptr);

    void SetEnabled(bool Enabled) { enabled_ = Enabled; }
    bool IsEnabled() const { return enabled_; }

    // True for the states in which the game waits for the local player's move.
    static bool NeedsPlayer(TClientDisplayState State);

    // Called whenever the client's display state may have changed. Raises attention once when
    // the state turns into one that needs the player (not again for the same prompt).
    void StateChanged(TClientDisplayState State, const QString& Prompt);

    // How often attention was raised (the window alert and the notification go together).
    int AlertCount() const { return alerts_; }
    // The id the notification service gave the last notification; 0 before its answer.
    uint32_t NotificationId() const { return notificationId_; }

private:
    void Notify(const QString& Body);

    QWidget* window_;
    QDBusConnection bus_;
    bool enabled_ = true;
    TClientDisplayState last_ = stNone;
    uint32_t notificationId_ = 0;
    int alerts_ = 0;
};
