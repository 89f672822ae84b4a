# Shell helpers for the checks of an installed tree (sourced, not run).

# Installing from a build tree writes install_manifest.txt into it. The
# checks put the build tree back as they found it: call keep_install_manifest
# before installing and restore_install_manifest when done.
keep_install_manifest() {
    manifest="$1/install_manifest.txt"
    manifest_copy=""
    if [ -e "$manifest" ]; then
        manifest_copy="$(mktemp)"
        cp -p "$manifest" "$manifest_copy"
    fi
}
restore_install_manifest() {
    if [ -n "${manifest_copy:-}" ]; then
        mv -f "$manifest_copy" "$manifest"
    elif [ -n "${manifest:-}" ]; then
        rm -f "$manifest"
    fi
}

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# "WIDTHxHEIGHT" of a PNG file, read from its header.
png_size() {
    local bytes
    bytes=($(od -An -tu1 -j16 -N8 "$1"))
    echo "$(((bytes[0] << 24) | (bytes[1] << 16) | (bytes[2] << 8) | bytes[3]))x$(((bytes[4] << 24) | (bytes[5] << 16) | (bytes[6] << 8) | bytes[7]))"
}

# Checks the files a desktop needs under an installed prefix:
#   check_installed_tree <prefix> <application id> <name>
check_installed_tree() {
    local prefix="$1" id="$2" name="$3"
    local entry="$prefix/share/applications/$id.desktop"
    local icons="$prefix/share/icons/hicolor"
    [ -x "$prefix/bin/tellavo" ] || fail "no executable bin/tellavo"
    [ -f "$entry" ] || fail "no desktop entry share/applications/$id.desktop"
    [ -f "$prefix/share/metainfo/$id.metainfo.xml" ] || fail "no metainfo share/metainfo/$id.metainfo.xml"
    [ -f "$icons/scalable/apps/$id.svg" ] || fail "no scalable icon"
    local size
    for size in 48 256; do
        local png="$icons/${size}x$size/apps/$id.png"
        if [ ! -f "$png" ]; then
            fail "no $size-pixel icon"
        elif [ "$(png_size "$png")" != "${size}x$size" ]; then
            fail "the $size-pixel icon is $(png_size "$png")"
        fi
    done
    if [ -f "$entry" ]; then
        local key
        for key in "Icon=$id" "Exec=tellavo" "StartupWMClass=$name" "Name=$name"; do
            grep -qxF "$key" "$entry" || fail "the desktop entry has no line $key"
        done
    fi
}
