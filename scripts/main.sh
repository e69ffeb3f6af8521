#!/usr/bin/env bash
# Builds the project and runs the host program tavo with the module on the
# sample drawing: samples/demo.lsp answers its prompts, samples/demo-dialogs.txt
# its dialogs, and the drawing is saved to <build>/sample-out.dxf. The sample's template and output databases
# are written into <build>/sample-data first; unless XDG_CONFIG_HOME is set,
# the session's user folder is <build>/sample-config, so that the demo leaves
# the real settings alone. Further arguments go to tavo.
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
build=$(cd "$build" && pwd)
export XDG_CONFIG_HOME=${XDG_CONFIG_HOME:-$build/sample-config}

modules=()
if [ -f "$build/lib/geoatt.arx" ]; then
  modules=(--load "$build/lib/geoatt.arx")
fi
if [ -x "$build/bin/make_sample_template" ]; then
  data="$build/sample-data"
  mkdir -p "$data"
  export GEOATT_SAMPLE_TEMPLATE="$data/sample-template.mdb"
  export GEOATT_SAMPLE_OUTPUT="$data/sample-output.mdb"
  export GEOATT_SAMPLE_NEW_OUTPUT="$data/sample-new-output.mdb"
  export GEOATT_MODULE_FOLDER="$build/lib/"
  rm -f "$GEOATT_SAMPLE_NEW_OUTPUT" "$data"/TREE_3_*.bmp "$data"/TREE_3_*.jpg
  "$build/bin/make_sample_template" "$GEOATT_SAMPLE_TEMPLATE" "$GEOATT_SAMPLE_OUTPUT"
fi
exec "$build/bin/tavo" samples/sample.dxf "${modules[@]}" \
  --script samples/demo.lsp --ui script:samples/demo-dialogs.txt --save "$build/sample-out.dxf" "$@"
