#!/usr/bin/env python3
"""Generates the bundled demo (demo/SRC, demo/Scenario) and the camp-marker picture.

Everything is drawn here from code: the chips are 32 by 32 BMP files written byte by byte
(24-bit, one 8-bit paletted file), the data files are Shift-JIS with CR LF line ends as SRC
data made on Windows is. Run from anywhere: python3 tools/make_demo.py
The output is committed, so a fresh clone needs no run of this script.
"""

import os
import random
import struct
import math

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DEMO = os.path.join(ROOT, "demo")
SRC = os.path.join(DEMO, "SRC")
SCN = os.path.join(DEMO, "Scenario")
WHITE = (255, 255, 255)


# ---------------------------------------------------------------- pictures


class Pic:
    def __init__(self, w=32, h=32, color=WHITE):
        self.w, self.h = w, h
        self.px = [[color for _ in range(w)] for _ in range(h)]

    def get(self, x, y):
        return self.px[y][x]

    def set(self, x, y, c):
        x, y = int(x), int(y)
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = tuple(max(0, min(255, int(v))) for v in c)

    def rect(self, x0, y0, x1, y1, c):
        for y in range(y0, y1):
            for x in range(x0, x1):
                self.set(x, y, c)

    def disc(self, cx, cy, r, c, shade=None):
        for y in range(int(cy - r - 1), int(cy + r + 2)):
            for x in range(int(cx - r - 1), int(cx + r + 2)):
                d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
                if d <= r:
                    if shade:
                        # light from the top left
                        k = ((x - cx) + (y - cy)) / (2.0 * r)
                        self.set(x, y, mix(c, shade, max(0.0, min(1.0, 0.5 + k))))
                    else:
                        self.set(x, y, c)

    def line(self, x0, y0, x1, y1, c):
        n = int(max(abs(x1 - x0), abs(y1 - y0))) + 1
        for i in range(n + 1):
            t = i / n
            self.set(round(x0 + (x1 - x0) * t), round(y0 + (y1 - y0) * t), c)

    def blit(self, other, ox=0, oy=0, key=WHITE):
        for y in range(other.h):
            for x in range(other.w):
                c = other.get(x, y)
                if c != key:
                    self.set(ox + x, oy + y, c)


def mix(a, b, t):
    return tuple(a[i] * (1 - t) + b[i] * t for i in range(3))


def jitter(c, rnd, amount):
    d = rnd.randint(-amount, amount)
    return tuple(max(0, min(255, v + d)) for v in c)


def noisy(base, rnd, amount):
    p = Pic()
    for y in range(32):
        for x in range(32):
            p.set(x, y, jitter(base, rnd, amount))
    return p


def bmp24(pic):
    row = pic.w * 3
    pad = (4 - row % 4) % 4
    data = bytearray()
    for y in range(pic.h - 1, -1, -1):
        for x in range(pic.w):
            r, g, b = pic.get(x, y)
            data += bytes((b, g, r))
        data += b"\0" * pad
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, pic.w, pic.h, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    return header + info + bytes(data)


def bmp8(pic):
    colors = []
    for y in range(pic.h):
        for x in range(pic.w):
            if pic.get(x, y) not in colors:
                colors.append(pic.get(x, y))
    assert len(colors) <= 256
    index = {c: i for i, c in enumerate(colors)}
    pal = b"".join(bytes((c[2], c[1], c[0], 0)) for c in colors)
    pal += b"\0" * (4 * (256 - len(colors)))
    row = pic.w
    pad = (4 - row % 4) % 4
    data = bytearray()
    for y in range(pic.h - 1, -1, -1):
        data += bytes(index[pic.get(x, y)] for x in range(pic.w)) + b"\0" * pad
    off = 54 + len(pal)
    header = struct.pack("<2sIHHI", b"BM", off + len(data), 0, 0, off)
    info = struct.pack("<IiiHHIIiiII", 40, pic.w, pic.h, 1, 8, 0, len(data), 2835, 2835, 256, 0)
    return header + info + pal + bytes(data)


