#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Regenerates the two word files in resources/ from the SCOWL word lists (Debian package
# "scowl", installed under /usr/share/dict/scowl). Output is byte for byte reproducible.
#
#   resources/scrivdictionary.adm  main dictionary of the word check: english, american and
#       british words up to size 80, lower-case a-z only, all lengths, sorted, unique, LF ends.
#   resources/ScrivDictionary.txt  word list compiled into the program (bots): english and
#       american words up to size 60, 3 to 5 letters, upper-case, sorted, unique, CRLF between
#       lines and no line break after the last.
#
# Usage: tools/make-word-lists.sh [scowl-folder]
set -eu
export LC_ALL=C

scowl=${1:-/usr/share/dict/scowl}
here=$(cd "$(dirname "$0")/.." && pwd)
out=$here/resources

lists() {
    # lists <max-size> <variety>...: the word files of those varieties up to that size.
    max=$1
    shift
    for variety in "$@"; do
        for size in 10 20 35 40 50 55 60 70 80 95; do
            [ "$size" -le "$max" ] || continue
            file=$scowl/$variety-words.$size
            [ -f "$file" ] || { echo "missing $file" >&2; exit 1; }
            echo "$file"
        done
    done
}

# Proper names start upper-case; abbreviations, contractions and accented words hold
# something other than a-z: keeping only ^[a-z]+$ drops them all.
cat $(lists 80 english american british) | tr -d '\r' | grep -E '^[a-z]+$' | sort -u \
    > "$out/scrivdictionary.adm"

cat $(lists 60 english american) | tr -d '\r' | grep -E '^[a-z]{3,5}$' \
    | tr 'a-z' 'A-Z' | sort -u | awk 'NR > 1 { printf "\r\n" } { printf "%s", $0 }' \
    > "$out/ScrivDictionary.txt"

echo "scrivdictionary.adm: $(wc -l < "$out/scrivdictionary.adm") words"
echo "ScrivDictionary.txt: $(wc -c < "$out/ScrivDictionary.txt") bytes," \
    "$(tr -d '\r' < "$out/ScrivDictionary.txt" | awk 'END { print NR }') words"
