#!/usr/bin/env bash
# Checks the include rules of the source folders:
#   - nothing outside src/app includes app/;
#   - base/ includes nothing else of the program;
#   - platform/ includes only base/ and platform/;
#   - logic (every folder but app/ and the widgets/ subfolders) includes no
#     Qt Widgets header.
# Prints each breach and exits 1 when there is one.
set -euo pipefail
src="${1:-$(cd "$(dirname "$0")/../src" && pwd)}"
cd "$src"

failed=0
breach() {
    echo "layering: $1" >&2
    failed=1
}

# The names of Qt Widgets' headers, from the installed module.
widgets_dir=""
for dir in /usr/include/*/qt6/QtWidgets /usr/include/qt6/QtWidgets; do
    [ -d "$dir" ] && widgets_dir="$dir" && break
done
if [ -z "$widgets_dir" ]; then
    echo "layering: Qt Widgets headers not found" >&2
    exit 1
fi
widget_headers="$(ls "$widgets_dir" | grep -E '^Q[A-Za-z]+$' | sort -u)"

while IFS= read -r file; do
    folder="${file%%/*}"
    while IFS= read -r line; do
        target="$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]([^>"]+)[>"].*/\1/' <<<"$line")"
        quoted=0
        [[ "$line" == *'"'* ]] && quoted=1
        case "$quoted:$target" in
        1:app/*)
            [ "$folder" = app ] || breach "$file includes $target: only app/ may include app/"
            ;;
        1:*/*)
            inner="${target%%/*}"
            if [ "$folder" = base ] && [ "$inner" != base ]; then
                breach "$file includes $target: base/ includes only base/"
            fi
            if [ "$folder" = platform ] && [ "$inner" != base ] && [ "$inner" != platform ]; then
                breach "$file includes $target: platform/ includes only base/ and platform/"
            fi
            ;;
        esac
        if [ "$folder" != app ] && [[ "$file" != */widgets/* ]]; then
            name="${target#QtWidgets/}"
            if [[ "$target" == QtWidgets* ]] || grep -qxF "$name" <<<"$widget_headers"; then
                breach "$file includes <$target>: logic folders include no Qt Widgets header"
            fi
        fi
    done < <(grep -E '^[[:space:]]*#[[:space:]]*include' "$file" || true)
done < <(find . -type f \( -name '*.h' -o -name '*.cpp' \) | sed 's|^\./||' | sort)

if [ "$failed" -ne 0 ]; then
    exit 1
fi
echo "layering: all include rules hold"
