#!/usr/bin/env bash
# Installs what is missing, builds the Player and the sample course, and opens the course.
# Arguments go to the Player. COURSE=CLASSIC.BAG opens the course in the classic layout.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)

"$root/tools/install-packages"
cmake -S "$root" --preset default
cmake --build "$root/build" --target Player sample_course

if [[ -z ${DISPLAY:-}${WAYLAND_DISPLAY:-} ]]; then
    echo "The Player and the sample course are built, but there is no display to show them on."
    exit 0
fi
exec "$root/build/bin/Player" "/BAG=$root/build/sample/${COURSE:-COURSE.BAG}" "$@"
