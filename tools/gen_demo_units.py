#!/usr/bin/env python3
"""Writes the demo scenario's unit, pilot and item data and their pictures.

Data files are Shift-JIS with CR LF, as SRC authors' files made on Windows are. The text below
uses the forms authors write: "#" comment lines, "//" remarks, "_" continuation lines,
full-width spaces, a lower-case file name and a data sub-folder. Pictures are uncompressed
24-bit BMP drawn from small character maps: unit graphics 32x32 with a white background (the
transparency key), pilot pictures 64x64.

Run from the repository root: python3 tools/gen_demo_units.py
"""

import os
import struct
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "demo", "Scenario")

# --------------------------------------------------------------------------------------------
# Data files

ROBOTS = """\
# デモシナリオの味方ロボット
# 書式: 名称 / 愛称, 読み仮名, クラス, パイロット数, アイテム数 / 地形, 移動力, サイズ, 修理費, 経験値

ガンファイター                  // 主人公機
ガンファイター, がんふぁいたー, 汎用, 1, 2
空陸, 5, M, 4000, 150
特殊能力
シールド
分身Lv2=分身 _
    非表示
4200, 180, 1300, 95
AABA, ロボット\\gunfighter.bmp
ビームサーベル,     1400, 1, 1, +20, -, -,   -, AAAA, +10, 武
ビームライフル,     1300, 1, 5, +10, 8, -,   -, AABA,  +0, B
ハイパーバズーカ,   1700, 2, 5,  -5, 3, -, 110, AAAA,  +5, 実  // 気力が必要
===
応急修理, 回復Lv1, 1, 1, -, -, -

#主人公が最初に乗る機体。
#第1話から登場する。

# 二人乗りの重装機
ブレードナイト
ブレードナイト, ミナ・ハヤセ専用, (2), 1
陸, 4, L, 6000, 200
特殊能力,バリアLv1=バリア 1000 10,剣装備
5200, 150, 1500, 80
ABCA, ロボット\\bladeknight.bmp
ナイトブレード,　1600, 1, 1, +15, -, -, -, AA-B, +20, 武　　　// 全角の空白を含む
ショルダーキャノン, 1500, 2, 6, +0, 4, 20, -, AABA, +0, _
                    B
"""

ROBOTS_TANK = """\
# 戦車は地上専用

ホバータンク
ホバータンク, ほばーたんく, 汎用, 1, 1
陸水, 5, L, 3000, 120
特殊能力なし
3800, 120, 1400, 70
-AA-, tank.bmp
主砲, 1500, 2, 6, +5, 6, -, -, -AA-, +0, B
"""

UNITS = """\
# 航空ユニット
戦闘ヘリ
戦闘ヘリ, 汎用, 1, 0
空, 7, S, 2000, 90
特殊能力
ＨＰ回復Lv1 (気力120)
3000, 120, 700, 110
A---, ロボット\\heli.bmp
バルカン, 800, 1, 2, +25, 20, -, -, AA-A, +0, 実
"""

ENEMY_ROBOTS = """\
# 敵ユニット

ザコメカ
ザコメカ, ざこめか, 汎用, 1, 0
陸, 4, M, 1500, 60
特殊能力なし
2500, 100, 800, 65
BABB, 敵\\zako.bmp
マシンガン,   900, 1, 2, +15, 10, -, -, AABB, +0, 実
ヒートホーク, 1100, 1, 1,  +0,  -, -, -, AA-A, +5, 武

ボスメカ
ボスメカ, ぼすめか, ガルバ将軍専用, 1, 1
空陸, 6, L, 12000, 400
特殊能力
バリアLv2=バリア 1500 10
ＨＰ回復Lv2
12000, 250, 1800, 90
AAAA, 敵\\boss.bmp
クローアーム,   1800, 1, 1, +10, -,  -,   -, AAAA, +10, 武
メガ粒子砲,     2600, 2, 7,  +0, -, 40, 120, AABA,  +0, B
===
自己修復, 回復Lv2, 0, 1, -, -, -
"""

PILOTS = """\
# 味方パイロット
# 書式: 名称 / 愛称, 読み仮名, 性別, 乗機, 地形適応, 経験値

ケイ・アサギ
ケイ, けい・あさぎ, 男性, ロボット, AABA, 200
特殊能力
底力Lv1, 1, Lv2, 15, Lv3, 30
援護, 10
切り払い
140, 150, 160, 170, 160, 180, 強気
ＳＰ, 60, 集中, 1, ひらめき, 5, 熱血, 10, 必中, 15, 気合, 20
kei.bmp, kei.mid

ミナ・ハヤセ
ミナ, 女性, ロボット, ABAA, 180
特殊能力,指揮官Lv1,1,Lv2,20
130, 160, 170, 160, 150, 170, 普通
ＳＰ, 70, 信頼, 1, 加速, 3, 祈り, 12      // 回復役
mina.bmp, mina.mid

ドク
ドク, どく, 戦闘機, ABBA, 100
特殊能力なし
100, 110, 120, 120, 150, 110, 弱気
ＳＰなし
doc.bmp, -.mid
===
修理装置=修理装置 1
===
スパナ投げ, 500, 1, 2, +0, 5, -, -, AABA, +0, 実

# ドクは整備士で、普段は出撃しない。
"""

