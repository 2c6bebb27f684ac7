#!/usr/bin/env bash
# Installs the Debian packages the program needs to build, run and be tested. Safe to run again.
# Further arguments are more packages to install with them (scripts/fuzz.sh passes the fuzzers' clang).
set -euo pipefail
packages=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-qpa-plugins libqt6sql6-sqlite qt6-translations-l10n   # windows, SQL, Russian buttons
  libzip-dev libpugixml-dev                                             # workbook templates and files
  qt6-charts-dev                                                        # the product window's price chart
  libbenchmark-dev                                                      # benchmarks
  mdbtools mdbtools-dev                                                 # import of old Jet bases
  libxlsxwriter-dev                                                     # reference writer, benchmark only
  libqt6sql6-psql                                                       # bases on a PostgreSQL server
  libpq-dev                                                             # row identities read from the server driver's result
  postgresql                                                            # tests start a private cluster
  sqlite3                                                               # bench_to_server's floor reads the bases
  locales                                                               # ru_RU.UTF-8 and en_US.UTF-8 for the tests
  librsvg2-bin                                                          # icon PNGs rendered from the SVG
  desktop-file-utils appstream file                                     # install test: desktop entry, metainfo, icons
  dpkg-dev lintian                                                      # Debian package: shlibdeps, build flags, check
  libreoffice-calc-nogui poppler-utils                                  # --pdf and «PDF»: workbooks printed, PDF tests
)
packages+=("$@")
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

# The tests run under ru_RU.UTF-8 (the users' locale), C.UTF-8 and en_US.UTF-8, and fail when one is
# missing; generate the two that Debian does not ship ready-made.
wanted_locales=(ru_RU.UTF-8 en_US.UTF-8)
missing_locales=()
for l in "${wanted_locales[@]}"; do
  locale -a 2>/dev/null | grep -qix "${l/UTF-8/utf8}" || missing_locales+=("$l")
done
if ((${#missing_locales[@]})); then
  sudo_cmd=()
  [[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
  for l in "${missing_locales[@]}"; do
    "${sudo_cmd[@]}" sed -i "s/^# *${l//./\\.} UTF-8/${l} UTF-8/" /etc/locale.gen
    grep -q "^${l//./\\.} UTF-8" /etc/locale.gen || echo "${l} UTF-8" | "${sudo_cmd[@]}" tee -a /etc/locale.gen >/dev/null
  done
  "${sudo_cmd[@]}" locale-gen >/dev/null
fi