def save(path, pic, eight_bit=False):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(bmp8(pic) if eight_bit else bmp24(pic))


def write_text(path, lines):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write("".join(l + "\r\n" for l in lines).encode("cp932"))


# ---------------------------------------------------------------- chip drawings

GRASS = (86, 160, 62)
GRASS_DARK = (60, 124, 44)
DIRT = (168, 132, 86)
SAND = (222, 204, 150)
WATER = (54, 120, 206)
DEEP = (22, 52, 128)
STONE = (150, 150, 146)


def grass(seed, base=GRASS):
    rnd = random.Random(seed)
    p = noisy(base, rnd, 10)
    for _ in range(46):  # blades
        x, y = rnd.randrange(32), rnd.randrange(2, 32)
        c = jitter(GRASS_DARK if rnd.random() < 0.6 else (130, 196, 92), rnd, 8)
        p.set(x, y, c)
        p.set(x + rnd.choice((-1, 0, 1)), y - 1, c)
    return p


def flowers(seed):
    rnd = random.Random(seed)
    p = grass(seed)
    for _ in range(9):
        x, y = rnd.randrange(2, 30), rnd.randrange(2, 30)
        c = rnd.choice(((240, 230, 80), (250, 250, 250), (230, 110, 170), (250, 150, 60)))
        for dx, dy in ((0, 0), (1, 0), (-1, 0), (0, 1), (0, -1)):
            p.set(x + dx, y + dy, c if (dx or dy) else (250, 220, 40))
    return p


def dirt(seed):
    rnd = random.Random(seed)
    p = noisy(DIRT, rnd, 12)
    for _ in range(14):
        x, y = rnd.randrange(32), rnd.randrange(32)
        p.set(x, y, (120, 96, 64))
        p.set(x + 1, y, (196, 170, 124))
    return p


def tree(p, cx, cy, r, rnd):
    p.rect(int(cx) - 1, int(cy + r * 0.6), int(cx) + 2, int(cy + r + 3), (96, 62, 30))
    p.disc(cx + 1.5, cy + 1.5, r, (24, 60, 20))  # shadow
    p.disc(cx, cy, r, (58, 140, 50), shade=(20, 82, 22))
    for _ in range(int(r * 2)):
        a, d = rnd.uniform(0, 6.28), rnd.uniform(0, r * 0.8)
        p.set(cx + math.cos(a) * d, cy + math.sin(a) * d, (104, 178, 80))


def forest(seed, dense):
    rnd = random.Random(seed)
    p = grass(seed, (70, 134, 52))
    spots = [(8, 8), (23, 7), (15, 17), (6, 24), (25, 24)] if dense else [(10, 10), (22, 20)]
    for cx, cy in spots:
        tree(p, cx + rnd.uniform(-1.5, 1.5), cy + rnd.uniform(-1.5, 1.5), rnd.uniform(5, 7), rnd)
    return p


def pine_forest(seed):
    rnd = random.Random(seed)
    p = grass(seed, (66, 124, 54))
    for cx, cy in ((8, 6), (22, 4), (15, 16), (5, 22), (26, 20)):
        for row in range(11):
            half = row * 0.6 + 0.5
            for x in range(int(cx - half), int(cx + half) + 1):
                c = (30, 92, 44) if x < cx else (20, 66, 32)
                p.set(x, cy + row, c)
        p.rect(cx - 1, cy + 11, cx + 1, cy + 13, (96, 62, 30))
    return p


def single_tree(seed):
    rnd = random.Random(seed)
    p = Pic()
    tree(p, 16, 13, 10, rnd)
    return p


