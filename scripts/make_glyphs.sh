#!/usr/bin/env bash
# Regenerates the bundled images in ui/controls/resources from the Tango icon
# theme (tango-icon-theme, installed by scripts/setup.sh) and the drawings in
# scripts/make_glyphs.cpp. The output is committed; the build never runs this.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
g++ -std=c++20 -O1 -fPIC "$root/scripts/make_glyphs.cpp" -o "$work/make_glyphs" \
  $(pkg-config --cflags --libs Qt6Gui)
QT_QPA_PLATFORM=offscreen "$work/make_glyphs" "$root/ui/controls/resources" "${TANGO_DIR:-/usr/share/icons/Tango}"
