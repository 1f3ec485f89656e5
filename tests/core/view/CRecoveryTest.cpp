/*
 * Checks that unsaved editor work survives in a recovery file and is offered again once its editor
 * is gone. VillageWork builds a sample record from the demo scenario, which the encoding tests
 * pass through Encode and Decode and the store test writes to a temporary folder. The map test
 * goes on from the kept bytes to a restored, unsaved map and its next save. In the store test the
 * order matters: a file is hidden while its writer holds the lock, and offered when it lies there
 * unlocked.
 */
#include "core/view/CRecovery.h"

#include "core/events/COrvHistory.h"
#include "core/events/COrvPrintEvent.h"
#include "core/map/CMap.h"
#include "core/platform/AppInfo.h"
#include "core/platform/Cp932.h"
#include "core/view/CMapUndo.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>

namespace orv {
namespace {

namespace fs = std::filesystem;

fs::path Demo() { return fs::path(BundledDemoDir()) / "Scenario"; }

std::string ReadBytes(const fs::path &File) {
  std::ifstream In(File, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(In), {});
}

void WriteBytes(const fs::path &File, std::string_view Bytes) {
  std::ofstream Out(File, std::ios::binary);
  Out.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
}

// Work on the demo village: its map with one ground cell changed, its eight placements.
void VillageWork(TRecoveryWork &Work) {
  TSRCMapUndoList View;
  View.LoadFromFile(Demo() / "maps" / "village.map");
  View.BeginPen(2, 3, TPoint{1, 2});
  View.EndPen();
  Work.MapBytes = MapFileBytes(View.Map());
  // The Japanese character and the blank make the path round trip cover both. The map itself was
  // loaded from village.map above, so this name needs no file behind it.
  Work.MapFile = Demo() / "maps" / fs::path(u8"村 village.map");
  Work.EventFile = Demo() / "village.eve";
  Work.Time = 1798040000;
  Work.MapChanged = true;
  Work.UnitsChanged = true;
  TOrvEventPrinter Printer;
  Printer.SetMapName("village.map");
  // The printer fills Work.Placements through this pointer, so it is set before the event file is
  // loaded.
  Printer.SetCommands(&Work.Placements);
  Printer.LoadFromFile(Demo() / "village.eve");
}

TEST(Recovery, TheFileGivesBackTheMapBytesAndEveryPlacementInOrder) {
  TRecoveryWork Work;
  VillageWork(Work);
  ASSERT_EQ(Work.Placements.Count(), 8);
  // List order is the author's, not the sorted order of the event file; fields the command
  // text leaves out (an Organize's unit) come back too.
  Work.Placements.Items(7)->SetX(1);
  Work.Placements.Items(4)->SetUnitID("ID-1");
  // A ninth placement, equal to the first but for its scene ID, checks that near duplicates are
  // kept and that blanks inside a field survive.
  TOrvCreateCommand *Last = Work.Placements.Add();
  Last->Assign(Work.Placements.Items(0));
  Last->SetSceneID(Sjis(u8"scene with blanks"));

  TRecoveryWork Read;
  ASSERT_TRUE(TRecoveryStore::Decode(TRecoveryStore::Encode(Work), Read));
  EXPECT_EQ(Read.MapBytes, Work.MapBytes);
  EXPECT_EQ(Read.MapFile, Work.MapFile);
  EXPECT_EQ(Read.EventFile, Work.EventFile);
  EXPECT_EQ(Read.Time, Work.Time);
  EXPECT_TRUE(Read.MapChanged);
  EXPECT_TRUE(Read.UnitsChanged);
  EXPECT_TRUE(SamePlacements(Read.Placements, Work.Placements));

  // A map never saved has no name.
  TRecoveryWork New;
  New.MapBytes = Work.MapBytes;
  New.MapChanged = true;
  TRecoveryWork ReadNew;
  ASSERT_TRUE(TRecoveryStore::Decode(TRecoveryStore::Encode(New), ReadNew));
  EXPECT_TRUE(ReadNew.MapFile.empty());
  EXPECT_FALSE(ReadNew.UnitsChanged);
  EXPECT_EQ(ReadNew.Placements.Count(), 0);
}

TEST(Recovery, ACutOrDamagedFileIsNoRecoveryFile) {
  TRecoveryWork Work;
  VillageWork(Work);
  const std::string Bytes = TRecoveryStore::Encode(Work);
  // The last cut drops a single byte, so even a nearly whole file has to be refused.
  for (size_t Cut : {size_t(0), size_t(5), size_t(40), Bytes.size() / 2, Bytes.size() - 1}) {
    TRecoveryWork Read;
    EXPECT_FALSE(TRecoveryStore::Decode(std::string_view(Bytes).substr(0, Cut), Read)) << Cut;
  }
  std::string Bigger = Bytes;
  // The equals sign in the search text keeps a MapFile= entry from matching. One character is
  // replaced by one, so the length stays the same and the refusal can't come from a short file.
  Bigger.replace(Bigger.find("Map=") + 4, 1, "9");
  TRecoveryWork Read;
  EXPECT_FALSE(TRecoveryStore::Decode(Bigger, Read));
}

TEST(Recovery, RestoredMapIsUnsavedAndSavesTheSameBytes) {
  QTemporaryDir Dir;
  const fs::path Root = QStringToPath(Dir.path());
  TSRCMapUndoList View;
  View.LoadFromFile(Demo() / "maps" / "village.map");
  View.AddEmptyLayer(); // a trailing empty upper layer is never written
  View.SetLayer(1);
  View.BeginPen(4, 4, TPoint{1, 2});
  View.EndPen();
  View.SetLayer(0);
  View.BeginPen(2, 3, TPoint{1, 2});
  View.EndPen();
  // Taken after both pen strokes and before the save, so the comparison below shows that the kept
  // bytes are what SaveToFile writes, including a change above the ground layer.
  const std::string Kept = MapFileBytes(View.Map());
  View.SaveToFile(Root / "unkilled.map");
  EXPECT_EQ(ReadBytes(Root / "unkilled.map"), Kept);

  TSRCMapUndoList Restored;
  LoadRecoveredMap(Restored, Kept, Root / "scratch.map");
  // Nothing was edited in this list, yet it must count as modified, since the restored work is not
  // in a map file until the save below.
  EXPECT_TRUE(Restored.Modified());
  EXPECT_FALSE(fs::exists(Root / "scratch.map"));
  Restored.SaveToFile(Root / "restored.map");
  EXPECT_EQ(ReadBytes(Root / "restored.map"), ReadBytes(Root / "unkilled.map"));
  EXPECT_FALSE(Restored.Modified());
}

TEST(Recovery, OnlyFilesOfEditorsThatAreGoneAreOffered) {
  QTemporaryDir Dir;
  const fs::path Folder = QStringToPath(Dir.path()) / "Recovery";
  TRecoveryWork Work;
  VillageWork(Work);

  TRecoveryStore Running(Folder);
  Running.Write(Work);
  ASSERT_TRUE(fs::exists(Running.OwnFile()));
  // Both stores live in one process, so the lock has to hold between store objects, not just
  // between processes.
  TRecoveryStore Later(Folder);
  EXPECT_TRUE(Later.Orphans().empty()) << "the running editor's file is locked";

  // A file without its lock: its editor ended without removing it. A damaged one is left out.
  WriteBytes(Folder / "1-1.orvrec", TRecoveryStore::Encode(Work));
  WriteBytes(Folder / "2-2.orvrec", "TiravoOrvRecovery 1\nMapFile=");
  auto Orphans = Later.Orphans();
  // Three files lie in the folder now: the locked one, the whole unlocked one and the cut one.
  // Just the second may be offered, and the assertion stops the test before Orphans[0] is read
  // from an empty list.
  ASSERT_EQ(Orphans.size(), 1u);
  EXPECT_EQ(Orphans[0]->File, Folder / "1-1.orvrec");
  EXPECT_EQ(Orphans[0]->Placements.Count(), 8);
  TRecoveryStore::Discard(Orphans[0]->File);
  EXPECT_FALSE(fs::exists(Folder / "1-1.orvrec"));

  Running.Remove();
  EXPECT_FALSE(fs::exists(Running.OwnFile()));
  EXPECT_TRUE(Later.Orphans().empty());
  // Writing again after a save removed the file takes the lock again.
  Running.Write(Work);
  EXPECT_TRUE(Later.Orphans().empty());
}

} // namespace
} // namespace orv
