#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test (no display
# needed) in three configurations, each in a build directory of its own:
#   build/        g++, RelWithDebInfo
#   build-clang/  clang++ 14, RelWithDebInfo, the benchmark built as well
#   build-asan/   g++, Debug, AddressSanitizer and UndefinedBehaviorSanitizer
# and then runs every fuzz target for 30 seconds on its seeds (scripts/fuzz.sh,
# in build-fuzz/).
# TELLAVO_BUILD_DIR=DIR moves them to DIR, DIR-clang, DIR-asan and DIR-fuzz.
# TELLAVO_TEST_QUICK=1 runs the first configuration only, and no fuzzing.
# Exits 1 when any configuration fails to build or fails a test, or the
# fuzzing finds a fault.
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
base="${TELLAVO_BUILD_DIR:-$root/build}"
"$root/scripts/install-deps.sh" || exit 1

clang=clang++-14
command -v "$clang" >/dev/null || clang=clang++

# Only the sanitized build reads these.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"

failed=()
# run NAME DIR BUILD_TYPE [CMAKE OPTIONS...]
run() {
    local name="$1" dir="$2" type="$3"
    shift 3
    echo "== $name: building in $dir"
    if ! TELLAVO_BUILD_DIR="$dir" TELLAVO_BUILD_TYPE="$type" "$root/scripts/build.sh" "$@"; then
        failed+=("$name (build)")
        return
    fi
    echo "== $name: testing"
    if ! (cd "$dir" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)"); then
        failed+=("$name (tests)")
    fi
}

run "g++" "$base" RelWithDebInfo
if [ "${TELLAVO_TEST_QUICK:-0}" != 1 ]; then
    run "clang++" "$base-clang" RelWithDebInfo -DCMAKE_CXX_COMPILER="$clang" -DTELLAVO_BUILD_BENCH=ON
    run "sanitizers" "$base-asan" Debug -DTELLAVO_SANITIZERS=address,undefined
    TELLAVO_BUILD_DIR="$base" "$root/scripts/fuzz.sh" 30 || failed+=("fuzzing")
fi

if [ ${#failed[@]} -ne 0 ]; then
    echo "FAILED: ${failed[*]}" >&2
    exit 1
fi
echo "All configurations passed."
