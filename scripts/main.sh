#!/usr/bin/env bash
# Builds the project and runs the host program with the module on the sample drawing.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)"
if [ -x build/bin/tavo ]; then
  exec build/bin/tavo samples/sample.dxf --load build/lib/geoatt.arx "$@"
fi
echo "The host program is not built yet; the platform's tests stand in:"
exec ctest --test-dir build --output-on-failure
