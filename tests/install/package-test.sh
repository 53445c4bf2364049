#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package from a build tree and checks it: its fields, files, conffile and
# maintainer scripts, the hardening of its programs, lintian --pedantic (when lintian is
# installed); then unpacks it into a scratch root (as dpkg would install it, without touching
# the system) and runs the programs installed there, from an unrelated current folder,
# checking that they find their data under the scratch root.
#   package-test.sh <build dir> <scratch dir> <version> <source data folder>
set -euo pipefail
build=$1 scratch=$2 version=$3 data=$4
fail() { echo "FAIL: $*" >&2; exit 1; }

rm -rf "$scratch"
mkdir -p "$scratch/out" "$scratch/root" "$scratch/home" "$scratch/run" "$scratch/cwd"
chmod 700 "$scratch/run"

# 1. The package: its name, its fields and its files.
(cd "$build" && "${CPACK:-cpack}" -G DEB -B "$scratch/out" >"$scratch/cpack.log" 2>&1) ||
    { cat "$scratch/cpack.log" >&2; fail "cpack could not build the package"; }
arch=$(dpkg --print-architecture)
deb="$scratch/out/scrivel_${version}-1_${arch}.deb"
[ -f "$deb" ] || fail "no $deb (made: $(ls "$scratch/out"))"
[ "$(dpkg-deb -f "$deb" Package)" = scrivel ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Version)" = "$version-1" ] || fail "package version"
depends=$(dpkg-deb -f "$deb" Depends)
# libqt6gui6 carries the X11 platform plugin and depends on the libraries it loads.
# libavahi-client3: the lobby's list of games on this network.
for lib in libqt6core6 libqt6network6 libqt6widgets6 libqt6gui6 libc6 libavahi-client3; do
    grep -q "$lib" <<<"$depends" || fail "Depends lacks $lib: $depends"
done
grep -q qt6-qpa-plugins <<<"$depends" && fail "Depends names qt6-qpa-plugins: $depends"
[ "$(dpkg-deb -f "$deb" Recommends)" = "qt6-wayland, avahi-daemon" ] ||
    fail "Recommends: qt6-wayland, avahi-daemon"

# Conffile and maintainer scripts: stop on remove, disable on purge, reload systemd.
dpkg-deb -e "$deb" "$scratch/control"
[ "$(cat "$scratch/control/conffiles")" = /etc/default/scrivel-server ] || fail "conffiles"
for script in postinst prerm postrm; do
    [ -x "$scratch/control/$script" ] || fail "no executable $script"
    sh -n "$scratch/control/$script" || fail "$script: syntax"
done
grep -q "deb-systemd-invoke stop scrivel-server.service 'scrivel-server@\*.service'" \
    "$scratch/control/prerm" || fail "prerm does not stop the units"
grep -q "deb-systemd-helper purge" "$scratch/control/postrm" || fail "postrm does not disable"
grep -q "daemon-reload" "$scratch/control/postrm" || fail "postrm does not reload systemd"

dpkg-deb -x "$deb" "$scratch/root"
root=$scratch/root
for f in usr/games/scrivel usr/games/scrivel-server usr/games/halvo7-lobby \
    usr/share/scrivel/scrivdictionary.adm usr/share/man/man6/halvo7-lobby.6.gz \
    usr/share/applications/org.scrivel.Scrivel.desktop \
    usr/share/metainfo/org.scrivel.Scrivel.metainfo.xml \
    usr/share/man/man6/scrivel.6.gz usr/share/man/man6/scrivel-server.6.gz \
    usr/lib/systemd/system/scrivel-server.service usr/lib/systemd/system/scrivel-server@.service \
    usr/share/doc/scrivel/copyright usr/share/doc/scrivel/changelog.gz \
    usr/share/doc/scrivel/changelog.Debian.gz etc/default/scrivel-server; do
    [ -e "$root/$f" ] || fail "the package lacks /$f"
