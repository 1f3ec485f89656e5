#include "core/document/COrvDocument.h"

#include "core/events/COrvPrintEvent.h"
#include "core/platform/Cp932.h"
#include "core/text/TextTestUtil.h"
#include "support/AllocationBudget.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace orv {
namespace {

constexpr TPoint kA0{0, 0}, kA1{0, 1}, kA2{0, 2};

TOrvCreateCommand Unit(const char *Name, const char *Scene = "S") {
  TOrvCreateCommand c;
  c.SetUnitName(Name);
  c.SetPilot(Name);
  c.SetSceneID(Scene);
  return c;
}

std::vector<TPoint> Cells(const TOrvDocument &D) {
  std::vector<TPoint> cells;
  const TSRCMapData &map = D.View().Map();
  for (int32_t i = 0; i < map.UsedLayerCount(); ++i)
    for (int32_t x = 0; x < map.Width(); ++x)
      for (int32_t y = 0; y < map.Height(); ++y)
        cells.push_back(map.Layers(i)->Cells(x, y));
  return cells;
}

std::vector<std::string> Texts(const TOrvDocument &D) {
  std::vector<std::string> texts;
  for (int32_t i = 0; i < D.Placements().Count(); ++i)
    texts.push_back(D.Placements()[i]->SceneID() + ":" + std::to_string(D.Placements()[i]->X()) +
                    "," + std::to_string(D.Placements()[i]->Y()) + ":" +
                    D.Placements()[i]->AsText());
  return texts;
}

// Where both layers' histories stand: an edit that recorded a step moved it.
std::vector<int32_t> Steps(const TOrvDocument &D) {
  return {D.View().Count(), D.View().Pointer(), D.UnitStepCount(), D.UnitStepPointer()};
}

// One edit of either layer, by number: the same number does the same to any document.
void Edit(TOrvDocument &D, uint32_t n) {
  const int32_t x = int32_t(n % 20), y = int32_t(n / 20 % 15);
  const TPoint chip = n % 3 == 0 ? kA0 : n % 3 == 1 ? kA1 : kA2;
  switch (n % 6) {
  case 0:
    D.View().PaintRect(x, y, x + 3, y + 2, chip);
    break;
  case 1:
    D.View().BeginPen(x, y, chip);
    D.View().ContinuePen((x + 1) % 20, y);
    D.View().EndPen();
    break;
  case 2:
    D.View().FloodFill(x, y, chip);
    break;
  case 3:
    D.Place(Unit(n % 2 ? "a" : "b"), TPoint{x, y});
    break;
  case 4:
    if (D.Placements().Count() > 0)
      D.MovePlacement(int32_t(n % uint32_t(D.Placements().Count())), TPoint{x, y});
    break;
  case 5:
    if (D.Placements().Count() > 0)
      D.DeletePlacement(int32_t(n % uint32_t(D.Placements().Count())));
    break;
  }
}

// Undo and redo across both layers against the oracle of a fresh document that gets only the
// edits still in force: whatever the order of edits, undos and redos, the document shows what
// those edits alone make.
TEST(Document, MixedEditsUndoAndRedoMatchAFreshDocumentOfTheEditsInForce) {
  std::mt19937 rng(25);
  for (int round = 0; round < 8; ++round) {
    TOrvDocument doc;
    doc.View().NewMap(2);
    std::vector<uint32_t> done; // the edits in force, oldest first
    std::vector<uint32_t> undone;
    for (int step = 0; step < 60; ++step) {
      const uint32_t action = rng() % 10;
      if (action < 3 && !done.empty()) {
        ASSERT_TRUE(doc.CanUndo());
        doc.Undo();
        undone.push_back(done.back());
        done.pop_back();
      } else if (action < 5 && !undone.empty()) {
        ASSERT_TRUE(doc.CanRedo());
        doc.Redo();
        done.push_back(undone.back());
        undone.pop_back();
      } else {
        const uint32_t n = rng();
        const auto steps = Steps(doc);
        Edit(doc, n);
        if (Steps(doc) == steps)
          continue; // an edit that records nothing is no step
        done.push_back(n);
        undone.clear();
      }
      TOrvDocument fresh;
      fresh.View().NewMap(2);
      for (const uint32_t n : done)
        Edit(fresh, n);
      ASSERT_EQ(Cells(doc), Cells(fresh)) << "round " << round << " step " << step;
      ASSERT_EQ(Texts(doc), Texts(fresh)) << "round " << round << " step " << step;
      ASSERT_EQ(doc.CanUndo(), !done.empty());
      ASSERT_EQ(doc.CanRedo(), !undone.empty());
    }
  }
}

// Ctrl+Z takes back the latest edit whatever it was, and says which layer it changed.
TEST(Document, UndoTakesBackTheLatestEditOfEitherLayerAndSaysWhich) {
  TOrvDocument doc;
  doc.View().NewMap(1);
  doc.View().PaintRect(0, 0, 2, 2, kA1);
  doc.Place(Unit("a"), TPoint{3, 3});
  EXPECT_TRUE(doc.Modified());
  EXPECT_EQ(doc.UndoLayer(), oslUnits);
  EXPECT_EQ(doc.UndoUnitKind(), oekPlace);
  EXPECT_EQ(doc.Undo(), oslUnits);
  EXPECT_EQ(doc.Placements().Count(), 0);
  EXPECT_EQ(doc.View().Map().Layers(0)->Cells(0, 0), kA1);
  EXPECT_FALSE(doc.PlacementsModified());
  EXPECT_EQ(doc.UndoLayer(), oslMap);
  EXPECT_EQ(doc.Undo(), oslMap);
  EXPECT_FALSE(doc.Modified());
  // A new map edit drops the placement that could have been redone.
  EXPECT_EQ(doc.RedoLayer(), oslMap);
  doc.Redo();
  EXPECT_EQ(doc.RedoLayer(), oslUnits);
  doc.View().PaintRect(5, 5, 6, 6, kA2);
  EXPECT_FALSE(doc.CanRedo());
  // And a placement drops the map edit that could have been redone.
  doc.Undo();
  doc.Place(Unit("b"), TPoint{1, 1});
  EXPECT_FALSE(doc.CanRedo());
  EXPECT_EQ(doc.View().Map().Layers(0)->Cells(5, 5), kA0);
}

// A placement command or a step that runs out of memory at any allocation leaves the
// placements, the history and the modified state as they were.
TEST(Document, APlacementCommandThatRunsOutOfMemoryChangesNothing) {
  using Command = std::function<void(TOrvDocument &)>;
  const struct {
    const char *name;
    Command command;
  } kCommands[] = {
      {"place",
       [](TOrvDocument &d) {
         d.Place(Unit("c"), TPoint{4, 4});
       }},
      {"edit", [](TOrvDocument &d) { d.EditPlacement(0, Unit("z")); }},
      {"move",
       [](TOrvDocument &d) {
         d.MovePlacement(1, TPoint{9, 9});
       }},
      {"copy",
       [](TOrvDocument &d) {
         d.CopyPlacement(0, TPoint{8, 8});
       }},
      {"delete", [](TOrvDocument &d) { d.DeletePlacement(0); }},
      {"undo", [](TOrvDocument &d) { d.Undo(); }},
      {"redo", [](TOrvDocument &d) { d.Redo(); }},
  };
  for (const auto &c : kCommands) {
    SCOPED_TRACE(c.name);
    TOrvDocument doc;
    doc.View().NewMap(1);
    doc.Place(Unit("a"), TPoint{1, 1});
    doc.Place(Unit("b"), TPoint{2, 2});
    doc.MarkPlacementsWritten();
    if (std::string(c.name) == "redo") {
      doc.Place(Unit("c"), TPoint{3, 3});
      doc.Undo();
    }
    const auto texts = Texts(doc);
    const int32_t steps = doc.UnitStepCount(), pointer = doc.UnitStepPointer();
    const bool modified = doc.PlacementsModified();
    const int64_t budget =
        test::RunOutAtEveryStep([&] { c.command(doc); },
                                [&](int64_t k) {
                                  const bool same = Texts(doc) == texts &&
                                                    doc.UnitStepCount() == steps &&
                                                    doc.UnitStepPointer() == pointer &&
                                                    doc.PlacementsModified() == modified;
                                  EXPECT_TRUE(same) << "ran out at allocation " << k;
                                  return same;
                                });
    EXPECT_GT(budget, 0);
    EXPECT_NE(Texts(doc), texts) << "with memory the command is done";
  }
}

TEST(Document, PlacementCommandsRefuseAPlacementThatIsNotThere) {
  TOrvDocument doc;
  doc.Place(Unit("a"), TPoint{1, 1});
  for (const int32_t index : {-1, 1, 1000}) {
    EXPECT_THROW(doc.MovePlacement(index, TPoint{0, 0}), EListError);
    EXPECT_THROW(doc.DeletePlacement(index), EListError);
    EXPECT_THROW(doc.EditPlacement(index, Unit("b")), EListError);
  }
  EXPECT_EQ(doc.Placements().Count(), 1);
  EXPECT_EQ(doc.UnitStepCount(), 1);
}

std::string ReadBytes(const std::filesystem::path &File) {
  std::ifstream In(File, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(In), {});
}

// The placements of map M's routines in File, as the window reads them.
void ReadPlacements(TOrvDocument &D, const std::filesystem::path &File) {
  TOrvCreateCommandList Read;
  TOrvEventPrinter Printer;
  Printer.SetMapNameSjis("M");
  Printer.SetCommands(&Read);
  Printer.LoadFromFile(File);
  D.ResetPlacements(Read);
  D.SetEventFile(File);
}

void WritePlacements(const TOrvDocument &D, const std::filesystem::path &File) {
  TOrvCreateCommandList Written;
  Written.Assign(&D.Placements());
  TOrvEventPrinter Printer;
  Printer.SetMapNameSjis("M");
  Printer.SetCommands(&Written);
  Printer.SaveToFile(File);
}

// Work kept against a crash and restored is the same document: written into the event file it
// was read from, or into another one, it gives the bytes the work would have given without the
// crash, the author's lines around its placements and their boss-rank lines included.
TEST(Document, RestoredWorkWritesTheSameEventFileBytesAsTheWorkItWasKeptFrom) {
  QTemporaryDir Dir;
  const std::filesystem::path Root = QStringToPath(Dir.path());
  const std::filesystem::path Original =
      std::filesystem::path(ORV_FIXTURES_DIR) / "events" / "guarded.eve";
  const std::filesystem::path Read = Root / "M.eve";
  std::filesystem::copy_file(Original, Read);

  TOrvDocument Work;
  Work.View().NewMap(1);
  Work.SetFileName(Root / "M.map");
  ReadPlacements(Work, Read);
  ASSERT_GE(Work.Placements().Count(), 4);
  Work.MovePlacement(0, TPoint{9, 9}); // the guarded boss
  Work.DeletePlacement(2);
  Work.Place(Unit("new"), TPoint{1, 1});

  TRecoveryWork Kept;
  Work.FillRecovery(Kept);
  TRecoveryWork Back;
  ASSERT_TRUE(TRecoveryStore::Decode(TRecoveryStore::Encode(Kept), Back));
  TOrvDocument Restored;
  Restored.Restore(Back, Root / "scratch.map");
  EXPECT_TRUE(Restored.PlacementsModified());
  EXPECT_EQ(Texts(Restored), Texts(Work));
  EXPECT_EQ(Restored.EventFile(), Read);

  // Meanwhile the author deleted a placement line in the file the work was read from: a write
  // that knows the file's lines leaves it deleted.
  const std::string Launch = Sjis(u8"Launch 主人公 2 2\r\n");
  std::string Edited = ReadBytes(Original);
  ASSERT_NE(Edited.find(Launch), std::string::npos);
  Edited.erase(Edited.find(Launch), Launch.size());
  for (const char *Target : {"M.eve", "other.eve"}) {
    SCOPED_TRACE(Target);
    const std::filesystem::path File = Root / Target;
    const auto Reset = [&] { std::ofstream(File, std::ios::binary | std::ios::trunc) << Edited; };
    Reset();
    WritePlacements(Work, File);
    const std::string Expected = ReadBytes(File);
    Reset();
    WritePlacements(Restored, File);
    EXPECT_EQ(ReadBytes(File), Expected);
    EXPECT_NE(Expected.find(Sjis(u8"BossRank ガルバ 2")), std::string::npos);
    EXPECT_NE(Expected.find(Sjis(u8"If Args(1) = \"ハード\" Then")), std::string::npos);
  }
}

// An event file removed on disk since it was read leaves nothing to merge with: a write (as
// the window's 書き込む and orv's --force make it) puts every placement into a new file, and
// what the document counts as written is what the file holds.
TEST(Document, AWriteOverARemovedEventFileWritesEveryPlacement) {
  for (const bool Overwrite : {false, true}) {
    SCOPED_TRACE(Overwrite ? "overwriting conflicts" : "plain write");
    QTemporaryDir Dir;
    const std::filesystem::path Root = QStringToPath(Dir.path());
    const std::filesystem::path Eve = Root / "M.eve";
    std::filesystem::copy_file(std::filesystem::path(ORV_FIXTURES_DIR) / "events" / "guarded.eve",
                               Eve);
    TOrvDocument Work;
    Work.View().NewMap(1);
    Work.SetFileName(Root / "M.map");
    ReadPlacements(Work, Eve);
    const int32_t Count = Work.Placements().Count();
    ASSERT_GE(Count, 4);
    Work.MovePlacement(1, TPoint{9, 9});
    std::filesystem::remove(Eve);
    EXPECT_TRUE(Work.EventFileChanged());

    // The file orders placements by scene: compared as sets.
    const auto Sorted = [](const TOrvDocument &D) {
      std::vector<std::string> All = Texts(D);
      std::sort(All.begin(), All.end());
      return All;
    };
    const auto OnDisk = [&] {
      TOrvDocument Back;
      Back.SetFileName(Root / "M.map");
      ReadPlacements(Back, Eve);
      return Sorted(Back);
    };
    const auto Held = [&] { return Sorted(Work); };
    Work.WriteEventFile(Eve, nullptr, Overwrite);
    EXPECT_EQ(Work.Placements().Count(), Count);
    EXPECT_EQ(OnDisk(), Held()) << "every placement, the unchanged ones too";
    EXPECT_FALSE(Work.PlacementsModified());
    EXPECT_FALSE(Work.EventFileChanged());

    // The new file is the one read from now: the next write changes what changed since.
    Work.MovePlacement(0, TPoint{8, 8});
    Work.WriteEventFile(Eve, nullptr);
    EXPECT_EQ(OnDisk(), Held());
  }
}

// Save As into another scenario moves the placements with the map: their routines, the
// author's lines among them, go into that scenario's event file under the map's new name in
// the same step, and the file they were read from stays as it was.
TEST(Document, SaveAsIntoAnotherScenarioWritesThePlacementsIntoItsEventFile) {
  QTemporaryDir Dir;
  const std::filesystem::path Root = QStringToPath(Dir.path());
  for (const char *Scenario : {"A", "B"})
    std::filesystem::create_directories(Root / Scenario / "Data");
  const std::filesystem::path Read = Root / "A" / "M.eve";
  std::filesystem::copy_file(std::filesystem::path(ORV_FIXTURES_DIR) / "events" / "guarded.eve",
                             Read);
  const std::string ReadBefore = ReadBytes(Read);

  TOrvDocument Work;
  Work.View().NewMap(1);
  Work.SetFileName(Root / "A" / "M.map");
  ReadPlacements(Work, Read);
  ASSERT_GE(Work.Placements().Count(), 4);
  Work.MovePlacement(0, TPoint{9, 9});
  const std::vector<std::string> Moved = Texts(Work);

  const std::filesystem::path NewMap = Root / "B" / "N.map";
  const std::filesystem::path Target = TOrvDocument::ScenarioEventFile(NewMap);
  EXPECT_EQ(Target, Root / "B" / "N.eve");
  EXPECT_TRUE(TOrvDocument::ScenarioEventFile(Root / "N.map").empty()) << "in no scenario";
  const TOrvSaveAsReport Report = Work.SaveAs(NewMap, Target, nullptr);
  ASSERT_TRUE(Report.EventsWritten);
  EXPECT_FALSE(Report.EventError);
  EXPECT_EQ(Work.FileName(), NewMap);
  EXPECT_EQ(Work.EventFile(), Target);
  EXPECT_FALSE(Work.Modified());
  EXPECT_TRUE(std::filesystem::exists(NewMap));
  EXPECT_EQ(ReadBytes(Read), ReadBefore);
  const std::string Written = ReadBytes(Target);
  EXPECT_NE(Written.find(Sjis(u8"BossRank ガルバ 2")), std::string::npos);
  // The map's next opening finds them there.
  EXPECT_EQ(TOrvDocument::ScenarioEventFile(NewMap), Target);
  TOrvDocument Reopened;
  Reopened.View().NewMap(1);
  Reopened.SetFileName(NewMap);
  Reopened.ResetPlacements(*Reopened.ReadEventFile(Target));
  EXPECT_EQ(Texts(Reopened), Moved);

  // An event file that cannot be written: the map is saved, the placements wait for a file.
  const std::filesystem::path Third = Root / "B" / "O.map";
  const TOrvSaveAsReport Failed = Work.SaveAs(Third, Root / "B" / "none" / "O.eve", nullptr);
  EXPECT_FALSE(Failed.EventsWritten);
  EXPECT_TRUE(Failed.EventError);
  EXPECT_EQ(Work.FileName(), Third);
  EXPECT_TRUE(std::filesystem::exists(Third));
  EXPECT_TRUE(Work.EventFile().empty());
  EXPECT_TRUE(Work.PlacementsModified());
  EXPECT_EQ(Texts(Work), Moved);
}

// What a Save As will do is decided by where the file goes and what the work holds: the window
// only asks the question the plan names.
TEST(Document, PlansASaveAsByTheTargetFolderAndThePlacements) {
  QTemporaryDir Dir;
  const std::filesystem::path Root = QStringToPath(Dir.path());
  for (const char *Scenario : {"A", "B"})
    std::filesystem::create_directories(Root / Scenario / "Data");
  const std::filesystem::path Read = Root / "A" / "M.eve";
  std::filesystem::copy_file(std::filesystem::path(ORV_FIXTURES_DIR) / "events" / "guarded.eve",
                             Read);
  enum THolds { hNothing, hRead, hPlacedOnly };
  struct TCase {
    const char *Name;
    bool Named;
    THolds Holds;
    std::filesystem::path Target;
    TOrvSaveAsTarget Expected;
    std::filesystem::path EventFile;
    bool AskDiscard;
    bool PickEventFile;
  };
  const TCase Cases[] = {
      {"same folder, same name",
       true,
       hRead,
       Root / "A" / "M.map",
       osaSameFolder,
       {},
       false,
       false},
      {"same folder, new name", true, hRead, Root / "A" / "N.map", osaSameFolder, Read, false,
       false},
      {"same folder, new name, never written",
       true,
       hPlacedOnly,
       Root / "A" / "N.map",
       osaSameFolder,
       {},
       false,
       true},
      {"same folder, new name, no placements",
       true,
       hNothing,
       Root / "A" / "N.map",
       osaSameFolder,
       {},
       false,
       false},
      {"another scenario", true, hRead, Root / "B" / "maps" / "N.map", osaAnotherScenario,
       Root / "B" / "N.eve", false, false},
      {"a folder in no scenario",
       true,
       hRead,
       Root / "N.map",
       osaLeavesPlacements,
       {},
       true,
       false},
      {"another scenario, no placements",
       true,
       hNothing,
       Root / "B" / "N.map",
       osaLeavesPlacements,
       {},
       true,
       false},
      {"never saved",
       false,
       hPlacedOnly,
       Root / "B" / "N.map",
       osaLeavesPlacements,
       {},
       true,
       false},
  };
  for (const TCase &Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TOrvDocument Work;
    Work.View().NewMap(1);
    if (Case.Named)
      Work.SetFileName(Root / "A" / "M.map");
    if (Case.Holds == hRead)
      ReadPlacements(Work, Read);
    else if (Case.Holds == hPlacedOnly)
      Work.Place(Unit("a"), TPoint{1, 1});
    const TOrvSaveAsPlan Plan = Work.PlanSaveAs(Case.Target);
    EXPECT_EQ(Plan.File, Case.Target);
    EXPECT_EQ(Plan.Target, Case.Expected);
    EXPECT_EQ(Plan.EventFile, Case.EventFile);
    EXPECT_EQ(Plan.AskDiscard, Case.AskDiscard);
    EXPECT_EQ(Plan.PickEventFile, Case.PickEventFile);
  }
}

// Renamed in its folder, the map takes its placements along into the same event file under the
// new name in the same step; the old name's routines stay. A failed write there leaves the
// event file the map's, the placements unwritten, and the map saved.
TEST(Document, SaveAsUnderANewNameInItsFolderWritesThePlacementsIntoTheSameEventFile) {
  QTemporaryDir Dir;
  const std::filesystem::path Root = QStringToPath(Dir.path());
  std::filesystem::create_directories(Root / "A" / "Data");
  const std::filesystem::path Read = Root / "A" / "M.eve";
  std::filesystem::copy_file(std::filesystem::path(ORV_FIXTURES_DIR) / "events" / "guarded.eve",
                             Read);
  const std::string Before = ReadBytes(Read);
  TOrvDocument Work;
  Work.View().NewMap(1);
  Work.SetFileName(Root / "A" / "M.map");
  ReadPlacements(Work, Read);
  const std::vector<std::string> Held = Texts(Work);

  const TOrvSaveAsReport Report = Work.SaveAs(Work.PlanSaveAs(Root / "A" / "N.map"), nullptr);
  ASSERT_TRUE(Report.EventsWritten);
  EXPECT_FALSE(Work.Modified());
  EXPECT_EQ(Work.FileName(), Root / "A" / "N.map");
  EXPECT_EQ(Work.EventFile(), Read);
  const std::string After = ReadBytes(Read);
  EXPECT_EQ(After.substr(0, Before.size()), Before) << "the old name's routines stay";
  EXPECT_NE(After.find(Sjis(u8"登場[N,")), std::string::npos);
  TOrvDocument Reopened;
  Reopened.View().NewMap(1);
  Reopened.SetFileName(Root / "A" / "N.map");
  Reopened.ResetPlacements(*Reopened.ReadEventFile(Read));
  EXPECT_EQ(Texts(Reopened), Held);

  // Changed by someone else since: the map is saved and the file left alone for the question.
  const std::string Theirs = ReadBytes(Read) + "\r\n' by another program\r\n";
  std::ofstream(Read, std::ios::binary | std::ios::trunc) << Theirs;
  const TOrvSaveAsReport Asks = Work.SaveAs(Work.PlanSaveAs(Root / "A" / "K.map"), nullptr);
  EXPECT_TRUE(Asks.EventFileChanged);
  EXPECT_FALSE(Asks.EventsWritten);
  EXPECT_FALSE(Asks.EventError);
  EXPECT_TRUE(std::filesystem::exists(Root / "A" / "K.map"));
  EXPECT_EQ(ReadBytes(Read), Theirs);
  EXPECT_EQ(Work.EventFile(), Read);
  EXPECT_TRUE(Work.EventFileChanged());
  EXPECT_TRUE(Work.PlacementsModified());

  // An event file that cannot be written: the map is saved, the placements wait for the next
  // write into the same file.
  const std::filesystem::path Gone = Root / "A" / "none" / "M.eve";
  Work.SetEventFile(Gone);
  const TOrvSaveAsReport Failed = Work.SaveAs(Work.PlanSaveAs(Root / "A" / "O.map"), nullptr);
  EXPECT_FALSE(Failed.EventsWritten);
  EXPECT_TRUE(Failed.EventError);
  EXPECT_TRUE(std::filesystem::exists(Root / "A" / "O.map"));
  EXPECT_EQ(Work.FileName(), Root / "A" / "O.map");
  EXPECT_EQ(Work.EventFile(), Gone);
  EXPECT_TRUE(Work.PlacementsModified());
  EXPECT_EQ(Texts(Work), Held);

  // Placed but never written: the map is saved and the author picks the event file.
  TOrvDocument Fresh;
  Fresh.View().NewMap(1);
  Fresh.SetFileName(Root / "A" / "P.map");
  Fresh.Place(Unit("a"), TPoint{1, 1});
  const TOrvSaveAsPlan Pick = Fresh.PlanSaveAs(Root / "A" / "Q.map");
  const TOrvSaveAsReport Picked = Fresh.SaveAs(Pick, nullptr);
  EXPECT_FALSE(Picked.EventsWritten);
  EXPECT_FALSE(Picked.EventError);
  EXPECT_TRUE(std::filesystem::exists(Root / "A" / "Q.map"));
  EXPECT_TRUE(Fresh.EventFile().empty());
  EXPECT_TRUE(Fresh.PlacementsModified());
}

// The files are stamped when named; only a change by someone else counts, for either file.
TEST(Document, TellsAFileChangedOnDiskSinceItWasNamedOrStamped) {
  test::TempDir Dir;
  const auto Map = Dir / "a.map";
  const auto Eve = Dir / "a.eve";
  test::WriteBytes(Map, "map");
  test::WriteBytes(Eve, "eve");
  TOrvDocument Doc;
  EXPECT_FALSE(Doc.MapFileChanged()) << "an unnamed map has no file";
  Doc.SetFileName(Map);
  Doc.SetEventFile(Eve);
  EXPECT_FALSE(Doc.MapFileChanged());
  EXPECT_FALSE(Doc.EventFileChanged());
  test::WriteBytes(Map, "map changed");
  test::WriteBytes(Eve, "eve changed");
  EXPECT_TRUE(Doc.MapFileChanged());
  EXPECT_TRUE(Doc.EventFileChanged());
  Doc.StampMapFile(); // as after a save
  EXPECT_FALSE(Doc.MapFileChanged());
  EXPECT_TRUE(Doc.EventFileChanged());
  Doc.SetEventFile(Eve);
  EXPECT_FALSE(Doc.EventFileChanged());
}

// Coming back to the work offers a changed file to read again once per change, for either file:
// a declined change is not offered again, a later one is; a file read again, or removed, offers
// nothing.
TEST(Document, OffersToReadAChangedFileAgainOncePerChange) {
  for (const bool Map : {true, false}) {
    SCOPED_TRACE(Map ? "map" : "event file");
    test::TempDir Dir;
    const auto File = Dir / (Map ? "a.map" : "a.eve");
    test::WriteBytes(File, "read");
    TOrvDocument Doc;
    if (Map)
      Doc.SetFileName(File);
    else
      Doc.SetEventFile(File);
    const auto Offered = [&] { return Map ? Doc.MapReloadOffered() : Doc.EventReloadOffered(); };
    const auto Decline = [&] { Map ? Doc.DeclineMapReload() : Doc.DeclineEventReload(); };
    EXPECT_FALSE(Offered());
    test::WriteBytes(File, "read"); // saved again unchanged
    EXPECT_FALSE(Offered());
    test::WriteBytes(File, "changed");
    EXPECT_TRUE(Offered());
    Decline();
    EXPECT_FALSE(Offered()) << "declined";
    EXPECT_TRUE(Map ? Doc.MapFileChanged() : Doc.EventFileChanged()) << "a save still asks";
    test::WriteBytes(File, "changed again");
    EXPECT_TRUE(Offered()) << "a later change";
    Decline();
    if (Map)
      Doc.StampMapFile(); // read again, or saved
    else
      Doc.StampEventFile();
    test::WriteBytes(File, "changed"); // what was declined once comes back: a change of its own
    EXPECT_TRUE(Offered());
    std::filesystem::remove(File);
    EXPECT_FALSE(Offered()) << "nothing to read";
  }
}

} // namespace
} // namespace orv
