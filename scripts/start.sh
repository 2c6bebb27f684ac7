#!/usr/bin/env bash
# Sets up, builds and starts the program on the demo data folder; further arguments go to the program
# (for example --dir=/path/to/NV_Bases to open another data folder).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/build.sh"
args=("$@")
has_dir=0
for a in "${args[@]}"; do [[ $a == --dir=* || ${a^^} == /DIR:* ]] && has_dir=1; done
((has_dir)) || args=("--dir=$root/build/NV_Bases" "${args[@]}")
exec "$root/build/src/app/norvena" "${args[@]}"
