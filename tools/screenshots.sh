#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Renders the window's screenshots into docs/screenshots/ (PNG): the Intro page, a game in
# progress and the Score page, at scale 1 (intro.png ...) and scale 2 (intro@2x.png ...).
# The window test program has a screenshot mode (tests/ui/ScreenshotTest.cpp): it hosts a
# game against two bots on loopback on the offscreen platform, plays it through the board
# and grabs the window, so no display is needed.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$top"
build=${BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja >/dev/null
cmake --build "$build" -j "${JOBS:-2}" --target ui_ScreenshotTest
out="$top/docs/screenshots"
mkdir -p "$out"
for scale in 1 2; do
    QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=$scale SCRIVEL_SCREENSHOT_DIR="$out" \
        "$build/tests/ui/ui_ScreenshotTest" --gtest_brief=1
done
ls -l "$out"
