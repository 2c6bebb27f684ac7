#!/usr/bin/env bash
# Builds one libFuzzer target with clang (build-fuzz/) and runs it for a given time.
#   scripts/fuzz.sh TARGET SECONDS      TARGET: template, reg, numbers or jet
# The seeds are fuzz/corpus/TARGET and, for jet, the Jet files of the importer's test data (both only
# read); what the run finds goes to build-fuzz/corpus-TARGET, and an input that crashes, hangs or exhausts
# memory to build-fuzz/artifacts-TARGET/. Exit status 0 when the run ended without a finding.
# Several targets may be run at once: they take turns to configure and build the shared build folder
# (a lock in build-fuzz), then run side by side.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
target=${1:?usage: scripts/fuzz.sh TARGET SECONDS}
seconds=${2:?usage: scripts/fuzz.sh TARGET SECONDS}
[[ -f "$root/fuzz/fuzz_$target.cpp" ]] || { echo "no fuzz target '$target' (fuzz/fuzz_*.cpp)" >&2; exit 2; }

# clang and its libFuzzer runtime: only the fuzz targets need them, the program and its tests do not.
"$root/scripts/setup.sh" clang libclang-rt-14-dev

build="$root/build-fuzz"
# One configure and build at a time: two runs started together would otherwise both rewrite the same
# build folder. The lock is let go before fuzzing starts.
mkdir -p "$build"
(
  flock 9
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNORVENA_FUZZ=ON \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
  cmake --build "$build" --target "fuzz_$target" -j"${FUZZ_JOBS:-8}"
) 9>"$build/.build.lock"

corpus="$build/corpus-$target"
artifacts="$build/artifacts-$target"
mkdir -p "$corpus" "$artifacts"
# Seed folders: the target's own corpus, and files the tests already keep (not copied into fuzz/).
seeds=()
[[ -d "$root/fuzz/corpus/$target" ]] && seeds+=("$root/fuzz/corpus/$target")
seed_files=()
case $target in
  jet) seed_files=("$root"/tests/importer/data/dates.mdb) ;;
esac
if ((${#seed_files[@]})); then
  test_seeds="$build/seeds-$target"
  mkdir -p "$test_seeds"
  for f in "${seed_files[@]}"; do
    [[ -f $f ]] || { echo "seed file missing: $f" >&2; exit 2; }
    ln -sfn "$f" "$test_seeds/"
  done
  seeds+=("$test_seeds")
fi
((${#seeds[@]})) || { echo "no seeds for fuzz target '$target'" >&2; exit 2; }
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=0 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export QT_QPA_PLATFORM=offscreen
cd "$build"
# -close_fd_mask=3: the readers' own output stays out of the log; findings are still reported (libFuzzer keeps its own copy of stderr).
"$build/fuzz/fuzz_$target" "$corpus" "${seeds[@]}" -max_total_time="$seconds" -timeout=20 \
  -rss_limit_mb=2560 -max_len=$((512 * 1024)) -close_fd_mask=3 -artifact_prefix="$artifacts/" -print_final_stats=1
