#include "core/text/TextEncoding.h"

#include "core/text/StringList.h"
#include "core/text/TextTestUtil.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

using test::J;

std::string U8(const char8_t *text) { return reinterpret_cast<const char *>(text); }

TEST(TextEncoding, TellsUtf8FromShiftJis) {
  struct Case {
    std::string bytes;
    bool utf8;
  };
  const Case cases[] = {
      {"", false},
      {"Unit,1\r\n", false},                // ASCII reads the same either way
      {"\xEF\xBB\xBF", true},               // a byte-order mark alone
      {"\xEF\xBB\xBFUnit\r\n", true},       // a byte-order mark before ASCII
      {U8(u8"光線銃, 1400\r\n"), true},     // valid UTF-8 with high bytes
      {J(u8"光線銃, 1400\r\n"), false},     // the same in Shift-JIS
      {J(u8"ｱｲｳ"), false},                  // half-width kana: lone high bytes
      {U8(u8"光線銃").substr(0, 5), false}, // a character cut short is no UTF-8
      {"\xC0\xAF", false},                  // an overlong form is no UTF-8
      {"\xED\xA0\x80", false},              // nor is a surrogate
  };
  for (const auto &c : cases)
    EXPECT_EQ(IsUtf8Text(c.bytes), c.utf8) << c.bytes;
}

TEST(TextEncoding, ConvertsUtf8ToShiftJisNamingEachUnmappableCharacterAndLine) {
  struct Case {
    std::string utf8;
    std::string sjis;
    std::vector<TUnmappable> unmapped;
  };
  const Case cases[] = {
      {U8(u8"光線銃，1400"), J(u8"光線銃，1400"), {}},
      {"\xEF\xBB\xBF"
       "A",
       "A",
       {}}, // the byte-order mark is dropped
      // Each line-break form counts once; a CR LF pair is one break.
      {U8(u8"a\r\nb\rc\nd😀e"), J(u8"a\r\nb\rc\nd？e"), {{4, 0x1F600}}},
      {U8(u8"한\r\n\r\nx한y한"), J(u8"？\r\n\r\nx？y？"), {{1, 0xD55C}, {3, 0xD55C}, {3, 0xD55C}}},
      {"\xEF\xBB\xBF\xEF\xBB\xBF", J(u8"？"), {{1, 0xFEFF}}}, // only the first mark is one
  };
  for (const auto &c : cases) {
    std::vector<TUnmappable> unmapped;
    EXPECT_EQ(Utf8ToSjis(c.utf8, &unmapped), c.sjis) << c.utf8;
    EXPECT_EQ(unmapped, c.unmapped) << c.utf8;
  }
  EXPECT_EQ(SjisToUtf8(J(u8"再生Lv8，1")), U8(u8"再生Lv8，1"));
}

TEST(TextEncoding, DataTextIsConvertedOnlyWhenItIsUtf8) {
  const TDecodedText sjis = DecodeDataText(J(u8"光線銃, 1400"));
  EXPECT_FALSE(sjis.WasUtf8);
  EXPECT_EQ(sjis.Text, J(u8"光線銃, 1400"));

  const TDecodedText utf8 = DecodeDataText(U8(u8"光線銃, 1400\r\n") + std::string("\0x", 2));
  EXPECT_TRUE(utf8.WasUtf8);
  EXPECT_EQ(utf8.Text, J(u8"光線銃, 1400\r\n")); // a NUL byte ends the text
}

TEST(TextEncoding, LoadDataLinesReadsUtf8FilesWithAMessagePerUnmappableCharacter) {
  test::TempDir dir;
  test::WriteBytes(dir / "Unit.txt", "\xEF\xBB\xBF" + U8(u8"ガンダム\r\n1, 😀\r\n"));
  TStringList lines;
  std::string msg = "before";
  LoadDataLines(lines, dir / "Unit.txt", msg);
  EXPECT_EQ(lines, TStringList({J(u8"ガンダム"), J(u8"1, ？")}));
  EXPECT_EQ(msg,
            "before\r\n" + J(u8"Shift-JIS で表せない文字 U+1F600 を「？」として読みました(2行目)"));
}

} // namespace
} // namespace orv
