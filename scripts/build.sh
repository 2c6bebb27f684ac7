#!/usr/bin/env bash
# Configures and builds the program, its tests and the demo data folder in build/. This is the one
# configuration of build/: scripts/start.sh and scripts/test.sh both build through here (every compiler
# warning an error, as in CI), so either command run after the other builds only what changed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNORVENA_WERROR=ON >/dev/null
# At most 8 compilers at once (JOBS=n for another number): each takes up to a gigabyte or more.
jobs=${JOBS:-$(($(nproc) < 8 ? $(nproc) : 8))}
cmake --build "$root/build" -j"$jobs"