ENEMY_PILOTS = """\
# 敵パイロット

一般兵
一般兵, いっぱんへい, 男性, ロボット, BBBB, 50
特殊能力なし
110, 110, 120, 120, 110, 110, 普通
精神, 20, 気合，1，根性，5
soldier.bmp, -.mid

ガルバ将軍
ガルバ, がるば, 男性, ロボット, AAAA, 500
特殊能力,底力Lv2,10,_
         指揮官Lv2,20
170, 160, 180, 170, 190, 170, 超強気
ＳＰ, 90, 鉄壁=15, 1, 気合=30, 10, 覚醒, 30
galba.bmp, galba.mid
"""

ITEMS = """\
# アイテム

　リペアキット　
リペアキット, 汎用, アイテム
特殊能力なし
500, 0, 0, 0, 0
*ＨＰを回復する。

ブースター
ブースター, ぶーすたー, 強化パーツ, アイテム
特殊能力
加速
0, 0, 0, 10, 1
*移動力と運動性が上がる。

ハンドガン
ハンドガン, 武器, 手
特殊能力なし
0, 0, 0, 0, 0
ハンドガン, 800, 1, 3, +10, 12, -, -, AAAA, +0, B
===
照準補正, 命中強化, 0, 1, -, -, -
*携帯用の小型銃。
#予備弾倉付き。
"""

DATA_FILES = [
    (("Data", "Robot.txt"), ROBOTS + "\n" + ROBOTS_TANK),
    (("Data", "Unit.txt"), UNITS),
    (("Data", "Pilot.txt"), PILOTS),
    (("Data", "Item.txt"), ITEMS),
    # A sub-folder of its own, with a lower-case name as authors often save it.
    (("Data", "敵", "robot.txt"), ENEMY_ROBOTS),
    (("Data", "敵", "Pilot.txt"), ENEMY_PILOTS),
]


def write_data(relative, text):
    path = os.path.join(ROOT, *relative)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    data = text.replace("\n", "\r\n").encode("cp932")
    with open(path, "wb") as f:
        f.write(data)
    return path


# --------------------------------------------------------------------------------------------
# Pictures

PALETTE = {
    ".": (255, 255, 255),  # white: transparent on the map
    "k": (24, 24, 32),
    "w": (240, 240, 244),
    "g": (150, 154, 164),
    "d": (82, 86, 96),
    "b": (40, 96, 210),
    "c": (120, 190, 255),
    "r": (210, 40, 48),
    "o": (240, 150, 40),
    "y": (250, 220, 60),
    "v": (120, 60, 170),
    "e": (60, 150, 70),
    "s": (246, 210, 176),
    "h": (70, 40, 20),
    "n": (30, 30, 60),
    "p": (230, 120, 150),
}


def bmp_bytes(rows):
    """rows: list of equal-length lists of (r, g, b), top row first."""
    height = len(rows)
    width = len(rows[0])
    stride = (width * 3 + 3) & ~3
    pixels = bytearray()
    for row in reversed(rows):  # BMP rows run bottom-up
        line = bytearray()
        for r, g, b in row:
            line += bytes((b, g, r))
        line += b"\0" * (stride - len(line))
        pixels += line
    header_size = 14 + 40
    file_header = struct.pack("<2sIHHI", b"BM", header_size + len(pixels), 0, 0, header_size)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835,
                       0, 0)
    return file_header + info + bytes(pixels)


def canvas(size, fill="."):
    return [[fill] * size for _ in range(size)]


def rect(c, x0, y0, x1, y1, ch):
    for y in range(max(0, y0), min(len(c), y1 + 1)):
        for x in range(max(0, x0), min(len(c), x1 + 1)):
            c[y][x] = ch


def ellipse(c, cx, cy, rx, ry, ch):
    for y in range(len(c)):
        for x in range(len(c)):
            if ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0:
                c[y][x] = ch


def outline(c, ink="k"):
    """Draws an outline round every non-white area so the figures read on any chip."""
    n = len(c)
    out = [row[:] for row in c]
    for y in range(n):
        for x in range(n):
            if c[y][x] != ".":
                continue
            for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                xx, yy = x + dx, y + dy
                if 0 <= xx < n and 0 <= yy < n and c[yy][xx] not in (".", ink):
                    out[y][x] = ink
                    break
    return out


