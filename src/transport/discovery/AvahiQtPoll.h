// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TAvahiQtPoll: Avahi's main-loop abstraction (AvahiPoll) on Qt's event loop. A watch is a
// pair of QSocketNotifiers (read, write), a timeout a single-shot QTimer; Avahi's callbacks run
// on the thread that created the poll, from the event loop, never re-entered from the calls
// that create or free watches and timeouts.
//
// Ownership: every Avahi client made with Poll() must be freed before this object is
// destroyed. Watches and timeouts Avahi frees inside its own callbacks are released safely
// (their Qt objects are deleted later, by the event loop). Threads: one thread, the creator's.
#include <avahi-client/client.h>
#include <avahi-common/watch.h>

class TAvahiQtPoll {
public:
    TAvahiQtPoll();
    TAvahiQtPoll(const TAvahiQtPoll&) = delete;
    TAvahiQtPoll& operator=(const TAvahiQtPoll&) = delete;

    // For avahi_client_new. Valid as long as this object lives.
    const AvahiPoll* Poll() const { return &poll_; }

    // A client on this poll that waits for a daemon that is not there yet
    // (AVAHI_CLIENT_NO_FAIL). Null when even that fails; Problem then says why in words that
    // end a sentence ("the Avahi daemon is not running.").
    AvahiClient* NewClient(AvahiClientCallback Callback, void* UserData, const char*& Problem);

private:
    AvahiPoll poll_{};
};
