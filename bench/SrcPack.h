#pragma once

// Data files shaped like the released packs: every record has the lines authors write (a
// reading, special abilities with levels, data, conditions and explanations, several weapons,
// an ability section, comments), with names and numbers that differ from record to record.
// No pack ships with the editor, so the benchmarks read these.

#include "core/platform/Cp932.h"
#include "core/text/StringList.h"

#include <initializer_list>
#include <string>

namespace orv::bench {

inline void AddUtf8(TStringList &Lines, std::initializer_list<std::u8string> Text) {
  for (const std::u8string &line : Text)
    Lines.Add(Sjis(line.c_str()));
}

inline std::u8string N(int Value) {
  const std::string digits = std::to_string(Value);
  return std::u8string(digits.begin(), digits.end());
}

// Records units; with BrokenTop the first one's special-ability block never finds its HP line.
inline TStringList UnitPack(int Records, bool BrokenTop = false) {
  TStringList lines;
  AddUtf8(lines, {u8"# 味方ロボット", u8""});
  for (int i = 0; i < Records; ++i) {
    const std::u8string n = N(i);
    AddUtf8(lines,
            {u8"ガンファイター" + n, u8"ガンファイター" + n + u8", がんふぁいたー, 汎用, 1, 2",
             u8"空陸, 5, M, " + N(4000 + i % 50) + u8", 150", u8"特殊能力", u8"シールド",
             u8"分身Lv2=分身 非表示 (気力120)", u8"変形=ガンファイター" + n + u8"(ＭＡ) <変形可能>",
             u8"ビーム吸収=ビーム吸収 ビーム", u8"ビーム吸収=解説 ビームを吸収する"});
    if (!(BrokenTop && i == 0))
      AddUtf8(lines, {N(4200 + i % 100) + u8", 180, 1300, 95"});
    AddUtf8(lines, {u8"AABA, ロボット\\gunfighter" + n + u8".bmp",
                    u8"ビームサーベル, 1400, 1, 1, +20, -, -, -, AAAA, +10, 武",
                    u8"ビームライフル, 1300, 1, 5, +10, 8, -, -, AABA, +0, B",
                    u8"ハイパーバズーカ, 1700, 2, 5, -5, 3, -, 110, AAAA, +5, 実<気力>", u8"===",
                    u8"応急修理, 回復Lv1, 1, 1, -, -, -", u8"", u8"#第1話から登場する。", u8""});
  }
  return lines;
}

// Records pilots with ability levels, special powers and a special-ability section.
inline TStringList PilotPack(int Records) {
  TStringList lines;
  for (int i = 0; i < Records; ++i) {
    const std::u8string n = N(i);
    AddUtf8(lines,
            {u8"アキラ・ミナト" + n, u8"アキラ" + n + u8", あきら, 男性, 汎用, AABA, 120",
             u8"特殊能力", u8"底力Lv1, 1, Lv2, 15, Lv3, 30", u8"切り払いLv1=切り払い, 5, Lv2, 20",
             u8"切り払い=解説 \"剣で弾く, 近接のみ\", 1", u8"150, 140, 150, 160, 170, 180, 強気",
             u8"ＳＰ, 40, 集中, 1, 必中, 5, 熱血=40, 12, 魂, 30",
             u8"アキラ" + n + u8".bmp, アキラ.mid", u8"===", u8"指揮官Lv1", u8"", u8""});
  }
  return lines;
}

} // namespace orv::bench
