#!/usr/bin/env bash
# Installs what is missing, builds and starts Tellavo. The database file
# "data.tvb" is kept in the directory you start it from.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
exec "${TELLAVO_BUILD_DIR:-$root/build}/src/app/tellavo"
