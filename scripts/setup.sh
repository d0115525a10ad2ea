#!/usr/bin/env bash
# Installs every Debian package Lorvane needs to build, run and test.
# Safe to run again: apt skips what is already there.
set -euo pipefail

# A check that found everything in place is not repeated at every start of
# the program: a mark named after this script's content says it was done,
# so any change to the list (a new script) checks again. CI always checks.
SELF="$(readlink -f "$0")"
STAMP_DIR="${XDG_CACHE_HOME:-$HOME/.cache}/lorvane"
STAMP="$STAMP_DIR/setup-$(sha256sum "$SELF" | cut -c1-16)"
if [ -z "${CI:-}" ] && [ -e "$STAMP" ]; then
  exit 0
fi

PACKAGES=(
  # build
  cmake ninja-build g++ ccache pkg-config clang libclang-rt-14-dev lld
  # tests and benchmarks
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  # Qt: core, widgets, network, print support, SQL (Firebird), WebEngine, PDF
  qt6-base-dev libqt6sql6-ibase qt6-webengine-dev qt6-pdf-dev libgl1-mesa-dev
  # Qt's own dialogs in Portuguese
  qt6-translations-l10n
  # image formats beyond PNG, JPEG and GIF (TIFF among them) for stored images
  qt6-image-formats-plugins
  # Firebird embedded engine and tools; the server for the several-users tests
  firebird3.0-server-core firebird3.0-utils firebird-dev firebird3.0-server
  # SMTP, compression, XML schema validation
  libcurl4-openssl-dev zlib1g-dev libxml2-dev libxml2-utils
  # the portal's consultation stylesheets, drawn by the page tests
  libxslt1-dev xsltproc
  # reading NF-e XML
  libpugixml-dev
  # password hashing of the data layer's users
  libssl-dev
  # test servers and certificates
  python3 python3-aiosmtpd openssl
  # fonts and icons for what the user sees, locales for regional-settings tests
  fonts-dejavu-core tango-icon-theme locales
  # the authorities TLS checks trust (e-mail, downloads); the desktop's opener
  ca-certificates xdg-utils
)

SUDO=""
if [ "$(id -u)" != "0" ]; then SUDO="sudo"; fi
# A bare machine may have no sudo: what is missing is said in words, with
# the way to do it as root, instead of "sudo: command not found".
need_root() {
  if [ -n "$SUDO" ] && ! command -v sudo >/dev/null; then
    echo "setup: $1, e o sudo não está instalado." >&2
    echo "Execute este comando como root: su -c \"bash $SELF\"" >&2
    exit 1
  fi
}

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ "${#missing[@]}" -gt 0 ]; then
  need_root "faltam os pacotes ${missing[*]}"
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The tests read values under Brazilian, US and C locales.
need_locale=0
for loc in pt_BR.utf8 en_US.utf8; do
  locale -a 2>/dev/null | grep -qix "$loc" || need_locale=1
done
if [ "$need_locale" = 1 ]; then
  need_root "faltam as localidades pt_BR.UTF-8 e en_US.UTF-8"
  for l in "pt_BR.UTF-8 UTF-8" "en_US.UTF-8 UTF-8"; do
    grep -qx "$l" /etc/locale.gen 2>/dev/null || echo "$l" | $SUDO tee -a /etc/locale.gen >/dev/null
  done
  $SUDO locale-gen >/dev/null
fi
# The mark is only a saving: a home that cannot take it checks next time too.
# Under sudo the home may be the caller's, which a root-owned mark would spoil.
if [ -z "${SUDO_USER:-}" ]; then
  mkdir -p "$STAMP_DIR" 2>/dev/null && touch "$STAMP" 2>/dev/null || true
fi
echo "setup: done"
