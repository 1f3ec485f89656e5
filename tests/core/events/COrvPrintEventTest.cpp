#include "core/events/COrvPrintEvent.h"

#include "core/chips/MMap.h"
#include "core/events/COrv.h"
#include "core/map/CMap.h"
#include "core/platform/Cp932.h"
#include "core/platform/Errors.h"
#include "core/text/StringList.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace orv {
namespace {

namespace fs = std::filesystem;

TStringList Lines(std::initializer_list<const char8_t *> utf8) {
  TStringList lines;
  for (const char8_t *line : utf8)
    lines.Add(Sjis(line));
  return lines;
}

void WriteBytes(const fs::path &file, std::string_view bytes) {
  fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadBytes(const fs::path &file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// An installation with three genres: T (ID 7, chips "F"), one without a chip file stem (8)
// and one without a caption (9).
class EventFileTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    root = fs::path(dir.path().toStdString());
    const fs::path src = root / "SRC";
    WriteBytes(src / "SRC.exe", "");
    WriteBytes(src / "Data" / "System" / "Terrain.txt",
               Sjis(u8"7\r\nT,F\r\n陸,1,0,0\r\n\r\n8\r\nNoFile,\r\n陸,1,0,0\r\n\r\n"
                    u8"9\r\n,G\r\n陸,1,0,0\r\n"));
    module.SetSRCDir(src);
    ASSERT_FALSE(module.SRCDir().empty());
  }

  // A map of W by H with an empty upper layer.
  void MakeMap(int32_t w, int32_t h) {
    map.Clear();
    map.AddLayer();
    map.SetSize(w, h);
    map.AddLayer()->Fill(EmptyCell);
  }

  TOrvEventPrinter Printer(bool withMap = true, bool withCommands = true) {
    TOrvEventPrinter p;
    p.SetMapNameSjis("M");
    p.SetMap(withMap ? &map : nullptr);
    p.SetCommands(withCommands ? &commands : nullptr);
    p.SetMapModule(&module);
    return p;
  }

  void AddExamplePlacements() {
    TOrvCreateCommand *c = commands.Add();
    c->SetCommand(ocCreate);
    c->SetCamp(ocpEnemy);
    c->SetUnitName("U");
    c->SetRank("0");
    c->SetPilot("P");
    c->SetLevel("5");
    c->SetX(9);
    c->SetY(2);
    c->SetAnime(oaoNoAnimation);
    c->SetBossRank("-1");
    c->SetSceneID(Sjis(u8"デフォルト"));
    TOrvCreateCommand *l = commands.Add();
    l->SetCommand(ocLaunch);
    l->SetUnitID("U");
    l->SetSceneID(Sjis(u8"デフォルト"));
  }

  QTemporaryDir dir;
  fs::path root;
  TMapModule module;
  TSRCMapData map;
  TOrvCreateCommandList commands;
};

const TStringList kWorkedExample = Lines({
    u8"登場[M,デフォルト]:",
    u8"Create 敵 U 0 P 5 10 3 アニメ非表示",
    u8"Launch U 1 1",
    u8"Return",
    u8"",
    u8"M_上部レイヤ描画実行:",
    u8"If Args(1) <> \"再開\" Then",
    u8"_LayerBackUp[M,3,2] = Info(マップ,3,2,ビットマップ名)",
    u8"EndIf",
    u8"ChangeTerrain 3 2 T 5",
    u8"PaintPicture _LayerBackUp[M,3,2] 64 32 32 32 背景",
    u8"PaintPicture F0005.bmp 64 32 32 32 背景",
    u8"# 他のイベントで中途半端に描画されないようにこの時点でRedrawする",
    u8"Redraw",
    u8"Return",
});

TEST_F(EventFileTest, WorkedExampleLineForLineAndAgainTheSame) {
  MakeMap(3, 2);
  map.Layers(1)->SetCells(2, 1, {7, 5});
  AddExamplePlacements();
  TStringList lines;
  TOrvEventPrinter p = Printer();
  p.WriteToLines(lines);
  EXPECT_EQ(lines, kWorkedExample);
  EXPECT_TRUE(p.LayersWritten());
  EXPECT_TRUE(p.SkippedCells().empty());
  p.WriteToLines(lines);
  EXPECT_EQ(lines, kWorkedExample);

  const fs::path eve = root / "a.eve";
  p.SaveToFile(eve);
  p.SaveToFile(eve);
  EXPECT_EQ(ReadBytes(eve), kWorkedExample.Text());
}

TEST_F(EventFileTest, ForeignLinesSurviveByteForByte) {
  MakeMap(3, 2);
  map.Layers(1)->SetCells(2, 1, {7, 5});
  AddExamplePlacements();
  // Another map's routines, a lone lead byte, bytes that are no Shift-JIS at all, a NUL, a
  // trailing blank, LF and CR line ends, and this map's old routines between them.
  const std::string other =
      Sjis(u8"登場[Other,デフォルト]:\r\nCreate 敵 X 0 Y 1 1 1\r\nReturn\r\n");
  static const char kOdd[] = "bad \x82\r\n\xff\xfe\xa0 \x81\x39\r\nnul\0byte \n";
  const std::string odd(kOdd, sizeof kOdd - 1);
  const std::string old =
      Sjis(u8"登場[m,旧]:\r\nLaunch Z 1 1\r\nreturn\r\n\r\nM_上部レイヤ描画実行:\r\n"
           u8"Redraw\r\nRETURN\r\n");
  const std::string tail = "# mine\rlast";
  const fs::path eve = root / "story.eve";
  WriteBytes(eve, other + odd + old + tail);

  TOrvEventPrinter p = Printer();
  p.SaveToFile(eve);
  // The file's own line ends stay; the last line gets a break because lines follow it now.
  EXPECT_EQ(ReadBytes(eve), other + odd + "# mine\rlast\r\n\r\n" + kWorkedExample.Text());

  // Reading finds only this map's placements.
  TOrvCreateCommandList read;
  TOrvEventPrinter r;
  r.SetMapNameSjis("m");
  r.SetCommands(&read);
  r.LoadFromFile(eve);
  ASSERT_EQ(read.Count(), 2);
  EXPECT_EQ(read.Items(0)->UnitName(), "U");
  EXPECT_EQ(read.Items(1)->Command(), ocLaunch);
}

TEST_F(EventFileTest, OnlyWhatIsGivenIsReplaced) {
  const TStringList start = Lines(
      {u8"登場[M,A]:", u8"Launch Z 1 1", u8"Return", u8"", u8"M_上部レイヤ描画実行:", u8"Redraw",
       u8"Return", u8"", u8"m_上部レイヤ描画実行:", u8"Return", u8"登場[M,B]:", u8"Launch Q 1 1"});
  MakeMap(2, 2);
  {
    SCOPED_TRACE("commands only, empty list: scene routines go, upper layers stay");
    TStringList lines = start;
    TOrvEventPrinter p = Printer(false, true);
    p.WriteToLines(lines);
    EXPECT_EQ(lines, Lines({u8"M_上部レイヤ描画実行:", u8"Redraw", u8"Return", u8"",
                            u8"m_上部レイヤ描画実行:", u8"Return"}));
    EXPECT_FALSE(p.LayersWritten());
  }
  {
    SCOPED_TRACE("map only, upper layer empty: the exact label goes, an empty line ends");
    TStringList lines = start;
    TOrvEventPrinter p = Printer(true, false);
    p.WriteToLines(lines);
    EXPECT_EQ(lines,
              Lines({u8"登場[M,A]:", u8"Launch Z 1 1", u8"Return", u8"", u8"m_上部レイヤ描画実行:",
                     u8"Return", u8"登場[M,B]:", u8"Launch Q 1 1", u8""}));
    EXPECT_FALSE(p.LayersWritten());
  }
}

TEST_F(EventFileTest, ScenesAreWrittenInByteOrderKeepingListOrder) {
  const char8_t *scenes[] = {u8"b", u8"B", u8"b", u8"デフォルト", u8"B"};
  for (int i = 0; i < 5; ++i) {
    TOrvCreateCommand *c = commands.Add();
    c->SetCommand(ocLaunch);
    c->SetUnitName("U" + std::to_string(i));
    c->SetSceneID(Sjis(scenes[i]));
  }
  TOrvCreateCommand *c = commands.Items(2);
  c->SetCommand(ocCreate);
  c->SetPilot("P");
  c->SetRank("1");
  c->SetLevel("1");
  c->SetBossRank("4");
  c->EquipItems().Add("E");
  TStringList lines({"foreign"});
  TOrvEventPrinter p = Printer(false, true);
  p.WriteToLines(lines);
  EXPECT_EQ(lines, Lines({u8"foreign", u8"", u8"登場[M,B]:", u8"Launch U1 1 1", u8"Launch U4 1 1",
                          u8"Return", u8"", u8"登場[M,b]:", u8"Launch U0 1 1",
                          u8"Create 味方 U2 1 P 1 1 1", u8"BossRank P 4", u8"Equip P E", u8"Return",
                          u8"", u8"登場[M,デフォルト]:", u8"Launch U3 1 1", u8"Return"}));

  TOrvCreateCommandList read;
  TOrvEventPrinter r = Printer(false, false);
  r.SetCommands(&read);
  r.LoadFromLines(lines);
  ASSERT_EQ(read.Count(), 5);
  EXPECT_EQ(read.Items(2)->SceneID(), "b");
  EXPECT_EQ(read.Items(3)->BossRank(), "4");
  EXPECT_EQ(read.Items(3)->EquipItems(), TStringList({"E"}));
  // Writing what was read gives the same text again.
  TStringList again;
  TOrvEventPrinter w = Printer(false, false);
  w.SetCommands(&read);
  w.WriteToLines(again);
  again.Insert(0, "");
  again.Insert(0, "foreign");
  EXPECT_EQ(again, lines);
}

TEST_F(EventFileTest, ReadingLabelsAndRoutineEnds) {
  const TStringList lines = Lines(
      {u8"  登場[m,Scene 1]:  ", // letter case of the map name and blanks do not matter
       u8"Launch A 1 1", u8"not a command", u8"BossRank A 3", u8"  RETURN  ",       // not an end
       u8"Launch B 2 2", u8"Return", u8"登場[Mx,S]:", u8"Launch C 1 1", u8"Return", // another map
       u8"登場[M,]:", u8"Launch D 1 1", // no Return: runs to the next label
       u8"登場[M,T]:", u8"Launch E 1 1"});
  TOrvCreateCommandList read;
  TOrvEventPrinter r = Printer(false, false);
  r.SetCommands(&read);
  read.Add();
  r.LoadFromLines(lines);
  ASSERT_EQ(read.Count(), 4);
  const char *names[] = {"A", "B", "D", "E"};
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(read.Items(i)->UnitName(), names[i]);
  EXPECT_EQ(read.Items(0)->SceneID(), "Scene 1");
  EXPECT_EQ(read.Items(1)->SceneID(), "Scene 1");
  EXPECT_EQ(read.Items(2)->SceneID(), "");
  EXPECT_EQ(read.Items(3)->SceneID(), "T"); // the next label ends the unended routine
  EXPECT_EQ(read.Items(1)->X(), 1);
}

// A routine whose "Return" is missing ends before the next label: the author's routine after it
// is not the editor's to remove, nor read as placements.
TEST_F(EventFileTest, AnUnendedRoutineEndsAtTheNextLabel) {
  const std::string prologue = Sjis(u8"プロローグ:\r\nTalk 誰か\r\nLaunch Q 1 1\r\nReturn\r\n");
  const fs::path eve = root / "story.eve";
  WriteBytes(eve, Sjis(u8"登場[M,旧]:\r\nLaunch Z 1 1\r\nOrganize 2 3 3 Z:\r\n\r\n") + prologue +
                      Sjis(u8"M_上部レイヤ描画実行:\r\nRedraw\r\n") + "  *tail:  \r\nEnd\r\n");
  TOrvCreateCommandList read;
  TOrvEventPrinter r = Printer(false, false);
  r.SetCommands(&read);
  r.LoadFromFile(eve);
  ASSERT_EQ(read.Count(), 2); // a placement line ending in ":" is no label
  EXPECT_EQ(read.Items(0)->UnitName(), "Z");
  EXPECT_EQ(read.Items(1)->Pilot(), "Z:");

  MakeMap(3, 2);
  map.Layers(1)->SetCells(2, 1, {7, 5});
  AddExamplePlacements();
  TOrvEventPrinter p = Printer();
  p.SaveToFile(eve);
  EXPECT_EQ(ReadBytes(eve), prologue + "  *tail:  \r\nEnd\r\n\r\n" + kWorkedExample.Text());
}

TEST_F(EventFileTest, CellsNoLineCanPaintAreLeftOutAndNamed) {
  MakeMap(4, 2);
  TSRCMapLayer &up = *map.Layers(1);
  up.SetCells(0, 0, {42, 1});    // no genre carries 42
  up.SetCells(1, 0, {8, 1});     // no chip file stem
  up.SetCells(2, 0, {9, 1});     // no caption
  up.SetCells(3, 0, {7, 10000}); // no chip
  up.SetCells(0, 1, {10000, 3});
  TStringList lines;
  TOrvEventPrinter p = Printer(true, false);
  p.WriteToLines(lines);
  EXPECT_EQ(lines.Count(), 0);
  EXPECT_FALSE(p.LayersWritten());
  const std::vector<TSkippedCell> skipped = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {0, 1}};
  EXPECT_EQ(p.SkippedCells(), skipped);
  EXPECT_EQ(p.SkippedCellsText(), "1,1 2,1 3,1 4,1 1,2");

