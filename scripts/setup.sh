#!/usr/bin/env bash
# Installs the Debian packages the program needs to build, run and be tested. Safe to run again.
set -euo pipefail
packages=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-qpa-plugins libqt6sql6-sqlite qt6-translations-l10n   # windows, SQL, Russian buttons
  libzip-dev libpugixml-dev                                             # workbook templates and files
  libbenchmark-dev                                                      # benchmarks
  mdbtools mdbtools-dev                                                 # import of old Jet bases
  libxlsxwriter-dev                                                     # reference writer, benchmark only
  librsvg2-bin                                                          # icon PNGs rendered from the SVG
  desktop-file-utils appstream file                                     # install test: desktop entry, metainfo, icons
  dpkg-dev lintian                                                      # Debian package: shlibdeps, build flags, check
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo_cmd=()
  [[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
fi
