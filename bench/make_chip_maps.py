#!/usr/bin/env python3
"""Writes a generated SRC installation and maps for the render benchmarks, and each map as a
TMX file over the same chips for the reference tile-map rasterizer.

  make_chip_maps.py OUT --genres G --chips C --sizes 200,400 [--upper 0.3] [--seed 1]

OUT/SRC is the installation (SRC.exe, Data/System/Terrain.txt, Bitmap/Map/gN/gNxxxx.bmp),
OUT/mapN.map an N by N two-layer map whose ground uses chips of every genre and whose upper
layer holds a chip on about --upper of the cells, OUT/mapN.tmx the same map for Tiled: one
tileset per genre whose image is that genre's chips side by side (white is transparent, as in
the editor), the ground and upper layers, white behind them. Nothing here is committed.
"""
import argparse
import os
import random
import struct

CHIP = 32


def chip_pixels(genre, number, rnd):
    """32x32 RGB rows top to bottom: a colour field with noise and white holes."""
    base = ((genre * 71 + number * 13) % 200 + 30, (genre * 37 + number * 101) % 200 + 30,
            (genre * 113 + number * 7) % 200 + 30)
    rows = []
    for y in range(CHIP):
        row = []
        for x in range(CHIP):
            if (x * 3 + y * 5 + number) % 17 == 0:
                row.append((255, 255, 255))
            else:
                n = rnd.randrange(24)
                row.append(tuple(min(255, c + n + (x ^ y) % 16) for c in base))
        rows.append(row)
    return rows


def bmp_bytes(rows):
    h, w = len(rows), len(rows[0])
    stride = (w * 3 + 3) & ~3
    body = bytearray()
    for row in reversed(rows):  # bottom-up
        line = bytearray()
        for r, g, b in row:
            line += bytes((b, g, r))
        line += b"\0" * (stride - w * 3)
        body += line
    head = b"BM" + struct.pack("<IHHI", 54 + len(body), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(body), 2835, 2835, 0, 0)
    return head + info + bytes(body)


def write(path, data, mode="wb"):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, mode) as f:
        f.write(data)


def make_installation(out, genres, chips, seed):
    src = os.path.join(out, "SRC")
    write(os.path.join(src, "SRC.exe"), b"")
    terrain = bytearray()
    for g in range(genres):
        terrain += b"%d\r\ng%d, g%d\r\nland, 1, 0, 0\r\n\r\n" % (g, g, g)
    write(os.path.join(src, "Data", "System", "Terrain.txt"), bytes(terrain))
    rnd = random.Random(seed)
    columns = 32
    for g in range(genres):
        folder = os.path.join(src, "Bitmap", "Map", "g%d" % g)
        atlas_rows = [[(255, 255, 255)] * (columns * CHIP)
                      for _ in range(((chips + columns - 1) // columns) * CHIP)]
        for n in range(chips):
            rows = chip_pixels(g, n, rnd)
            write(os.path.join(folder, "g%d%04d.bmp" % (g, n)), bmp_bytes(rows))
            ax, ay = (n % columns) * CHIP, (n // columns) * CHIP
            for y in range(CHIP):
                atlas_rows[ay + y][ax:ax + CHIP] = rows[y]
        write(os.path.join(out, "tiles", "g%d.bmp" % g), bmp_bytes(atlas_rows))
    return columns


def make_map(out, size, genres, chips, upper, columns, seed):
    rnd = random.Random(seed * 1000 + size)
    ground = [[(rnd.randrange(genres), rnd.randrange(chips)) for _ in range(size)]
              for _ in range(size)]  # [y][x]
    top = [[(rnd.randrange(genres), rnd.randrange(chips)) if rnd.random() < upper else None
            for _ in range(size)] for _ in range(size)]
    lines = [b'"MapData"', b"20300", b"%d,%d" % (size, size)]
    for layer in (ground, top):
        if layer is top:
            lines.append(b'"Layer"')
        for x in range(size):
            for y in range(size):
                c = layer[y][x]
                lines.append(b"10000,10000" if c is None else b"%d,%d" % c)
    write(os.path.join(out, "map%d.map" % size), b"\r\n".join(lines) + b"\r\n")

    per = ((chips + columns - 1) // columns) * columns
    tsx = []
    for g in range(genres):
        rows = (chips + columns - 1) // columns
        tsx.append(
            '<tileset firstgid="%d" name="g%d" tilewidth="32" tileheight="32" tilecount="%d" '
            'columns="%d"><image source="tiles/g%d.bmp" trans="ffffff" width="%d" height="%d"/>'
            '</tileset>' % (1 + g * per, g, per, columns, g, columns * CHIP, rows * CHIP))

    def gid(c):
        return 0 if c is None else 1 + c[0] * per + c[1]

    def csv(layer):
        return ",\n".join(",".join(str(gid(c)) for c in row) for row in layer)

    tmx = ('<?xml version="1.0" encoding="UTF-8"?>\n'
           '<map version="1.8" orientation="orthogonal" renderorder="right-down" width="%d" '
           'height="%d" tilewidth="32" tileheight="32" infinite="0" backgroundcolor="#ffffff">\n'
           '%s\n<layer id="1" name="ground" width="%d" height="%d"><data encoding="csv">\n%s\n'
           '</data></layer>\n<layer id="2" name="upper" width="%d" height="%d">'
           '<data encoding="csv">\n%s\n</data></layer>\n</map>\n') % (
               size, size, "\n".join(tsx), size, size, csv(ground), size, size, csv(top))
    write(os.path.join(out, "map%d.tmx" % size), tmx.encode(), "wb")


def main():
    p = argparse.ArgumentParser()
    p.add_argument("out")
    p.add_argument("--genres", type=int, default=4)
    p.add_argument("--chips", type=int, default=64)
    p.add_argument("--sizes", default="200")
    p.add_argument("--upper", type=float, default=0.3)
    p.add_argument("--seed", type=int, default=1)
    a = p.parse_args()
    columns = make_installation(a.out, a.genres, a.chips, a.seed)
    for s in a.sizes.split(","):
        make_map(a.out, int(s), a.genres, a.chips, a.upper, columns, a.seed)


if __name__ == "__main__":
    main()