  up.SetCells(3, 1, {7, -12});
  p.WriteToLines(lines);
  EXPECT_TRUE(p.LayersWritten());
  EXPECT_EQ(p.SkippedCells(), skipped);
  EXPECT_EQ(lines, Lines({u8"M_上部レイヤ描画実行:", u8"If Args(1) <> \"再開\" Then",
                          u8"_LayerBackUp[M,4,2] = Info(マップ,4,2,ビットマップ名)", u8"EndIf",
                          u8"ChangeTerrain 4 2 T -12",
                          u8"PaintPicture _LayerBackUp[M,4,2] 96 32 32 32 背景",
                          u8"PaintPicture F-0012.bmp 96 32 32 32 背景",
                          u8"# 他のイベントで中途半端に描画されないようにこの時点でRedrawする",
                          u8"Redraw", u8"Return"}));
}

TEST_F(EventFileTest, NoSrcFolderOrOneLayerWritesNoUpperLayer) {
  MakeMap(1, 1);
  map.Layers(1)->SetCells(0, 0, {7, 1});
  TStringList lines = Lines({u8"M_上部レイヤ描画実行:", u8"Return"});
  TMapModule bare;
  TOrvEventPrinter p = Printer(true, false);
  p.SetMapModule(&bare);
  p.WriteToLines(lines);
  EXPECT_EQ(lines.Count(), 0);
  EXPECT_FALSE(p.LayersWritten());

  map.Delete(1);
  TOrvEventPrinter q = Printer(true, false);
  q.WriteToLines(lines);
  EXPECT_EQ(lines.Count(), 0);
  EXPECT_FALSE(q.LayersWritten());
}

