/*
 * Exercises TIniFile, a reader and writer of Windows-style settings files, on files in a temporary
 * folder. A test puts raw bytes on disk or lets the first write create the file, then goes through
 * the Read and Write calls. What reached the disk is compared byte for byte, so line ends, blanks
 * and untouched lines count as much as values. Text is Shift-JIS except for paths, which may hold
 * characters that encoding lacks. Writes go to disk at once unless SetAutoUpdate(false) holds them
 * back until UpdateFile.
 */
#include "core/text/IniFile.h"

#include "core/platform/Errors.h"
#include "core/text/TextTestUtil.h"

#include <gtest/gtest.h>

#include <fstream>

namespace orv {
namespace {

using test::J;
using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

// Both the reading and the rewriting test use this text, and the latter spells out the expected
// bytes in full, so a change here must be carried over there. The two headings that differ only in
// case, the blanks around MaxUndo and the line without "=" are each there for a check.
const std::string kSample = "; settings\r\n"
                            "[Project]\r\n"
                            "SRCDir=C:\\SRC\\\r\n"
                            "\r\n"
                            "[MapEdit]\r\n"
                            "  MaxUndo = 0x10 \r\n"
                            "Grid=1\r\n"
                            "Odd line without equals\r\n"
                            "MMX=abc\r\n"
                            "Quoted=\"a b\"\r\n"
                            "Empty=\r\n"
                            "\r\n"
                            "[mapedit]\r\n"
                            "Grid=0\r\n";

TEST(TIniFile, ReadsWithWindowsProfileRules) {
  TempDir dir;
  WriteBytes(dir / "s.ini", kSample);
  const TIniFile ini(dir / "s.ini");
  EXPECT_EQ(ini.ReadString("project", "srcdir", "x"), "C:\\SRC\\");
  EXPECT_EQ(ini.ReadString("PROJECT", "Missing", "def"), "def");
  EXPECT_EQ(ini.ReadString("Nowhere", "SRCDir", "def"), "def");
  EXPECT_EQ(ini.ReadString("MapEdit", "Quoted", ""), "a b");
  // A key that is present but empty gives the empty string. The default stands in only for a
  // missing key, while ReadInteger below falls back to it because empty text is no number.
  EXPECT_EQ(ini.ReadString("MapEdit", "Empty", "def"), "");
  EXPECT_EQ(ini.ReadInteger("MapEdit", "MaxUndo", 5), 16);
  EXPECT_EQ(ini.ReadInteger("MapEdit", "MMX", 7), 7); // does not convert: the default
  EXPECT_EQ(ini.ReadInteger("MapEdit", "Empty", 7), 7);
  EXPECT_TRUE(ini.ReadBool("MapEdit", "Grid", false)); // the first section of a name counts
  // "abc" is no number, so ReadBool hands back its default; asking with both defaults shows that
  // the result is not a fixed one.
  EXPECT_TRUE(ini.ReadBool("MapEdit", "MMX", true));
  EXPECT_FALSE(ini.ReadBool("MapEdit", "MMX", false));
  EXPECT_TRUE(ini.SectionExists("MAPEDIT"));
  EXPECT_FALSE(ini.ValueExists("MapEdit", "Odd line without equals"));
  // Names come in file order without their surrounding blanks, and Grid appears once because the
  // second [mapedit] is not merged in.
  EXPECT_EQ(ini.ReadSection("MapEdit"),
            (std::vector<std::string>{"MaxUndo", "Grid", "MMX", "Quoted", "Empty"}));
}

TEST(TIniFile, IntegersAndBooleans) {
  struct Case {
    const char *value;
    int32_t read;
  };
  // -99 is the default passed below, so it marks text that does not convert. Decimal stops at the
  // int32_t range: 2147483648 is one too many. Hexadecimal may fill all 32 bits, so 0xFFFFFFFF
  // reads as -1, while 0x100000000 needs a 33rd bit and is refused.
  const Case cases[] = {
      {"12", 12},    {"-3", -3},          {"+4", 4},          {"0x1F", 31},
      {"0XfF", 255}, {"1x", -99},         {"", -99},          {"0x", -99},
      {" ", -99},    {"2147483648", -99}, {"0xFFFFFFFF", -1}, {"0x100000000", -99},
      {"- 1", -99},
  };
  TempDir dir;
  TIniFile ini(dir / "n.ini");
  for (const auto &c : cases) {
    ini.WriteString("S", "K", c.value);
    EXPECT_EQ(ini.ReadInteger("S", "K", -99), c.read) << c.value;
  }
  // Written as a subtraction because 2147483648 does not fit an int, so its negation would have a
  // wider type.
  ini.WriteInteger("S", "K", -2147483647 - 1);
  EXPECT_EQ(ini.ReadString("S", "K", ""), "-2147483648");
  ini.WriteBool("S", "B", true);
  EXPECT_EQ(ini.ReadString("S", "B", ""), "1");
  ini.WriteBool("S", "B", false);
  EXPECT_EQ(ini.ReadString("S", "B", ""), "0");
  ini.WriteString("S", "B", "-5");
  EXPECT_TRUE(ini.ReadBool("S", "B", false));
}

TEST(TIniFile, WritingOneKeyKeepsEveryOtherLine) {
  TempDir dir;
  const auto file = dir / "s.ini";
  WriteBytes(file, kSample);
  {
    TIniFile ini(file);
    ini.WriteInteger("mapedit", "maxundo", 30);          // existing key, other spelling
    ini.WriteBool("MapEdit", "RightMode", true);         // new key in an existing section
    ini.WriteString("Option", "ShowMapSaveOption", "1"); // new section
  }
  // The changed line keeps the file's spelling of the key but loses its blanks. RightMode goes
  // after the last key, ahead of the blank line that closes the section, and the second [mapedit]
  // stays as it was.
  EXPECT_EQ(ReadBytes(file), "; settings\r\n"
                             "[Project]\r\n"
                             "SRCDir=C:\\SRC\\\r\n"
                             "\r\n"
                             "[MapEdit]\r\n"
                             "MaxUndo=30\r\n"
                             "Grid=1\r\n"
                             "Odd line without equals\r\n"
                             "MMX=abc\r\n"
                             "Quoted=\"a b\"\r\n"
                             "Empty=\r\n"
                             "RightMode=1\r\n"
                             "\r\n"
                             "[mapedit]\r\n"
                             "Grid=0\r\n"
                             "[Option]\r\n"
                             "ShowMapSaveOption=1\r\n");
}

TEST(TIniFile, ARewriteKeepsWhatFollowsANulByte) {
  TempDir dir;
  const auto file = dir / "s.ini";
  using namespace std::string_literals;
  // The s suffix keeps the whole length; a plain literal turned into a std::string would stop at
  // the first NUL and leave the tail empty.
  const std::string tail = "\0[Later]\r\nKey=kept\r\n\0more"s;
  WriteBytes(file, "[MapEdit]\r\nGrid=1\r\n" + tail);
  TIniFile ini(file);
  EXPECT_EQ(ini.ReadInteger("MapEdit", "Grid", 0), 1);
  // The lines end at the NUL, as the line list reads them.
  EXPECT_FALSE(ini.SectionExists("Later"));
  ini.WriteInteger("MapEdit", "Grid", 0);
  EXPECT_EQ(ReadBytes(file), "[MapEdit]\r\nGrid=0\r\n" + tail);
}

TEST(TIniFile, LongValuesAreCutOnACharacterBoundary) {
  TempDir dir;
  TIniFile ini(dir / "s.ini");
  ini.WriteString("S", "Ascii", std::string(3000, 'a'));
  EXPECT_EQ(ini.ReadString("S", "Ascii", "").size(), 2047u);
  // 2047 bytes would end inside the 1024th "あ".
  std::string wide;
  for (int i = 0; i < 1500; ++i) {
    wide += J(u8"あ");
  }
  ini.WriteString("S", "Wide", wide);
  // The value is 3000 bytes of two-byte characters. 1023 of them take 2046 bytes, so the 2047th
  // would be a lone lead byte, and the cut falls one byte earlier than for ASCII.
  EXPECT_EQ(ini.ReadString("S", "Wide", ""), wide.substr(0, 2046));
}

TEST(TIniFile, ShiftJisSectionsAndKeysWithTrailBytesThatLookLikeBrackets) {
  TempDir dir;
  // "ソ" ends in 0x5C and "ゼ" (0x83 0x5B) in "[": neither confuses the heading.
  const std::string section = J(u8"ゼソ設定");
  WriteBytes(dir / "s.ini", "[" + section + "]\r\n" + J(u8"表示") + "=" + J(u8"ＡＢ") + "\r\n");
  TIniFile ini(dir / "s.ini");
  EXPECT_EQ(ini.ReadString(section, J(u8"表示"), ""), J(u8"ＡＢ"));
  EXPECT_EQ(ini.ReadString(J(u8"ゼソ設定"), J(u8"表示"), ""), J(u8"ＡＢ"));
}

TEST(TIniFile, MissingFileReadsDefaultsAndWriteCreatesIt) {
  TempDir dir;
  const auto file = dir / "new.ini";
  TIniFile ini(file);
  EXPECT_EQ(ini.ReadInteger("MapEdit", "MaxUndo", 0), 0);
  // Reading alone must not create the file; only the write below does.
  EXPECT_FALSE(std::filesystem::exists(file));
  ini.WriteInteger("MapEdit", "MaxUndo", 3);
  EXPECT_EQ(ReadBytes(file), "[MapEdit]\r\nMaxUndo=3\r\n");
}

TEST(TIniFile, FailedWriteNamesTheFileAndStopsThere) {
  TempDir dir;
  const auto file = dir / "Settings" / "SRCQerl.ini"; // the folder does not exist
  TIniFile ini(file);
  try {
    ini.WriteBool("MapEdit", "RightMode", true);
    FAIL() << "no error";
  } catch (const EWriteError &e) {
    EXPECT_EQ(ErrorText(e), PathToQString(file) + QStringLiteral(" に書き込めません"));
  }
  EXPECT_THROW(ini.WriteString("S", "K", "a\r\nb=c"), EWriteError);
}

TEST(TIniFile, UnreadableFileIsNeverOverwritten) {
  TempDir dir;
  const auto file = dir / "s.ini";
  WriteBytes(file, "[Keep]\r\nA=1\r\n");
  std::filesystem::permissions(file, std::filesystem::perms::none);
  // Some accounts, such as root, can open the file even with no permission bits set. The probe
  // skips the test there, since the failure it relies on would not occur.
  if (std::ifstream(file, std::ios::binary).is_open()) {
    GTEST_SKIP() << "running with rights that ignore file permissions";
  }
  TIniFile ini(file);
  EXPECT_EQ(ini.ReadInteger("Keep", "A", 0), 0);
  // The read above saw no keys, so a rewrite based on that view would wipe out [Keep]. The write
  // has to throw instead.
  EXPECT_THROW(ini.WriteInteger("MapEdit", "MaxUndo", 1), EWriteError);
  // The rights must come back before ReadBytes can open the file.
  std::filesystem::permissions(file, std::filesystem::perms::owner_all);
  EXPECT_EQ(ReadBytes(file), "[Keep]\r\nA=1\r\n");
}

TEST(TIniFile, DeferredWritesWaitForUpdateFile) {
  TempDir dir;
  const auto file = dir / "s.ini";
  TIniFile ini(file);
  ini.SetAutoUpdate(false);
  ini.WriteInteger("A", "X", 1);
  ini.WriteInteger("A", "Y", 2);
  EXPECT_FALSE(std::filesystem::exists(file));
  ini.UpdateFile();
  EXPECT_EQ(ReadBytes(file), "[A]\r\nX=1\r\nY=2\r\n");
  ini.DeleteKey("a", "x");
  // Erasing a section that does not exist raises no error and leaves the other lines alone.
  ini.EraseSection("Nothing");
  ini.UpdateFile();
  EXPECT_EQ(ReadBytes(file), "[A]\r\nY=2\r\n");
}

TEST(TIniFile, PathsKeepCharactersShiftJisCannotHold) {
  TempDir dir;
  const auto file = dir / "s.ini";
  const std::filesystem::path folder(std::u8string(u8"/home/user/caf\u00e9/SRC/"));
  {
    TIniFile ini(file);
    ini.WritePath("Project", "SRCDir", folder);
    // This second write rewrites a file that already holds the path, so the path's line must
    // survive next to Shift-JIS text.
    ini.WriteString("Other", "Text", J(u8"表示"));
  }
  const TIniFile ini(file);
  EXPECT_EQ(ini.ReadPath("Project", "SRCDir", {}), folder);
  EXPECT_EQ(ini.ReadPath("Project", "Missing", "/def"), std::filesystem::path("/def"));
  EXPECT_EQ(ini.ReadString("Other", "Text", ""), J(u8"表示"));
}

TEST(TIniFile, PathWrittenInShiftJisByWindowsStillReads) {
  TempDir dir;
  // ReadPath also has to accept a value in Shift-JIS bytes, not just the form WritePath produces,
  // and keep the closing backslash.
  WriteBytes(dir / "s.ini", "[Project]\r\nSRCDir=" + J(u8"C:\\ゲーム\\SRC\\") + "\r\n");
  const TIniFile ini(dir / "s.ini");
  EXPECT_EQ(ini.ReadPath("Project", "SRCDir", {}),
            std::filesystem::path(std::u8string(u8"C:\\ゲーム\\SRC\\")));
}

} // namespace
} // namespace orv
