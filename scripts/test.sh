#!/usr/bin/env bash
# Sets up, builds (compiler warnings are errors) and runs every test (offscreen, no viewer is ever started).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
NORVENA_WERROR=ON "$root/scripts/build.sh"
export QT_QPA_PLATFORM=offscreen NORVENA_NO_OPEN=1
cd "$root/build"
ctest --output-on-failure -j8
