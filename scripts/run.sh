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
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "Lorvane is a desktop program and needs a display (DISPLAY or WAYLAND_DISPLAY is not set)." >&2
  exit 1
fi
# The browser engine's sandbox cannot run as root; a normal user keeps it.
if [ "$(id -u)" = "0" ]; then
  export QTWEBENGINE_DISABLE_SANDBOX=1
fi
exec "$ROOT/build/app/lorvane" "$@"
