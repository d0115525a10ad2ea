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

if [ "$(id -u)" = "0" ] && [ -n "${SUDO_USER:-}" ] && [ "${SUDO_USER}" != "root" ]; then
  # Root was only needed for the packages: the program is built and started
  # as the user who called sudo, whose session the display belongs to.
  caller_home=$(getent passwd "$SUDO_USER" | cut -d: -f6)
  caller_uid=$(id -u "$SUDO_USER")
  for place in "$ROOT" "$ROOT/build"; do
    if [ -e "$place" ] && ! runuser -u "$SUDO_USER" -- test -w "$place"; then
      echo "A pasta \"$place\" não pode ser alterada por $SUDO_USER, que vai compilar e executar o Lorvane." >&2
      echo "Execute o comando sem sudo, ou devolva a pasta ao usuário: sudo chown -R $SUDO_USER \"$place\"" >&2
      exit 1
    fi
  done
  caller_env=(HOME="$caller_home" USER="$SUDO_USER" LOGNAME="$SUDO_USER" LORVANE_RUN_AS_CALLER=1)
  if [ -d "/run/user/$caller_uid" ]; then
    caller_env+=(XDG_RUNTIME_DIR="/run/user/$caller_uid")
  fi
  exec runuser -u "$SUDO_USER" -- env -u QTWEBENGINE_DISABLE_SANDBOX -u CCACHE_DIR -u XDG_RUNTIME_DIR \
    "${caller_env[@]}" bash "$ROOT/scripts/run.sh" "$@"
fi

export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/lorvane-ccache}"
cmake -S "$ROOT" -B "$ROOT/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$ROOT/build" -j "$(nproc)" --target lorvane

if [ "$(id -u)" = "0" ]; then
  # The engine refuses to start its sandbox for root.
  cat >&2 <<'EOF'
Aviso: o Lorvane está sendo executado como root, e por isso o navegador embutido roda SEM a
sua proteção (sandbox). O programa só navega no portal da NF-e, mas é mais seguro executá-lo
como usuário comum, ou com sudo a partir da sua própria conta.
EOF
  export QTWEBENGINE_DISABLE_SANDBOX=1
fi
exec "$ROOT/build/app/lorvane" "$@"