done
# Every file of the data folder (skin, pictures, rules, help), and the icon when there is one.
while IFS= read -r f; do
    [ -f "$root/usr/share/scrivel/$f" ] || fail "the package lacks /usr/share/scrivel/$f"
done < <(cd "$data" && find . -type f ! -name .gitkeep | sed 's|^\./||')
if [ -f "$data/../icons/scrivel.svg" ]; then
    [ -f "$root/usr/share/icons/hicolor/scalable/apps/org.scrivel.Scrivel.svg" ] ||
        fail "the package lacks the scalable icon"
fi
[ -z "$(find "$root/usr/bin" 2>/dev/null)" ] || fail "the programs belong in /usr/games"
grep -q "Kevin Atkinson" "$root/usr/share/doc/scrivel/copyright" || fail "copyright lacks SCOWL"
grep -q "^License: GPL-3.0-or-later" "$root/usr/share/doc/scrivel/copyright" ||
    fail "copyright names no GPL-3.0-or-later"
zcat "$root/usr/share/doc/scrivel/changelog.gz" | grep -q "^## \[$version\]" ||
    fail "changelog.gz has no section for $version"
grep -q "ExecStart=/usr/games/scrivel-server --no-console" \
    "$root/usr/lib/systemd/system/scrivel-server.service" || fail "service unit ExecStart"
grep -q "release version=\"$version\"" "$root/usr/share/metainfo/org.scrivel.Scrivel.metainfo.xml" ||
    fail "metainfo names no release $version"
# The applications menu's entry opens the lobby.
grep -qx "Exec=halvo7-lobby" "$root/usr/share/applications/org.scrivel.Scrivel.desktop" ||
    fail "the desktop entry does not start halvo7-lobby"
for page in scrivel scrivel-server halvo7-lobby; do
    zcat "$root/usr/share/man/man6/$page.6.gz" | grep -q "Scrivel $version" ||
        fail "manual page $page names no version $version"
done

# Desktop entry, metainfo and icon agree as installed.
appstreamcli validate-tree --no-net "$root" >"$scratch/appstream.log" 2>&1 ||
    { cat "$scratch/appstream.log" >&2; fail "appstreamcli validate-tree"; }

# The service unit is sound (when systemd's checker is there): ExecStart pointed at the copy.
if command -v systemd-analyze >/dev/null; then
    mkdir -p "$scratch/units"
    for unit in scrivel-server.service scrivel-server@.service; do
        sed "s|/usr/games/scrivel-server|$root/usr/games/scrivel-server|" \
            "$root/usr/lib/systemd/system/$unit" >"$scratch/units/${unit/@/@7773}"
    done
    (cd "$scratch/units" && systemd-analyze verify --man=no ./scrivel-server.service \
        ./scrivel-server@7773.service) || fail "systemd-analyze verify"
fi

# Hardening as Debian builds it: PIE, full RELRO (bind now), stack protector, fortified
# calls; stripped, without a .comment section.
for program in scrivel scrivel-server halvo7-lobby; do
    elf=$root/usr/games/$program
    # (Read whole first: grep -q closing the pipe early would fail it under pipefail.)
    header=$(readelf -W -h -l -d -S "$elf") symbols=$(readelf -W --dyn-syms "$elf")
    grep -q "Type:.*DYN" <<<"$header" || fail "$program is not position-independent"
    grep -q GNU_RELRO <<<"$header" || fail "$program has no RELRO"
    grep -q "BIND_NOW\|FLAGS.*NOW" <<<"$header" || fail "$program does not bind now"
    grep -q __stack_chk_fail <<<"$symbols" || fail "$program: no stack protector"
    grep -q "__[a-z_]*printf_chk@" <<<"$symbols" || fail "$program: no fortified calls"
    grep -q "\.comment" <<<"$header" && fail "$program has a .comment section"
    grep -q "\.symtab" <<<"$header" && fail "$program is not stripped"
