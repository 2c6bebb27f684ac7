#!/usr/bin/env bash
# Sets up, builds and starts the program on the demo data folder; further arguments go to the program
# (for example --dir=/path/to/NV_Bases to open another data folder).
#   --build-only  builds as the start does and starts nothing (scripts/test.sh checks with it that the
#                 start finds nothing left to build after the tests' build)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/build.sh"
[[ ${1:-} == --build-only ]] && exit 0
args=("$@")
has_dir=0
for a in "${args[@]}"; do [[ $a == --dir=* || ${a^^} == /DIR:* ]] && has_dir=1; done
((has_dir)) || args=("--dir=$root/build/NV_Bases" "${args[@]}")
exec "$root/build/src/app/norvena" "${args[@]}"
