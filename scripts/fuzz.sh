#!/usr/bin/env bash
# Builds one libFuzzer target with clang (build-fuzz/) and runs it for a given time.
#   scripts/fuzz.sh TARGET SECONDS      TARGET: template, reg, numbers or jet
# The seed corpus is fuzz/corpus/TARGET (read only); what the run finds goes to build-fuzz/corpus-TARGET,
# and an input that crashes, hangs or exhausts memory to build-fuzz/artifacts-TARGET/. Exit status 0 when
# the run ended without a finding.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
target=${1:?usage: scripts/fuzz.sh TARGET SECONDS}
seconds=${2:?usage: scripts/fuzz.sh TARGET SECONDS}
[[ -f "$root/fuzz/fuzz_$target.cpp" ]] || { echo "no fuzz target '$target' (fuzz/fuzz_*.cpp)" >&2; exit 2; }

"$root/scripts/setup.sh"
# clang and its libFuzzer runtime: only the fuzz targets need them, the program and its tests do not.
fuzz_packages=(clang libclang-rt-14-dev)
missing=()
for p in "${fuzz_packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo_cmd=()
  [[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
fi

build="$root/build-fuzz"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNORVENA_FUZZ=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build" --target "fuzz_$target" -j"${FUZZ_JOBS:-8}"

corpus="$build/corpus-$target"
artifacts="$build/artifacts-$target"
mkdir -p "$corpus" "$artifacts"
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=0 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export QT_QPA_PLATFORM=offscreen
cd "$build"
# -close_fd_mask=3: the readers' own output stays out of the log; findings are still reported (libFuzzer keeps its own copy of stderr).
"$build/fuzz/fuzz_$target" "$corpus" "$root/fuzz/corpus/$target" -max_total_time="$seconds" -timeout=20 \
  -rss_limit_mb=2560 -max_len=$((512 * 1024)) -close_fd_mask=3 -artifact_prefix="$artifacts/" -print_final_stats=1
