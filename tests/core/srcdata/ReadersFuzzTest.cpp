// Random, truncated and shuffled data files through every reader: each must finish, never
// raise for what it reads, and leave records that can be written again.

#include "core/chips/CTerrain.h"
#include "core/platform/AppInfo.h"
#include "core/srcdata/CItem.h"
#include "core/srcdata/CPilot.h"
#include "core/srcdata/CUnit.h"
#include "core/srcdata/SrcDataTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <random>
#include <vector>

namespace orv {
namespace {

namespace fs = std::filesystem;
using test::S;

// Reads one text as a TList and then writes out what came of each slot. A failed ASSERT leaves
// just this function, so the caller still goes on to the other readers.
template <class TList> void ReadAndWrite(const TStringList &Lines) {
  TList list;
  ASSERT_NO_THROW(list.LoadFromLines(Lines));
  for (int32_t i = 0; i < list.Count(); ++i) {
    TStringList written;
    // The qualified call picks the base class's Data, which gives a TSRCData pointer for all four
    // list types. Null marks a rejected record, for which the slot's error record is written
    // instead.
    if (TSRCData *record = list.TSRCDataList::Data(i)) {
      ASSERT_NO_THROW(record->SaveToText(written));
    } else if (TSRCErrorData *error = list.ErrorData(i)) {
      ASSERT_NO_THROW(error->SaveToText(written));
    }
  }
}

// Each text goes to all four readers whatever it was meant for, so a pilot file is also read as
// units, items and terrain.
void ReadWithEveryReader(const TStringList &Lines) {
  ReadAndWrite<TSRCUnitList>(Lines);
  ReadAndWrite<TSRCPilotList>(Lines);
  ReadAndWrite<TSRCItemList>(Lines);
  ReadAndWrite<TSRCTerrainList>(Lines);
}

// The demo files are realistic records of every kind.
std::vector<TStringList> Corpus() {
  const fs::path root = fs::path(BundledDemoDir()) / "Scenario" / "Data";
  std::vector<TStringList> corpus;
  for (const fs::path &file : {root / "Robot.txt", root / "Unit.txt", root / "Pilot.txt",
                               root / "Item.txt", root / u8"敵" / "robot.txt",
                               root / u8"敵" / "Pilot.txt", root / "System" / "Terrain.txt"}) {
    TStringList lines;
    // Loaded as plain lines, not records, so the tests can cut and reorder them before a reader
    // sees them.
    lines.LoadFromFile(file);
    corpus.push_back(lines);
  }
  return corpus;
}

TEST(ReadersFuzz, TruncatedFilesAtEveryLineAndInsideLines) {
  // The standard fixes the output of mt19937, so a constant seed gives the same cuts on every run
  // and a failure can be repeated.
  std::mt19937 random(5);
  for (const TStringList &file : Corpus()) {
    // keep goes from 0, where at most a piece of the first line is read, to Count, the whole file.
    // Each step reads its text from the start, so the work grows with the square of the file's
    // length.
    for (int keep = 0; keep <= file.Count(); ++keep) {
      TStringList cut;
      for (int i = 0; i < keep; ++i)
        cut.Add(file[i]);
      // Adds 0 to size - 1 bytes of the next line, so never all of it; testing for an empty line
      // avoids a remainder by zero. The cut counts bytes and may fall inside a two-byte character.
      if (keep < file.Count() && !file[keep].empty())
        cut.Add(file[keep].substr(0, random() % file[keep].size()));
      ReadWithEveryReader(cut);
    }
  }
}

TEST(ReadersFuzz, ShuffledLines) {
  std::mt19937 random(7);
  for (const TStringList &file : Corpus()) {
    // The lines themselves stay whole; only their order is wrong, such as an HP line ahead of a
    // name or a blank line in the middle of a record.
    std::vector<std::string> lines(file.begin(), file.end());
    for (int round = 0; round < 40; ++round) {
      // Shuffles the outcome of the round before. Unlike mt19937, std::shuffle is not fixed in
      // detail by the standard, so another library may give other orders.
      std::shuffle(lines.begin(), lines.end(), random);
      TStringList shuffled;
      for (const auto &line : lines)
        shuffled.Add(line);
      ReadWithEveryReader(shuffled);
    }
  }
}

// Lines built from the words and characters the readers look for, with stray bytes.
TEST(ReadersFuzz, RandomLinesOfSignificantPieces) {
  // Among the pieces are brackets and quotes without partners, a number too large for 32 bits, ソ,
  // whose second Shift-JIS byte equals a backslash, and the lone lead byte \x81, which joins with
  // whatever piece comes next.
  const std::vector<std::string> pieces = {S(u8"特殊能力"),
                                           S(u8"特殊能力なし"),
                                           "===",
                                           ",",
                                           ", ",
                                           "Lv",
                                           "lv",
                                           S(u8"=解説"),
                                           "=",
                                           "\"",
                                           "(",
                                           ")",
                                           "<",
                                           ">",
                                           "#",
                                           "*",
                                           S(u8"ＳＰ"),
                                           S(u8"精神"),
                                           S(u8"ＳＰなし"),
                                           "-",
                                           "+",
                                           "0",
                                           "1",
                                           "42",
                                           "100000000000",
                                           "$1F",
                                           "1.5",
                                           "e",
                                           "AABA",
                                           "ab",
                                           "_",
                                           "//",
                                           S(u8"　"),
                                           "\t",
                                           " ",
                                           S(u8"，"),
                                           S(u8"ソ"),
                                           "\x81",
                                           "\x82\xA0",
                                           S(u8"陸"),
                                           S(u8"空"),
                                           "M",
                                           "XL",
                                           S(u8"男性"),
                                           S(u8"機械"),
                                           "\xFF",
                                           "#SRCQerl2H "};
  std::mt19937 random(11);
  for (int round = 0; round < 400; ++round) {
    TStringList lines;
    const int count = static_cast<int>(random() % 40);
    for (int i = 0; i < count; ++i) {
      std::string line;
      const int length = static_cast<int>(random() % 12);
      for (int j = 0; j < length; ++j)
        line += pieces[random() % pieces.size()];
      // About one line in six is replaced by an empty one. Empty lines separate records, so one
      // text can hold several.
      lines.Add(random() % 6 == 0 ? std::string() : line);
    }
    ReadWithEveryReader(lines);
  }
}

TEST(ReadersFuzz, RandomBytes) {
  std::mt19937 random(13);
  for (int round = 0; round < 200; ++round) {
    // Lengths run from 0 to 599, so an empty text can occur too.
    std::string bytes(random() % 600, '\0');
    // At least one byte in four becomes a comma; evenly random bytes would have one in 256, and
    // few lines would split into enough fields.
    for (char &b : bytes)
      b = static_cast<char>(random() % 4 == 0 ? ',' : random() % 256);
    TStringList lines;
    // SetText does the splitting, so line breaks among the random bytes decide where lines end.
    lines.SetText(bytes);
    ReadWithEveryReader(lines);
  }
}

// The entry readers are also called on their own, with lines that no record reader passes.
TEST(ReadersFuzz, EntryLines) {
  std::mt19937 random(17);
  // The loop picks bytes, not characters. Full-width characters take two bytes in Shift-JIS, so
  // their halves turn up alone or beside a wrong partner.
  const std::string alphabet = S(u8",=\"()<>Lv-+ 0123456789.e解説　＃ＳＰ#x\t");
  for (int round = 0; round < 2000; ++round) {
    std::string line;
    const int length = static_cast<int>(random() % 40);
    for (int j = 0; j < length; ++j)
      line += alphabet[random() % alphabet.size()];
    std::string msg;
    TSRCEquipList weapons;
    TSRCAbilityList abilities;
    TSRCUnitAbilityList specials;
    TSRCPilotAbilityList pilotAbilities;
    // The results are ignored here and below: a faulty line may return false, but it must not
    // raise.
    ASSERT_NO_THROW(weapons.AddFromLine(line, msg));
    ASSERT_NO_THROW(abilities.AddFromLine(line, msg));
    // The second call meets the entries left by the first, so a key=解説 piece can now find an entry
    // that came later in the same line.
    ASSERT_NO_THROW(specials.AddFromLine(line, msg));
    ASSERT_NO_THROW(specials.AddFromLine(line, msg));
    ASSERT_NO_THROW(pilotAbilities.AddFromLine(line, msg));
    ASSERT_NO_THROW(pilotAbilities.AddFromLine(line, msg));
    // Walked by its count because the list may be empty: empty pieces add no entry.
    for (int32_t i = 0; i < specials.Count(); ++i)
      specials.Items(i)->SaveToLine();
    for (int32_t i = 0; i < pilotAbilities.Count(); ++i)
      pilotAbilities.Items(i)->SaveToLine();
    // Items(0) is used without a look at Count, so the weapon and ability readers have to leave an
    // entry even for an empty or faulty line.
    weapons.Items(0)->SaveToLine();
    abilities.Items(0)->SaveToLine();
  }
}

} // namespace
} // namespace orv
