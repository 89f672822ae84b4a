#!/usr/bin/env bash
# Makes the Debian package from a build in a scratch folder, unpacks it
# there with dpkg -x and checks that the executable, desktop entry, icons and
# metadata are in it, that its dependencies name the Qt 6 runtime packages
# and that the unpacked program runs. Without dpkg-deb or dpkg-shlibdeps the check is skipped (exit 77).
# The tests run it as the ctest "deb" (ctest --test-dir build -R deb).
#   check-deb.sh <build dir> <application id> <name> <version>
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$1" id="$2" name="$3" version="$4"
. "$root/scripts/lib/install-checks.sh"

for tool in dpkg-deb dpkg-shlibdeps cpack; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIPPED: the package check needs $tool (package dpkg-dev); ./scripts/install-deps.sh installs it"
        exit 77
    fi
done

scratch="$(mktemp -d)"
cleanup() {
    restore_install_manifest
    rm -rf "$scratch"
}
trap cleanup EXIT
keep_install_manifest "$build"
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch/package" >"$scratch/cpack.log" 2>&1 ||
    { cat "$scratch/cpack.log" >&2; exit 1; }
debs=("$scratch"/package/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "FAIL: cpack made no single .deb" >&2; exit 1; }
deb="${debs[0]}"

dpkg -x "$deb" "$scratch/root"
check_installed_tree "$scratch/root/usr" "$id" "$name"
depends="$(dpkg-deb -f "$deb" Depends)"
for package in libqt6core6 libqt6gui6 libqt6widgets6; do
    grep -qw "$package" <<<"$depends" || fail "the package does not depend on $package: $depends"
done
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version $(dpkg-deb -f "$deb" Version)"
out="$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$scratch/root/usr/bin/tellavo" --version)" ||
    fail "the packaged tellavo --version failed"
[ "$out" = "$name $version" ] || fail "the packaged tellavo --version printed '$out'"

[ "$failures" -eq 0 ] || exit 1
echo "deb: $(basename "$deb") holds the program, its desktop entry, icons and metadata; Depends: $depends"
