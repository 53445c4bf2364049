#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a command inside a private mount and network namespace that has its own system bus and
# Avahi daemon on the loopback interface only, so tests and benchmarks advertise and browse
# games without touching the machine's real network or daemon.
#   with-avahi.sh COMMAND [ARGS...]
# Exits with 77 (CTest's SKIP_RETURN_CODE for these tests) and one line on stderr saying why
# when the namespace cannot be made: not root, or unshare, ip, dbus-daemon or avahi-daemon
# missing. Otherwise exits with the command's status. The daemons' output goes to a log file
# so that nothing holds the caller's stdout or stderr open, and they are stopped on exit.
skip=77
if [ "${SCRIVEL_IN_AVAHI_NAMESPACE:-}" != 1 ]; then
    [ $# -gt 0 ] || { echo "usage: with-avahi.sh COMMAND [ARGS...]" >&2; exit 2; }
    if [ "$(id -u)" -ne 0 ]; then
        echo "with-avahi.sh: skipped: making a private network namespace needs root" >&2
        exit $skip
    fi
    for tool in unshare ip dbus-daemon avahi-daemon; do
        if ! command -v "$tool" >/dev/null 2>&1; then
            echo "with-avahi.sh: skipped: $tool is not installed" >&2
            exit $skip
        fi
    done
    if ! unshare -mn true 2>/dev/null; then
        echo "with-avahi.sh: skipped: unshare cannot make a mount and network namespace here" >&2
        exit $skip
    fi
    SCRIVEL_IN_AVAHI_NAMESPACE=1 exec unshare -mn "$0" "$@"
fi

# Inside the namespace: a private /run for the bus's and the daemon's sockets.
log=$(mktemp /tmp/scrivel-avahi.XXXXXX)
mount --make-rprivate / 2>/dev/null
mount -t tmpfs tmpfs /run || { echo "with-avahi.sh: skipped: cannot mount /run" >&2; exit $skip; }
mkdir -p /run/dbus /run/avahi-daemon
ip link set lo up
dbus-daemon --system --fork --nopidfile --print-pid=3 3>/run/dbus.pid >>"$log" 2>&1 </dev/null
stop() {
    avahi-daemon -k >/dev/null 2>&1
    [ -s /run/dbus.pid ] && kill "$(cat /run/dbus.pid)" 2>/dev/null
    rm -f "$log"
}
trap stop EXIT
trap 'exit 1' INT TERM
avahi-daemon -D --no-drop-root --no-chroot >>"$log" 2>&1 </dev/null
# The daemon announces its host name before it serves; wait for it (at most 10 s).
i=0
until avahi-daemon -c 2>/dev/null || [ $i -ge 100 ]; do
    sleep 0.1
    i=$((i + 1))
done
if ! avahi-daemon -c 2>/dev/null; then
    echo "with-avahi.sh: the Avahi daemon did not start:" >&2
    cat "$log" >&2
    exit 1
fi
"$@"
