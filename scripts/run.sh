#!/usr/bin/env bash
# Sets up the machine, builds Lorvane and starts it. Arguments go to the
# program: the first one is the output folder for the invoice files.
#
# Who runs it:
# - a normal user: the setup asks for sudo only when packages are missing;
#   the program runs with the browser engine's sandbox on;
# - a user through sudo: the packages are installed as root, then the
#   program is built and started as the user who called sudo, with the
#   sandbox on;
# - root itself: the browser engine cannot keep its sandbox for root, so it
#   runs without it (said on the terminal); the program's page stays on the
#   NF-e portal all the same.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD

# A desktop program: without a display nothing can be shown, so that is
# said before anything is installed or built.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  cat >&2 <<'EOF'
O Lorvane é um programa de área de trabalho e precisa de uma tela, mas nenhuma foi
encontrada (DISPLAY e WAYLAND_DISPLAY estão vazias).
Execute este comando num terminal aberto dentro da sua sessão gráfica (X11 ou Wayland).
EOF
  exit 1
fi

if [ -z "${LORVANE_RUN_AS_CALLER:-}" ]; then
  bash scripts/setup.sh
fi

# The user who builds and runs must be able to change the clone and every
# file of its build folder: a clone that root built once otherwise ends in
# CMake's own errors about files it cannot replace. Arguments: the user, the
# advice, and the command prefix that runs a check as that user.
check_writable() {
  local user=$1 advice=$2 place blocked
  shift 2
  for place in "$ROOT" "$ROOT/build"; do
    [ -e "$place" ] || continue
    if [ "$place" = "$ROOT/build" ]; then
      blocked=$("$@" find "$place" ! -writable -print -quit 2>/dev/null || true)
    elif "$@" test -w "$place"; then
      blocked=""
    else
      blocked=$place
    fi
    if [ -n "$blocked" ]; then
      echo "A pasta \"$place\" não pode ser alterada por $user, que vai compilar e executar o Lorvane." >&2
      echo "$advice sudo chown -R $user \"$place\"" >&2
      exit 1
    fi
  done
}

if [ "$(id -u)" = "0" ] && [ -n "${SUDO_USER:-}" ] && [ "${SUDO_USER}" != "root" ]; then
  # Root was only needed for the packages: the program is built and started
  # as the user who called sudo, whose session the display belongs to.
  caller_home=$(getent passwd "$SUDO_USER" | cut -d: -f6)
  caller_uid=$(id -u "$SUDO_USER")
  check_writable "$SUDO_USER" "Execute o comando sem sudo, ou devolva a pasta ao usuário:" \
    runuser -u "$SUDO_USER" --
  caller_env=(HOME="$caller_home" USER="$SUDO_USER" LOGNAME="$SUDO_USER" LORVANE_RUN_AS_CALLER=1)
  if [ -d "/run/user/$caller_uid" ]; then
    caller_env+=(XDG_RUNTIME_DIR="/run/user/$caller_uid")
  fi
  exec runuser -u "$SUDO_USER" -- env -u QTWEBENGINE_DISABLE_SANDBOX -u CCACHE_DIR -u XDG_RUNTIME_DIR \
    "${caller_env[@]}" bash "$ROOT/scripts/run.sh" "$@"
fi

if [ "$(id -u)" != "0" ]; then
  check_writable "$(id -un)" "Devolva a pasta ao seu usuário:" env
fi

export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/lorvane-ccache}"
export CCACHE_BASEDIR="$ROOT"
jobs=$(nproc)
if [ ! -x "$ROOT/build/app/lorvane" ]; then
  echo "Primeira execução: o Lorvane vai ser compilado agora, com os $jobs núcleos do processador." >&2
  # A cold build takes about a quarter of an hour on two cores; the figure
  # keeps a user from taking the silence for a hang.
  minutes=$(( (30 + jobs - 1) / jobs ))
  [ "$minutes" -ge 2 ] || minutes=2
  echo "Isso leva cerca de um quarto de hora com dois núcleos (nesta máquina, uns $minutes minutos);" >&2
  echo "as próximas execuções começam logo." >&2
fi
# The configuration scripts/test.sh uses, so that either command reuses what
# the other built: no debug information, precompiled headers, lld.
cmake -S "$ROOT" -B "$ROOT/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DLORVANE_DEBUG_LEVEL=0 -DLORVANE_PCH=ON -DLORVANE_TEST_OPT_LEVEL=0 \
  -DLORVANE_LINKER=lld >/dev/null
cmake --build "$ROOT/build" -j "$jobs" --target lorvane dbinit

if [ "$(id -u)" = "0" ]; then
  # The engine refuses to start its sandbox for root.
  cat >&2 <<'EOF'
Aviso: o Lorvane está sendo executado como root, e por isso o navegador embutido roda SEM a
sua proteção (sandbox). O programa só navega no portal da NF-e, mas é mais seguro executá-lo
como usuário comum, ou com sudo a partir da sua própria conta.
EOF
  export QTWEBENGINE_DISABLE_SANDBOX=1
fi
# The engine's sandboxed helpers may open no file, fontconfig's configuration
# included, and one of them says so at every start although the fonts reach
# the page through the engine's main process: that one line is left out,
# everything else the program prints passes.
exec "$ROOT/build/app/lorvane" "$@" \
  2> >(grep -v --line-buffered '^Fontconfig error: Cannot load default config file' >&2)
