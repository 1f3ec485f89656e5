/*
 * Exercises the owning containers for data records, a growable array and a list whose slots hold a
 * record, an error record or nothing, and the block reader that fills the list from text. Small
 * records that store one line as their name stand in for real data, so a test can tell from the
 * names which line became which slot. Reading goes from raw lines, past blank and comment lines,
 * into LoadFromText; a false return turns the block into an error record, while an exception ends
 * the load. Copying runs through Assign, which ends in the AssignTo or AssignFieldsTo of the
 * source and raises EAssignError when the classes do not fit.
 */
#include "core/text/CQerl3List.h"

#include "core/platform/Cp932.h"
#include "core/platform/Errors.h"
#include "core/text/StringList.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <filesystem>
#include <fstream>

namespace orv {
namespace {

// Shared by the records of the whole program run, so a test that checks it sets it to 0 first.
int gAlive = 0; // records alive, to see that owners free what they drop

// A record of one line: its name. Names beginning "bad" do not read; "throw" raises.
class TNamedRecord : public TSRCData {
public:
  TNamedRecord() { ++gAlive; }
  ~TNamedRecord() override { --gAlive; }
  void SaveToText(TStringList &Lines) const override { Lines.Add(Name); }
  // Index may point at blank or comment lines, and after skipping them it can equal Lines.Count();
  // that is a failed read with a message, not an access past the end. Name is set before the "bad"
  // and "throw" checks, so a rejected record still carries its line. The line is kept whole,
  // leading blanks included, which is why "  b" is later expected with its spaces.
  bool LoadFromText(const TStringList &Lines, int32_t Index, std::string &Msg) override {
    Index = SkipBlankAndCommentLines(Lines, Index);
    if (Index >= Lines.Count()) {
      Msg += "no record";
      return false;
    }
    Name = Lines.Get(Index);
    if (Name == "throw") {
      throw EConvertError(Name);
    }
    return !Name.starts_with("bad");
  }
  std::string Name;
};

// Two record classes that each copy from their own class only.
template <class Self> class TNamedRecordOf : public TNamedRecord {
public:
  // The cast is to Self, not to the shared base, so TTestRecord and TOtherRecord refuse each other
  // although both have a Name. What does not match goes on to the base class, which raises the
  // error naming both classes.
  void AssignTo(TPersistent *Dest) const override {
    if (auto *dest = dynamic_cast<Self *>(Dest)) {
      dest->Name = Name;
      return;
    }
    TSRCData::AssignTo(Dest);
  }
};
class TTestRecord : public TNamedRecordOf<TTestRecord> {
public:
  const char *ClassName() const override { return "TTestRecord"; }
};
class TOtherRecord : public TNamedRecordOf<TOtherRecord> {
public:
  const char *ClassName() const override { return "TOtherRecord"; }
};

// List whose slots are made as the given record class. PutData takes the record over through the
// unique_ptr, and passing nullptr leaves a slot that counts but holds neither record nor error.
template <class Record> class TTestListOf : public TSRCDataList {
public:
  TSRCData *CreateData(int32_t Index) override {
    return PutData(Index, std::make_unique<Record>());
  }
  // The cast is unchecked: it holds because CreateData puts in nothing but classes derived from
  // TNamedRecord.
  TNamedRecord *Record_(int32_t Index) const { return static_cast<TNamedRecord *>(Data(Index)); }
  void EmptySlot(int32_t Index) { PutData(Index, nullptr); }
};
using TTestList = TTestListOf<TTestRecord>;
using TOtherList = TTestListOf<TOtherRecord>;

// Array of TTestRecord with one field of its own, Tag, to show that Assign carries the array's
// fields along with its items. The text methods do nothing because these tests do not read or
// write arrays as text.
class TTestArray : public TSRCDataArray {
public:
  const char *ClassName() const override { return "TTestArray"; }
  void AssignFieldsTo(TSRCDataArray *Dest) const override {
    // Unchecked cast, so Dest has to be a TTestArray or a class derived from it.
    static_cast<TTestArray *>(Dest)->Tag = Tag;
  }
  TSRCData *CreateData(int32_t Index) override {
    return PutItem(Index, std::make_unique<TTestRecord>());
  }
  void SaveToText(TStringList &) const override {}
  bool LoadFromText(const TStringList &, int32_t, std::string &) override { return false; }
  TTestRecord *Item(int32_t Index) const { return static_cast<TTestRecord *>(Items(Index)); }
  int Tag = 0;
};

// An array that never says how to copy its own fields.
class TPlainArray : public TTestArray {
public:
  const char *ClassName() const override { return "TPlainArray"; }
  // Goes past the override in TTestArray straight to the base version, which raises the error.
  void AssignFieldsTo(TSRCDataArray *Dest) const override { TSRCDataArray::AssignFieldsTo(Dest); }
};

void Fill(TTestArray &array, std::initializer_list<const char *> names) {
  for (const char *name : names) {
    static_cast<TTestRecord *>(array.Add())->Name = name;
  }
}

// Exception texts are held in Shift-JIS; they are turned into UTF-8 to compare with the literals
// here.
std::string Message(const std::exception &e) { return SjisToQString(e.what()).toStdString(); }

TEST(TSRCDataArray, GrowsByTheCapacityRule) {
  // The steps fit a growth of 4 up to 8, of 16 from 9 to 64 and of a quarter above that: 8 gives
  // 12, 9 gives 25, 64 gives 80 and 80 gives 100.
  const std::pair<int32_t, int32_t> steps[] = {{0, 4}, {8, 12}, {9, 25}, {64, 80}, {80, 100}};
  for (const auto &[cap, next] : steps) {
    EXPECT_EQ(TSRCDataArray::GrowCapacity(cap), next) << cap;
  }
  TTestArray array;
  // Pairs of items added so far and the capacity then expected. Growth happens when an item no
  // longer fits: the 5th takes 4 to 8, the 9th takes 8 to 12, and the 13th takes 12 to 28 because
  // 12 is already in the range that grows by 16.
  const std::pair<int, int32_t> afterAdds[] = {{1, 4}, {4, 4}, {5, 8}, {9, 12}, {13, 28}};
  int added = 0;
  for (const auto &[adds, capacity] : afterAdds) {
    while (added < adds) {
      array.Add();
      ++added;
    }
    EXPECT_EQ(array.Capacity(), capacity) << adds;
    EXPECT_EQ(array.Count(), adds);
  }
}

TEST(TSRCDataArray, DeleteAndShrinkFreeTheirItems) {
  gAlive = 0;
  {
    TTestArray array;
    Fill(array, {"a", "b", "c", "d", "e"});
    array.Delete(1);
    EXPECT_EQ(gAlive, 4);
    ASSERT_EQ(array.Count(), 4);
    EXPECT_EQ(array.Item(1)->Name, "c");
    EXPECT_EQ(array.Item(3)->Name, "e");
    // Four items are left, so index 4 is one past the end, even though the capacity is larger.
    EXPECT_THROW(array.Delete(4), EListError);

    // A capacity below the count drops items from the end: a, c, d, e becomes a, c, and the two
    // dropped records are freed.
    array.SetCapacity(2);
    EXPECT_EQ(array.Count(), 2);
    EXPECT_EQ(array.Capacity(), 2);
    EXPECT_EQ(gAlive, 2);
    array.SetCapacity(10); // raising keeps the items
    EXPECT_EQ(array.Count(), 2);
    EXPECT_EQ(array.Item(1)->Name, "c");

    array.Clear();
    EXPECT_EQ(array.Capacity(), 0);
    EXPECT_EQ(gAlive, 0);
    // Leaves one item in the array so that its destructor has something to free before the count
    // is checked outside the block.
    Fill(array, {"x"});
  }
  EXPECT_EQ(gAlive, 0);
}

TEST(TSRCDataArray, AssignReplacesEveryItemWithACopy) {
  TTestArray source;
  source.Tag = 7;
  Fill(source, {"a", "b", "c"});
  TTestArray dest;
  // Nine items give a capacity of 12, so the checks below also show that Assign brings the
  // capacity down to the 4 of the source.
  Fill(dest, {"1", "2", "3", "4", "5", "6", "7", "8", "9"});
  dest.Assign(source);
  ASSERT_EQ(dest.Count(), 3);
  EXPECT_EQ(dest.Capacity(), source.Capacity());
  EXPECT_EQ(dest.Tag, 7);
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_NE(dest.Item(i), source.Item(i));
    EXPECT_EQ(dest.Item(i)->Name, source.Item(i)->Name);
  }
}

TEST(TSRCData, AsTextEndsEveryLine) {
  struct TwoLines : TNamedRecord {
    void SaveToText(TStringList &Lines) const override {
      Lines.Add("a");
      Lines.Add("b");
    }
  } record;
  EXPECT_EQ(record.AsText(), "a\r\nb\r\n");
}

TEST(TSRCData, AssignErrorsNameBothClasses) {
  TTestRecord record;
  TOtherRecord other;
  TTestArray array;
  TPlainArray plain;
  const struct {
    std::function<void()> assign;
    const char *message;
  } cases[] = {
      {[&] { record.Assign(nullptr); }, "nil を TTestRecord に代入することはできません"},
      {[&] { record.Assign(other); }, "TOtherRecord を TTestRecord に代入することはできません"},
      {[&] { other.Assign(record); }, "TTestRecord を TOtherRecord に代入することはできません"},
      {[&] { record.Assign(array); }, "TTestArray を TTestRecord に代入することはできません"},
      {[&] {
         // Both arrays are empty, so the error comes from copying the array's own fields and not
         // from an item.
         TPlainArray copy;
         copy.Assign(plain);
       },
       "TPlainArray を TPlainArray に代入することはできません"},
  };
  for (const auto &c : cases) {
    try {
      c.assign();
      // Reached when the assignment went through without raising; without it such a case would
      // pass unnoticed.
      ADD_FAILURE() << c.message;
    } catch (const EAssignError &e) {
      EXPECT_EQ(Message(e), c.message);
    }
  }
}

TEST(TSRCErrorData, AnyRecordTurnsIntoItsText) {
  TTestRecord record;
  record.Name = "name";
  TSRCErrorData error;
  error.Lines().Add("old");
  error.Assign(record);
  EXPECT_EQ(error.Lines(), TStringList{"name"});
  // The text has one more empty line than Lines(), which closes the block.
  EXPECT_EQ(error.AsText(), "name\r\n\r\n");
}

// The names a text reads into: a record's name, or "!" and the error record's lines.
std::vector<std::string> Slots(const TSRCDataList &list) {
  std::vector<std::string> names;
  for (int32_t i = 0; i < list.Count(); ++i) {
    if (const auto *record = static_cast<const TNamedRecord *>(list.Data(i))) {
      names.push_back(record->Name);
    } else if (const TSRCErrorData *error = list.ErrorData(i)) {
      std::string text = "!";
      for (const std::string_view line : error->Lines()) {
        text += std::string(line) + "|";
      }
      names.push_back(text);
    } else {
      names.push_back("(empty)");
    }
  }
  return names;
}

struct ListCase {
  const char *text;
  std::vector<std::string> names;
  std::vector<int32_t> blockLines;
};
const ListCase kLists[] = {
    {"", {}, {}},
    // Only blank and comment lines still ask the reader once.
    {"\r\n# c\r\n\r\n", {"!|# c||"}, {3}},
    {"\r\na\r\n\r\n\r\n# c\r\n\r\n  b\r\n", {"a", "  b"}, {1, 6}},
    // A comment right below a block belongs to its run, and so does the line after it.
    {"a\r\n# below\r\nx\r\n\r\nb", {"a", "b"}, {0, 4}},
    // A rejected block keeps its place; the next record's header is not part of it.
    {"a\r\n\r\nbad\r\n  more\r\n\r\n# note\r\n#SRCQerl2H next\r\nb\r\n",
     {"a", "!bad|  more||# note|", "b"},
     {0, 2, 7}},
};

TEST(TSRCDataList, ReadsBlockByBlock) {
  for (const auto &c : kLists) {
    TStringList lines;
    lines.SetText(c.text);
    TTestList list;
    list.LoadFromLines(lines);
    EXPECT_EQ(Slots(list), c.names) << c.text;
    for (int32_t i = 0; i < list.Count() && i < static_cast<int32_t>(c.blockLines.size()); ++i) {
      EXPECT_EQ(list.BlockLine(i), c.blockLines[static_cast<size_t>(i)]) << c.text;
    }
  }
}

TEST(TSRCDataList, AReaderErrorEndsTheLoadKeepingWhatWasRead) {
  TStringList lines{"a", "", "throw", "", "b"};
  TTestList list;
  EXPECT_THROW(list.LoadFromLines(lines), EConvertError);
  // The slot for the failing record was made before it was read, so it counts as the second; "b"
  // is not reached.
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Record_(0)->Name, "a");
}

