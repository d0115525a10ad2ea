#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs one of them.
#   scripts/fuzz.sh TARGET [SECONDS]     e.g. scripts/fuzz.sh fuzz_html_form_reader 600
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
TARGET=${1:?target name}
SECONDS_TO_RUN=${2:-60}
bash scripts/setup.sh
CC=clang CXX=clang++ cmake -S "$ROOT" -B "$ROOT/build-fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DLORVANE_FUZZ=ON -DLORVANE_WITH_UI=OFF -DLORVANE_TESTS=OFF -DLORVANE_BENCH=OFF >/dev/null
cmake --build "$ROOT/build-fuzz" -j "$(nproc)" --target "$TARGET"
mkdir -p "$ROOT/build-fuzz/corpus/$TARGET"
SEEDS="$ROOT/fuzz/seeds/$TARGET"
[ -d "$SEEDS" ] || SEEDS=""
# A sanitizer report stops the run and is saved as a crash; leaks of system
# libraries kept for the life of the process are not reports.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$ROOT/scripts/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
exec "$ROOT/build-fuzz/fuzz/$TARGET" -max_total_time="$SECONDS_TO_RUN" -timeout=10 -rss_limit_mb=4096 \
  "$ROOT/build-fuzz/corpus/$TARGET" $SEEDS
