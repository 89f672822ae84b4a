#!/usr/bin/env bash
# tellavo --version: prints "<name> <version>" on standard output and exits 0
# without a display, whatever else is on the command line; a failed write is
# a failure.
#   check-version.sh <executable> <name> <version>
set -uo pipefail
exe="$1" expected="$2 $3"
nodisplay=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM)
errors="$(mktemp)"
trap 'rm -f "$errors"' EXIT
failures=0
for args in "--version" "--ignored --version extra"; do
    # shellcheck disable=SC2086
    out="$("${nodisplay[@]}" "$exe" $args 2>"$errors")"
    rc=$?
    err="$(cat "$errors")"
    if [ "$rc" -ne 0 ] || [ "$out" != "$expected" ] || [ -n "$err" ]; then
        echo "FAIL: tellavo $args: exit $rc, printed '$out', errors '$err'" >&2
        failures=$((failures + 1))
    fi
done
if "${nodisplay[@]}" "$exe" --version >/dev/full 2>/dev/null; then
    echo "FAIL: tellavo --version reported success on a full disk" >&2
    failures=$((failures + 1))
fi
[ "$failures" -eq 0 ] && echo "version: $expected"
[ "$failures" -eq 0 ]