def mountain(seed, snow):
    rnd = random.Random(seed)
    p = grass(seed, (120, 150, 70))
    peaks = [(16, 3, 15)] if snow else [(10, 9, 11), (23, 6, 11)]
    for px, py, half in peaks:
        for y in range(py, 31):
            w = (y - py) * half / (31 - py) * 1.1
            for x in range(int(px - w), int(px + w) + 1):
                lit = x < px
                c = (150, 118, 84) if lit else (104, 80, 58)
                if snow and y < py + 8:
                    c = (246, 246, 250) if lit else (196, 200, 214)
                p.set(x, y, jitter(c, rnd, 6))
        p.line(px, py, px - half * 0.9, 30, (88, 66, 46))
    return p


def waves(p, rnd, light, count=7):
    for _ in range(count):
        x, y = rnd.randrange(0, 26), rnd.randrange(2, 30)
        for i in range(6):
            p.set(x + i, y - (1 if 1 <= i <= 4 else 0), light)


def water(seed):
    rnd = random.Random(seed)
    p = noisy(WATER, rnd, 6)
    waves(p, rnd, (150, 196, 240))
    return p


def shore(seed, side):
    p = water(seed)
    rnd = random.Random(seed + 1)
    for y in range(32):
        for x in range(32):
            d = {"top": y, "left": x}[side]
            edge = 9 + 2 * math.sin((x if side == "top" else y) / 4.0)
            if d < edge:
                p.set(x, y, jitter(SAND, rnd, 8))
            elif d < edge + 2:
                p.set(x, y, (236, 240, 246))
    return p


def deep(seed):
    rnd = random.Random(seed)
    p = noisy(DEEP, rnd, 5)
    waves(p, rnd, (60, 100, 176), 5)
    return p


def road(seed, kind):
    p = grass(seed)
    rnd = random.Random(seed)
    band = range(10, 22)

    def on_road(x, y):
        h = y in band
        v = x in band
        return {
            "h": h,
            "v": v,
            "x": h or v,
            "ne": (v and y <= 21) or (h and x >= 10),
            "sw": (v and y >= 10) or (h and x <= 21),
        }[kind]

    for y in range(32):
        for x in range(32):
            if on_road(x, y):
                edge = not (on_road(x - 1, y) and on_road(x + 1, y) and on_road(x, y - 1) and on_road(x, y + 1))
                p.set(x, y, (140, 108, 70) if edge else jitter((200, 172, 120), rnd, 10))
    for _ in range(10):
        x, y = rnd.randrange(32), rnd.randrange(32)
        if on_road(x, y):
            p.set(x, y, (150, 140, 130))
    return p


def bricks(seed, base=STONE):
    rnd = random.Random(seed)
    p = Pic()
    for row in range(4):
        y0 = row * 8
        off = 0 if row % 2 == 0 else 5
        for col in range(-1, 4):
            x0 = col * 10 + off
            c = jitter(base, rnd, 14)
            p.rect(x0, y0, x0 + 10, y0 + 8, c)
            p.rect(x0, y0, x0 + 10, y0 + 1, mix(c, WHITE, 0.3))
            p.rect(x0 + 9, y0, x0 + 10, y0 + 8, (80, 80, 78))
        p.rect(0, y0 + 7, 32, y0 + 8, (80, 80, 78))
    return p


def tower(seed):
    p = grass(seed)
    b = bricks(seed, (170, 166, 156))
    for y in range(4, 30):
        for x in range(4, 28):
            p.set(x, y, b.get(x, y))
    for x in range(4, 28, 6):  # crenellations
        p.rect(x, 1, x + 4, 4, (170, 166, 156))
        p.rect(x, 1, x + 4, 2, (210, 206, 196))
    p.rect(13, 12, 19, 20, (40, 36, 34))  # arrow slit window
    return p


def gate(seed):
    p = bricks(seed)
    for y in range(8, 32):
        for x in range(9, 23):
            if (x - 16) ** 2 + max(0, 14 - y) ** 2 <= 49:
                p.set(x, y, (110, 70, 34) if (x - 9) % 4 else (70, 44, 20))
    return p


def tower_top(seed):
    # Upper-layer roof of a tower: white is transparent.
    p = Pic()
    p.disc(16, 16, 12, (150, 50, 40), shade=(90, 26, 22))
    p.disc(16, 16, 3, (230, 200, 80))
    return p


