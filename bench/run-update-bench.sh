#!/usr/bin/env bash
# Installs curl if missing, builds the download benchmark (Release, in
# build-bench/ or $TELLAVO_BENCH_DIR) and runs it. Arguments go to the
# benchmark: [megabytes] [repeats].
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TELLAVO_BENCH_DIR:-$root/build-bench}"
"$root/scripts/install-deps.sh" --with-bench
TELLAVO_BUILD_DIR="$build" TELLAVO_BUILD_TYPE=Release "$root/scripts/build.sh" -DTELLAVO_BUILD_BENCH=ON
exec "$build/bench/bench_update" "$@"