TEST_F(EventFileTest, MapNamesLoseFolderAndExtension) {
  const struct {
    fs::path in;
    const char8_t *name;
  } kCases[] = {
      {fs::path("dir") / "stage1.map", u8"stage1"},
      {"a.b.map", u8"a.b"},
      {fs::path(u8"シナリオ") / u8"第1話.map", u8"第1話"},
      {"C:\\Scenario\\win.map", u8"win"},
  };
  for (const auto &c : kCases) {
    TOrvEventPrinter p;
    p.SetMapName(c.in);
    EXPECT_EQ(p.MapName(), Sjis(c.name)) << c.in;
  }
}

TEST_F(EventFileTest, MapNameShiftJisCannotHoldChangesNothing) {
  const fs::path eve = root / "keep.eve";
  const std::string before = "Label:\r\nReturn\r\n";
  WriteBytes(eve, before);
  TOrvEventPrinter p;
  try {
    p.SetMapName(root / u8"지도.map");
    FAIL() << "a Korean map name has no Shift-JIS form";
  } catch (const EEncodingError &e) {
    EXPECT_EQ(e.Character(), U'지');
  }
  EXPECT_EQ(ReadBytes(eve), before);
}

TEST_F(EventFileTest, FailedWritesLeaveTheFileAlone) {
  AddExamplePlacements();
  TOrvEventPrinter p = Printer(false, true);
  // The event file's folder is a file: nothing can be written, and the error says so.
  const fs::path blocker = root / "blocker";
  WriteBytes(blocker, "x");
  EXPECT_THROW(p.SaveToFile(blocker / "a.eve"), EOrvError);
  EXPECT_EQ(ReadBytes(blocker), "x");
  // An event file that is a folder is not replaced.
  fs::create_directories(root / "folder.eve");
  EXPECT_THROW(p.SaveToFile(root / "folder.eve"), EOrvError);
  EXPECT_TRUE(fs::is_directory(root / "folder.eve"));
  EXPECT_THROW(p.LoadFromFile(root / "missing.eve"), EFOpenError);
}

