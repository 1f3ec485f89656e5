/*
 * Checks how the lines of an event script are read into the routines that the map editor writes.
 * One test gives single lines to ReadEditorLabel, which tells a routine's label from other lines
 * and splits it into map, scene and the upper-layer flag. The others pass whole scripts to
 * ReadCheckEventLines and look at the routines that come back, with the placements, equips and
 * line numbers found in them. The line numbers are those of the file counted from 1, which the
 * numbered comments beside the scripts follow.
 */
#include "core/check/CCheckEvents.h"

#include "core/platform/Cp932.h"
#include "core/text/StringList.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

// One line and what must be read from it; map, scene and upper are compared only where label is
// true.
struct LabelCase {
  const char8_t *line;
  bool label;
  const char8_t *map;
  const char8_t *scene;
  bool upper;
};

// The first comma parts map from scene, so "a,b,c" gives "a" and "b,c". Leading blanks and a
// comment after the colon are allowed, while a missing comma, an empty map name, a leading # or a
// Call before the name makes the line no label.
const LabelCase kLabels[] = {
    {u8"登場[village,デフォルト]:", true, u8"village", u8"デフォルト", false},
    {u8"  登場[Village,増援]:  // 二度目", true, u8"Village", u8"増援", false},
    {u8"登場[a,b,c]:", true, u8"a", u8"b,c", false},
    {u8"village_上部レイヤ描画実行:", true, u8"village", u8"", true},
    {u8"登場[village]:", false, u8"", u8"", false},
    {u8"登場[,x]:", false, u8"", u8"", false},
    {u8"# 登場[village,デフォルト]:", false, u8"", u8"", false},
    {u8"Call village_上部レイヤ描画実行:", false, u8"", u8"", false},
    {u8"プロローグ:", false, u8"", u8"", false},
};

TEST(CheckEvents, EditorLabelsNameTheirMap) {
  for (const LabelCase &c : kLabels) {
    SCOPED_TRACE(reinterpret_cast<const char *>(c.line));
    std::string map, scene;
    bool upper = false;
    ASSERT_EQ(ReadEditorLabel(Sjis(c.line), map, scene, upper), c.label);
    if (!c.label)
      continue;
    EXPECT_EQ(map, Sjis(c.map));
    EXPECT_EQ(scene, Sjis(c.scene));
    EXPECT_EQ(upper, c.upper);
  }
}

TEST(CheckEvents, RoutinesOfEveryMapWithPhysicalLines) {
  TStringList lines;
  for (const char8_t *line : {
           u8"プロローグ:",                             // 1
           u8"Create 味方 A 0 B 1 1 1",                 // 2: no routine of the editor's
           u8"登場[one,デフォルト]:",                   // 3
           u8"Create 味方 ユニット 0 パイロット 1 2 3", // 4
           u8"",                                        // 5
           u8"Equip パイロット 薬",                     // 6
           u8"Return",                                  // 7
           u8"登場[two,増援]:",                         // 8
           u8"Launch X 4 5",                            // 9
           u8"two_上部レイヤ描画実行:",                 // 10: ends the routine above
           u8"ChangeTerrain 1 1 森林 10",               // 11
           u8"Return",                                  // 12
       })
    lines.Add(Sjis(line));
  const TCheckEventFile file = ReadCheckEventLines(lines, "a.eve");
  ASSERT_EQ(file.Routines.size(), 3u);
  const TCheckRoutine &one = file.Routines[0];
  EXPECT_EQ(one.MapName, "one");
  EXPECT_EQ(one.Label, 3);
  ASSERT_EQ(one.Placements.size(), 1u);
  EXPECT_EQ(one.Placements[0].Line, 4);
  EXPECT_EQ(one.Placements[0].Command.X(), 1);
  EXPECT_EQ(one.Placements[0].Command.Y(), 2);
  EXPECT_EQ(one.Placements[0].Command.SceneID(), Sjis(u8"デフォルト"));
  ASSERT_EQ(one.Equips.size(), 1u);
  EXPECT_EQ(one.Equips[0].Line, 6);
  EXPECT_EQ(one.Equips[0].Item, Sjis(u8"薬"));
  const TCheckRoutine &two = file.Routines[1];
  ASSERT_EQ(two.Placements.size(), 1u);
  EXPECT_EQ(two.Placements[0].Line, 9);
  const TCheckRoutine &upper = file.Routines[2];
  EXPECT_TRUE(upper.Upper);
  EXPECT_EQ(upper.Label, 10);
  ASSERT_EQ(upper.Lines.size(), 3u);
  EXPECT_EQ(upper.Lines[1].first, 11);
  EXPECT_EQ(upper.Lines[2].second, "Return");
}

// Maps are told apart as the routine model matches their labels: "ア" and "ヂ" differ only in
// a trail byte that reads as A / a, and are two maps; full-width "ＭＡＰ" and "ｍａｐ" are one,
// whose routines are read once.
TEST(CheckEvents, EachMapOnceAsItsLabelsMatch) {
  TStringList lines;
  for (const char8_t *line :
       {u8"登場[ア,デフォルト]:", u8"Launch X 1 1", u8"Return", u8"登場[ヂ,デフォルト]:",
        u8"Launch Y 2 2", u8"Return", u8"登場[ＭＡＰ,デフォルト]:", u8"Launch Z 3 3", u8"Return",
        u8"登場[ｍａｐ,増援]:", u8"Launch W 4 4", u8"Return"})
    lines.Add(Sjis(line));
  const TCheckEventFile file = ReadCheckEventLines(lines, "a.eve");
  std::vector<std::string> maps;
  for (const TCheckRoutine &routine : file.Routines)
    maps.push_back(routine.MapName);
  // Four labels give four routines. The last is written "ｍａｐ" but carries the spelling met first,
  // so equal names here mean the same map.
  EXPECT_EQ(maps, (std::vector<std::string>{Sjis(u8"ア"), Sjis(u8"ヂ"), Sjis(u8"ＭＡＰ"),
                                            Sjis(u8"ＭＡＰ")}));
}

} // namespace
} // namespace orv

namespace orv {
namespace {

// A Return inside a block ends no routine, and message text is no placement: the placements
// checked are those the game would run.
TEST(CheckEvents, RoutinesRunAsTheGameRunsThem) {
  TStringList lines;
  for (const char8_t *line : {
           u8"登場[one,デフォルト]:",                   // 1
           u8"If Turn() > 1 Then",                      // 2
           u8"Return",                                  // 3
           u8"EndIf",                                   // 4
           u8"Talk システム",                           // 5
           u8"Create 味方 ユニット 0 パイロット 1 9 9", // 6: text of the message
           u8"End",                                     // 7
           u8"Create 味方 ユニット 0 パイロット 1 2 2", // 8
           u8"Return",                                  // 9
       })
    lines.Add(Sjis(line));
  const TCheckEventFile file = ReadCheckEventLines(lines, "a.eve");
  ASSERT_EQ(file.Routines.size(), 1u);
  ASSERT_EQ(file.Routines[0].Placements.size(), 1u);
  EXPECT_EQ(file.Routines[0].Placements[0].Line, 8);
}

} // namespace
} // namespace orv
