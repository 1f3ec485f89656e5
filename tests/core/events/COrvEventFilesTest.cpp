#include "core/events/COrvEventFiles.h"

#include "core/platform/Cp932.h"
#include "core/text/IniFile.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>

namespace orv {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the line ends and the byte-order mark exactly as given, which the encoding
// cases below depend on.
void WriteBytes(const fs::path &File, std::string_view Bytes) {
  fs::create_directories(File.parent_path());
  std::ofstream Out(File, std::ios::binary);
  Out.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
}

TEST(OrvEventFileMemory, RemembersPerMapMostRecentFirstThroughTheSettingsFile) {
  QTemporaryDir Dir;
  const fs::path Root = QStringToPath(Dir.path());
  TOrvEventFileMemory Memory;
  Memory.Remember(Root / "maps" / "a.map", Root / "a.eve");
  Memory.Remember(Root / "maps" / "b.map", Root / "b.eve");
  // Written again for a map already known: the new file wins and the pair moves up.
  Memory.Remember(Root / "maps" / ".." / "maps" / "a.map", Root / "sub" / "a2.eve");
  // Still two pairs: the path with ".." in it is recognised as the a.map already known, so its
  // pair is replaced and not added a second time.
  EXPECT_EQ(Memory.Count(), 2);
  EXPECT_EQ(Memory.EventFileOf(Root / "maps" / "a.map"), Root / "sub" / "a2.eve");
  EXPECT_TRUE(Memory.EventFileOf(Root / "maps" / "c.map").empty());

  const fs::path Settings = Root / "Settings" / "SRCQerl.ini";
  fs::create_directories(Settings.parent_path());
  {
    // Lives in its own block, so this object is gone before the settings are read back from disk
    // through a second one.
    TIniFile File(Settings);
    Memory.WriteTo(File);
  }
  TOrvEventFileMemory Read;
  Read.ReadFrom(TIniFile(Settings));
  EXPECT_EQ(Read.EventFileOf(Root / "maps" / "a.map"), Root / "sub" / "a2.eve");
  EXPECT_EQ(Read.EventFileOf(Root / "maps" / "b.map"), Root / "b.eve");
  Read.Forget(Root / "maps" / "b.map");
  EXPECT_TRUE(Read.EventFileOf(Root / "maps" / "b.map").empty());
}

TEST(OrvEventFileMemory, KeepsOnlyTheMostRecentPairs) {
  TOrvEventFileMemory Memory;
  // Five pairs more than fit. The first map written has to be gone and the last one, kCapacity +
  // 4, has to be there. The shared event file does no harm, since pairs are told apart by their
  // map.
  for (int32_t I = 0; I < TOrvEventFileMemory::kCapacity + 5; ++I) {
    Memory.Remember("/m/" + std::to_string(I) + ".map", "/e.eve");
  }
  EXPECT_EQ(Memory.Count(), TOrvEventFileMemory::kCapacity);
  EXPECT_TRUE(Memory.EventFileOf("/m/0.map").empty());
  EXPECT_FALSE(
      Memory.EventFileOf("/m/" + std::to_string(TOrvEventFileMemory::kCapacity + 4) + ".map")
          .empty());
}

TEST(FindMapEventFiles, FindsTheFilesHoldingTheMapsRoutinesInEveryFolder) {
  QTemporaryDir Dir;
  const fs::path Root = QStringToPath(Dir.path());
  const std::string Scenes =
      Sjis(u8"登場[village,デフォルト]:\r\nCreate 味方 A 0 B 1 2 3\r\nReturn\r\n");
  // The second form of routine that ties a file to a map: the map's name as a prefix of the label
  // instead of inside the brackets.
  const std::string Upper = Sjis(u8"village_上部レイヤ描画実行:\r\nReturn\r\n");
  WriteBytes(Root / "a.eve", Scenes);
  // Two folders down and with an upper-case extension, so the search has to descend and to ignore
  // the extension's case.
  WriteBytes(Root / "Sub" / "Deeper" / "B.EVE", Upper);
  // Another map's routines, a name that only begins with this map's, the right routine in a
  // file that is no event file, and a mention inside another line.
  WriteBytes(Root / "c.eve", Sjis(u8"登場[castle,デフォルト]:\r\nReturn\r\n"));
  WriteBytes(Root / "d.eve", Sjis(u8"登場[village2,デフォルト]:\r\nReturn\r\n"));
  WriteBytes(Root / "e.txt", Scenes);
  WriteBytes(Root / "f.eve", Sjis(u8"# 登場[village,x]: is called from here\r\n"));
  // Event files in UTF-8, with and without a byte-order mark, with LF line ends.
  const std::string Utf8Scenes(reinterpret_cast<const char *>(
      u8"# 作者のメモ\n登場[village,敵襲]:\nCreate 敵 A 0 B 1 2 3\nReturn\n"));
  WriteBytes(Root / "g.eve", Utf8Scenes);
  WriteBytes(Root / "h.eve", "\xEF\xBB\xBF" + Utf8Scenes);

  // The map file itself is not created here; its name without the extension, village, is what the
  // routines are matched against.
  const std::vector<fs::path> Found = FindMapEventFiles(Root, Root / "maps" / "village.map");
  // The comparison includes the order: Sub precedes a.eve because capitals sort before small
  // letters. Directory iteration promises no order, so the result has to be sorted.
  EXPECT_EQ(Found, (std::vector<fs::path>{Root / "Sub" / "Deeper" / "B.EVE", Root / "a.eve",
                                          Root / "g.eve", Root / "h.eve"}));
  // A folder that does not exist gives an empty result, not an exception.
  EXPECT_TRUE(FindMapEventFiles(Root / "missing", "village.map").empty());
}

// The search reads a piece at a time: a label is found wherever it falls, a piece boundary
// inside it or a long line before it included; a file beyond the limit is named, not read.
TEST(FindMapEventFiles, FindsALabelAnywhereAndSkipsAFileBeyondTheLimit) {
  QTemporaryDir Dir;
  const fs::path Root = QStringToPath(Dir.path());
  const std::string Label = Sjis(u8"登場[village,デフォルト]:");
  const std::string Piece(size_t(1) << 20, 'x');
  // The label across the first boundary between pieces (the filler line ends 2, 3 or 10 bytes
  // before it), and a CR LF across it.
  for (size_t Before : {size_t(3), size_t(10), size_t(2)}) {
    const std::string Filler = "#" + std::string(Piece.size() - Before - 3, 'x') + "\r\n";
    WriteBytes(Root / ("cut" + std::to_string(Before) + ".eve"), Filler + Label + "\r\nReturn\r\n");
  }
  const std::string CrLfFiller = "#" + std::string(Piece.size() - 2, 'x') + "\r\n";
  WriteBytes(Root / "crlf.eve", CrLfFiller + Label + "\r\n");
  // A line of several pieces before the label; the label after many short lines.
  WriteBytes(Root / "long.eve", Piece + Piece + Piece + "\n" + Label + "\nReturn\n");
  std::string Many;
  for (int I = 0; I < 300000; ++I) {
    Many += "Talk A\r\n";
  }
  WriteBytes(Root / "many.eve", Many + Label + "\r\nReturn\r\n");
  WriteBytes(Root / "none.eve", Many + Piece + Piece);
  // A file beyond the limit, made sparse so it costs no disk.
  { std::ofstream(Root / "huge.eve", std::ios::binary) << Label << "\r\n"; }
  fs::resize_file(Root / "huge.eve", kMaxSearchedEventFile + 1);

  std::vector<fs::path> Skipped;
  const std::vector<fs::path> Found = FindMapEventFiles(Root, Root / "village.map", &Skipped);
  EXPECT_EQ(Found,
            (std::vector<fs::path>{Root / "crlf.eve", Root / "cut10.eve", Root / "cut2.eve",
                                   Root / "cut3.eve", Root / "long.eve", Root / "many.eve"}));
  EXPECT_EQ(Skipped, std::vector<fs::path>{Root / "huge.eve"});
}

} // namespace
} // namespace orv