TEST(StrObjectList, SortsByKeyBytesThenIndex) {
  TStrObjectList list;
  const char *keys[] = {"b", "a", "\x83\x41", "a", "B", "b"};
  for (const char *k : keys) {
    TOrvCreateCommand c;
    c.SetSceneID(k);
    list.AddCommand(c);
  }
  list.Sort();
  const std::pair<const char *, int> expected[] = {{"B", 4}, {"a", 1}, {"a", 3},
                                                   {"b", 0}, {"b", 5}, {"\x83\x41", 2}};
  ASSERT_EQ(list.Count(), 6);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(list.Items(i)->Key, expected[i].first);
    EXPECT_EQ(list.Items(i)->Index, expected[i].second);
  }
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
}

fs::path EventFixture(const std::string &name) {
  return fs::path(ORV_FIXTURES_DIR) / "events" / name;
}

std::string Joined(const TOrvCreateCommand &c) {
  std::string text = c.AsText();
  for (size_t at; (at = text.find("\r\n")) != std::string::npos;)
    text.replace(at, 2, " / ");
  return text;
}

struct KeptCase {
  int32_t line;
  const char8_t *text;
};
struct FileCase {
  const char *name; // NAME.eve, and NAME.written.eve when a rewrite changes it
  std::vector<const char8_t *> placements;
  std::vector<KeptCase> kept;
};
const FileCase kFileCases[] = {
    {"comment-label",
     {u8"Create 味方 U1 0 P1 1 1 1", u8"Create 味方 U2 0 P2 1 2 2"},
     {{4, u8"# 増援部隊:"}}},
    {"kept-lines",
     {u8"Create 敵 ザコ 0 ガルバ 1 6 4"},
     {{2, u8"Create 味方 山守正太 5 山守正太 30 X(矢吹ジュン) Y(矢吹ジュン)"},
      {3, u8"Equip 山守正太 盾"},
      {4, u8"Talk 矢吹ジュン"},
      {6, u8"BossRank 誰も 3"}}},
    {"fresh-and-keys",
     {u8"Create 敵 ボス 0 ガルバ 5 3 3 / BossRank ガルバ 2", u8"Launch 主人公 1 1",
      u8"Create 味方 U 0 abc 1 1 1", u8"Create 味方 V 0 ABC 1 2 2 / Equip ABC X",
      u8"Create 味方 W 0 P 1 3 3 アニメ非表示 / Equip P Y", u8"Organize (n + 1) 4 4"},
     {}},
    {"equip-before-create", {u8"Create 味方 U 0 P 1 1 1", u8"Launch A 2 2"}, {{2, u8"Equip P 盾"}}},
    // UTF-8 files stay UTF-8, a byte-order mark included; a placement Shift-JIS cannot hold is
    // kept as it is.
    {"utf8-bom", {u8"Launch 先頭 2 2"}, {{3, u8"Create 味方 U 0 P😀 1 1 1"}}},
    {"utf8", {u8"Create 敵 ボス 0 ガルバ 5 3 3 / BossRank ガルバ 2"}, {{3, u8"Talk ガルバ「😀」"}}},
};

