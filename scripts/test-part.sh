#!/usr/bin/env bash
# Runs part K of N of a Qt Test program: the rows of its test functions (a function without
# rows counts as one), as the program lists them, are dealt out in turn, so every row runs in
# exactly one part, a new one joins a part by itself, and the rows of a long table share the
# parts. Each part runs the program's initTestCase and cleanupTestCase.
# Usage: test-part.sh PROGRAM K N
set -euo pipefail
if [ $# -ne 3 ] || ! [[ "$2" =~ ^[0-9]+$ && "$3" =~ ^[0-9]+$ ]] || [ "$2" -lt 1 ] || [ "$2" -gt "$3" ]; then
  echo "usage: $0 PROGRAM K N (1 <= K <= N)" >&2
  exit 2
fi
programa="$1"
parte="$2"
partes="$3"
# The list needs no display; the program's exit checks do not bear on it. Each line reads
# "CLASS FUNCTION [ROW]", the row's name possibly with blanks.
lista="$(QT_QPA_PLATFORM=offscreen LSAN_OPTIONS=detect_leaks=0 "$programa" -datatags 2>/dev/null || true)"
filas=()
while IFS= read -r linea; do
  if [[ "$linea" =~ ^[A-Za-z_][A-Za-z0-9_]*\ ([A-Za-z_][A-Za-z0-9_]*)(\ (.*))?$ ]]; then
    if [ -n "${BASH_REMATCH[2]}" ]; then
      filas+=("${BASH_REMATCH[1]}:${BASH_REMATCH[3]}")
    else
      filas+=("${BASH_REMATCH[1]}")
    fi
  fi
done <<<"$lista"
if [ ${#filas[@]} -lt "$partes" ]; then
  echo "test-part: $programa lists ${#filas[@]} test rows, fewer than $partes parts" >&2
  exit 1
fi
elegidas=()
for i in "${!filas[@]}"; do
  if [ $((i % partes)) -eq $((parte - 1)) ]; then
    elegidas+=("${filas[$i]}")
  fi
done
exec "$programa" "${elegidas[@]}"
