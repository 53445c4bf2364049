#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets up a Debian 12 machine for Scrivel, builds it, and then does one thing:
#   tools/setup.sh run     build the two programs only (build-run/), then start the game
#                          (hosts a game as "You"); arguments after "run" go to the game
#   tools/setup.sh test    build, run every test through CTest, then every test again in a
#                          sanitizer build (build-asan), then a short run of each fuzz target
#   tools/setup.sh bench   build optimised, then run every benchmark in bench/
#   tools/setup.sh build   build everything (programs, tests, benchmarks) into build/
#   tools/setup.sh package build optimised, then the Debian package build-package/scrivel_*.deb
# Installs the Debian packages the command needs when they are missing: as root directly,
# otherwise through sudo. Debian 12 is the supported system; later Debian releases and Ubuntu
# 24.04 or later are tried with the same package names. SCRIVEL_SKIP_PACKAGES=1 installs
# nothing (for other systems, once the listed packages' equivalents are installed).
set -euo pipefail
mode=${1:-build}
shift || true
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$top"

case "$mode" in
run | build | test | bench | package) ;;
*)
    echo "usage: tools/setup.sh run|test|bench|build|package" >&2
    exit 2
    ;;
esac

# --- which system this is (/etc/os-release)
os_release=${SCRIVEL_OS_RELEASE:-/etc/os-release} # another file only to try this logic
os_id="" os_version="" os_name="this system"
if [ -r "$os_release" ]; then
    # shellcheck disable=SC1090
    os_id=$(. "$os_release" && echo "${ID:-}")
    # shellcheck disable=SC1090
    os_version=$(. "$os_release" && echo "${VERSION_ID:-}")
    # shellcheck disable=SC1090
    os_name=$(. "$os_release" && echo "${PRETTY_NAME:-${ID:-} ${VERSION_ID:-}}")
fi
# Ubuntu numbers its releases YY.MM: 24.04 -> 2404. An empty version (Debian testing) is newest.
version_number() { local v=${1:-9999}; v=${v/./}; [[ $v =~ ^[0-9]+$ ]] && echo "$v" || echo 0; }
support=unsupported
if [ "$os_id" = debian ] && [ "$os_version" = 12 ]; then
    support=supported
elif [ "$os_id" = debian ] && [ "$(version_number "$os_version")" -gt 12 ]; then
    support=tried
elif [ "$os_id" = ubuntu ] && [ "$(version_number "$os_version")" -ge 2404 ]; then
    support=tried
fi

# --- the packages each command needs
# The programs: compiler, build tools, Qt 6 and zlib, the INI library, a font for the window.
packages=(build-essential cmake ninja-build g++ ccache
          qt6-base-dev qt6-multimedia-dev zlib1g-dev libsimpleini-dev fonts-dejavu-core
          libavahi-client-dev)
# The local-network tests run their own bus and Avahi daemon in a private network namespace.
tests=(libgtest-dev libgmock-dev googletest clang-format dbus avahi-daemon avahi-utils iproute2)
# The desktop-file, metainfo and package checks of the test suite and the package build.
package_tools=(dpkg-dev file appstream desktop-file-utils lintian debootstrap)
# The fuzz targets are built with clang and its libFuzzer runtime.
if [ "$support" = supported ]; then
    fuzz=(clang libclang-rt-14-dev)
else
    fuzz=(clang libclang-rt-dev)
fi
case "$mode" in
run) ;;
build) packages+=("${tests[@]}" libbenchmark-dev "${package_tools[@]}") ;;
test) packages+=("${tests[@]}" libbenchmark-dev "${package_tools[@]}" "${fuzz[@]}") ;;
bench) packages+=(libbenchmark-dev dbus avahi-daemon iproute2) ;;
package) packages+=("${package_tools[@]}") ;;
esac

if [ "${SCRIVEL_SKIP_PACKAGES:-0}" = 1 ]; then
    echo "SCRIVEL_SKIP_PACKAGES=1: installing nothing"