// Each file is read as the game reads it, written with every line of the author's kept, and
// written again from what that gives without a change.
TEST(EventFileFixture, AuthorsLinesStayAndPlacementsMeanWhatTheGameReads) {
  for (const FileCase &c : kFileCases) {
    SCOPED_TRACE(c.name);
    const std::string bytes = ReadBytes(EventFixture(std::string(c.name) + ".eve"));
    ASSERT_FALSE(bytes.empty());
    const fs::path writtenFile = EventFixture(std::string(c.name) + ".written.eve");
    const std::string expected = fs::exists(writtenFile) ? ReadBytes(writtenFile) : bytes;
    TOrvCreateCommandList read;
    TOrvEventPrinter p;
    p.SetMapNameSjis("M");
    p.SetCommands(&read);
    p.LoadFromBytes(bytes);
    ASSERT_EQ(read.Count(), static_cast<int32_t>(c.placements.size()));
    for (int32_t i = 0; i < read.Count(); ++i)
      EXPECT_EQ(Joined(*read.Items(i)), Sjis(c.placements[static_cast<size_t>(i)]));
    ASSERT_EQ(read.KeptLines().size(), c.kept.size());
    for (size_t i = 0; i < c.kept.size(); ++i) {
      const TOrvKeptLine &kept = read.KeptLines()[i];
      EXPECT_EQ(kept.Line, c.kept[i].line);
      EXPECT_EQ(kept.Text,
                kept.Utf8 ? reinterpret_cast<const char *>(c.kept[i].text) : Sjis(c.kept[i].text));
    }

    const std::string written = p.WriteToBytes(bytes);
    EXPECT_EQ(written, expected);
    TOrvCreateCommandList again;
    p.SetCommands(&again);
    p.LoadFromBytes(written);
    ASSERT_EQ(again.Count(), read.Count());
    for (int32_t i = 0; i < read.Count(); ++i)
      EXPECT_EQ(again.Items(i)->AsText(), read.Items(i)->AsText());
    ASSERT_EQ(again.KeptLines().size(), read.KeptLines().size());
    for (size_t i = 0; i < c.kept.size(); ++i)
      EXPECT_EQ(again.KeptLines()[i].Text, read.KeptLines()[i].Text);
    EXPECT_EQ(p.WriteToBytes(written), written);
  }
}

