// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/TerminationSignals.h"

#include <QSocketNotifier>

#include <csignal>

#include <sys/socket.h>
#include <unistd.h>

namespace {

// Both ends of the socket pair. The signal handler writes into end 0 and the notifier reads end 1.
// Both stay -1 when socketpair fails, and then no handler is installed.
int TerminationPipe[2] = {-1, -1};

void OnTerminationSignal(int)
{
    // The handler only calls write(), which a signal handler may call. The byte's value is never
    // looked at; its arrival alone wakes the notifier.
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(TerminationPipe[0], &byte, 1);
}

} // namespace

void RunOnTerminationSignals(QObject* Parent, std::function<void()> Action)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, TerminationPipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(TerminationPipe[1], QSocketNotifier::Read, Parent);
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [notifier, Action] {
        char byte;
        [[maybe_unused]] const ssize_t n = ::read(TerminationPipe[1], &byte, 1);
        // Disabling the notifier before Action runs means Action runs at most once, even when a
        // second signal comes in.
        notifier->setEnabled(false);
        Action();
    });
    struct sigaction action {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART makes system calls that the signal interrupts resume instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}
