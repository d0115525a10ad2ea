#!/usr/bin/env bash
# Sets up the machine, builds Lorvane and starts it. Arguments go to the
# program: the first one is the output folder for the invoice files.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
bash scripts/setup.sh
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/lorvane-ccache}"
cmake -S "$ROOT" -B "$ROOT/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$ROOT/build" -j "$(nproc)" --target lorvane
exec "$ROOT/build/app/lorvane" "$@"