// A placement line that Shift-JIS cannot hold says so; a UTF-8 kept line cannot go into a
// Shift-JIS file and is refused rather than written with a character lost.
TEST(EventFileFixture, CharactersShiftJisCannotHoldAreNamed) {
  TOrvCreateCommandList read;
  TOrvEventPrinter p;
  p.SetMapNameSjis("M");
  p.SetCommands(&read);
  p.LoadFromBytes(ReadBytes(EventFixture("utf8-bom.eve")));
  ASSERT_EQ(read.KeptLines().size(), 1u);
  EXPECT_TRUE(read.KeptLines()[0].Utf8);
  EXPECT_NE(read.KeptLines()[0].Message.find("U+1F600"), std::string::npos);
  EXPECT_NE(KeptLineText(read.KeptLines()[0]).find(Sjis(u8"3行目 [U]: Create 味方 U 0 P？")),
            std::string::npos);
  const std::string sjisFile = Sjis(u8"# メモ\r\n");
  EXPECT_THROW(p.WriteToBytes(sjisFile), EEncodingError);
}

// The kept lines of a routine stay when its placements go, whether the list or only the file
// holds them, and go with the list into another file; a file's own kept lines are never doubled.
TEST(EventFileFixture, KeptLinesOutliveTheirScenesPlacements) {
  const std::string bytes = ReadBytes(EventFixture("kept-lines.eve"));
  const std::string routine =
      Sjis(u8"登場[M,B]:\r\n"
           u8"Create 味方 山守正太 5 山守正太 30 X(矢吹ジュン) Y(矢吹ジュン)\r\n"
           u8"Equip 山守正太 盾\r\nTalk 矢吹ジュン\r\nBossRank 誰も 3\r\nReturn\r\n");
  const std::string foreign = Sjis(u8"イベント:\r\nTalk 誰か\r\nReturn\r\n\r\n");
  TOrvCreateCommandList read;
  TOrvEventPrinter p;
  p.SetMapNameSjis("M");
  p.SetCommands(&read);
  p.LoadFromBytes(bytes);
  read.Delete(0);
  EXPECT_EQ(p.WriteToBytes(bytes), foreign + routine);

  TOrvCreateCommandList none; // as "orv events write --placements" with an empty file
  p.SetCommands(&none);
  EXPECT_EQ(p.WriteToBytes(bytes), foreign + routine);
  EXPECT_EQ(p.WriteToBytes(foreign + routine), foreign + routine);

  p.SetCommands(&read);
  EXPECT_EQ(p.WriteToBytes("other\r\n"), "other\r\n\r\n" + routine);
}

// Files found by fuzzing (an ID cut after the first byte of a character, a space that is the
// second byte of one, a file whose first line break is in a routine, a lone CR before an empty
// line). Rewriting what the editor wrote, with the placements read back from it, changes nothing.
TEST(EventFileFixture, RewritingWhatWasWrittenChangesNothing) {
  auto rewrite = [](const std::string &in, TOrvCreateCommandList &read) {
    TOrvEventPrinter printer;
    printer.SetMapNameSjis("village");
    printer.SetCommands(&read);
    printer.LoadFromBytes(in);
    return printer.WriteToBytes(in);
  };
  int files = 0;
  for (const auto &entry :
       fs::directory_iterator(fs::path(ORV_FIXTURES_DIR) / "fuzz" / "fuzz_event_file")) {
    ++files;
    const std::string input = ReadBytes(entry.path());
    TOrvCreateCommandList firstRead, secondRead;
    const std::string first = rewrite(input, firstRead);
    const std::string second = rewrite(first, secondRead);
    ASSERT_GT(firstRead.Count(), 0) << entry.path();
    EXPECT_EQ(secondRead.Count(), firstRead.Count()) << entry.path();
    EXPECT_EQ(second, first) << entry.path();
  }
  EXPECT_GT(files, 0); // the folder was found
}

} // namespace
} // namespace orv
