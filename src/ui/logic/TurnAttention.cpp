// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/logic/TurnAttention.h"

#include <QApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>
#include <QWidget>

namespace {

const QString NotificationService = QStringLiteral("org.freedesktop.Notifications");
const QString NotificationPath = QStringLiteral("/org/freedesktop/Notifications");
constexpr int NotificationTimeoutMs = 10000;

} // namespace

TTurnAttention::TTurnAttention(QWidget* window, QObject* parent)
    : TTurnAttention(window, QDBusConnection::sessionBus(), parent)
{
}

TTurnAttention::TTurnAttention(QWidget* window, const QDBusConnection& bus, QObject* parent)
    : QObject(parent), window_(window), bus_(bus)
{
}

bool TTurnAttention::NeedsPlayer(TClientDisplayState state)
{
    return state == stChooseForbidden || state == stChooseLetter || state == stPlaceLetter ||
           state == stPlaceFreeLetter;
}

void TTurnAttention::StateChanged(TClientDisplayState state, const QString& prompt)
{
    const bool wasNeeded = NeedsPlayer(last_);
    const bool changed = state != last_;
    last_ = state;
    if (!enabled_ || !NeedsPlayer(state) || (wasNeeded && !changed))
        return;
    if (window_ && window_->isActiveWindow())
        return;
    ++alerts_;
    if (window_)
        QApplication::alert(window_);
    Notify(prompt);
}

void TTurnAttention::Notify(const QString& body)
{
    if (!bus_.isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(
        NotificationService, NotificationPath, NotificationService, QStringLiteral("Notify"));
    call << QApplication::applicationName() << notificationId_ << QString()
         << QStringLiteral("Scrivel: your turn") << body << QStringList() << QVariantMap()
         << NotificationTimeoutMs;
    // No service, no answer: the watcher's reply carries an error and nothing else happens.
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        QDBusPendingReply<uint32_t> reply = *w;
        if (reply.isValid())
            notificationId_ = reply.value();
        w->deleteLater();
    });
}
