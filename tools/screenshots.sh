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
cmake -S . -B "$build" -G Ninja >/dev/null
cmake --build "$build" -j "${JOBS:-2}" --target scrivel-screenshots
out="$top/docs/screenshots"
mkdir -p "$out"
# One settings folder for both scales: the window keeps the size the first run gave it.
settings=$(mktemp -d)
trap 'rm -rf "$settings"' EXIT
for scale in 1 2; do
    QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=$scale \
        "$build/tools/screenshots/scrivel-screenshots" "$build/src/app" "$out" "$settings"
done
ls -l "$out"
