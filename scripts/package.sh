#!/usr/bin/env bash
# Makes the Debian package (build-deb/package/norvena_<version>-<build>_<arch>.deb) and checks it with
# lintian. The program is built in build-deb/ with Debian's release and hardening flags; tests and
# benchmarks are not built there (scripts/test.sh runs them).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$root/build-deb
"$root/scripts/setup.sh"
# NORVENA_MAINTAINER="Name <address>" sets the package's Maintainer field (kept in build-deb for later
# runs; a placeholder until given).
maintainer=()
[[ -n ${NORVENA_MAINTAINER:-} ]] && maintainer=("-DNORVENA_MAINTAINER=$NORVENA_MAINTAINER")
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
  LDFLAGS="$(dpkg-buildflags --get LDFLAGS)" \
  cmake -S "$root" -B "$out" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr -DNORVENA_BENCH=OFF \
  -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON "${maintainer[@]}" >/dev/null
cmake --build "$out" -j"${JOBS:-8}" --target norvena norvena_install_parts
rm -f "$out"/package/*.deb
(cd "$out" && cpack -G DEB)
deb=$(ls "$out"/package/*.deb)
echo "package: $deb"
dpkg-deb --field "$deb" Package Version Depends Recommends
# Errors fail the script; warnings are listed in the README.
lintian --fail-on error "$deb"
