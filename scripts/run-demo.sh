#!/usr/bin/env bash
# Installs the packages, builds Dentivox, prepares a demo working directory with a data
# folder and a synthetic CT series of a lower-jaw phantom, and starts the program there.
# Usage: scripts/run-demo.sh [I]   (I: English interface)
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
bash "$raiz/scripts/paquetes.sh"
build="${DV_BUILD_DIR:-$raiz/build}"
cmake -S "$raiz" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDV_TESTS=OFF
cmake --build "$build" -j"$(nproc)"

demo="${DV_DEMO_DIR:-$HOME/dentivox-demo}"
base="$demo/datos_dentivox"
mkdir -p "$base/datos" "$base/recursos/ajustes_vista" "$base/recursos/archivos"
cp "$raiz"/resources/runtime/* "$demo/"
cp "$raiz"/resources/ajustes_vista/*.aju "$base/recursos/ajustes_vista/"
if [ ! -f "$demo/instalacion.txt" ]; then
  printf '%s\n' "$base" "" "" "" "" "" "Clinica de demostracion" "demo@clinica.local" "+00 000 0000" > "$demo/instalacion.txt"
fi
[ -f "$base/recursos/archivos/clinicas.txt" ] || printf 'Clinica de demostracion\nCalle Mayor 1\n\n' > "$base/recursos/archivos/clinicas.txt"
# The patient, the radiographic guide and the stone model are written together, so that they
# match: a folder from an earlier version, without the model, has all three written anew.
if [ ! -d "$base/fantoma" ] || [ ! -d "$base/fantoma_guia" ] || [ ! -d "$base/fantoma_modelo" ]; then
  "$build/resources/generar_fantoma" "$base/fantoma"
fi
# The settings the new-project form starts from: the chooser opens on the phantom's series.
if [ ! -f "$base/datos/parametros.txt" ]; then
  printf '{>NOM_DIR_DICOM<} %s\n{>PROX_COD_PROJ<} 1\n{>NOMBRE_CLINICA<} Clinica de demostracion\n{>DIRECCION_CLINICA<} Calle Mayor 1\n' \
    "$base/fantoma" > "$base/datos/parametros.txt"
fi
echo "Demo data folder: $base (DICOM series of a lower-jaw phantom in $base/fantoma, its radiographic guide in" \
  "$base/fantoma_guia, a stone model of its jaw in $base/fantoma_modelo)"
cd "$demo"
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1366x768x24" "$build/Dentivox" "$@"
fi
exec "$build/Dentivox" "$@"
