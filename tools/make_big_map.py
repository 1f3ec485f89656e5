#!/usr/bin/env python3
"""Writes a two-layer SRC map of the given size for the memory and speed measurements:
a ground of mixed demo chips and a sprinkling of upper chips.

    tools/make_big_map.py WIDTH HEIGHT OUT.map
"""
import sys


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    width, height, out = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
    ground = ["0,0", "0,1", "0,2", "1,0", "2,0", "6,0"]
    lines = ['"MapData"', "20300", "%d,%d" % (width, height)]
    for x in range(width):
        for y in range(height):
            lines.append(ground[(x * 3 + y * 5 + (x * y) % 7) % len(ground)])
    lines.append('"Layer"')
    for x in range(width):
        for y in range(height):
            lines.append("1,0" if (x * 7 + y * 3) % 11 == 0 else "10000,10000")
    with open(out, "wb") as f:
        f.write(("\r\n".join(lines) + "\r\n").encode("ascii"))


if __name__ == "__main__":
    main()