TEST(TSRCDataList, LoadFromFileEmptiesTheListFirst) {
  namespace fs = std::filesystem;
  QTemporaryDir temp;
  ASSERT_TRUE(temp.isValid());
  const fs::path file = fs::path(temp.path().toStdString()) / "list.txt";
  // Mixed line ends: CR LF, a lone LF and a lone CR each end a line. "c" stands directly below "b"
  // and so belongs to its block, while the two CRs make the blank line that lets "d" start a new
  // one.
  std::ofstream(file, std::ios::binary) << "a\r\n\r\nb\nc\r\rd\r\n";
  TTestList list;
  list.LoadFromFile(file);
  EXPECT_EQ(Slots(list), (std::vector<std::string>{"a", "b", "d"}));
  fs::remove(file);
  EXPECT_THROW(list.LoadFromFile(file), EFOpenError);
  // The three slots of the earlier load are gone although the file could not be opened.
  EXPECT_EQ(list.Count(), 0);
}

// The editor's data lists and the scenario check read through this: a file of one huge line
// is refused at the limit, naming its line, not read whole.
TEST(TSRCDataList, LoadFromFileStopsAtALineOverTheLimit) {
  namespace fs = std::filesystem;
  QTemporaryDir temp;
  ASSERT_TRUE(temp.isValid());
  const fs::path file = fs::path(temp.path().toStdString()) / "list.txt";
  std::ofstream(file, std::ios::binary) << "a\r\n\r\n" << std::string(kMaxTextLine + 1, 'x');
  TTestList list;
  try {
    list.LoadFromFile(file);
    FAIL() << "the huge line was read";
  } catch (const EFileContentError &e) {
    // Lines are counted from 1 here: "a", the blank line, then the huge one.
    EXPECT_EQ(e.Line(), 3);
  }
  EXPECT_EQ(list.Count(), 0);
}

