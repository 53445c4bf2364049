#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the package built by package-test.sh into a clean Debian 12 root with apt, as a
# user would, then plays a bot game with the installed host, starts the window on the
# offscreen platform, and purges the package, checking that nothing of it is left.
#   clean-root-test.sh <package file folder> <cache folder>
# The clean root is made once with debootstrap (minbase) into <cache folder>/bookworm and
# copied for every run; downloaded packages are kept in <cache folder>/archives. Needs root,
# debootstrap and the Debian archive; without them it is skipped (exit 77) and says why.
# It runs only when SCRIVEL_CLEAN_ROOT=1: on 2 shared cores the root took 6 minutes to make
# and each run (copy, install of about 280 packages, game, window, purge) 5 more.
# SCRIVEL_DEBIAN_MIRROR names another mirror.
set -euo pipefail
out=$1 cache=$2
mirror=${SCRIVEL_DEBIAN_MIRROR:-http://deb.debian.org/debian}
skip() { echo "SKIPPED: $*"; exit 77; }
fail() { echo "FAIL: $*" >&2; exit 1; }

[ "${SCRIVEL_CLEAN_ROOT:-0}" = 1 ] ||
    skip "the clean-root install runs only with SCRIVEL_CLEAN_ROOT=1 (it takes minutes)"
[ "$(id -u)" = 0 ] || skip "needs root (debootstrap, chroot)"
command -v debootstrap >/dev/null || skip "debootstrap is not installed (tools/setup.sh installs it)"
host=$(sed -E 's|^[a-z]+://([^/:]+).*|\1|' <<<"$mirror")
timeout 10 bash -c "exec 3<>/dev/tcp/$host/80" 2>/dev/null || skip "the archive $mirror is not reachable"
deb=$(find "$out" -maxdepth 1 -name 'scrivel_*.deb' 2>/dev/null | head -n 1 || true)
[ -n "$deb" ] || fail "no package in $out (install_package_runs makes it)"

# 1. The clean root, made once.
base=$cache/bookworm
if [ ! -f "$base/.complete" ]; then
    rm -rf "$base"
    mkdir -p "$cache"
    echo "debootstrap: making a clean Debian 12 root in $base (once)"
    if ! debootstrap --variant=minbase bookworm "$base" "$mirror" >"$cache/debootstrap.log" 2>&1; then
        tail -n 20 "$cache/debootstrap.log"
        rm -rf "$base"
        skip "debootstrap could not make a root here (see $cache/debootstrap.log)"
    fi
    touch "$base/.complete"
fi

# 2. A copy to install into; /proc and /dev for the programs, the package and the archives.
root=$cache/run
mounted=()
cleanup() {
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount -l "${mounted[i]}" 2>/dev/null || true; done
    rm -rf "$root"
}
trap cleanup EXIT
rm -rf "$root"
cp -a "$base" "$root"
for fs in proc dev; do
    mount --bind "/$fs" "$root/$fs" || skip "cannot mount /$fs into the root here"
    mounted+=("$root/$fs")
done
mkdir -p "$cache/archives/partial"
mount --bind "$cache/archives" "$root/var/cache/apt/archives" || skip "cannot bind the archive cache"
mounted+=("$root/var/cache/apt/archives")
cp "$deb" "$root/tmp/"
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin:/usr/games HOME=/root \
    LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive "$@"; }

# 3. Install with apt: the package's dependencies must be enough.
in_root apt-get update -qq >"$cache/apt.log" 2>&1 || { cat "$cache/apt.log"; fail "apt-get update"; }
in_root apt-get install -y -qq "/tmp/$(basename "$deb")" >>"$cache/apt.log" 2>&1 ||
    { tail -n 30 "$cache/apt.log"; fail "apt-get install of the package"; }
in_root test -x /usr/games/scrivel || fail "no /usr/games/scrivel after the install"

# 4. The host plays a game; the window starts on the offscreen platform and keeps running.
in_root timeout 120 scrivel-server --games 1 --bots 2 --cycle-ms 1 --port 0 </dev/null \
    >"$cache/server.out" 2>"$cache/server.err" || { cat "$cache/server.err"; fail "scrivel-server"; }
grep -q "^log: Game Over: " "$cache/server.out" || fail "no game was played in the clean root"
status=0
in_root env QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=/tmp timeout 10 scrivel Tester 127.0.0.1 TRUE TEST \
    >"$cache/window.out" 2>"$cache/window.err" || status=$?
# 124: still running when timeout stopped it, as a working window is.
[ "$status" = 124 ] || { cat "$cache/window.err"; fail "scrivel ended with $status in the clean root"; }
grep -qi "error while loading shared libraries\|could not load\|cannot open a window" \
    "$cache/window.err" && { cat "$cache/window.err"; fail "scrivel: $(head -n 1 "$cache/window.err")"; }

# 5. Purge: nothing of the package is left.
in_root apt-get purge -y -qq scrivel >>"$cache/apt.log" 2>&1 || { tail -n 20 "$cache/apt.log"; fail "purge"; }
for path in /usr/games/scrivel /usr/games/scrivel-server /usr/share/scrivel /etc/default/scrivel-server \
    /usr/share/doc/scrivel /usr/lib/systemd/system/scrivel-server.service \
    /lib/systemd/system/scrivel-server.service /var/lib/dpkg/info/scrivel.list; do
    [ -e "$root$path" ] && fail "$path is left after the purge"
done
left=$(find "$root/etc" "$root/var/lib/systemd" -name '*scrivel*' 2>/dev/null || true)
[ -z "$left" ] || fail "left after the purge: $left"
echo "package installs, runs and purges cleanly in a clean Debian 12 root"