elif [ "$support" = unsupported ]; then
    cat >&2 <<EOF
tools/setup.sh knows how to set up Debian 12 (and tries later Debian releases and Ubuntu
24.04 or later), not $os_name. "tools/setup.sh $mode" needs these Debian packages or
their equivalents:
  ${packages[*]}
Install them, then run: SCRIVEL_SKIP_PACKAGES=1 tools/setup.sh $mode
EOF
    exit 1
else
    [ "$support" = tried ] &&
        echo "$os_name is not tested; trying the Debian 12 package names: ${packages[*]}"
    missing=()
    for p in "${packages[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    if ((${#missing[@]})); then
        as_root=()
        if [ "$(id -u)" -ne 0 ]; then
            if command -v sudo >/dev/null; then
                as_root=(sudo)
            else
                cat >&2 <<EOF
These packages are missing: ${missing[*]}
Installing them needs root, and sudo is not installed. Either run this command as root
(su -c "tools/setup.sh $mode"), or install them as root first:
  apt-get install ${missing[*]}
EOF
                exit 1
            fi
        fi
        echo "Installing: ${missing[*]}"
        "${as_root[@]}" apt-get update -qq
        "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
            apt-get install -y -qq --no-install-recommends "${missing[@]}"
    fi
fi

jobs=$(nproc)
configure_and_build() { # <build dir> <cmake args...> [-- <targets...>]
    local dir=$1; shift
    local args=() targets=()
    while (($#)) && [ "$1" != -- ]; do args+=("$1"); shift; done
    (($#)) && shift && targets=("$@")
    cmake -S "$top" -B "$dir" -G Ninja "${args[@]}" >/dev/null
    if ((${#targets[@]})); then
        cmake --build "$dir" -j "$jobs" --target "${targets[@]}"
    else
        cmake --build "$dir" -j "$jobs"
    fi
}

case "$mode" in
build)
    configure_and_build build
    ;;
run)
    # Only what a player needs: no tests, benchmarks or manual pages, and no debug
    # information (a quarter of the compile time), so the window comes up soonest.
    configure_and_build build-run -DSCRIVEL_TESTS=OFF -DSCRIVEL_BENCH=OFF \
        -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" -- scrivel scrivel-server
    exec build-run/src/app/scrivel "$@"
    ;;
test)
    # Fastest feedback first: the plain suite, then the same suite under AddressSanitizer and
    # UndefinedBehaviorSanitizer (use after free in nested event loops is this code's likeliest
    # fault; SCRIVEL_SANITIZE=OFF skips it), then a short run of every fuzz target (clang).
    configure_and_build build -DSCRIVEL_SANITIZE=OFF
    (cd build && ctest --output-on-failure -j "$jobs")
    if [ "${SCRIVEL_SANITIZE:-ON}" != OFF ]; then
        configure_and_build build-asan -DSCRIVEL_SANITIZE=ON -DSCRIVEL_BENCH=OFF
        (cd build-asan &&
            ASAN_OPTIONS=abort_on_error=1 \
            UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
            ctest --output-on-failure -j "$jobs")
    fi
    CXX=clang++ configure_and_build build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSCRIVEL_FUZZ=ON
    (cd build-fuzz && ctest --output-on-failure)
    ;;
bench)
    configure_and_build build-bench -DCMAKE_BUILD_TYPE=Release -DSCRIVEL_TESTS=OFF
    for b in $(find build-bench/bench -maxdepth 2 -type f -executable -name 'bench_*' | sort); do
        echo "== $b"
        "$b" "$@"
    done
    ;;
package)
    configure_and_build build-package -DCMAKE_BUILD_TYPE=Release -DSCRIVEL_TESTS=OFF \
        -DSCRIVEL_BENCH=OFF
    (cd build-package && cpack -G DEB -B "$top/build-package")
    ls "$top"/build-package/scrivel_*.deb
    ;;
esac
