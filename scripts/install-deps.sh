#!/usr/bin/env bash
# Installs the Debian 12 packages the build needs, only when one is missing.
set -euo pipefail

packages=(g++ clang-14 cmake ninja-build ccache qt6-base-dev qt6-svg-dev
    # libFuzzer and clang's sanitizer runtimes, for the fuzz targets.
    libclang-rt-14-dev
    # The checks of the installed files and of the Debian package.
    desktop-file-utils appstream dpkg-dev file
    # The validation of exported pages.
    libxml2-utils w3c-sgml-lib)
for option in "$@"; do
    case "$option" in
    --with-tools)
        # Extra tools some checks use: a virtual display for screenshots.
        packages+=(xvfb xdotool imagemagick x11-apps)
        ;;
    --with-bench)
        # The download benchmark compares with curl.
        packages+=(curl)
        ;;
    esac
done

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
