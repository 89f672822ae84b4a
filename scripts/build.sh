#!/usr/bin/env bash
# Configures and builds into build/ (or $TELLAVO_BUILD_DIR), warnings as
# errors. Extra CMake options may follow, e.g. -DCMAKE_CXX_COMPILER=clang++.
# TELLAVO_BUILD_TARGET=NAME builds that target only.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TELLAVO_BUILD_DIR:-$root/build}"
launcher=()
if command -v ccache >/dev/null; then
    # Clones in other folders share the cache.
    export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=true
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${TELLAVO_BUILD_TYPE:-RelWithDebInfo}" \
    -DTELLAVO_WERROR=ON "${launcher[@]}" "$@" >/dev/null
cmake --build "$build" -j "$(nproc)" ${TELLAVO_BUILD_TARGET:+--target "$TELLAVO_BUILD_TARGET"}
