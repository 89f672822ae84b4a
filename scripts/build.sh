#!/usr/bin/env bash
# Configures and builds into build/ (or $TELLAVO_BUILD_DIR).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TELLAVO_BUILD_DIR:-$root/build}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTELLAVO_WERROR=ON >/dev/null
cmake --build "$build" -j "$(nproc)"