def roof(seed, color):
    rnd = random.Random(seed)
    p = grass(seed)
    dark = mix(color, (0, 0, 0), 0.35)
    for y in range(3, 29):
        for x in range(3, 29):
            c = color if y < 16 else dark
            if (y - 3) % 4 == 0:
                c = mix(c, (0, 0, 0), 0.25)
            p.set(x, y, jitter(c, rnd, 6))
    p.rect(3, 15, 29, 17, mix(color, WHITE, 0.4))  # ridge
    p.rect(29, 5, 31, 30, (40, 70, 30))  # shadow
    p.rect(5, 29, 31, 31, (40, 70, 30))
    return p


def house_front(seed):
    p = grass(seed)
    p.rect(4, 12, 28, 30, (222, 206, 170))
    for y in range(2, 13):
        half = (y - 2) * 1.3
        p.rect(int(16 - half), y, int(16 + half) + 1, y + 1, (176, 60, 44))
    p.rect(13, 20, 19, 30, (112, 70, 36))
    p.rect(6, 16, 11, 20, (110, 170, 220))
    p.rect(21, 16, 26, 20, (110, 170, 220))
    return p


def space(seed, nebula=False):
    rnd = random.Random(seed)
    p = Pic(color=(4, 4, 16))
    if nebula:
        for y in range(32):
            for x in range(32):
                d = math.hypot(x - 20, y - 12)
                if d < 14:
                    p.set(x, y, mix((4, 4, 16), (110, 40, 140), (14 - d) / 20))
    for _ in range(14):
        c = rnd.choice(((255, 255, 255), (200, 200, 255), (255, 240, 180)))
        p.set(rnd.randrange(32), rnd.randrange(32), c)
    return p


def planet(seed):
    p = space(seed)
    p.disc(16, 16, 11, (200, 120, 60), shade=(90, 40, 20))
    p.line(5, 19, 27, 13, (240, 220, 180))
    return p


