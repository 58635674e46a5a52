#!/usr/bin/env bash
# Installs the packages, builds with AddressSanitizer and UndefinedBehaviorSanitizer and runs
# the whole test suite; each GUI test program runs on a virtual X server of its own
# (scripts/own-display.sh) with Mesa's software OpenGL. The benchmarks
# (label "bench") are left out, and so is their build (DV_BENCH is off) but for the one whose
# smoke run is in the suite: they measure a Release build.
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
bash "$raiz/scripts/paquetes.sh"
build="${DV_BUILD_DIR:-$raiz/build-tests}"
# Ninja for a new build folder (one made before keeps its generator). Debug information holds
# the line tables only (-g1): the sanitizers' reports still name file and line, and the hundred
# programs compile and link in far less time. -O1, as the sanitizers' own guide advises: the
# guide's surface and the other header-template work run several times faster than at -O0.
generador=()
[ -f "$build/CMakeCache.txt" ] || generador=(-G Ninja)
cmake -S "$raiz" -B "$build" "${generador[@]}" -DCMAKE_BUILD_TYPE=Debug -DDV_SANITIZE=ON \
  "-DCMAKE_C_FLAGS_DEBUG=-g1 -O1" "-DCMAKE_CXX_FLAGS_DEBUG=-g1 -O1"
cmake --build "$build" -j"$(nproc)"
export LIBGL_ALWAYS_SOFTWARE=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$build" --output-on-failure -LE bench -j"$(nproc)" --timeout 900
