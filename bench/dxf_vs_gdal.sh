#!/usr/bin/env bash
# Times loading the benchmark's drawings here (100 000 entities; 20 000 block
# definitions with one insert each) against GDAL's DXF reader (ogr2ogr -f CSV)
# on the same files, best of three runs each, whole processes both, and prints
# the ratios.
#   bench/dxf_vs_gdal.sh [path/to/arx_dxf_bench]
set -euo pipefail

bench=${1:-build/bin/arx_dxf_bench}
runs=3
[ -x "$bench" ] || { echo "no benchmark program at $bench (build the arx_dxf_bench target)" >&2; exit 1; }
command -v ogr2ogr >/dev/null || { echo "ogr2ogr is missing (Debian package gdal-bin)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Best wall-clock seconds of $runs runs of a command.
best_of() {
  local best="" start end took
  for _ in $(seq "$runs"); do
    start=$(date +%s.%N)
    "$@" >/dev/null
    end=$(date +%s.%N)
    took=$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')
    if [ -z "$best" ] || awk -v t="$took" -v b="$best" 'BEGIN { exit !(t < b) }'; then best=$took; fi
  done
  printf '%.3f' "$best"
}

gdal_run() {
  rm -rf "$work/csv"
  ogr2ogr -f CSV "$work/csv" "$1"
}

# compare <--write-... option> <description>
compare() {
  local sample="$work/sample.dxf" ours inside gdal size
  "$bench" "$1=$sample"
  ours=$(best_of "$bench" --load="$sample")
  inside=$("$bench" --load="$sample")
  gdal=$(best_of gdal_run "$sample")
  size=$(du -m "$sample" | cut -f1)
  printf 'drawing: %s MB, %s\n' "$size" "$2"
  printf '%-34s %8s s\n' "our load (whole process)" "$ours" "our load (inside the process)" "$inside" \
    "GDAL ogr2ogr -f CSV" "$gdal"
  awk -v g="$gdal" -v o="$ours" 'BEGIN { printf "ratio GDAL / ours: %.2f (above 1: ours is faster)\n", g / o }'
}

compare --write-sample "100000 entities (inserts with 2 attributes and link data, polylines, texts)"
compare --write-blocks "20000 block definitions with one insert each"