TEST(TSRCDataList, Utf8FileReadsAsItsShiftJisTwin) {
  namespace fs = std::filesystem;
  QTemporaryDir temp;
  ASSERT_TRUE(temp.isValid());
  const fs::path file = fs::path(temp.path().toStdString()) / "list.txt";
  const std::string names = reinterpret_cast<const char *>(u8"ガンダム\r\n\r\n量産型😀\r\n");
  // Read with and without a byte order mark. The emoji has no Shift-JIS code and comes out as a
  // full-width question mark.
  for (const std::string &bytes : {"\xEF\xBB\xBF" + names, names}) {
    std::ofstream(file, std::ios::binary) << bytes;
    TTestList list;
    list.LoadFromFile(file);
    EXPECT_EQ(Slots(list), (std::vector<std::string>{Sjis(u8"ガンダム"), Sjis(u8"量産型？")}));
  }
}

TEST(TSRCDataList, NewDataFillsTheFirstEmptySlot) {
  TTestList list;
  for (int i = 0; i < 3; ++i) {
    list.NewData();
  }
  list.EmptySlot(1);
  EXPECT_EQ(list.Data(1), nullptr);
  // A value that is no slot, so the check below proves that NewData wrote the index.
  int32_t index = -1;
  TSRCData *record = list.NewData(index);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(list.Data(1), record);
  EXPECT_EQ(list.Count(), 3);
  // With the gap filled there is no empty slot left, so this record goes to the end, at index 3.
  list.NewData(index);
  EXPECT_EQ(index, 3);
  EXPECT_EQ(list.Count(), 4);
  EXPECT_THROW(list.Data(4), EListError);
  EXPECT_THROW(list.SetError(-1, record), EListError);
}

