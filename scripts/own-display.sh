#!/usr/bin/env bash
# Runs a command on a virtual X server of its own (Xvfb, 1366 x 768, 24 bits, Mesa's software
# OpenGL through GLX). The server picks a free display number itself (-displayfd) by taking its
# socket, so servers started at the same moment, by this suite or another, never share one;
# `xvfb-run -a` picks the number from the lock files first and can hand two servers the same.
# Only clients holding the server's cookie connect, and the server ends with the command.
# -noreset: without it the server resets whenever its last client leaves (the check below, a
# program between two of its windows' connections), and a client connecting meanwhile is
# refused or meets a server half made again.
set -euo pipefail
if [ $# -eq 0 ]; then
  echo "usage: $0 COMMAND [ARGUMENTS...]" >&2
  exit 2
fi
carpeta="$(mktemp -d -t pantalla.XXXXXXXX)"
servidor=
terminar() {
  if [ -n "$servidor" ]; then
    kill "$servidor" 2>/dev/null || true
    wait "$servidor" 2>/dev/null || true
  fi
  rm -rf "$carpeta"
}
trap terminar EXIT
trap 'exit 143' TERM INT HUP

# The server reads the cookie at start, whatever display its entry names; the clients need an
# entry for the display the server takes.
cookie="$(mcookie)"
touch "$carpeta/servidor" "$carpeta/cliente"
xauth -q -f "$carpeta/servidor" add :0 . "$cookie"
mkfifo "$carpeta/pantalla"
Xvfb -displayfd 3 -noreset -nolisten tcp -auth "$carpeta/servidor" -screen 0 1366x768x24 \
  3>"$carpeta/pantalla" 2>"$carpeta/errores" &
servidor=$!
numero=
read -r -t 120 numero <"$carpeta/pantalla" || true
if ! [[ "$numero" =~ ^[0-9]+$ ]]; then
  echo "own-display: Xvfb did not start:" >&2
  cat "$carpeta/errores" >&2
  exit 1
fi
export DISPLAY=":$numero"
export XAUTHORITY="$carpeta/cliente"
xauth -q add "$DISPLAY" . "$cookie"
# The command starts only once the server takes a client with the cookie: the first GUI tests
# of a suite start within a second of the server.
listo=
for _ in $(seq 1 200); do
  if xdpyinfo >/dev/null 2>&1; then
    listo=1
    break
  fi
  sleep 0.1
done
if [ -z "$listo" ]; then
  echo "own-display: no client could connect to $DISPLAY:" >&2
  cat "$carpeta/errores" >&2
  exit 1
fi
set +e
"$@"
estado=$?
set -e
exit "$estado"