done

# lintian, pedantic: no tag at all (tools/setup.sh installs it).
if command -v lintian >/dev/null; then
    lintian --pedantic --fail-on error,warning,pedantic "$deb" >"$scratch/lintian.log" 2>&1 ||
        { cat "$scratch/lintian.log" >&2; fail "lintian"; }
    grep -q "^[EWP]: " "$scratch/lintian.log" && { cat "$scratch/lintian.log" >&2; fail "lintian tags"; }
else
    echo "lintian is not installed: its check is skipped (tools/setup.sh installs it)"
fi

cd "$scratch/cwd" # nothing may depend on the current folder
export HOME=$scratch/home XDG_CONFIG_HOME=$scratch/home/.config XDG_RUNTIME_DIR=$scratch/run
missing="data folder not found"

# --help of every program: the usage text, exit 0.
for program in scrivel scrivel-server halvo7-lobby; do
    "$root/usr/games/$program" --help >"$scratch/help.out" || fail "$program --help exited $?"
    grep -q "^Usage: $program " "$scratch/help.out" || fail "$program --help: no usage"
done

# 2. The installed dedicated host plays a bot game to its end and finds its dictionary.
"$root/usr/games/scrivel-server" --version | grep -qx "scrivel-server $version" || fail "--version"
timeout 60 "$root/usr/games/scrivel-server" --games 1 --bots 2 --cycle-ms 1 --port 0 \
    </dev/null >"$scratch/server.out" 2>"$scratch/server.err" ||
    { cat "$scratch/server.err" >&2; fail "scrivel-server exited with $?"; }
grep -q "^log: Game Over: " "$scratch/server.out" || fail "no game was played"
grep -q "$missing" "$scratch/server.err" && fail "scrivel-server: $(cat "$scratch/server.err")"
# The same program copied away from its data says so (the check above can fail).
mkdir -p "$scratch/elsewhere/bin"
cp "$root/usr/games/scrivel-server" "$scratch/elsewhere/bin/"
"$scratch/elsewhere/bin/scrivel-server" --port 0 </dev/null >/dev/null 2>"$scratch/elsewhere.err" || true
grep -q "$missing" "$scratch/elsewhere.err" || fail "a copy without data gave no warning"

# 3. The installed window starts on the offscreen platform, runs for a moment and closes
# cleanly on SIGTERM. Four arguments ending in TEST: no lobby link, no single-instance guard.
"$root/usr/games/scrivel" --version | grep -qx "scrivel $version" || fail "scrivel --version"
QT_QPA_PLATFORM=offscreen "$root/usr/games/scrivel" Tester 127.0.0.1 TRUE TEST \
    >"$scratch/window.out" 2>"$scratch/window.err" &
window=$!
# Started means: its SIGTERM handler is in place (the last step before the window shows and
# the event loop runs), seen as bit 15 of the caught-signal mask. Waited for up to 60 s.
started=0
for _ in $(seq 600); do
    kill -0 "$window" 2>/dev/null || break
    mask=$(awk '/^SigCgt:/ { print $2 }' "/proc/$window/status" 2>/dev/null || true)
    if [ -n "$mask" ] && (((0x$mask >> 14) & 1)); then
        started=1
        break
    fi
    sleep 0.1
done
[ "$started" = 1 ] || { cat "$scratch/window.err" >&2; kill -KILL "$window" 2>/dev/null || true;
    fail "scrivel did not start"; }
sleep 1 # let it run for a moment
kill -TERM "$window" 2>/dev/null || { cat "$scratch/window.err" >&2; fail "scrivel ended early"; }
status=0
wait "$window" || status=$?
[ "$status" = 0 ] || { cat "$scratch/window.err" >&2; fail "scrivel exited with $status"; }
grep -q "$missing" "$scratch/window.err" && fail "scrivel: $(cat "$scratch/window.err")"

echo "package $deb installs and runs"
