#include "core/events/COrvPrintEvent.h"

#include "core/chips/MMap.h"
#include "core/events/COrv.h"
#include "core/events/COrvRoutine.h"
#include "core/map/CMap.h"
#include "core/platform/Cp932.h"
#include "core/platform/Errors.h"
#include "core/text/NCommonSRC.h"
#include "core/text/StringList.h"
#include "core/text/TextEncoding.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

namespace orv {

void PrintTo(const TStringList &lines, std::ostream *out) {
  for (const std::string_view line : lines)
    *out << "\n  " << SjisToUtf8(line);
}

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

// The worked example's scene routine (lines 1 to 4) and upper-layer routine (6 to 15).
std::string ExamplePart(int from, int to) {
  std::string text;
  for (int i = from - 1; i < to; ++i)
    text += std::string(kWorkedExample.Get(i)) + "\r\n";
  return text;
}
std::string ScenePart() { return ExamplePart(1, 4); }
std::string UpperLayerPart() { return ExamplePart(6, 15); }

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
  // The file's own line ends stay; the old scene routine goes with its empty line, the upper
  // layer is rewritten where it stood, and the new scene routine follows the last line, which
  // gets a break because lines follow it now.
  EXPECT_EQ(ReadBytes(eve), other + odd + UpperLayerPart() + "# mine\rlast\r\n\r\n" + ScenePart());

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
    SCOPED_TRACE("map only, upper layer empty: the exact label goes with its empty line");
    TStringList lines = start;
    TOrvEventPrinter p = Printer(true, false);
    p.WriteToLines(lines);
    EXPECT_EQ(lines,
              Lines({u8"登場[M,A]:", u8"Launch Z 1 1", u8"Return", u8"", u8"m_上部レイヤ描画実行:",
                     u8"Return", u8"登場[M,B]:", u8"Launch Q 1 1"}));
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
       u8"Launch A 1 1", u8"not a command", u8"BossRank A 3",
       u8"  RETURN  ", // an end: blanks and letter case do not matter
       u8"Launch B 2 2", u8"Return", u8"登場[Mx,S]:", u8"Launch C 1 1", u8"Return", // another map
       u8"登場[M,]:", u8"Launch D 1 1", // no Return: runs to the next label of the editor's
       u8"登場[M,T]:", u8"Launch E 1 1", u8"登場[M,U]", u8"Launch F 1 1"}); // no colon: no label
  TOrvCreateCommandList read;
  TOrvEventPrinter r = Printer(false, false);
  r.SetCommands(&read);
  read.Add();
  r.LoadFromLines(lines);
  ASSERT_EQ(read.Count(), 4);
  const char *names[] = {"A", "D", "E", "F"};
  const char *scenes[] = {"Scene 1", "", "T", "T"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(read.Items(i)->UnitName(), names[i]);
    EXPECT_EQ(read.Items(i)->SceneID(), scenes[i]);
  }
  EXPECT_EQ(read.Items(1)->X(), 0);
}

