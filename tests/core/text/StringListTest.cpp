#include "core/text/StringList.h"

#include "core/platform/AtomicFile.h"

#include "core/platform/Errors.h"
#include "core/text/TextTestUtil.h"

#include <gtest/gtest.h>

#include <fstream>

namespace orv {
namespace {

using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

TEST(TStringList, SetTextSplitsAtEveryLineBreakForm) {
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\n", {"a"}}, // a final break adds no line
      {"a\r\n\r\n", {"a", ""}},
      {"\r\n", {""}},
      {"a\rb\nc\r\nd", {"a", "b", "c", "d"}},
      {"a\n\rb", {"a", "", "b"}}, // LF CR is two breaks
      {"a\r\rb", {"a", "", "b"}},
      {std::string("a\r\nb\0c\r\nd", 9), {"a", "b"}}, // NUL ends the text
      {std::string("\0a", 2), {}},
  };
  for (const auto &c : cases) {
    TStringList list;
    list.SetText(c.text);
    EXPECT_EQ(list.Lines(), c.lines) << c.text;
  }
}

TEST(TStringList, TextEndsEveryLineWithCrLf) {
  EXPECT_EQ(TStringList().Text(), "");
  EXPECT_EQ((TStringList{"a", "", "b"}).Text(), "a\r\n\r\nb\r\n");
}

TEST(TStringList, EditsAndRefusesBadIndices) {
  TStringList list;
  EXPECT_EQ(list.Add("b"), 0);
  list.Insert(0, "a");
  // Index 2 equals the count at this point, so this insert appends. That is the highest index
  // Insert takes: further down, with two lines left, Insert(3) is refused.
  list.Insert(2, "c");
  EXPECT_EQ(list.Lines(), (std::vector<std::string>{"a", "b", "c"}));
  list.Put(1, "B");
  list.Delete(0);
  EXPECT_EQ(list.Get(0), "B");
  EXPECT_EQ(list[1], "c");
  EXPECT_EQ(list.IndexOf("c"), 1);
  EXPECT_EQ(list.IndexOf("x"), -1);

  EXPECT_THROW(list.Get(2), EListError);
  EXPECT_THROW(list.Get(-1), EListError);
  EXPECT_THROW(list.Put(2, "x"), EListError);
  EXPECT_THROW(list.Delete(2), EListError);
  EXPECT_THROW(list.Insert(3, "x"), EListError);
  EXPECT_THROW(list[5], EListError);
  try {
    list.Get(7);
  } catch (const EListError &e) {
    EXPECT_EQ(e.Index(), 7);
    EXPECT_EQ(SjisToQString(e.what()),
              QStringLiteral("リストのインデックスが範囲を超えています (7)"));
  }
  EXPECT_EQ(list.Count(), 2); // failed edits changed nothing
}

// The packed lines against a plain vector of strings through every kind of edit, with enough
// replaced text to make the list pack itself afresh several times, a line put from a line of
// its own, and a copy taken on the way that must keep what it had.
TEST(TStringList, PackedLinesFollowEveryEditAndCopiesKeepTheirOwn) {
  TStringList list;
  list.SetText("one\r\ntwo\rthree\n\r\nfive");
  std::vector<std::string> mirror{"one", "two", "three", "", "five"};
  TStringList copy;
  std::vector<std::string> copied;
  uint32_t seed = 7;
  const auto next = [&seed](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % n;
  };
  for (int step = 0; step < 4000; ++step) {
    const int count = static_cast<int>(mirror.size());
    const int at = count > 0 ? static_cast<int>(next(static_cast<uint32_t>(count))) : 0;
    std::string text(next(3) == 0 ? 0 : next(40000), static_cast<char>('a' + step % 26));
    switch (next(6)) {
    case 0:
      list.Add(text);
      mirror.push_back(text);
      break;
    case 1:
      list.Insert(at, text);
      mirror.insert(mirror.begin() + at, text);
      break;
    case 2:
    case 3:
      if (count == 0)
        break;
      list.Put(at, text);
      mirror[static_cast<size_t>(at)] = text;
      break;
    case 4:
      if (count < 3)
        break;
      list.Delete(at);
      mirror.erase(mirror.begin() + at);
      break;
    default:
      if (count == 0)
        break;
      const int from = static_cast<int>(next(static_cast<uint32_t>(count)));
      if (next(2) == 0) {
        list.CopyLine(from, at);
        mirror[static_cast<size_t>(at)] = mirror[static_cast<size_t>(from)];
      } else {
        const size_t skip = mirror[static_cast<size_t>(from)].empty() ? 0 : 1;
        list.Put(at, list[from].substr(skip)); // a part of a line of its own
        mirror[static_cast<size_t>(at)] = mirror[static_cast<size_t>(from)].substr(skip);
      }
    }
    if (step == 1000) {
      copy = list;
      copied = mirror;
    }
  }
  EXPECT_EQ(list.Lines(), mirror);
  EXPECT_EQ(copy.Lines(), copied);
  TStringList again;
  again.SetText(list.Text());
  EXPECT_EQ(again, list);
}

// A line too long for the length an entry holds keeps its length beside its text.
TEST(TStringList, KeepsALineLongerThanSixtyFourMegabytes) {
  const std::string huge((size_t(64) << 20) + 3, 'x');
  TStringList list;
  list.SetText("a\r\n" + huge + "\r\nb");
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list[1].size(), huge.size());
  EXPECT_EQ(list[1], huge);
  EXPECT_EQ(list[2], "b");
  list.Put(0, huge);
  list.Put(1, "c");
  list.Add(huge);
  EXPECT_EQ(list[0], huge);
  EXPECT_EQ(list[1], "c");
  EXPECT_EQ(list[3], huge);
}

