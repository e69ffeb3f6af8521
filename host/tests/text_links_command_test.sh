#!/usr/bin/env bash
# Links from text labels in the host, as a surveyor runs them: a street grid
# drawn by another CAD program, a label in each block and one outside them all,
# the polyline builder companion loaded from the module folder, and an output
# table that already holds one of the keys. The saved drawing is read back by
# another DXF reader.
set -euo pipefail
build_dir=$1
python=/usr/bin/python3
work=$(mktemp -d "$build_dir/text_links.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"

"$python" - <<'PY'
import ezdxf
doc = ezdxf.new("R2010")
msp = doc.modelspace()
for i in range(3):
    msp.add_line((0, i * 10), (20, i * 10))
    msp.add_line((i * 10, 0), (i * 10, 20))
for row in range(2):
    for col in range(2):
        msp.add_text(f"P{row}{col}", dxfattribs={"insert": (col * 10 + 3, row * 10 + 4), "height": 1})
msp.add_text("OUTSIDE", dxfattribs={"insert": (40, 40), "height": 1})
doc.saveas("grid.dxf")
PY
sqlite3 output.mdb "CREATE TABLE PARCELS (PT_ID TEXT, GIS_KEY TEXT, NAME TEXT, AREA REAL);
  INSERT INTO PARCELS VALUES ('7', 'PARCELS', 'P00', 100.0);"
"$build_dir/bin/make_sample_template" template.mdb unused-output.mdb

cat > run.lsp <<LSP
(kf:gis_smart_prompting 20 "$build_dir/lib/" "$work/template.mdb" "$work/output.mdb")
> Text
> ALL
LSP
# The text-key dialog: OK with the first table, its first text field and the current layer.
printf 'click 2030\n' >dialogs.txt

transcript=$(XDG_CONFIG_HOME="$work/config" "$build_dir/bin/tavo" grid.dxf --load "$build_dir/lib/geoatt.arx" \
  --script run.lsp --ui script:dialogs.txt --save out.dxf 2>&1) || { echo "$transcript"; exit 1; }
echo "$transcript"
grep -qF "Created 4 Polylines with GIS Links." <<<"$transcript" || { echo "no links reported"; exit 1; }

records=$(sqlite3 output.mdb "SELECT PT_ID || ' ' || NAME FROM PARCELS ORDER BY NAME")
expected=$'7 P00\n1700000001 P01\n1700000002 P10\n1700000003 P11'
[ "$records" = "$expected" ] || { echo "records:"; echo "$records"; exit 1; }

"$python" - <<'PY'
import ezdxf
doc = ezdxf.readfile("out.dxf")
links = {}
for polyline in doc.modelspace().query("LWPOLYLINE"):
    assert polyline.closed, polyline.dxf.handle
    data = polyline.get_xdata("KGIS_GIS_2000")
    key = [value for code, value in data if code == 1000][-1]
    links[key] = round(abs(ezdxf.math.area(polyline.vertices_in_wcs())), 6)
assert sorted(links) == ["1700000001", "1700000002", "1700000003", "7"], links
assert set(links.values()) == {100.0}, links
PY
echo "text links: ok"
