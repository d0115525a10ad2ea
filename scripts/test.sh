#!/usr/bin/env bash
# Sets up the machine, builds everything and runs every test; then builds the
# core and NF-e libraries with AddressSanitizer and UndefinedBehaviorSanitizer
# and runs their tests under them.
#   scripts/test.sh            all of it
#   scripts/test.sh --no-asan  skip the sanitizer pass
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD

ASAN=1
for a in "$@"; do
  case "$a" in
    --no-asan) ASAN=0 ;;
    *) echo "unknown option $a" >&2; exit 2 ;;
  esac
done

bash scripts/setup.sh
JOBS=$(nproc)
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/lorvane-ccache}"
export CCACHE_MAXSIZE=8G
# Clones in other folders share the cache: paths inside the tree hash the same.
export CCACHE_BASEDIR="$ROOT"

status=0

# A cold build is most of CI's time. The test build carries no debug
# information, precompiles the common headers (a gain only without full debug
# information), does not optimize the tests' own code (the libraries keep -O2)
# and links with lld. The sanitizer pass keeps line tables for its reports.
cmake -S "$ROOT" -B "$ROOT/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DLORVANE_DEBUG_LEVEL=0 -DLORVANE_PCH=ON -DLORVANE_TEST_OPT_LEVEL=0 \
  -DLORVANE_LINKER=lld >/dev/null
cmake --build "$ROOT/build" -j "$JOBS"
(cd "$ROOT/build" && ctest --output-on-failure -j "$JOBS" --timeout 600) || status=1

if [ "$ASAN" = 1 ]; then
  cmake -S "$ROOT" -B "$ROOT/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DLORVANE_SANITIZE=ON -DLORVANE_WITH_UI=OFF -DLORVANE_BENCH=OFF \
    -DLORVANE_DEBUG_LEVEL=1 -DLORVANE_PCH=ON -DLORVANE_LINKER=lld >/dev/null
  cmake --build "$ROOT/build-asan" -j "$JOBS"
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:halt_on_error=1"
  export LSAN_OPTIONS="suppressions=$ROOT/scripts/lsan.supp:print_suppressions=0"
  export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
  # Each test program runs whole, once: under the sanitizers starting a
  # process costs about a second, which one process per test paid ~970 times.
  # The per-locale reruns are separate CTest entries and run as such.
  pids=()
  for exe in core/lorvane_core_tests data/lorvane_data_tests nfe/lorvane_nfe_tests; do
    (cd "$ROOT/build-asan/$(dirname "$exe")" && "./$(basename "$exe")" --gtest_brief=1) &
    pids+=($!)
  done
  for pid in "${pids[@]}"; do wait "$pid" || status=1; done
  (cd "$ROOT/build-asan" && ctest --output-on-failure -j "$JOBS" --timeout 900 -R '[.]locale[.]') || status=1
fi

exit $status
