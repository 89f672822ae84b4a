#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz with clang 14, AddressSanitizer
# and UndefinedBehaviorSanitizer in build-fuzz/ (or $TELLAVO_BUILD_DIR-fuzz
# when TELLAVO_BUILD_DIR is set), and runs each for SECONDS seconds (default
# 30) on its seeds in tests/fuzz/corpus/<target>/. New inputs the fuzzer
# finds go to a scratch folder, not into the seeds; an input that fails is
# kept in the build folder's artifacts/ and its log shown.
#   scripts/fuzz.sh [SECONDS [TARGET...]]
# Exits 1 when a target fails to build or finds a fault.
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TELLAVO_BUILD_DIR:-$root/build}-fuzz"
seconds="${1:-30}"
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    targets=(fuzz_database fuzz_inifile fuzz_colortext fuzz_integer fuzz_searchsites
        fuzz_versionfile fuzz_csv)
fi

clang=clang++-14
command -v "$clang" >/dev/null || clang=clang++
echo "== fuzzing: building in $build"
TELLAVO_BUILD_DIR="$build" TELLAVO_BUILD_TYPE=RelWithDebInfo TELLAVO_BUILD_TARGET=fuzz_targets \
    "$root/scripts/build.sh" -DCMAKE_CXX_COMPILER="$clang" -DTELLAVO_FUZZ=ON -DBUILD_TESTING=OFF ||
    exit 1

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$build/artifacts"
failed=()
for target in "${targets[@]}"; do
    seeds="$root/tests/fuzz/corpus/$target"
    mkdir -p "$scratch/$target"
    log="$build/artifacts/$target.log"
    echo "== fuzzing: $target for ${seconds}s"
    if ASAN_OPTIONS="detect_leaks=1" UBSAN_OPTIONS="print_stacktrace=1" \
        "$build/tests/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$build/artifacts/$target-" \
        "$scratch/$target" "$seeds" >"$log" 2>&1; then
        grep -E '^stat::(number_of_executed_units|new_units_added|peak_rss_mb)' "$log" |
            sed 's/^/   /'
    else
        tail -n 40 "$log"
        failed+=("$target")
    fi
done

if [ ${#failed[@]} -ne 0 ]; then
    echo "FUZZING FOUND FAULTS: ${failed[*]} (inputs in $build/artifacts/)" >&2
    exit 1
fi
echo "Fuzzing: no fault found."
