#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets up a Debian 12 machine for Scrivel, builds it, and then does one thing:
#   tools/setup.sh run     build, then start the game (hosts a game as "You")
#   tools/setup.sh test    build, run every test through CTest, then every test again in a
#                          sanitizer build (build-asan), then a short run of each fuzz target
#   tools/setup.sh bench   build optimised, then run every benchmark in bench/
#   tools/setup.sh build   build only
#   tools/setup.sh package build optimised, then the Debian package build-package/scrivel_*.deb
# Installs the Debian packages it needs when they are missing (needs root or sudo).
set -euo pipefail
mode=${1:-build}
shift || true
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$top"

packages=(build-essential cmake ninja-build g++ clang libclang-rt-14-dev ccache
          qt6-base-dev qt6-multimedia-dev zlib1g-dev libsimpleini-dev
          libgtest-dev libgmock-dev googletest libbenchmark-dev fonts-dejavu-core
          dbus)

# The package: cpack's dependency scan (dpkg-shlibdeps, file) and the desktop-file validators.
packages+=(dpkg-dev file appstream desktop-file-utils)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    sudo_cmd=()
    [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

jobs=$(nproc)
configure_and_build() { # <build dir> <cmake args...>
    local dir=$1; shift
    cmake -S "$top" -B "$dir" -G Ninja "$@" >/dev/null
    cmake --build "$dir" -j "$jobs"
}

case "$mode" in
build)
    configure_and_build build
    ;;
run)
    configure_and_build build
    exec build/src/app/scrivel "$@"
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
*)
    echo "usage: tools/setup.sh run|test|bench|build|package" >&2
    exit 2
    ;;
esac
