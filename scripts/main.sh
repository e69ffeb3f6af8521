#!/usr/bin/env bash
# Builds the project and runs the host program tavo with the module on the
# sample drawing: samples/demo.lsp answers its prompts, and the drawing is
# saved to <build>/sample-out.dxf. Further arguments go to tavo.
#   GEOATT_BUILD_DIR  the build folder (default: build)
#   GEOATT_NO_BUILD=1 runs what is built there, without set-up and build
set -euo pipefail
cd "$(dirname "$0")/.."
build=${GEOATT_BUILD_DIR:-build}
if [ "${GEOATT_NO_BUILD:-0}" != 1 ]; then
  bash scripts/setup.sh
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" -j "$(nproc)"
fi
modules=()
if [ -f "$build/lib/geoatt.arx" ]; then
  modules=(--load "$build/lib/geoatt.arx")
fi
exec "$build/bin/tavo" samples/sample.dxf "${modules[@]}" \
  --script samples/demo.lsp --save "$build/sample-out.dxf" "$@"
