#!/usr/bin/env bash
# The guide's screenshots (data/help/images): every window of the program on a copy of the demo data
# folder, on a private X server of 1366x768 in the Russian locale, drawn by norvena_guide_shots.
# usage: scripts/guide_screenshots.sh [SHOTS_PROGRAM [DATA_FOLDER [OUT_FOLDER]]]
#   defaults: build/src/app/norvena_guide_shots build/NV_Bases data/help/images
# Needs xvfb (xvfb-run); `cmake --build build --target guide_screenshots` runs it the same way.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
prog=$(readlink -f "${1:-$root/build/src/app/norvena_guide_shots}")
data=${2:-$root/build/NV_Bases}
out=$(mkdir -p "${3:-$root/data/help/images}" && cd "${3:-$root/data/help/images}" && pwd)
command -v xvfb-run >/dev/null || { echo "missing: xvfb-run (apt-get install xvfb)"; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
folder="$work/Документы/Норвена/NV_Bases"
mkdir -p "$folder" && cp -r "$data/." "$folder/"
mkdir -p "$work/cfg" "$work/run" && chmod 700 "$work/run"
# A fresh user: default settings, no window placement remembered.
HOME=$work XDG_CONFIG_HOME=$work/cfg XDG_RUNTIME_DIR=$work/run LANG=ru_RU.UTF-8 LC_ALL=ru_RU.UTF-8 LANGUAGE= \
  NORVENA_NO_OPEN=1 QT_QPA_PLATFORM=xcb \
  xvfb-run -a -s "-screen 0 1366x768x24 -nolisten tcp" "$prog" "$folder" "$out"
