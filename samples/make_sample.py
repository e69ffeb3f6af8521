#!/usr/bin/python3
"""Writes samples/sample.dxf: six survey points (inserts of the point block
"TAVPNO1" with a "PT#" attribute), two closed polylines with a text label
inside each, a title text, and a title block (block "TITLE_A3" with
attribute definitions) whose one reference holds only its drawing number. Run with Debian's /usr/bin/python3 (python3-ezdxf)."""
import os
import sys

import ezdxf

POINTS = [  # point number, easting (x), northing (y), elevation (z), description
    ("1", 1000.0, 5000.0, 101.25, "MH"),
    ("2", 1020.0, 5000.0, 101.40, "MH"),
    ("3", 1020.0, 5015.0, 101.10, "TREE"),
    ("4", 1000.0, 5015.0, 100.95, "TREE"),
    ("5", 1040.0, 5005.0, 99.80, "POLE"),
    ("6", 1050.0, 5012.0, 99.65, "POLE2"),
]

BUILDING = [(1002.0, 5002.0), (1018.0, 5002.0), (1018.0, 5013.0), (1002.0, 5013.0)]
POND = [(1035.0, 5008.0), (1048.0, 5008.0), (1048.0, 5018.0), (1035.0, 5018.0)]


def make_point_block(doc):
    block = doc.blocks.new(name="TAVPNO1")
    block.add_point((0, 0, 0))
    block.add_circle((0, 0), radius=0.25)
    block.add_attdef("PT#", insert=(0.4, 0.4), height=0.5, dxfattribs={"prompt": "Point number"})


TITLE_TAGS = [  # tag, prompt
    ("DWG_NO", "Drawing number"),
    ("TITLE", "Title"),
    ("SURVEYOR", "Surveyed by"),
    ("SCALE", "Scale 1:"),
    ("CLIENT", "Client"),
]


# Made last, so that the entities before it keep their handles.
def add_title_block(doc):
    block = doc.blocks.new(name="TITLE_A3")
    block.add_lwpolyline([(0, 0), (60, 0), (60, 14), (0, 14)], close=True)
    for row, (tag, prompt) in enumerate(TITLE_TAGS):
        block.add_attdef(tag, insert=(2, 11 - 2.5 * row), height=1.0, dxfattribs={"prompt": prompt})
    insert = doc.modelspace().add_blockref("TITLE_A3", (1000, 4980))
    for row, (tag, _) in enumerate(TITLE_TAGS):
        insert.add_attrib(tag, "S-1" if tag == "DWG_NO" else "", insert=(1002, 4991 - 2.5 * row),
                          dxfattribs={"height": 1.0})


def build(path):
    # Fixed dates and identifiers, so that the file only changes when its contents do.
    ezdxf.options.write_fixed_meta_data_for_testing = True
    doc = ezdxf.new("R2000")
    for name, color in (("PNTS", 3), ("BOUNDARY", 1), ("LABELS", 5)):
        doc.layers.add(name, color=color)
    make_point_block(doc)
    msp = doc.modelspace()
    for number, x, y, z, description in POINTS:
        insert = msp.add_blockref("TAVPNO1", (x, y, z), dxfattribs={"layer": "PNTS"})
        insert.add_attrib("PT#", number, insert=(x + 0.4, y + 0.4, z), dxfattribs={"height": 0.5})
        msp.add_text(description, dxfattribs={"layer": "LABELS", "height": 0.4,
                                              "insert": (x + 0.4, y - 0.6, z)})
    for corners, label in ((BUILDING, "BUILDING"), (POND, "POND")):
        msp.add_lwpolyline(corners, close=True, dxfattribs={"layer": "BOUNDARY"})
        cx = sum(c[0] for c in corners) / len(corners)
        cy = sum(c[1] for c in corners) / len(corners)
        msp.add_text(label, dxfattribs={"layer": "LABELS", "height": 1.0, "insert": (cx - 3, cy)})
    msp.add_text("SAMPLE SURVEY", dxfattribs={"layer": "LABELS", "height": 2.0, "insert": (1000, 5025)})
    add_title_block(doc)
    doc.saveas(path)


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    build(sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "sample.dxf"))
