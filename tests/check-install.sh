#!/usr/bin/env bash
# Installs the build into a temporary prefix, checks the files a desktop needs
# (executable, desktop entry, icons, AppStream metadata) and validates the
# entry and the metadata. Without desktop-file-validate or appstreamcli the
# validation is skipped (exit code 77) after the other checks.
#   check-install.sh <build dir> <application id> <name> <version>
set -euo pipefail
build="$1" id="$2" name="$3" version="$4"
. "$(dirname "$0")/../scripts/lib/install-checks.sh"

prefix="$(mktemp -d)"
cleanup() {
    restore_install_manifest
    rm -rf "$prefix"
}
trap cleanup EXIT
keep_install_manifest "$build"
cmake --install "$build" --prefix "$prefix" >/dev/null

check_installed_tree "$prefix" "$id" "$name"
# The installed program answers --version without a display.
out="$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$prefix/bin/tellavo" --version)" ||
    fail "the installed tellavo --version failed"
[ "$out" = "$name $version" ] || fail "the installed tellavo --version printed '$out'"

skipped=()
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$prefix/share/applications/$id.desktop" || fail "desktop-file-validate"
else
    skipped+=("desktop-file-validate (package desktop-file-utils)")
fi
if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" ||
        fail "appstreamcli validate"
else
    skipped+=("appstreamcli (package appstream)")
fi

[ "$failures" -eq 0 ] || exit 1
if [ ${#skipped[@]} -gt 0 ]; then
    echo "SKIPPED: validation needs ${skipped[*]}; ./scripts/install-deps.sh installs them"
    exit 77
fi
echo "install: the installed tree is complete and valid"
