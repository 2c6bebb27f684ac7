#!/usr/bin/env bash
# Sets up, builds (compiler warnings are errors; the configuration of build/ that scripts/start.sh builds
# too) and runs every test (offscreen, no viewer is ever started).
#   --sanitize  builds in build-sanitize with AddressSanitizer and UBSan and runs the whole suite there;
#               the first sanitizer report stops the test that made it (and so fails the run). Memory
#               still allocated and unreachable when a test program ends is reported by LeakSanitizer and
#               fails that test too; scripts/lsan.supp lists the leaks of other projects' libraries that
#               are let be.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export QT_QPA_PLATFORM=offscreen NORVENA_NO_OPEN=1
if [[ ${1:-} == --sanitize ]]; then
  "$root/scripts/setup.sh"
  build="$root/build-sanitize"
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNORVENA_SANITIZE=ON -DNORVENA_BENCH=OFF >/dev/null
  cmake --build "$build" -j"${JOBS:-$(($(nproc) < 8 ? $(nproc) : 8))}"
  export ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1
  export LSAN_OPTIONS=suppressions=$root/scripts/lsan.supp:print_suppressions=0
  export UBSAN_OPTIONS=halt_on_error=1:abort_on_error=1:print_stacktrace=1
  cd "$build"
  ctest --output-on-failure -j8
  exit
fi
"$root/scripts/build.sh"
# The start command builds the same configuration of build/: right after this build it must find nothing
# to compile (a second configuration would change every compile line and rebuild the whole tree).
start_build=$("$root/scripts/start.sh" --build-only 2>&1) || { echo "$start_build" >&2; exit 1; }
if grep -E 'Building|Linking|Re-running CMake' <<<"$start_build"; then
  echo "scripts/start.sh configures build/ otherwise than scripts/test.sh: it rebuilt the lines above" >&2
  exit 1
fi
cd "$root/build"
ctest --output-on-failure -j8