def robot(body, trim, visor, weapon=None):
    c = canvas(32)
    rect(c, 13, 3, 18, 8, body)  # head
    rect(c, 14, 5, 17, 6, visor)
    rect(c, 15, 1, 16, 2, trim)  # antenna
    rect(c, 10, 9, 21, 18, body)  # chest
    rect(c, 12, 11, 19, 14, trim)
    rect(c, 6, 9, 9, 20, body)  # arms
    rect(c, 22, 9, 25, 20, body)
    rect(c, 11, 19, 20, 21, "d")  # waist
    rect(c, 11, 22, 14, 29, body)  # legs
    rect(c, 17, 22, 20, 29, body)
    rect(c, 10, 28, 14, 30, trim)
    rect(c, 17, 28, 21, 30, trim)
    if weapon == "sword":
        rect(c, 26, 2, 27, 19, "c")
    elif weapon == "rifle":
        rect(c, 24, 15, 30, 17, "d")
    elif weapon == "claw":
        rect(c, 3, 19, 9, 22, "r")
        rect(c, 22, 19, 28, 22, "r")
    return outline(c)


def tank():
    c = canvas(32)
    rect(c, 4, 18, 27, 25, "e")
    rect(c, 3, 25, 28, 28, "d")
    rect(c, 10, 12, 21, 18, "e")
    rect(c, 21, 14, 30, 15, "d")
    rect(c, 12, 14, 15, 15, "y")
    return outline(c)


def heli():
    c = canvas(32)
    ellipse(c, 13, 17, 8, 5, "g")
    rect(c, 20, 15, 29, 17, "g")
    rect(c, 27, 11, 29, 17, "r")
    rect(c, 2, 9, 26, 9, "d")
    rect(c, 13, 10, 14, 12, "d")
    ellipse(c, 9, 16, 3, 2, "c")
    rect(c, 8, 23, 20, 23, "d")
    return outline(c)


def face(hair, eyes, skin="s", extra=None):
    c = canvas(64, "n")  # pilot pictures fill their frame; no transparency
    rect(c, 0, 48, 63, 63, "d")  # shoulders
    ellipse(c, 32, 30, 16, 20, skin)
    ellipse(c, 32, 16, 19, 11, hair)
    rect(c, 13, 16, 17, 34, hair)
    rect(c, 47, 16, 51, 34, hair)
    rect(c, 23, 28, 28, 31, "w")
    rect(c, 36, 28, 41, 31, "w")
    rect(c, 25, 28, 27, 31, eyes)
    rect(c, 38, 28, 40, 31, eyes)
    rect(c, 28, 41, 36, 42, "r")
    if extra == "beard":
        ellipse(c, 32, 44, 12, 6, "g")
        rect(c, 28, 41, 36, 42, "r")
    elif extra == "glasses":
        rect(c, 21, 26, 43, 26, "k")
        rect(c, 21, 26, 21, 33, "k")
        rect(c, 43, 26, 43, 33, "k")
        rect(c, 31, 26, 33, 28, "k")
    elif extra == "helmet":
        ellipse(c, 32, 14, 21, 12, "e")
        rect(c, 11, 20, 53, 22, "d")
    elif extra == "ribbon":
        rect(c, 44, 6, 52, 10, "p")
    return c


UNIT_PICTURES = [
    (("Bitmap", "Unit", "ロボット", "gunfighter.bmp"), robot("w", "b", "y", "rifle")),
    (("Bitmap", "Unit", "ロボット", "bladeknight.bmp"), robot("g", "v", "c", "sword")),
    (("Bitmap", "Unit", "ロボット", "heli.bmp"), heli()),
    (("Bitmap", "Unit", "tank.bmp"), tank()),
    (("Bitmap", "Unit", "敵", "zako.bmp"), robot("e", "d", "r")),
    (("Bitmap", "Unit", "敵", "boss.bmp"), robot("r", "k", "y", "claw")),
]

PILOT_PICTURES = [
    (("Bitmap", "Pilot", "kei.bmp"), face("h", "b")),
    (("Bitmap", "Pilot", "mina.bmp"), face("o", "e", extra="ribbon")),
    (("Bitmap", "Pilot", "doc.bmp"), face("g", "k", extra="glasses")),
    (("Bitmap", "Pilot", "soldier.bmp"), face("h", "k", extra="helmet")),
    (("Bitmap", "Pilot", "galba.bmp"), face("k", "r", extra="beard")),
]


def write_picture(relative, chars):
    path = os.path.join(ROOT, *relative)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(bmp_bytes([[PALETTE[ch] for ch in row] for row in chars]))
    return path


def main():
    written = [write_data(rel, text) for rel, text in DATA_FILES]
    written += [write_picture(rel, pic) for rel, pic in UNIT_PICTURES + PILOT_PICTURES]
    for path in written:
        print(os.path.relpath(path, os.path.join(ROOT, "..", "..")))
    return 0


if __name__ == "__main__":
    sys.exit(main())