TEST(TStringList, LoadsAndSavesFileBytes) {
  TempDir dir;
  const auto file = dir / "lines.txt";
  // Three break forms in one file: CR LF, a lone LF and a final lone CR. Saving writes CR LF after
  // each line, so the bytes differ after the round trip although the lines do not.
  WriteBytes(file, "\x83\x41\r\nb\nc\r");
  TStringList list;
  list.LoadFromFile(file);
  EXPECT_EQ(list.Lines(), (std::vector<std::string>{"\x83\x41", "b", "c"}));
  list.SaveToFile(file);
  EXPECT_EQ(ReadBytes(file), "\x83\x41\r\nb\r\nc\r\n");
}

TEST(TStringList, LoadErrorsNameTheFileAndTheReason) {
  TempDir dir;
  // The line is there to show that neither failed load below clears the list first.
  TStringList list{"kept"};
  try {
    list.LoadFromFile(dir / "missing.map");
    FAIL() << "no error";
  } catch (const EFOpenError &e) {
    const QString text = ErrorText(e);
    EXPECT_TRUE(text.startsWith(QStringLiteral("ファイル \"")));
    EXPECT_TRUE(text.contains(QStringLiteral("missing.map\" は開けません。")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("指定されたファイルが見つかりません。")))
        << text.toStdString();
  }
  EXPECT_THROW(list.LoadFromFile(dir.Path), EFOpenError); // a folder
  EXPECT_EQ(list.Lines(), (std::vector<std::string>{"kept"}));
}

TEST(TStringList, FailedSaveKeepsTheOldFile) {
  TempDir dir;
  const auto file = dir / "keep.txt";
  WriteBytes(file, "old\r\n");
  const TStringList list{"new"};
  // The folder refuses new entries, so the temporary file cannot be made.
  std::filesystem::permissions(dir.Path, std::filesystem::perms::owner_read |
                                             std::filesystem::perms::owner_exec);
  // With rights that ignore folder permissions (root, or Windows, where the bits only mark the
  // folder read-only), the creation is made to fail instead.
  const bool injected = std::ofstream(dir.Path / "probe").is_open();
  // The probe's stream was a temporary and is already closed here. It has to go, because the entry
  // count at the end expects a single file.
  std::filesystem::remove(dir.Path / "probe");
  if (injected)
    InjectAtomicFileError(TAtomicFileStep::Create, EACCES);
  try {
    list.SaveToFile(file);
    // ADD_FAILURE lets the test run on, where FAIL would return and skip resetting the injected
    // error and the permissions.
    ADD_FAILURE() << "no error";
  } catch (const EFCreateError &e) {
    EXPECT_TRUE(ErrorText(e).endsWith(QStringLiteral("アクセスが拒否されました。")));
  }
  if (injected)
    InjectAtomicFileError(TAtomicFileStep::None, 0);
  std::filesystem::permissions(dir.Path, std::filesystem::perms::owner_all);
  EXPECT_EQ(ReadBytes(file), "old\r\n");
  // One entry means that keep.txt is alone: the failed save left no temporary file beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path),
                          std::filesystem::directory_iterator()),
            1);
}

TEST(TStringList, SaveIntoMissingFolderFails) {
  TempDir dir;
  EXPECT_THROW(TStringList{"x"}.SaveToFile(dir / "no" / "file.txt"), EFCreateError);
  EXPECT_THROW(TStringList{"x"}.SaveToFile(dir.Path), EFCreateError);
  EXPECT_TRUE(std::filesystem::is_directory(dir.Path));
}

// A line over the limit stops the read at once, naming the line as the line list counts it;
// a line at the limit reads. The 64 KiB pieces of the read split a CR LF in two.
struct LongLineCase {
  std::string text;
  int64_t line; // 0: reads
};
const LongLineCase kLongLines[] = {
    {std::string(10, 'a'), 0},
    {std::string(11, 'a'), 1},
    {"a\r\nb\rc\n" + std::string(11, 'x') + "\r\n", 4},
    {"a\r\n\r\n" + std::string(10, 'x') + "\n" + std::string(10, 'y'), 0},
    {std::string(65536, '\n').replace(65535, 1, "\r") + "\n" + std::string(11, 'z'), 65537},
    {"\n\n" + std::string(10, 'z') + std::string(65536, '\r') + std::string(11, 'z'), 65539},
};

TEST(ReadTextFileBytes, ALineOverTheLimitNamesItsLineAndReadsNoFurther) {
  TempDir dir;
  const auto file = dir / "long.txt";
  for (const auto &c : kLongLines) {
    WriteBytes(file, c.text);
    if (c.line == 0) {
      EXPECT_EQ(ReadTextFileBytes(file, 10), c.text);
      continue;
    }
    try {
      ReadTextFileBytes(file, 10);
      ADD_FAILURE() << "no error for line " << c.line;
    } catch (const EFileContentError &e) {
      EXPECT_EQ(e.Line(), c.line);
      EXPECT_TRUE(ErrorText(e).endsWith(QString::fromUtf8(u8"行目: 行が長すぎます")))
          << ErrorText(e).toStdString();
    }
  }
  EXPECT_THROW(ReadTextFileBytes(dir / "missing.txt"), EFOpenError);
}

} // namespace
} // namespace orv