// A routine passes over the author's labels down to its Return; the text of a message block is
// none of its placements. An upper-layer routine whose Return is missing ends at the next label
// of any kind, so that the author's routine after it does not go with it.
TEST_F(EventFileTest, RoutinesPassOverTheAuthorsLabels) {
  const std::string prologue = Sjis(u8"\r\nプロローグ:\r\nTalk 誰か\r\nLaunch Q 1 1\r\nReturn\r\n");
  const fs::path eve = root / "story.eve";
  WriteBytes(eve, Sjis(u8"登場[M,旧]:\r\nLaunch Z 1 1\r\nOrganize 2 3 3 Z:\r\n") + prologue +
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
  // The old scene's placements go; its author's lines, label and Return stay.
  EXPECT_EQ(ReadBytes(eve), Sjis(u8"登場[M,旧]:") + "\r\n" + prologue + UpperLayerPart() +
                                "  *tail:  \r\nEnd\r\n\r\n" + ScenePart());
}

// An upper-layer routine rewritten before a scene routine moves the scene's lines: the next
// write still finds each placement where it now stands.
TEST_F(EventFileTest, AnUpperLayerRewrittenAboveTheScenesMovesNoPlacement) {
  const fs::path eve = root / "story.eve";
  const std::string scene = Sjis(u8"登場[M,A]:\r\nLaunch U 1 1\r\nReturn\r\n");
  WriteBytes(eve, Sjis(u8"M_上部レイヤ描画実行:\r\nRedraw\r\nReturn\r\n") + scene);
  MakeMap(3, 2);
  map.Layers(1)->SetCells(2, 1, {7, 5});
  TOrvEventPrinter p = Printer();
  p.LoadFromFile(eve);
  ASSERT_EQ(commands.Count(), 1);
  p.SaveToFile(eve);
  EXPECT_EQ(ReadBytes(eve), UpperLayerPart() + scene);
  commands.Items(0)->SetX(1);
  p.SaveToFile(eve);
  EXPECT_EQ(ReadBytes(eve), UpperLayerPart() + Sjis(u8"登場[M,A]:\r\nLaunch U 2 1\r\nReturn\r\n"));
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

struct FileCase {
  const char *name;
  std::vector<const char8_t *> placements;
  std::vector<int32_t> kept; // lines (from 1) that look like placement lines and read as none
};
// Routines as authors write them: conditions, loops and an early Return around placements, Set
// and comments between them, message blocks whose text ends with a colon, further arguments and
// options, labels with comments, UTF-8 with characters Shift-JIS lacks, UTF-16, LF, CR LF and CR
// breaks, a last line without a break, trailing blank lines.
const FileCase kFileCases[] = {
    {"guarded.eve",
     {u8"Create 敵 ボス 0 ガルバ 5 3 3 / BossRank ガルバ 2", u8"Create 敵 ザコ 0 一般兵 1 6 4",
      u8"Create 敵 ザコ 0 一般兵 1 7 4", u8"Launch 主人公 2 2", u8"Organize 2 5 5 密集"},
     {}},
    {"talk.eve", {u8"Create 味方 U 0 P 1 2 2 / Equip P 盾", u8"Launch V 3 3"}, {}},
    {"options.eve",
     {u8"Launch ユニット 2 2 非同期", u8"Organize 4 5 5",
      u8"Create 中立 戦車 0 兵 2 10 8 アニメ非表示", u8"Create 味方 U2 0 P2 3 4 4 ID2"},
     {}},
    {"utf8-outside.eve", {u8"Create 味方 店員 0 店員 1 4 4", u8"Launch 客 5 5"}, {}},
    {"utf16le-bom.eve", {u8"Create 敵 ボス 0 ガルバ 5 3 3", u8"Launch 主人公 2 2"}, {}},
    {"utf16be.eve", {u8"Launch 主人公 2 2", u8"Organize 3 4 4"}, {}},
    {"comment-label.eve", {u8"Create 味方 U1 0 P1 1 1 1", u8"Create 味方 U2 0 P2 1 2 2"}, {}},
    // A Create whose coordinates are no numbers, and the equipment of its key; what follows
    // the Talk left open is its text.
    {"kept-lines.eve", {}, {2, 3}},
    {"fresh-and-keys.eve",
     {u8"Create 敵 ボス 0 ガルバ 5 3 3 / BossRank ガルバ 2", u8"Launch 主人公 1 1",
      u8"Create 味方 U 0 abc 1 1 1", u8"Create 味方 V 0 ABC 1 2 2 / Equip ABC X",
      u8"Create 味方 W 0 P 1 3 3 アニメ非表示 / Equip P Y", u8"Organize (n + 1) 4 4"},
     {}},
    {"equip-before-create.eve", {u8"Create 味方 U 0 P 1 1 1", u8"Launch A 2 2"}, {2}},
    {"utf8-bom.eve", {u8"Launch 先頭 2 2"}, {3}},
    {"utf8.eve", {u8"Create 敵 ボス 0 ガルバ 5 3 3"}, {}},
};

const fs::path kFileName = "story.eve";

struct Fixture {
  std::string bytes;
  TOrvEventText text;
  TOrvMapRoutines routines;
};

Fixture LoadFixture(const char *name) {
  Fixture f;
  f.bytes = ReadBytes(EventFixture(name));
  f.text = TOrvEventText::FromBytes(f.bytes);
  f.routines = FindMapRoutines(f.text, "M");
  return f;
}

// Reads the bytes as the file kFileName, lets `edit` change the list, writes and gives the lines
// written; the placements read back must be the list's.
std::vector<std::string> Edited(const std::string &bytes,
                                const std::function<void(TOrvCreateCommandList &)> &edit) {
  TOrvCreateCommandList list;
  TOrvEventPrinter p;
  p.SetMapNameSjis("M");
  p.SetCommands(&list);
  p.LoadFromBytes(bytes, kFileName);
  edit(list);
  const std::string written = p.WriteToBytes(bytes, kFileName);
  TOrvCreateCommandList back;
  p.SetCommands(&back);
  p.LoadFromBytes(written);
  // Scene by scene in list order (a new placement of an earlier scene stands before the
  // routines after it in the file).
  auto byScene = [](const TOrvCreateCommandList &l) {
    std::map<std::string, std::vector<std::string>> scenes;
    for (int32_t i = 0; i < l.Count(); ++i)
      scenes[l.Items(i)->SceneID()].push_back(Joined(*l.Items(i)));
    return scenes;
  };
  EXPECT_EQ(byScene(back), byScene(list));
  const TOrvEventText text = TOrvEventText::FromBytes(written);
  std::vector<std::string> lines;
  for (int32_t i = 0; i < text.Count(); ++i)
    lines.push_back(text.Line(i).Text + text.Line(i).Break);
  return lines;
}

std::vector<std::string> LinesOf(const TOrvEventText &text) {
  std::vector<std::string> lines;
  for (int32_t i = 0; i < text.Count(); ++i)
    lines.push_back(text.Line(i).Text + text.Line(i).Break);
  return lines;
}

TEST(EventFileFixture, ReadAsTheGameReads) {
  for (const FileCase &c : kFileCases) {
    SCOPED_TRACE(c.name);
    const std::string bytes = ReadBytes(EventFixture(c.name));
    ASSERT_FALSE(bytes.empty());
    TOrvCreateCommandList read;
    TOrvEventPrinter p;
    p.SetMapNameSjis("M");
    p.SetCommands(&read);
    p.LoadFromBytes(bytes);
    ASSERT_EQ(read.Count(), static_cast<int32_t>(c.placements.size()));
    for (int32_t i = 0; i < read.Count(); ++i)
      EXPECT_EQ(Joined(*read.Items(i)), Sjis(c.placements[static_cast<size_t>(i)]));
    std::vector<int32_t> kept;
    for (const TOrvKeptLine &line : read.KeptLines())
      kept.push_back(line.Line);
    EXPECT_EQ(kept, c.kept);
  }
}

// For every file: a write without a change gives the same bytes; moving one placement changes
// exactly its command line; removing one removes exactly its lines; adding one to a routine adds
// its line just before the routine's Return (or after its last line when it has none).
TEST(EventFileFixture, EditsChangeOnlyTheLinesOfThePlacementsChanged) {
  for (const FileCase &c : kFileCases) {
    SCOPED_TRACE(c.name);
    const Fixture f = LoadFixture(c.name);
    const std::vector<std::string> before = LinesOf(f.text);
    {
      TOrvCreateCommandList list;
      TOrvEventPrinter p;
      p.SetMapNameSjis("M");
      p.SetCommands(&list);
      p.LoadFromBytes(f.bytes, kFileName);
      EXPECT_EQ(p.WriteToBytes(f.bytes, kFileName), f.bytes);
      EXPECT_EQ(p.WriteToBytes(f.bytes), f.bytes); // matched by what they say, the same
    }
    std::vector<const TOrvPlacementSlot *> placed;
    for (const TOrvRoutine &r : f.routines.Scenes)
      for (const TOrvPlacementSlot &slot : r.Placements)
        placed.push_back(&slot);
    ASSERT_EQ(placed.size(), c.placements.size());
    for (size_t i = 0; i < placed.size(); ++i) {
      SCOPED_TRACE(i);
      const std::vector<std::string> moved = Edited(f.bytes, [&](TOrvCreateCommandList &list) {
        list.Items(static_cast<int32_t>(i))->SetX(list.Items(static_cast<int32_t>(i))->X() + 1);
      });
      ASSERT_EQ(moved.size(), before.size());
      for (size_t k = 0; k < before.size(); ++k)
        EXPECT_EQ(moved[k] == before[k], static_cast<int32_t>(k) != placed[i]->Line) << k;

      const std::vector<std::string> removed = Edited(
          f.bytes, [&](TOrvCreateCommandList &list) { list.Delete(static_cast<int32_t>(i)); });
      std::vector<std::string> expected;
      for (size_t k = 0; k < before.size(); ++k)
        if (static_cast<int32_t>(k) != placed[i]->Line &&
            std::find(placed[i]->Attached.begin(), placed[i]->Attached.end(), k) ==
                placed[i]->Attached.end())
          expected.push_back(before[k]);
      EXPECT_EQ(removed, expected);
    }
    for (const TOrvRoutine &r : f.routines.Scenes) {
      SCOPED_TRACE(r.Label);
      const std::vector<std::string> added = Edited(f.bytes, [&](TOrvCreateCommandList &list) {
        TOrvCreateCommand *c = list.Add();
        c->SetCommand(ocLaunch);
        c->SetUnitName(Sjis(u8"援軍"));
        c->SetSceneID(r.SceneID);
      });
      ASSERT_EQ(added.size(), before.size() + 1);
      const int32_t at = PlacementInsertionLine(f.text, r);
      if (r.HasReturn && r.RoleOf(r.End - 1) != olrText) {
        EXPECT_EQ(at, r.End);
      }
      std::vector<std::string> less = added;
      EXPECT_EQ(TrimJ(f.text.Unicode() ? Utf8ToSjis(less[static_cast<size_t>(at)])
                                       : less[static_cast<size_t>(at)]),
                Sjis(u8"Launch 援軍 1 1"));
      less.erase(less.begin() + at);
      // A last line without a break gets one when a line follows it now.
      if (at == static_cast<int32_t>(before.size()) && f.text.Line(at - 1).Break.empty())
        less[static_cast<size_t>(at - 1)] =
            before[static_cast<size_t>(at - 1)] + std::string(f.text.LineBreak());
      EXPECT_EQ(less, before);
    }
  }
}

// What the editor does not model stays on a line it rewrites: further arguments, option words
// it does not keep, the spacing of the fields that did not change.
TEST(EventFileFixture, AMovedLineKeepsWhatTheEditorDoesNotModel) {
  const Fixture f = LoadFixture("options.eve");
  const std::vector<std::string> moved = Edited(f.bytes, [](TOrvCreateCommandList &list) {
    for (int32_t i = 0; i < list.Count(); ++i)
      list.Items(i)->SetY(list.Items(i)->Y() + 10);
    list.Items(2)->SetUnitID("ID9");
    list.Items(3)->SetAnime(oaoNoReload);
  });
  const std::vector<std::string> expected = {
      Sjis(u8"登場[M,敵]: // 敵の登場\r"),
      Sjis(u8"Launch ユニット 2 12 非同期 追加の引数\r"),
      Sjis(u8"Organize 4 5 15 ロボット\r"),
      Sjis(u8"Create 中立 戦車 0 兵 2 10 18 ID9 アニメ非表示 非同期\r"),
      Sjis(u8"   Create   味方 U2  0  P2 3   4  14 ID2 非同期\r"),
      "Return"};
  EXPECT_EQ(moved, expected);
}
// The file as the author left it on disk since the editor read it, line by line (CR LF).
std::string OnDisk(const std::string &bytes,
                   const std::function<void(std::vector<std::string> &)> &change) {
  TStringList list;
  list.SetText(bytes);
  std::vector<std::string> lines = list.Lines();
  change(lines);
  std::string out;
  for (const std::string &line : lines)
    out += line + "\r\n";
  return out;
}

void Erase(std::vector<std::string> &lines, const char8_t *line) {
  const auto at = std::find(lines.begin(), lines.end(), Sjis(line));
  ASSERT_NE(at, lines.end());
  lines.erase(at);
}

void Change(std::vector<std::string> &lines, const char8_t *from, const char8_t *to) {
  const auto at = std::find(lines.begin(), lines.end(), Sjis(from));
  ASSERT_NE(at, lines.end());
  *at = Sjis(to);
}

class EventFileOnDisk : public ::testing::Test {
protected:
  void SetUp() override {
    bytes = ReadBytes(EventFixture("guarded.eve"));
    p.SetMapNameSjis("M");
    p.SetCommands(&list);
    p.LoadFromBytes(bytes, kFileName);
    ASSERT_EQ(list.Count(), 5);
  }
  TOrvCreateCommand &Zako() { return *list.Items(1); } // Create 敵 ザコ 0 一般兵 1 6 4

  std::string bytes;
  TOrvCreateCommandList list;
  TOrvEventPrinter p;
};

// The file on disk is the truth for the author's lines: one deleted or changed since the editor
// read the file stays so, and a placement the author added stays too.
TEST_F(EventFileOnDisk, TheAuthorsChangesStayAndOnlyTheMovedLineChanges) {
  const std::string disk = OnDisk(bytes, [](std::vector<std::string> &lines) {
    Erase(lines, u8"Set 出撃数 1");
    Change(lines, u8"# 雑魚", u8"# ザコたち");
    Change(lines, u8"Launch 主人公 2 2", u8"Launch 主人公 2 2\r\nLaunch 増援 9 9");
  });
  Zako().SetX(Zako().X() + 1);
  const std::string written = p.WriteToBytes(disk, kFileName);
  EXPECT_EQ(written, OnDisk(disk, [](std::vector<std::string> &lines) {
              Change(lines, u8"Create 敵 ザコ 0 一般兵 1 6 4", u8"Create 敵 ザコ 0 一般兵 1 7 4");
            }));
  EXPECT_EQ(p.UnknownPlacements(), 1);
  // The author's placement is not the editor's to remove on the next write.
  list.Delete(0);
  const std::string again = p.WriteToBytes(written, kFileName);
  EXPECT_NE(again.find(Sjis(u8"Launch 増援 9 9")), std::string::npos);
  EXPECT_EQ(again.find(Sjis(u8"Create 敵 ボス")), std::string::npos);
}

// A placement the editor changes (or removes) whose line the author changed too is a conflict:
// nothing is written unless the write is told to go over it, and then only that line changes.
TEST_F(EventFileOnDisk, APlacementChangedOnBothSidesIsNotOverwrittenUnasked) {
  const std::string disk = OnDisk(bytes, [](std::vector<std::string> &lines) {
    Change(lines, u8"Create 敵 ザコ 0 一般兵 1 6 4", u8"Create 敵 ザコ 0 一般兵 1 6 5");
  });
  Zako().SetX(Zako().X() + 1);
  try {
    p.WriteToBytes(disk, kFileName);
    FAIL() << "a conflict is refused";
  } catch (const EEventConflict &e) {
    const std::vector<TOrvWriteConflict> expected = {
        {"A", Sjis(u8"Create 敵 ザコ 0 一般兵 1 6 4"), false}};
    EXPECT_EQ(e.Conflicts(), expected);
    EXPECT_NE(std::string(e.what()).find(Sjis(u8"[A] Create 敵 ザコ 0 一般兵 1 6 4")),
              std::string::npos);
  }
  TOrvCreateCommandList removed;
  removed.Assign(&list);
  removed.Delete(1);
  TOrvEventPrinter q;
  q.SetMapNameSjis("M");
  q.SetCommands(&removed);
  try {
    q.WriteToBytes(disk, kFileName);
    FAIL() << "a removal over a change is refused";
  } catch (const EEventConflict &e) {
    ASSERT_EQ(e.Conflicts().size(), 1u);
    EXPECT_TRUE(e.Conflicts()[0].Removed);
  }

  p.SetOverwriteConflicts(true);
  EXPECT_EQ(p.WriteToBytes(disk, kFileName), OnDisk(disk, [](std::vector<std::string> &lines) {
              Change(lines, u8"Create 敵 ザコ 0 一般兵 1 6 5", u8"Create 敵 ザコ 0 一般兵 1 7 4");
            }));
}

// What both sides removed, or what only the author changed, is no conflict.
TEST_F(EventFileOnDisk, ChangesOfOneSideOnlyGoThrough) {
  const std::string disk = OnDisk(bytes, [](std::vector<std::string> &lines) {
    Erase(lines, u8"Create 敵 ザコ 0 一般兵 1 6 4");
    Change(lines, u8"Launch 主人公 2 2", u8"Launch 主人公 3 3");
  });
  list.Delete(1);
  EXPECT_EQ(p.WriteToBytes(disk, kFileName), disk);
}

// The list and the copies its history keeps share what the file holds now: a step undone after
// a write is written back.
TEST_F(EventFileOnDisk, AStepUndoneAfterAWriteIsWrittenBack) {
  TOrvCreateCommandList before;
  before.Assign(&list);
  Zako().SetY(9);
  const std::string moved = p.WriteToBytes(bytes, kFileName);
  ASSERT_NE(moved, bytes);
  list.Assign(&before);
  EXPECT_EQ(p.WriteToBytes(moved, kFileName), bytes);
}

// A write from a copy of the list (as the editor writes its document's placements) tells the
// list what the file holds: the next write from another copy changes only what changed since.
TEST(EventFileSource, AWriteFromACopyTellsTheList) {
  TOrvCreateCommandList placements;
  TOrvCreateCommand *c = placements.Add();
  c->SetCommand(ocLaunch);
  c->SetUnitName("A");
  c->SetSceneID("S");
  std::string file = "# mine\r\n";
  for (int step = 0; step < 2; ++step) {
    TOrvCreateCommandList copy;
    copy.Assign(&placements);
    TOrvEventPrinter p;
    p.SetMapNameSjis("M");
    p.SetCommands(&copy);
    file = p.WriteToBytes(file, kFileName);
    placements.Items(0)->SetX(4);
  }
  EXPECT_EQ(file, Sjis(u8"# mine\r\n\r\n登場[M,S]:\r\nLaunch A 5 1\r\nReturn\r\n"));
  EXPECT_EQ(placements.Source()->File, kFileName);
}

// UTF-16 files are written in UTF-16 (never a Shift-JIS line among them); one that does not
// decode is refused with a message.
TEST(EventFileEncodings, Utf16StaysUtf16OrIsRefused) {
  for (const char *name : {"utf16le-bom.eve", "utf16be.eve"}) {
    SCOPED_TRACE(name);
    const std::string bytes = ReadBytes(EventFixture(name));
    TOrvCreateCommandList list;
    TOrvEventPrinter p;
    p.SetMapNameSjis("M");
    p.SetCommands(&list);
    p.LoadFromBytes(bytes);
    TOrvCreateCommand *c = list.Add();
    c->SetCommand(ocLaunch);
    c->SetUnitName(Sjis(u8"援軍"));
    c->SetSceneID(Sjis(u8"新"));
    const std::string written = p.WriteToBytes(bytes);
    const TOrvEventText text = TOrvEventText::FromBytes(written);
    EXPECT_EQ(text.Encoding(), TOrvEventText::FromBytes(bytes).Encoding());
    EXPECT_EQ(written.substr(0, bytes.size() - 2), bytes.substr(0, bytes.size() - 2));
    EXPECT_EQ(SjisToUtf8(text.Sjis(text.Count() - 2)), "Launch \xE6\x8F\xB4\xE8\xBB\x8D 1 1");
  }
  for (const std::string &bad : {std::string("\xFF\xFE\x41\x00\x42"),           // odd length
                                 std::string("\xFF\xFE\x00\xDC\x41\x00", 6)}) { // lone surrogate
    TOrvCreateCommandList list;
    TOrvEventPrinter p;
    p.SetMapNameSjis("M");
    p.SetCommands(&list);
    EXPECT_THROW(p.LoadFromBytes(bad), EEventEncodingError);
    EXPECT_THROW(p.WriteToBytes(bad), EEventEncodingError);
  }
}

// Files found by fuzzing (an ID cut after the first byte of a character, a space that is the
// second byte of one, a file whose first line break is in a routine, a lone CR before an empty
// line): written without a change, they keep their bytes.
TEST(EventFileFixture, FilesFoundByFuzzingKeepTheirBytes) {
  int files = 0;
  for (const auto &entry :
       fs::directory_iterator(fs::path(ORV_FIXTURES_DIR) / "fuzz" / "fuzz_event_file")) {
    ++files;
    const std::string input = ReadBytes(entry.path());
    TOrvCreateCommandList read;
    TOrvEventPrinter printer;
    printer.SetMapNameSjis("village");
    printer.SetCommands(&read);
    printer.LoadFromBytes(input, kFileName);
    EXPECT_EQ(printer.WriteToBytes(input, kFileName), input) << entry.path();
    EXPECT_EQ(printer.WriteToBytes(input), input) << entry.path();
  }
  EXPECT_GT(files, 0); // the folder was found
}

} // namespace
} // namespace orv
