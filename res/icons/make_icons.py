#!/usr/bin/env python3
"""Draws the module's two icons as 32 x 32 PNG files beside this script:
geoatt.png (a survey point with its attribute record) and alert.png (a
warning sign). Run it again after changing a drawing."""
import struct
import zlib
from pathlib import Path

SIZE = 32


def png(pixels):
    rows = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in pixels)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")


def canvas():
    return [[(0, 0, 0, 0) for _ in range(SIZE)] for _ in range(SIZE)]


def fill(pixels, inside, color):
    for y in range(SIZE):
        for x in range(SIZE):
            if inside(x + 0.5, y + 0.5):
                pixels[y][x] = color


def geoatt():
    pixels = canvas()
    # The record card behind the point: a sheet with three attribute lines.
    fill(pixels, lambda x, y: 9 <= x <= 30 and 3 <= y <= 22, (40, 70, 140, 255))
    fill(pixels, lambda x, y: 10 <= x <= 29 and 4 <= y <= 21, (245, 245, 235, 255))
    for top in (7, 12, 17):
        fill(pixels, lambda x, y, t=top: 13 <= x <= 27 and t <= y <= t + 1.5, (40, 70, 140, 255))
    # The survey point: a green disc with a white cross, over the card's corner.
    fill(pixels, lambda x, y: (x - 10) ** 2 + (y - 22) ** 2 <= 81, (20, 110, 50, 255))
    fill(pixels, lambda x, y: (x - 10) ** 2 + (y - 22) ** 2 <= 56, (40, 160, 80, 255))
    fill(pixels, lambda x, y: (abs(x - 10) <= 1 and abs(y - 22) <= 6) or (abs(y - 22) <= 1 and abs(x - 10) <= 6),
         (255, 255, 255, 255))
    return pixels


def alert():
    pixels = canvas()

    def triangle(margin):
        def inside(x, y):
            top, bottom = 2 + margin * 2, 30 - margin
            if not top <= y <= bottom:
                return False
            half = (y - top) * 15 / 28
            return abs(x - 16) <= half - margin * 0.3
        return inside

    fill(pixels, triangle(0), (120, 80, 0, 255))
    fill(pixels, triangle(1.5), (250, 200, 30, 255))
    fill(pixels, lambda x, y: abs(x - 16) <= 1.5 and 11 <= y <= 22, (20, 20, 20, 255))
    fill(pixels, lambda x, y: (x - 16) ** 2 + (y - 26) ** 2 <= 3, (20, 20, 20, 255))
    return pixels


if __name__ == "__main__":
    here = Path(__file__).resolve().parent
    (here / "geoatt.png").write_bytes(png(geoatt()))
    (here / "alert.png").write_bytes(png(alert()))
