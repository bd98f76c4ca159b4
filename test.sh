#!/usr/bin/env bash
# Installs what is missing, checks formatting and layering, builds everything and runs the tests.
# Arguments go to ctest: ./test.sh -L coursedata. PRESET=asan or PRESET=tsan picks another build.
# Each test starts the X server, sound server or web server that it needs, on a home folder of its own.
set -euo pipefail
cd "$(dirname "$0")"
preset=${PRESET:-default}
folder=build
[[ $preset == default ]] || folder=build-$preset

tools/install-packages
tools/format --check
tools/check-layers
cmake --preset "$preset"
cmake --build --preset "$preset"
ctest --test-dir "$folder" --parallel "$(nproc)" --output-on-failure --no-tests=error "$@"
