#include "core/view/CRecovery.h"

#include "core/events/COrvHistory.h"
#include "core/events/COrvPrintEvent.h"
#include "core/map/CMap.h"
#include "core/platform/AppInfo.h"
#include "core/platform/Cp932.h"
#include "core/text/StringList.h"
#include "core/view/CMapUndo.h"

#include <QLockFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#ifndef _WIN32
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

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

// Any bytes in a path or a placement value come back: a line break once cut the file short,
// so the work was never offered and its copy never removed.
TEST(Recovery, PathsAndValuesWithLineBreaksComeBack) {
  TRecoveryWork Work;
  VillageWork(Work);
  Work.MapFile = fs::path("/tmp/two\nlines.map");
  Work.EventFile = fs::path("/tmp/cr\r\nlf=.eve");
  Work.Placements.Items(0)->SetUnitName("a\r\nb");
  Work.Placements.Items(1)->SetPilot("5:x\n");
  Work.Placements.Items(2)->EquipItems().Add("\n");
  TRecoveryWork Read;
  ASSERT_TRUE(TRecoveryStore::Decode(TRecoveryStore::Encode(Work), Read));
  EXPECT_EQ(Read.MapFile, Work.MapFile);
  EXPECT_EQ(Read.EventFile, Work.EventFile);
  EXPECT_EQ(Read.MapBytes, Work.MapBytes);
  EXPECT_TRUE(SamePlacements(Read.Placements, Work.Placements));
}

TEST(Recovery, AFileOfAnOlderEditorStillReads) {
  const std::string Units = "0\r\n3\r\n4\r\n2\r\n0\r\n0\r\nS\r\nP\r\nU\r\n\r\n\r\n1\r\n\r\n-1\r\n";
  const std::string Bytes = "TiravoOrvRecovery 1\nMapFile=/m/a.map\nEventFile=\nTime=5\n"
                            "MapChanged=1\nUnitsChanged=1\nMap=3\nabc\nUnits=" +
                            std::to_string(Units.size()) + "\n" + Units + "\n";
  TRecoveryWork Read;
  ASSERT_TRUE(TRecoveryStore::Decode(Bytes, Read));
  EXPECT_EQ(Read.MapFile, fs::path("/m/a.map"));
  EXPECT_EQ(Read.MapBytes, "abc");
  ASSERT_EQ(Read.Placements.Count(), 1);
  EXPECT_EQ(Read.Placements.Items(0)->X(), 3);
  EXPECT_EQ(Read.Placements.Items(0)->Camp(), ocpEnemy);
  EXPECT_EQ(Read.Placements.Items(0)->UnitName(), "U");
}

#ifndef _WIN32
TEST(Recovery, TheFolderAndTheFilesAreForTheirOwnerOnly) {
  QTemporaryDir Dir;
  const fs::path Folder = QStringToPath(Dir.path()) / "Recovery";
  // As an older editor left it: readable by everyone.
  fs::create_directories(Folder);
  ::chmod(Folder.c_str(), 0755);
  const mode_t Old = ::umask(022);
  TRecoveryWork Work;
  VillageWork(Work);
  TRecoveryStore Store(Folder);
  Store.Write(Work);
  Store.Write(Work); // a replacement keeps the mode
  ::umask(Old);
  struct stat St {};
  ASSERT_EQ(::stat(Folder.c_str(), &St), 0);
  EXPECT_EQ(St.st_mode & 0777, 0700u);
  ASSERT_EQ(::stat(Store.OwnFile().c_str(), &St), 0);
  EXPECT_EQ(St.st_mode & 0777, 0600u);
}

#endif

TEST(Recovery, AnOrphanIsClaimedByOneEditorWhileItsWorkIsOffered) {
  QTemporaryDir Dir;
  const fs::path Folder = QStringToPath(Dir.path()) / "Recovery";
  TRecoveryWork Work;
  VillageWork(Work);
  fs::create_directories(Folder);
  WriteBytes(Folder / "1-1.orvrec", TRecoveryStore::Encode(Work));
  TRecoveryStore First(Folder);
  TRecoveryStore Second(Folder);
  {
    const auto Offered = First.Orphans();
    ASSERT_EQ(Offered.size(), 1u);
    EXPECT_TRUE(Second.Orphans().empty()) << "two editors started together both offered it";
  }
  // The question closed without a restore: the work is there for the next start.
  EXPECT_EQ(Second.Orphans().size(), 1u);
}

#ifndef _WIN32
// A lock left by a process that ended without letting it go, as a killed editor does.
void LeaveLock(const fs::path &Lock) {
  const pid_t Child = ::fork();
  if (Child == 0) {
    QLockFile File(PathToQString(Lock));
    File.tryLock(0);
    ::_exit(0); // no destructor: the lock file stays
  }
  ::waitpid(Child, nullptr, 0);
}

TEST(Recovery, WhatAnInterruptedRestoreLeftIsRemovedAtTheNextStart) {
  QTemporaryDir Dir;
  const fs::path Folder = QStringToPath(Dir.path()) / "Recovery";
  fs::create_directories(Folder);
  // An editor killed while restoring: its scratch map and its lock, but no copy of its own.
  WriteBytes(Folder / "9-9.restoring.map", "\"MapData\"\r\n");
  LeaveLock(Folder / "9-9.lock");
  LeaveLock(Folder / "8-8.lock");
  ASSERT_TRUE(fs::exists(Folder / "8-8.lock"));
  // A running editor restoring right now keeps its scratch file.
  TRecoveryStore Running(Folder);
  TRecoveryWork Work;
  VillageWork(Work);
  Running.Write(Work);
  fs::path Busy = Running.OwnFile();
  Busy.replace_extension(".restoring.map");
  WriteBytes(Busy, "\"MapData\"\r\n");

  TRecoveryStore Next(Folder);
  EXPECT_TRUE(Next.Orphans().empty());
  EXPECT_FALSE(fs::exists(Folder / "9-9.restoring.map"));
  EXPECT_FALSE(fs::exists(Folder / "9-9.lock"));
  EXPECT_FALSE(fs::exists(Folder / "8-8.lock"));
  EXPECT_TRUE(fs::exists(Busy));
  EXPECT_TRUE(fs::exists(Running.OwnFile()));
}
#endif

} // namespace
} // namespace orv
