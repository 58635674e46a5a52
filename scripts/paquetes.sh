#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need.
set -euo pipefail
paquetes=(
  cmake make ninja-build g++ pkg-config lld
  qtbase5-dev qtbase5-dev-tools
  libpapyrus3-dev libjpeg-dev
  libgl-dev libgl1-mesa-dri
  libopenvdb-dev libtbb-dev libboost-dev
  qttranslations5-l10n
  xvfb xauth x11-utils libx11-dev fonts-dejavu-core fonts-liberation
  dcmtk python3-pydicom valgrind poppler-utils
)
faltan=()
for p in "${paquetes[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || faltan+=("$p")
done
if [ ${#faltan[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q "${faltan[@]}"
fi
