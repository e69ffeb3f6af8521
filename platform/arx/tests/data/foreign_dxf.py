# Drawings written by other programs, and what they hold.
#   foreign_dxf.py make-ezdxf VERSION PATH   a drawing of many entity kinds
#   foreign_dxf.py make-gdal FOLDER PATH     GDAL's DXF writer, through ogr2ogr
#   foreign_dxf.py count PATH                entities per kind, blocks and
#                                            table entries, one "kind count" a line
import json
import os
import subprocess
import sys

import ezdxf
from ezdxf.math import Vec2
from ezdxf.render import forms, mleader


def make_ezdxf(version, path):
    doc = ezdxf.new(version, setup=True)
    msp = doc.modelspace()
    doc.layers.add("ROADS", color=1)
    doc.layers.add("PTS", color=3)
    block = doc.blocks.new("TREE")
    block.add_circle((0, 0), 0.5)
    block.add_attdef("PT#", (0.6, 0), dxfattribs={"height": 0.25})
    msp.add_line((0, 0), (10, 5), dxfattribs={"layer": "ROADS"})
    msp.add_circle((3, 3), 2)
    msp.add_arc((4, 4), 1.5, 10, 200)
    msp.add_point((1, 2, 3), dxfattribs={"layer": "PTS"})
    msp.add_text("Main St", dxfattribs={"height": 1.2, "style": "OpenSans"}).set_placement((5, 5))
    msp.add_solid([(0, 0), (1, 0), (0, 1)])
    msp.add_3dface([(0, 0, 0), (1, 0, 0), (1, 1, 1), (0, 1, 1)])
    msp.add_polyline2d([(0, 0), (2, 0), (2, 2)], close=True)
    msp.add_polyline3d([(0, 0, 0), (1, 1, 1), (2, 0, 2)])
    insert = msp.add_blockref("TREE", (8, 8))
    insert.add_auto_attribs({"PT#": "17"})
    msp.add_linear_dim(base=(0, -2), p1=(0, 0), p2=(10, 0)).render()
    if version != "R12":
        msp.add_lwpolyline([(0, 0, 0, 0, 0.5), (5, 0), (5, 5)], format="xyseb", close=True)
        msp.add_mtext("two\\Plines", dxfattribs={"char_height": 0.5}).set_location((1, 9))
        msp.add_ellipse((0, 0), major_axis=(3, 0), ratio=0.5)
        msp.add_spline([(0, 0), (1, 2), (3, 1), (4, 4)])
        msp.add_xline((0, 0), (1, 1))
        msp.add_ray((0, 0), (1, -1))
        hatch = msp.add_hatch(color=2)
        hatch.paths.add_polyline_path([(0, 0), (3, 0), (3, 3)], is_closed=True)
        msp.add_leader([(0, 0), (2, 2), (4, 2)])
        doc.appids.add("KGIS_GIS_2000")
        line = msp.add_line((0, 0), (1, 1))
        line.set_xdata("KGIS_GIS_2000", [(1002, "{"), (1000, "t.mdb"), (1000, "TREES"), (1002, "}")])
        add_objects_of_later_versions(doc, msp)
        doc.layouts.new("Sheet 2").add_line((0, 0), (1, 1))
        # Given the dictionary itself as owner, ezdxf writes a text where the
        # owner's handle belongs, as loose writers do.
        doc.objects.add_dictionary_var(doc.rootdict, "GEOATT_NOTE").value = "kept"
    doc.saveas(path)


def add_objects_of_later_versions(doc, msp):
    mesh = msp.add_mesh()
    with mesh.edit_data() as data:
        cube = forms.cube()
        data.vertices = list(cube.vertices)
        data.faces = list(cube.faces)
    msp.add_polyface().append_face([(0, 0, 0), (1, 0, 0), (1, 1, 0)])
    polymesh = msp.add_polymesh((3, 3))
    for m in range(3):
        for n in range(3):
            polymesh.set_mesh_vertex((m, n), (m, n, 0))
    msp.add_mline([(0, 0), (5, 5), (10, 0)])
    image = doc.add_image_def("photo.jpg", size_in_pixel=(640, 480))
    msp.add_image(image, insert=(0, 0), size_in_units=(6.4, 4.8))
    msp.add_wipeout([(0, 0), (2, 0), (2, 2)])
    leader = msp.add_multileader_mtext("Standard")
    leader.set_content("leader")
    leader.add_leader_line(mleader.ConnectionSide.left, [Vec2(0, 0)])
    leader.build(insert=Vec2(5, 5))
    colored = msp.add_line((0, 0), (1, 1), dxfattribs={"true_color": 0x123456, "transparency": 0x02000080})
    extended = msp.add_line((0, 0), (2, 2))
    extended.new_extension_dict()
    doc.groups.new("G1").extend([colored, extended])
    msp.add_radius_dim((0, 0), radius=3, angle=45).render()
    msp.add_angular_dim_2l(base=(5, 5), line1=((0, 0), (5, 0)), line2=((0, 0), (0, 5))).render()


def make_gdal(folder, path):
    source = os.path.join(folder, "features.geojson")
    features = [
        {"type": "Point", "coordinates": [1.0, 2.0]},
        {"type": "LineString", "coordinates": [[0, 0], [5, 5], [10, 0]]},
        {"type": "Polygon", "coordinates": [[[0, 0], [4, 0], [4, 4], [0, 0]]]},
        {"type": "MultiLineString", "coordinates": [[[0, 0], [1, 1]], [[2, 2], [3, 3]]]},
    ]
    with open(source, "w") as out:
        json.dump({"type": "FeatureCollection", "features": [
            {"type": "Feature", "properties": {"Layer": "L%d" % i}, "geometry": g}
            for i, g in enumerate(features)]}, out)
    subprocess.run(["ogr2ogr", "-f", "DXF", path, source], check=True, stdout=subprocess.DEVNULL)


def count(path):
    doc = ezdxf.readfile(path)
    counts = {}

    def add(kind):
        counts[kind] = counts.get(kind, 0) + 1

    for layout in doc.layouts:
        for entity in layout:
            add("entity " + entity.dxftype())
            for attrib in getattr(entity, "attribs", []):
                add("entity ATTRIB")
    for block in doc.blocks:
        if not block.is_any_layout:
            add("block")
            for entity in block:
                add("block entity " + entity.dxftype())
    for entity in doc.objects:
        add("object " + entity.dxftype())
    for name in ("layers", "linetypes", "styles", "dimstyles", "appids", "ucs", "views", "viewports"):
        for entry in getattr(doc, name):
            add("table " + name)
    for line in sorted("%s %d" % item for item in counts.items()):
        print(line)


if __name__ == "__main__":
    command = sys.argv[1]
    if command == "make-ezdxf":
        make_ezdxf(sys.argv[2], sys.argv[3])
    elif command == "make-gdal":
        make_gdal(sys.argv[2], sys.argv[3])
    else:
        count(sys.argv[2])
