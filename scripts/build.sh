#!/usr/bin/env bash
# Configures and builds the program, its tests and the demo data folder in build/.
# NORVENA_WERROR=ON (set by scripts/test.sh, the CI build) makes every compiler warning an error.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNORVENA_WERROR="${NORVENA_WERROR:-OFF}" >/dev/null
cmake --build "$root/build" -j"$(nproc)"
