#!/usr/bin/env bash
# The README's main command, end to end: scripts/main.sh on the build that
# ctest runs in, checked for the lines the demo must show and for the saved
# drawing, which must open again with the new label in it.
set -euo pipefail
source_dir=$1
build_dir=$2
work=$(mktemp -d "$build_dir/main_command.XXXXXX")
trap 'rm -rf "$work"' EXIT

output=$(XDG_CONFIG_HOME="$work/config" GEOATT_BUILD_DIR="$build_dir" GEOATT_NO_BUILD=1 \
  bash "$source_dir/scripts/main.sh" 2>&1) || { echo "$output"; echo "main.sh failed"; exit 1; }
echo "$output"

expect() {
  grep -qF -- "$1" <<<"$output" || { echo "missing from the output: $1"; exit 1; }
}
expect "Survey points: 6"
expect "  PT# 1  N 5000.000  E 1000.000  Z 101.250"
expect "  PT# 6  N 5012.000  E 1050.000  Z 99.650"
expect "Closed boundaries: 2"
expect "area 176.00  labels inside: BUILDING"
expect "area 130.00  labels inside: POND"
expect "Surveyor's name: A. Surveyor"
expect "Select the new label: L"
expect "Select objects: ALL"
expect "Selected: 18 objects"
expect "The module geoatt.arx is"
if grep -q "; error:" <<<"$output"; then echo "the demo reported an error"; exit 1; fi
[ -d "$work/config/tavo" ] || { echo "the user folder was not created"; exit 1; }

saved="$build_dir/sample-out.dxf"
reopened=$(printf '(cdr (assoc 1 (entget (entlast))))\n' |
  "$build_dir/bin/tavo" "$saved" 2>&1) || { echo "$reopened"; echo "the saved drawing does not open"; exit 1; }
grep -qF '"Surveyed by A. Surveyor"' <<<"$reopened" || { echo "$reopened"; echo "the new label was not saved"; exit 1; }
echo "main command: ok"
