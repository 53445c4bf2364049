// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/logic/TurnAttention.h"

#include <QApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>
#include <QWidget>

namespace {

// The same name also serves as the D-Bus interface in the Notify call.
const QString NotificationService = QStringLiteral("org.freedesktop.Notifications");
const QString NotificationPath = QStringLiteral("/org/freedesktop/Notifications");
// The expire timeout passed to Notify, in milliseconds.
constexpr int NotificationTimeoutMs = 10000;

} // namespace

TTurnAttention::TTurnAttention(QWidget* Window, QObject* Parent)
    : TTurnAttention(Window, QDBusConnection::sessionBus(), Parent)
{
}

TTurnAttention::TTurnAttention(QWidget* Window, const QDBusConnection& Bus, QObject* Parent)
    : QObject(Parent), window_(Window), bus_(Bus)
{
}

bool TTurnAttention::NeedsPlayer(TClientDisplayState State)
{
    // Only these four prompt states count as waiting for the local player.
    return State == stChooseForbidden || State == stChooseLetter || State == stPlaceLetter ||
           State == stPlaceFreeLetter;
}

void TTurnAttention::StateChanged(TClientDisplayState State, const QString& Prompt)
{
    // last_ is updated before the early returns, so it is tracked even while disabled. Re-enabling
    // during an open prompt therefore raises nothing.
    const bool wasNeeded = NeedsPlayer(last_);
    const bool changed = State != last_;
    last_ = State;
    // Moving from stChooseLetter to stPlaceLetter alerts again, since the state changed; repeating
    // stChooseLetter does not.
    if (!enabled_ || !NeedsPlayer(State) || (wasNeeded && !changed))
        return;
    // When the window is active, nothing is raised and the alert is not counted.
    if (window_ && window_->isActiveWindow())
        return;
    ++alerts_;
    if (window_)
        QApplication::alert(window_);
    Notify(Prompt);
}

void TTurnAttention::Notify(const QString& Body)
{
    if (!bus_.isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(
        NotificationService, NotificationPath, NotificationService, QStringLiteral("Notify"));
    // The arguments follow the standard Notify order: app name, replaced id, icon, summary, body,
    // actions, hints, timeout. Passing the last id replaces the previous notification; 0 asks for
    // a new one.
    call << QApplication::applicationName() << notificationId_ << QString()
         << QStringLiteral("Scrivel: your turn") << Body << QStringList() << QVariantMap()
         << NotificationTimeoutMs;
    // No service, no answer: the watcher's reply carries an error and nothing else happens.
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    // The watcher is parented to this object, so it also goes away if this object is destroyed
    // first.
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        QDBusPendingReply<uint32_t> reply = *w;
        // The id is kept only from a valid reply, so a failed call leaves the previous id in
        // place.
        if (reply.isValid())
            notificationId_ = reply.value();
        w->deleteLater();
    });
}
