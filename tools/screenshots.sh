#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Renders the window's screenshots into docs/screenshots/ (PNG): the Intro page, a game in
# progress, the Score page and the lobby's window, at scale 1 (intro.png ...) and scale 2
# (intro@2x.png ...).
# The renderer (tools/screenshots/ScreenshotRenderer.cpp) hosts a game against two bots on
# loopback on the offscreen platform, plays it through the board and grabs the window, so no
# display is needed.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$top"
build=${BUILD_DIR:-build}
out="$top/docs/screenshots"
if [ "${SCRIVEL_SCREENSHOTS_INSIDE:-}" != 1 ]; then
    cmake -S . -B "$build" -G Ninja >/dev/null
    cmake --build "$build" -j "${JOBS:-2}" --target scrivel-screenshots
    mkdir -p "$out"
    # The hosting window advertises its game on the local network: inside a private DNS-SD
    # daemon (root only) the pictures show it as on a desktop that runs one; elsewhere the
    # window's chat carries its one-line note that the game is not advertised.
    status=0
    SCRIVEL_SCREENSHOTS_INSIDE=1 BUILD_DIR="$build" tests/support/with-avahi.sh "$0" || status=$?
    [ "$status" = 77 ] || exit "$status"
fi
# One settings folder for both scales: the window keeps the size the first run gave it.
settings=$(mktemp -d)
trap 'rm -rf "$settings"' EXIT
for scale in 1 2; do
    QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=$scale \
        "$build/tools/screenshots/scrivel-screenshots" "$build/src/app" "$out" "$settings"
done
ls -l "$out"
