#!/usr/bin/env python3
"""Writes an SRC data pack shaped like the released ones, for `orv check` and the benchmarks.

No public pack ships with the editor, so this writes one: a Data folder with Unit.txt,
Robot.txt, Pilot.txt, Item.txt and System/Terrain.txt, every record in the forms authors use
(readings, special abilities with levels, data, conditions holding brackets and explanations,
weapons and abilities, "===" sections, "#" and "//" comments, "_" continuations, full-width
letters and commas) and the values released packs hold that an over-strict reader refuses
(bullets -5, ranges 300, hit +40000, morale 300, uses -1, experience 40000, movement 300,
a pilot statistic -1, an item movement +200, a move cost above 127).

With --faults, every tenth record of a kind carries one fault authors really make (lines run
together, an extra empty item, a blank line inside a list); the script prints how many it
planted, which is what `orv check` must report.

    python3 tools/gen_src_pack.py OUT [--records N] [--faults] [--utf8]
"""

import argparse
import os


def unit(i, fault):
    n = str(i)
    lines = [
        f"ガンファイター{n}   // 主人公機",
        f"ガンファイター{n}, がんふぁいたー, 汎用, 1, 2",
        f"空陸, {300 if i % 7 == 0 else 5}, M, 4000, {40000 if i % 5 == 0 else 150}",
        "特殊能力",
        "シールド",
        "分身Lv2=分身 (甲) 乙 (気力120)",
        f"変形=ガンファイター{n}(ＭＡ) <変形 (可能)> (表示)",
        "ビーム吸収=ビーム吸収 _",
        "    ビーム",
        "ビーム吸収=解説 ビームを吸収する",
    ]
    if fault == "blank":
        lines.append("")
    lines += [
        "4200， 180， 1300， 95",
        "AAＡA, ロボット\\gunfighter.bmp",
        "ビームサーベル, 1400, 1, 1, +20, -, -, -, AAAA, +10, 武",
        "ロングスピア, 1200, 300, 3, +40000, -5, -, 300, AA－A, +0, 武",
    ]
    if fault == "together":
        lines.append("ビームライフル, 1300, 1, 5, +10, 8, -, -, AABA, +0, B ハイパーバズーカ, 1700")
    elif fault == "extra":
        lines.append("ビームライフル, 1300, 1, 5, +10, 8, -, -, AABA, +0, B,")
    else:
        lines.append("ビームライフル, 1300, 1, 5, +10, 8, -, -, AABA, +0, B")
    if i % 11 == 0:
        lines += ["===", "# 予備"]  # an empty section at the end of the record
    else:
        lines += ["===", "応急修理, 回復Lv1, 1, -1, -, -, -"]
    lines += ["", "#第1話から登場する。", ""]
    return lines


def pilot(i, fault):
    n = str(i)
    lines = [
        f"アキラ・ミナト{n}",
        f"アキラ{n}, あきら, 男性, 汎用, {'ＡＡＢＡ' if i % 3 == 0 else 'AABA'}, 120",
        "特殊能力",
        "底力Lv1, 1, Lv2, 15, _",
        "    Lv3, 30",
        "切り払いLv1=切り払い, 5, Lv2, 20",
        "切り払い=解説 \"剣で弾く, 近接のみ\", 1",
    ]
    if fault == "blank":
        lines.append("")
    lines += [
        f"150, 140, 150, 160, 170, {-1 if i % 4 == 0 else 180}, 強気",
        "ＳＰ, 40, 集中, 1, 必中, 5, 熱血=40, 12, 魂, 30",
        f"アキラ{n}.bmp, アキラ.mid",
        "===",
        "指揮官Lv1",
    ]
    if fault == "together":
        lines[1] = lines[1] + " " + lines[1]
    if fault == "extra":
        lines[1] = lines[1] + ","
    return lines + ["", ""]


def item(i, fault):
    n = str(i)
    lines = [f"ブースター{n}", f"ブースター{n}, ぶーすたー, 汎用, アイテム", "特殊能力なし"]
    if fault == "blank":
        lines.append("")
    lines += [f"0, 0, 0, 0, {'+200' if i % 2 == 0 else '1'}"]
    if fault == "extra":
        lines[-1] += ","
        lines += ["スピア, 1200, 1, 1, +0, -5, -, -, AAAA, +0, 武, "]
    elif fault == "together":
        lines += ["スピア, 1200, 1, 1, +0, -5, -, -, AAAA, +0, 武 ランス, 1300"]
    else:
        lines += ["スピア, 1200, 1, 1, +0, -5, -, -, AAAA, +0, 武"]
    lines += ["*移動力が上がる。", ""]
    return lines


TERRAIN = ["# 地形", "", "0", "平地, plain", "陸, 1, 0, 0", "", "1", "壁, wall", "陸, 200, 0, 0",
           "移動不可", ""]


def write(path, lines, utf8):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    text = "\r\n".join(lines) + "\r\n"
    with open(path, "wb") as f:
        f.write(text.encode("utf-8") if utf8 else text.encode("cp932"))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("out")
    parser.add_argument("--records", type=int, default=1000)
    parser.add_argument("--faults", action="store_true")
    parser.add_argument("--utf8", action="store_true")
    args = parser.parse_args()
    kinds = ["together", "extra", "blank"]
    planted = {}
    for name, make in (("Unit.txt", unit), ("Robot.txt", unit), ("Pilot.txt", pilot),
                       ("Item.txt", item)):
        lines = ["# " + name, ""]
        count = 0
        for i in range(args.records):
            fault = kinds[(i // 10) % 3] if args.faults and i % 10 == 9 else None
            count += fault is not None
            lines += make(i, fault)
        write(os.path.join(args.out, "Data", name), lines, args.utf8)
        planted[name] = count
    write(os.path.join(args.out, "Data", "System", "Terrain.txt"), TERRAIN, args.utf8)
    for name, count in planted.items():
        print(f"{name}: {args.records} records, {count} faults planted")


if __name__ == "__main__":
    main()