def border(seed):
    p = Pic()
    for y in range(32):
        for x in range(32):
            p.set(x, y, (200, 40, 40) if ((x + y) // 4) % 2 else (30, 30, 30))
    return p


def lava(seed):
    rnd = random.Random(seed)
    p = Pic()
    for y in range(32):
        for x in range(32):
            v = math.sin(x / 3.0 + seed) + math.sin(y / 4.0 + x / 7.0) + rnd.uniform(-0.3, 0.3)
            p.set(x, y, mix((250, 200, 40), (200, 40, 10), (v + 2) / 4))
    for _ in range(5):  # crust
        x, y = rnd.randrange(32), rnd.randrange(32)
        p.disc(x, y, rnd.uniform(2, 4), (60, 30, 24))
    return p


def lava_rock(seed):
    p = lava(seed)
    rnd = random.Random(seed)
    p.disc(16, 17, 10, (70, 60, 58), shade=(30, 26, 26))
    for _ in range(6):
        p.set(rnd.randrange(10, 22), rnd.randrange(10, 24), (250, 120, 30))
    return p


def cobble(seed):
    rnd = random.Random(seed)
    p = Pic(color=(96, 90, 84))
    for cy in range(2, 32, 7):
        for cx in range(2 + (cy // 7 % 2) * 3, 32, 7):
            p.disc(cx + 1, cy + 1, 3, jitter((170, 164, 150), rnd, 18), shade=(110, 104, 96))
    return p


# ---------------------------------------------------------------- data files

SRC_TERRAIN = [
    "# Tiravo Orv デモ用 SRC インストールの地形データ",
    "# 書式: 地形ID / 名前, ファイル名 / 地形タイプ, 移動コスト, 命中率下降値, ダメージ下降値 / 効果",
    "",
    "0", "平地, plain", "陸, 1, 0, 0", "",
    "1", "森林, forest", "陸, 2, 15, 0", "",
    "2", "山, mountain", "陸, 2.5, 20, 10", "",
    "3", "水, water", "水, 2, 0, 0", "",
    "4", "深海, deepsea", "深水, 3, 0, 0", "",
    "5", "道路, road", "陸, 1, 0, 0", "",
    "6", "城壁, wall", "陸, -, 10, 20", "",
    "# 建物は屋内扱い",
    "7", "建物, building", "屋内, 1, 10, 10", "",
    "8", "宇宙, space", "宇宙, 1, 0, 0", "",
    "9", "月面, lunar", "月面, 1.5, 0, 0", "",
    "10", "境界, border", "陸, -, 0, 0", "エディタ非表示", "",
]

SCN_TERRAIN = [
    "# デモシナリオの地形データ: 道路を街道と呼び、溶岩を加える",
    "",
    "5", "街道, road", "陸, 1, 0, 0", "",
    "20", "溶岩, lava", "陸, 3, 0, 10", "ＨＰ減少 10", "",
]

README = [
    "This folder stands in for an SRC installation in the Tiravo Orv demo.",
    "SRC.exe is a placeholder text file, not the engine: the editor only checks that it exists.",
    "Data/System/Terrain.txt and the chips under Bitmap/Map/ were generated by tools/make_demo.py.",
]


def src_chips():
    m = os.path.join(SRC, "Bitmap", "Map")
    # plain: the genre's own folder, four-digit names, with an arrangement file
    for n, pic in enumerate([grass(1), grass(2), flowers(3), dirt(4), grass(5, (110, 170, 70)), flowers(6)]):
        save(os.path.join(m, "plain", "plain%04d.bmp" % n), pic)
    write_text(os.path.join(m, "plain", "SelectConfig.txt"), [
        "# 平地のチップ配置 (6 列、10000 は空欄)",
        "0, 1, 4, 10000, 2, 5",
        "3, 1",
    ])
    # forest: flat files directly in Bitmap/Map, four-digit names; 10 is an upper-layer tree
    save(os.path.join(m, "forest0000.bmp"), forest(10, True))
    save(os.path.join(m, "forest0001.bmp"), forest(11, False))
    save(os.path.join(m, "forest0002.bmp"), pine_forest(12))
    save(os.path.join(m, "forest0010.bmp"), single_tree(13))
    # mountain: short numbers
    save(os.path.join(m, "mountain0.bmp"), mountain(20, False))
    save(os.path.join(m, "mountain1.bmp"), mountain(21, True))
    # water: own folder, four-digit and negative four-digit names; a negative short name flat
    w = os.path.join(m, "water")
    save(os.path.join(w, "water0000.bmp"), water(30))
    save(os.path.join(w, "water0001.bmp"), water(31))
    save(os.path.join(w, "water-0001.bmp"), shore(32, "top"))
    save(os.path.join(m, "water-2.bmp"), shore(33, "left"))  # short names are looked up flat only
    write_text(os.path.join(w, "SelectConfig.txt"), [
        "# 水のチップ配置",
        "0, 1, -1, -2",
    ])
    # deep sea: flat, the second name in other letter case
    save(os.path.join(m, "deepsea0000.bmp"), deep(40))
    save(os.path.join(m, "DeepSea0001.BMP"), deep(41))
    # road: own folder, six pieces
    for n, kind in enumerate(("h", "v", "x", "ne", "sw")):
        save(os.path.join(m, "road", "road%04d.bmp" % n), road(50 + n, kind))
    save(os.path.join(m, "road", "road0005.bmp"), cobble(55))
    write_text(os.path.join(m, "road", "SelectConfig.txt"), [
        "# 道路のチップ配置: 直線、交差、曲がり角、石畳",
        "0, 1, 2, 3, 4, 5",
    ])
    # wall: flat, four-digit; 10 is an upper-layer tower roof
    save(os.path.join(m, "wall0000.bmp"), bricks(60))
    save(os.path.join(m, "wall0001.bmp"), tower(61))
    save(os.path.join(m, "wall0002.bmp"), gate(62))
    save(os.path.join(m, "wall0010.bmp"), tower_top(63))
    # building: own folder
    b = os.path.join(m, "building")
    save(os.path.join(b, "building0000.bmp"), roof(70, (190, 70, 50)))
    save(os.path.join(b, "building0001.bmp"), roof(71, (70, 100, 170)))
    save(os.path.join(b, "building0002.bmp"), house_front(72))
    write_text(os.path.join(b, "SelectConfig.txt"), [
        "# 建物のチップ配置: 屋根は上の段、正面は下の段",
        "0, 1, 10000, 10000, 10000, 10000",
        "2",
    ])
    # space: flat, one 8-bit paletted file
    save(os.path.join(m, "space0000.bmp"), space(80))
    save(os.path.join(m, "space0001.bmp"), space(81, nebula=True), eight_bit=True)
    save(os.path.join(m, "space0002.bmp"), planet(82))
    # border (hidden from the genre list, still drawn on maps)
    save(os.path.join(m, "border0000.bmp"), border(90))
    # lunar has no chips at all: the editor hides it


def scenario_chips():
    m = os.path.join(SCN, "Bitmap", "Map")
    for n, pic in enumerate([lava(1), lava(2), lava_rock(3)]):
        save(os.path.join(m, "lava", "lava%04d.bmp" % n), pic)
    # scenario chips of an installation genre, directly in Bitmap/Map
    save(os.path.join(m, "plain0100.bmp"), flowers(101))
    save(os.path.join(m, "plain0101.bmp"), dirt(102))


# ---------------------------------------------------------------- maps

E = (10000, 10000)


def write_map(path, layers):
    w, h = len(layers[0]), len(layers[0][0])
    lines = ['"MapData"', "20300" if len(layers) > 1 else "20100", "%d,%d" % (w, h)]
    for i, layer in enumerate(layers):
        if i:
            lines.append('"Layer"')
        for x in range(w):
            for y in range(h):
                lines.append("%d,%d" % layer[x][y])
    write_text(path, lines)


def village():
    w, h = 20, 15
    rnd = random.Random(7)
    g = [[(0, rnd.choice((0, 0, 1, 4, 2)) if rnd.random() < 0.9 else 3) for _ in range(h)] for _ in range(w)]
    up = [[E for _ in range(h)] for _ in range(w)]
    for x in range(w):
        for y in range(h):
            if x + y < 6:
                g[x][y] = (1, rnd.choice((0, 0, 2)))
            if x >= 16 and y <= 3:
                g[x][y] = (2, 1 if (x + y) % 3 == 0 else 0)
    river = [6, 6, 7, 7, 7, 8, 8, 8, 9, 9, 9, 10, 10, 11, 11]
    for y, rx in enumerate(river):
        g[rx][y] = (3, rnd.choice((0, 1)))
        g[rx + 1][y] = (3, 0)
        g[rx - 1][y] = (3, -2)
    for x in range(w):  # the road crosses the river on a ford
        g[x][8] = (5, 0)
    for y in range(8, h):
        g[14][y] = (5, 1)
    g[14][8] = (5, 4)
    for x, y in ((12, 5), (13, 5), (15, 6), (16, 10), (17, 12)):
        g[x][y] = (7, rnd.choice((0, 1)))
    g[16][6] = (7, 2)
    # the scenario's own chips: a flower field and a lava pit
    g[3][12], g[4][12], g[3][13] = (0, 100), (0, 100), (0, 101)
    g[18][13], g[19][13], g[19][14] = (20, 0), (20, 2), (20, 1)
    g[0][14] = (10, 0)
    # upper layer: single trees standing on the plain, a watch tower roof
    for x, y in ((2, 9), (5, 11), (11, 2), (13, 12), (18, 7)):
        up[x][y] = (1, 10)
    g[17][5] = (6, 1)
    up[17][5] = (6, 10)
    return [g, up]


def castle():
    w, h = 24, 16
    rnd = random.Random(11)
    g = [[(4, rnd.choice((0, 1))) for _ in range(h)] for _ in range(w)]
    up = [[E for _ in range(h)] for _ in range(w)]
    for x in range(4, 22):
        for y in range(2, 15):
            g[x][y] = (0, rnd.choice((0, 1, 4)))
    for x in range(4, 22):
        g[x][2] = (3, -1)
    for y in range(3, 15):
        g[4][y] = (3, -2)
    for x in range(8, 19):  # the castle: walls, towers at the corners, a gate
        for y in range(4, 12):
            edge = x in (8, 18) or y in (4, 11)
            g[x][y] = (6, 0) if edge else (5, 5)
    for x, y in ((8, 4), (18, 4), (8, 11), (18, 11)):
        g[x][y] = (6, 1)
        up[x][y] = (6, 10)
    g[13][11] = (6, 2)
    for y in range(12, 15):
        g[13][y] = (5, 1)
    for x, y in ((11, 7), (15, 7)):
        g[x][y] = (7, 0)
    g[13][6] = (7, 1)
    for x in range(19, 22):  # a lava field of the scenario east of the castle
        for y in range(12, 15):
            g[x][y] = (20, rnd.choice((0, 1)))
    g[20][13] = (20, 2)
    for x, y in ((6, 13), (7, 3), (20, 5), (21, 9), (5, 8)):
        g[x][y] = (1, 1)
    for x, y in ((6, 6), (20, 3), (10, 13), (16, 13)):
        up[x][y] = (1, 10)
    return [g, up]


def space_map():
    w, h = 12, 8
    rnd = random.Random(5)
    g = [[(8, rnd.choice((0, 0, 0, 1))) for _ in range(h)] for _ in range(w)]
    g[8][2] = (8, 2)
    return [g]


# ---------------------------------------------------------------- camp markers

CAMP_COLORS = [  # friendly, NPC, enemy, neutral
    (30, 100, 240),
    (20, 170, 60),
    (220, 30, 30),
    (235, 175, 0),
]


def camp_icon():
    p = Pic(128, 32)
    for camp, c in enumerate(CAMP_COLORS):
        ox = camp * 32
        dark = mix(c, (0, 0, 0), 0.45)
        light = mix(c, WHITE, 0.72)
        p.rect(ox, 0, ox + 32, 32, dark)
        p.rect(ox + 3, 3, ox + 29, 29, c)
        p.rect(ox + 5, 5, ox + 27, 27, light)
        # a corner badge whose shape also tells the camps apart
        for i in range(9):
            for j in range(9):
                inside = {
                    0: i + j <= 8,  # friendly: triangle
                    1: abs(i - 4) + abs(j - 4) <= 4,  # NPC: diamond
                    2: i == j or i + j == 8 or abs(i - j) <= 1 or abs(i + j - 8) <= 1,  # enemy: cross
                    3: (i - 4) ** 2 + (j - 4) ** 2 <= 16,  # neutral: disc
                }[camp]
                if inside:
                    p.set(ox + 1 + i, 1 + j, dark if camp == 2 else mix(c, (0, 0, 0), 0.2))
    return p


def main():
    write_text(os.path.join(SRC, "SRC.exe"), README[:2])
    write_text(os.path.join(SRC, "README.txt"), README)
    write_text(os.path.join(SRC, "Data", "System", "Terrain.txt"), SRC_TERRAIN)
    write_text(os.path.join(SCN, "Data", "System", "Terrain.txt"), SCN_TERRAIN)
    src_chips()
    scenario_chips()
    maps = os.path.join(SCN, "maps")
    write_map(os.path.join(maps, "village.map"), village())
    write_map(os.path.join(maps, "castle.map"), castle())
    write_map(os.path.join(maps, "space.map"), space_map())
    res = os.path.join(ROOT, "resources", "core")
    save(os.path.join(res, "OrvIcon.bmp"), camp_icon())


if __name__ == "__main__":
    main()
