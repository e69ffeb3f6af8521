#!/usr/bin/python3
"""Writes the image fixtures of the tests into fixtures/.

The common files come from GDAL's drivers; the bitmap variants that GDAL
does not write (1, 4, 16 and 32 bits, top-down, run-length encoded) are
assembled here byte by byte. Run with the system's python3 (python3-gdal).

The picture is 48 x 32: two rows of three 16 x 16 blocks,
    red    green  blue
    white  black  yellow
The 1-bit bitmap is a checkerboard of the same blocks, white at the top left;
gray.jpg holds the red channel only.
"""
import os
import struct

import numpy
from osgeo import gdal

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fixtures")
WIDTH, HEIGHT, BLOCK = 48, 32, 16
PALETTE = [(255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 255), (0, 0, 0), (255, 255, 0)]


def indices():
    rows = []
    for y in range(HEIGHT):
        rows.append([(y // BLOCK) * 3 + x // BLOCK for x in range(WIDTH)])
    return numpy.array(rows, dtype=numpy.uint8)


def rgb():
    return numpy.array(PALETTE, dtype=numpy.uint8)[indices()]


def save(driver, name, bands, palette=None, options=(), nodata=None):
    memory = gdal.GetDriverByName("MEM").Create("", WIDTH, HEIGHT, len(bands), gdal.GDT_Byte)
    for number, band in enumerate(bands, start=1):
        memory.GetRasterBand(number).WriteArray(band)
    if nodata is not None:
        memory.GetRasterBand(1).SetNoDataValue(nodata)
    if palette:
        table = gdal.ColorTable()
        for i, colour in enumerate(palette):
            table.SetColorEntry(i, colour + (255,))
        memory.GetRasterBand(1).SetRasterColorTable(table)
    gdal.GetDriverByName(driver).CreateCopy(os.path.join(HERE, name), memory, options=list(options))


def bitmap(name, bits, rows, palette=(), compression=0, top_down=False, masks=None, data=None):
    """A bitmap with a 40-byte header; `rows` are the file's rows of bytes."""
    if data is None:
        stride = (WIDTH * bits + 31) // 32 * 4
        data = b"".join(row.ljust(stride, b"\0") for row in rows)
    extra = b"".join(struct.pack("<I", m) for m in masks) if masks else b""
    table = b"".join(struct.pack("BBBB", b, g, r, 0) for r, g, b in palette)
    offset = 14 + 40 + len(extra) + len(table)
    height = -HEIGHT if top_down else HEIGHT
    header = struct.pack("<2sIHHI", b"BM", offset + len(data), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, WIDTH, height, 1, bits, compression, len(data), 2835, 2835,
                       len(palette), 0)
    with open(os.path.join(HERE, name), "wb") as out:
        out.write(header + info + extra + table + data)


def bottom_up(rows):
    return list(reversed(rows))


def pack_bits(values, bits):
    out = bytearray()
    per_byte = 8 // bits
    for start in range(0, len(values), per_byte):
        byte = 0
        for i, v in enumerate(values[start:start + per_byte]):
            byte |= v << (8 - bits * (i + 1))
        out.append(byte)
    return bytes(out)


def rle8(index_rows):
    out = bytearray()
    for row in bottom_up(index_rows):
        x = 0
        while x < WIDTH:
            run = 1
            while x + run < WIDTH and run < 255 and row[x + run] == row[x]:
                run += 1
            out += bytes([run, row[x]])
            x += run
        out += b"\0\0"
    return bytes(out + b"\0\1")


def rle4(index_rows):
    # Runs of one colour: both nibbles of the value are that colour.
    out = bytearray()
    for row in bottom_up(index_rows):
        x = 0
        while x < WIDTH:
            run = 1
            while x + run < WIDTH and run < 255 and row[x + run] == row[x]:
                run += 1
            out += bytes([run, row[x] << 4 | row[x]])
            x += run
        out += b"\0\0"
    return bytes(out + b"\0\1")


def main():
    gdal.SetConfigOption("GDAL_PAM_ENABLED", "NO")
    picture = rgb()
    channels = [picture[:, :, c] for c in range(3)]
    save("BMP", "picture.bmp", channels)
    save("PNG", "picture.png", channels)
    save("JPEG", "picture.jpg", channels, options=["QUALITY=95"])
    save("JPEG", "progressive.jpg", channels, options=["QUALITY=95", "PROGRESSIVE=ON"])
    save("JPEG", "gray.jpg", [channels[0]], options=["QUALITY=95"])
    save("GIF", "palette.gif", [indices()], PALETTE)
    # Interlaced, and the black block (index 4) transparent.
    save("GIF", "interlaced.gif", [indices()], PALETTE, options=["INTERLACING=ON"], nodata=4)
    save("PNG", "palette.png", [indices()], PALETTE)
    save("BMP", "palette.bmp", [indices()], PALETTE)

    index_rows = [list(r) for r in indices()]
    pixel_rows = [[PALETTE[i] for i in r] for r in index_rows]
    bgr = [b"".join(struct.pack("BBB", b, g, r) for r, g, b in row) for row in pixel_rows]
    bitmap("top_down.bmp", 24, bgr, top_down=True)
    bgrx = [b"".join(struct.pack("BBBB", b, g, r, 0) for r, g, b in row) for row in pixel_rows]
    bitmap("bits32.bmp", 32, bottom_up(bgrx))
    rgb565 = [b"".join(struct.pack("<H", (r >> 3) << 11 | (g >> 2) << 5 | b >> 3) for r, g, b in row)
              for row in pixel_rows]
    bitmap("bits16_565.bmp", 16, bottom_up(rgb565), compression=3, masks=(0xF800, 0x07E0, 0x001F))
    bitmap("bits4.bmp", 4, bottom_up([pack_bits(r, 4) for r in index_rows]), PALETTE)
    checker = [[(x // BLOCK + y // BLOCK + 1) % 2 for x in range(WIDTH)] for y in range(HEIGHT)]
    bitmap("bits1.bmp", 1, bottom_up([pack_bits(r, 1) for r in checker]), [(0, 0, 0), (255, 255, 255)])
    bitmap("rle8.bmp", 8, None, PALETTE, compression=1, data=rle8(index_rows))
    bitmap("rle4.bmp", 4, None, PALETTE, compression=2, data=rle4(index_rows))


if __name__ == "__main__":
    main()