TEST(TSRCDataList, SetErrorKeepsTheRecordsText) {
  TTestList list;
  static_cast<TTestRecord *>(list.NewData())->Name = "x";
  TTestRecord source;
  source.Name = "from";
  // The slot takes the text of the record passed in, "from", and not that of the record "x" it
  // replaces.
  list.SetError(0, &source);
  EXPECT_EQ(list.Data(0), nullptr);
  ASSERT_NE(list.ErrorData(0), nullptr);
  EXPECT_EQ(list.ErrorData(0)->Lines(), TStringList{"from"});
}

TEST(TSRCDataList, AssignCopiesSlotBySlot) {
  TStringList lines{"a", "", "bad", "", "c"};
  TTestList source;
  source.LoadFromLines(lines);
  // Gives the source one slot of each kind: empty, error, record.
  source.EmptySlot(0);
  TTestList dest;
  dest.NewData();
  dest.Assign(source);
  ASSERT_EQ(dest.Count(), 3);
  EXPECT_EQ(Slots(dest)[0], "(empty)");
  ASSERT_NE(dest.ErrorData(1), nullptr);
  EXPECT_EQ(dest.ErrorData(1)->Lines().Get(0), "bad");
  EXPECT_EQ(Slots(dest)[2], "c");
  EXPECT_NE(dest.Data(2), source.Data(2));

  TTestArray notAList;
  EXPECT_NO_THROW(source.AssignTo(&notAList)); // ignored, without an error
  EXPECT_EQ(Slots(source), (std::vector<std::string>{"(empty)", "!bad||", "c"}));

  TOtherList other;
  EXPECT_THROW(other.Assign(source), EAssignError); // its records take only their own class
}

TEST(LineKinds, BlankAndCommentLines) {
  EXPECT_TRUE(IsBlankLine(""));
  // Control characters count as blank like spaces and tabs, and so does the full-width space in
  // the next check.
  EXPECT_TRUE(IsBlankLine(" \t\x01"));
  EXPECT_TRUE(IsBlankLine(Sjis(u8"　 ")));
  EXPECT_FALSE(IsBlankLine("a"));
  EXPECT_TRUE(IsCommentLine("  # x"));
  EXPECT_TRUE(IsCommentLine(Sjis(u8"　#")));
  EXPECT_FALSE(IsCommentLine("a # x"));
  EXPECT_FALSE(IsCommentLine(""));
  const TStringList lines{"", "#", " ", "x"};
  EXPECT_EQ(SkipBlankAndCommentLines(lines, 0), 3);
  // An index already at the end comes back unchanged, so callers must compare the result with
  // Count() before reading a line.
  EXPECT_EQ(SkipBlankAndCommentLines(lines, 4), 4);
}

} // namespace
} // namespace orv
