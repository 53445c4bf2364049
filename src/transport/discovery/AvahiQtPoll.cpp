// SPDX-License-Identifier: GPL-3.0-or-later
#include "transport/discovery/AvahiQtPoll.h"

#include <avahi-common/error.h>

#include <sys/time.h>

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

// Avahi declares these types and leaves them to each main loop.
struct AvahiWatch {
    int Fd = -1;
    AvahiWatchEvent Wanted = static_cast<AvahiWatchEvent>(0);
    AvahiWatchEvent Happened = static_cast<AvahiWatchEvent>(0); // while the callback runs
    AvahiWatchCallback Callback = nullptr;
    void* UserData = nullptr;
    // One notifier per direction on the same Fd; WatchUpdate turns each on or off to match Wanted.
    QSocketNotifier* Read = nullptr;
    QSocketNotifier* Write = nullptr;
};

struct AvahiTimeout {
    AvahiTimeoutCallback Callback = nullptr;
    void* UserData = nullptr;
    QTimer* Timer = nullptr;
};

namespace {

void Dispatch(AvahiWatch* W, AvahiWatchEvent Event)
{
    // Stored before the call, so WatchGetEvents, if the callback asks, reports the event being
    // dispatched.
    W->Happened = Event;
    // The callback may free W (watch_free): nothing touches W after it returns.
    W->Callback(W, W->Fd, Event, W->UserData);
}

void WatchUpdate(AvahiWatch* W, AvahiWatchEvent Event)
{
    W->Wanted = Event;
    // HUP and ERR get no notifier of their own: any of IN, HUP or ERR enables the read notifier,
    // and Dispatch reports its activation as AVAHI_WATCH_IN.
    W->Read->setEnabled((Event & (AVAHI_WATCH_IN | AVAHI_WATCH_HUP | AVAHI_WATCH_ERR)) != 0);
    W->Write->setEnabled((Event & AVAHI_WATCH_OUT) != 0);
}

AvahiWatch* WatchNew(const AvahiPoll*, int Fd, AvahiWatchEvent Event, AvahiWatchCallback Callback,
                     void* UserData)
{
    auto* w = new AvahiWatch;
    w->Fd = Fd;
    w->Callback = Callback;
    w->UserData = UserData;
    w->Read = new QSocketNotifier(Fd, QSocketNotifier::Read);
    w->Write = new QSocketNotifier(Fd, QSocketNotifier::Write);
    // Each notifier is the context object of its own connection, so deleting it also drops the
    // lambda that holds w.
    QObject::connect(w->Read, &QSocketNotifier::activated, w->Read,
                     [w] { Dispatch(w, AVAHI_WATCH_IN); });
    QObject::connect(w->Write, &QSocketNotifier::activated, w->Write,
                     [w] { Dispatch(w, AVAHI_WATCH_OUT); });
    // New notifiers start enabled; this turns off whichever side Event does not ask for.
    WatchUpdate(w, Event);
    return w;
}

AvahiWatchEvent WatchGetEvents(AvahiWatch* W)
{
    return W->Happened;
}

void WatchFree(AvahiWatch* W)
{
    // Possibly inside one of the notifiers' own signals: disconnect now, delete later.
    for (QSocketNotifier* n : {W->Read, W->Write}) {
        n->setEnabled(false);
        QObject::disconnect(n, nullptr, nullptr, nullptr);
        n->deleteLater();
    }
    delete W;
}

// Avahi's times are absolute wall-clock times (gettimeofday); null means "never".
void TimeoutUpdate(AvahiTimeout* T, const struct timeval* When)
{
    if (!When) {
        T->Timer->stop();
        return;
    }
    struct timeval now {};
    gettimeofday(&now, nullptr);
    // Seconds and microseconds are subtracted separately, and the microsecond part may be
    // negative: When {10 s, 100000 us} and now {9 s, 900000 us} give 1000 + (-800000 / 1000) = 200
    // ms.
    const long long ms = (static_cast<long long>(When->tv_sec) - now.tv_sec) * 1000 +
                         (static_cast<long long>(When->tv_usec) - now.tv_usec) / 1000;
    // A time already passed gives 0, firing on the next event loop pass; distances are capped at
    // one day so the value fits in int.
    T->Timer->start(static_cast<int>(ms < 0 ? 0 : (ms > 86400000 ? 86400000 : ms)));
}

AvahiTimeout* TimeoutNew(const AvahiPoll*, const struct timeval* When,
                         AvahiTimeoutCallback Callback, void* UserData)
{
    auto* t = new AvahiTimeout;
    t->Callback = Callback;
    t->UserData = UserData;
    t->Timer = new QTimer;
    // Single-shot, so each When fires the callback at most once until TimeoutUpdate arms it again.
    t->Timer->setSingleShot(true);
    t->Timer->setTimerType(Qt::PreciseTimer);
    // The callback may free T (timeout_free): nothing touches T after it returns.
    QObject::connect(t->Timer, &QTimer::timeout, t->Timer, [t] { t->Callback(t, t->UserData); });
    TimeoutUpdate(t, When);
    return t;
}

void TimeoutFree(AvahiTimeout* T)
{
    // Stopped and disconnected before the deferred delete, so the timer cannot call back into T
    // after it is freed.
    T->Timer->stop();
    QObject::disconnect(T->Timer, nullptr, nullptr, nullptr);
    T->Timer->deleteLater();
    delete T;
}

} // namespace

TAvahiQtPoll::TAvahiQtPoll()
{
    poll_.userdata = this;
    poll_.watch_new = WatchNew;
    poll_.watch_update = WatchUpdate;
    poll_.watch_get_events = WatchGetEvents;
    poll_.watch_free = WatchFree;
    poll_.timeout_new = TimeoutNew;
    poll_.timeout_update = TimeoutUpdate;
    poll_.timeout_free = TimeoutFree;
}

AvahiClient* TAvahiQtPoll::NewClient(AvahiClientCallback Callback, void* UserData,
                                     const char*& Problem)
{
    int error = 0;
    // With AVAHI_CLIENT_NO_FAIL a missing daemon need not fail creation; a null client is reported
    // through Problem instead.
    AvahiClient* client =
        avahi_client_new(&poll_, AVAHI_CLIENT_NO_FAIL, Callback, UserData, &error);
    if (!client)
        Problem = error == AVAHI_ERR_NO_DAEMON ? "the Avahi daemon is not running."
                                               : "the system message bus cannot be reached.";
    return client;
}
