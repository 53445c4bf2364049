#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Regenerates the shipped skin, the skin file and the application icon from
# tools/skin/make_skin.cpp: installs the handwriting font the drawing uses (only this tool needs
# it; the pictures are committed), builds the tool against Qt 6 and runs it. Deterministic:
# running it again rewrites the same files.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
font=/usr/share/fonts/opentype/comic-neue/ComicNeue-Bold.otf
if [ ! -f "$font" ]; then
    apt-get install -y fonts-comic-neue
fi
command -v pkg-config >/dev/null || apt-get install -y pkg-config
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
g++ -std=c++20 -O1 -fPIC -Wall -Wextra -o "$out/make_skin" "$root/tools/skin/make_skin.cpp" \
    "$root/tools/skin/Icon.cpp" \
    $(pkg-config --cflags --libs Qt6Gui)
QT_QPA_PLATFORM=offscreen "$out/make_skin" "$font" "$root"
echo "Skin written to $root/resources/data and $root/resources/icons"
