#!/usr/bin/env bash
# The README's main command, end to end: scripts/main.sh on the build that
# ctest runs in, checked for the lines the demo must show, for the record the
# module appended to the sample output database, and for the saved drawing,
# which must open again with the new label in it.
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
expect "Selected: 19 objects"
expect "The module geoatt.arx is"
if [ -f "$build_dir/lib/geoatt.arx" ]; then
  data="$build_dir/sample-data"
  expect "Template database setting: $data/sample-template.mdb"
  expect "Output database setting: $data/sample-output.mdb"
  expect "Feature MH in the template: 1"
  expect "Feature tree in the template: 1"
  expect "Feature FENCE in the template: 0"
  expect "Feature TREE in a missing template: -1"
  expect "Boundary at 1010.0,5007.0: handle 50  labels inside: BUILDING"
  expect "Boundary at 1040.0,5010.0: handle 52  labels inside: POND"
  expect "Boundary at 1060.0,5030.0: none"
  expect "Record appended to MANHOLES: 1.0"
  expect "Forms of the output database: Manhole card"
  expect "  MH_ID: MH-101"
  expect "Manhole card: shown"
  expect "Prompting point 3 (TREE): 1"
  expect "Output database created from LISP: yes"
  expect "Link on point 3: ((\"KGIS_GIS_2000\" (1002 . \"{\") (1000 . \"$data/sample-template.mdb\") (1000 . \"$data/sample-new-output.mdb\") (1000 . \"TREE\") (1000 . \"PT_ID\") (1000 . \"3\") (1002 . \"}\")))"
  expect "Links created     : 1"
  expect "Link on point 1: ((\"KGIS_GIS_2000\" (1002 . \"{\") (1000 . \"$data/sample-template.mdb\") (1000 . \"$data/sample-output.mdb\") (1000 . \"MANHOLES\") (1000 . \"PT_ID\") (1000 . \"1\") (1002 . \"}\")))"
  expect "Link on point 2: nil"
  # The title block, filled from the sheet S-1 of the output database's SHEETS.
  expect "Title block DWG_NO: S-1"
  expect "Title block TITLE: Sample survey"
  expect "Title block SURVEYOR: A. Surveyor"
  expect "Title block SCALE: 500"
  expect "Title block CLIENT: Harbour board"
  # The database files are SQLite files; Debian's python reads them.
  rows() {
    /usr/bin/python3 -c 'import sqlite3, sys
print(sqlite3.connect(sys.argv[1]).execute(sys.argv[2]).fetchall())' "$1" "$2"
  }
  record=$(rows "$data/sample-output.mdb" "SELECT PT_ID, GIS_KEY, MH_ID, RIM_ELEV, MATERIAL, DEPTH FROM MANHOLES")
  [ "$record" = "[('1', 'MH', 'MH-101', 101.25, 'BRICK', 2.4)]" ] ||
    { echo "the appended record is not in the output database: $record"; exit 1; }
  # The prompted tree: the values of samples/demo-dialogs.txt, and the crown top
  # computed from the point's elevation and the height.
  record=$(rows "$data/sample-new-output.mdb" "SELECT PT_ID, GIS_KEY, SPECIES, DIAMETER, HEIGHT, TOP_ELEV FROM TREES")
  [ "$record" = "[('3', 'TREE', 'MAPLE', 45, 12.5, 113.6)]" ] ||
    { echo "the prompted record is not in the new output database: $record"; exit 1; }
  # The captured picture, kept as JPEG, is the record's first image.
  picture="$data/TREE_3_1.jpg"
  record=$(rows "$data/sample-new-output.mdb" 'SELECT "IMAGE_KGIS/1", "LABEL/1" FROM TREES')
  [ "$record" = "[('$picture', 'Crown seen from the north')]" ] ||
    { echo "the captured image is not in the record: $record"; exit 1; }
  [ "$(head -c 3 "$picture" | od -An -tx1 | tr -d ' ')" = "ffd8ff" ] || { echo "no JPEG at $picture"; exit 1; }
  [ ! -e "$data/TREE_3_1.bmp" ] || { echo "the captured bitmap was left beside its JPEG"; exit 1; }
  # The template editor saved TREE with the renamed prompt, its fields in
  # order; a field with a default value is stored as text, as the editor shows it.
  expect "Template editor: 1"
  record=$(rows "$data/sample-template.mdb" \
    "SELECT FIELD_NAME, FIELD_PROMPT, LIST_VALUES FROM KGIS_SMART_PROMPTING WHERE GIS_NAME = 'TREE' ORDER BY NO_GIS")
  [ "$record" = "[('~SPECIES', 'Species', 'OAK,MAPLE,PINE,BIRCH'), ('.DIAMETER', 'Trunk diameter at breast height (cm)', None), ('..HEIGHT', 'Height (m)', None), ('TOP_ELEV', 'Crown top elevation', '\$EQN=\$ELV+HEIGHT')]" ] ||
    { echo "the edited feature is not in the template: $record"; exit 1; }
  # The exported shapefiles, as GDAL reads them: every point block, point 3
  # with its prompted record; the two boundaries.
  expect "Point blocks exported: 1"
  expect "Boundaries exported: 1"
  expect "Shapefiles written: $data/sample-points.shp and $data/sample-boundaries.shp"
  shapes=$(/usr/bin/python3 -c 'import sys
from osgeo import ogr
points, boundaries = ogr.Open(sys.argv[1]), ogr.Open(sys.argv[2])
layer = points.GetLayer(0)
tree = [f for f in layer if f.GetField("PT_ID") == "3"][0]
print(layer.GetFeatureCount(), tree.GetField("SPECIES"), tree.GetField("HEIGHT"),
      boundaries.GetLayer(0).GetFeatureCount())' "$data/sample-points.shp" "$data/sample-boundaries.shp")
  [ "$shapes" = "6 MAPLE 12.5 2" ] || { echo "the exported shapefiles are not as expected: $shapes"; exit 1; }
fi
if grep -q "; error:" <<<"$output"; then echo "the demo reported an error"; exit 1; fi
[ -d "$work/config/tavo" ] || { echo "the user folder was not created"; exit 1; }

saved="$build_dir/sample-out.dxf"
reopened=$(printf '(cdr (assoc 1 (entget (entlast))))\n' |
  "$build_dir/bin/tavo" "$saved" 2>&1) || { echo "$reopened"; echo "the saved drawing does not open"; exit 1; }
grep -qF '"Surveyed by A. Surveyor"' <<<"$reopened" || { echo "$reopened"; echo "the new label was not saved"; exit 1; }
if [ -f "$build_dir/lib/geoatt.arx" ]; then
  # The linked entities of the saved drawing are manhole 1 and point 3, whose first attributes
  # are their numbers.
  linked=$(printf '(setq linked (ssget "X" (quote ((-3 ("KGIS_GIS_2000"))))) i 0 numbers "")\n(repeat (sslength linked) (setq numbers (strcat numbers " " (cdr (assoc 1 (entget (entnext (ssname linked i)))))) i (1+ i)))\nnumbers\n' |
    "$build_dir/bin/tavo" "$saved" 2>&1)
  grep -qx '" 1 3"' <<<"$linked" || { echo "$linked"; echo "the links of points 1 and 3 were not saved"; exit 1; }
  # The filled title block as another DXF reader sees it in the saved drawing.
  title=$(/usr/bin/python3 -c 'import sys, ezdxf
block = ezdxf.readfile(sys.argv[1]).modelspace().query("INSERT[name==\"TITLE_A3\"]")[0]
print("|".join(a.dxf.tag + "=" + a.dxf.text for a in block.attribs))' "$saved")
  [ "$title" = "DWG_NO=S-1|TITLE=Sample survey|SURVEYOR=A. Surveyor|SCALE=500|CLIENT=Harbour board" ] ||
    { echo "the title block was not saved filled: $title"; exit 1; }
fi
echo "main command: ok"
