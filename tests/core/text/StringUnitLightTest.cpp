#include "core/text/StringUnitLight.h"

#include "core/text/TextTestUtil.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

using test::J;

// "ア" is 0x83 0x41: its trail byte is the Latin capital A.
const std::string kKataA = "\x83\x41";

TEST(ByteTypeAt, TellsSingleLeadAndTrailBytes) {
  const std::string s = kKataA + "A";
  EXPECT_EQ(ByteTypeAt(s, 1), mbLeadByte);
  EXPECT_EQ(ByteTypeAt(s, 2), mbTrailByte);
  EXPECT_EQ(ByteTypeAt(s, 3), mbSingleByte);
  // A run of lead-valued bytes pairs up: in 0x88 0x9F (a kanji) the trail is a lead value too.
  const std::string run = "\x88\x9f\x88\x9f"
                          "a";
  EXPECT_EQ(ByteTypeAt(run, 2), mbTrailByte);
  EXPECT_EQ(ByteTypeAt(run, 3), mbLeadByte);
  EXPECT_EQ(ByteTypeAt(run, 4), mbTrailByte);
  EXPECT_EQ(ByteTypeAt(run, 5), mbSingleByte);
}

TEST(PosJ, FindsOnlyOnCharacterBoundaries) {
  EXPECT_EQ(PosJ("A", kKataA + "A"), 3);
  EXPECT_EQ(LastPosJ("A", "A" + kKataA), 1);
  // "ソ" is 0x83 0x5C: a backslash search must not stop inside it.
  const std::string so = J(u8"ソ") + "\\x";
  EXPECT_EQ(PosJ("\\", so), 3);
  // A pattern ending in a lone lead byte would end mid-character.
  EXPECT_EQ(PosJ("\x83", kKataA), 0);
  EXPECT_EQ(PosJ("", "abc"), 0);
  EXPECT_EQ(PosJ("a", ""), 0);
  EXPECT_EQ(PosJ("abcd", "abc"), 0);
  EXPECT_EQ(LastPosJ("ab", "abxab"), 4);
  EXPECT_EQ(LastPosJ("A", kKataA), 0);
}

TEST(PosJ, IgnoreCaseFoldsAsciiAndFullWidthLettersOnly) {
  struct Case {
    std::string sub, s;
    int ignoring, respecting;
  };
  const Case cases[] = {
      {"abc", "xABC", 2, 0},
      {J(u8"ａｂ"), J(u8"xＡＢ"), 2, 0},
      {J(u8"Ａ"), "A", 0, 0}, // full-width and ASCII are different letters
      // 0x83 0x61 and "ア" (0x83 0x41) differ only in a trail byte that reads as a / A in
      // ASCII: two different characters, never folded.
      {"\x83\x61", "\x83\x41", 0, 0},
      {J(u8"あいう"), J(u8"xあいう"), 2, 2},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(PosJ(c.sub, c.s, true), c.ignoring) << c.sub;
    EXPECT_EQ(PosJ(c.sub, c.s, false), c.respecting) << c.sub;
  }
}

// The lookup key agrees with the comparison: the same pairs fold together, and a trail byte
// that reads as an ASCII letter is never folded.
TEST(FoldTextJ, KeysAreEqualExactlyWhenSameTextJ) {
  const std::pair<std::string, std::string> pairs[] = {
      {"abc", "ABC"},           {J(u8"ｍａｐ"), J(u8"ＭＡＰ")}, {J(u8"Ａ"), "A"},
      {"\x83\x61", "\x83\x41"}, {J(u8"村ab"), J(u8"村AB")},     {J(u8"あいう"), J(u8"あいえ")},
      {"x\x83", "X\x83"},
  };
  for (const auto &[a, b] : pairs) {
    EXPECT_EQ(FoldTextJ(a) == FoldTextJ(b), SameTextJ(a, b)) << a << " / " << b;
  }
  EXPECT_TRUE(SameTextJ(J(u8"ｍａｐ"), J(u8"ＭＡＰ")));
  EXPECT_FALSE(SameTextJ("\x83\x61", "\x83\x41"));
}

TEST(SubStrAt, RefusesBadPositionsAndTrailStarts) {
  EXPECT_FALSE(SubStrAt("a", "abc", 0));
  EXPECT_FALSE(SubStrAt("bcd", "abc", 2));
  EXPECT_TRUE(SubStrAt("bc", "abc", 2));
  EXPECT_FALSE(SubStrAt("", "abc", 1));
  EXPECT_FALSE(SubStrAt("A", kKataA + "A", 2));
  EXPECT_TRUE(SubStrAt("A", kKataA + "A", 3));
  EXPECT_TRUE(SubStrAt("Bc", "abc", 2, true));
}

TEST(PosRangeJ, SearchesOnlyWithinTheRange) {
  const std::string s = "abcabc";
  EXPECT_EQ(PosRangeJ("abc", s, 2, 5), 4);
  EXPECT_EQ(PosRangeJ("abc", s, 2, 4), 0); // the match would end past the range
  EXPECT_EQ(PosRangeJ("abc", s, 0, 6), 0);
  EXPECT_EQ(PosRangeJ("abc", s, 7, 6), 0);
  EXPECT_EQ(PosRangeJ("abc", s, 1, 2), 0); // count below the pattern's length
  EXPECT_EQ(PosRangeJ("abc", s, 4, std::numeric_limits<int>::max()), 4); // no overflow
  EXPECT_EQ(LastPosRangeJ("abc", s, 1, 5), 1);
  // Starting on a trail byte skips to the next character.
  EXPECT_EQ(PosRangeJ("A", kKataA + "A", 2, 2), 3);
}

TEST(CountSubStr, CountsOverlappingOrNot) {
  EXPECT_EQ(CountSubStr("aa", "aaaa", false), 3);
  EXPECT_EQ(CountSubStr("aa", "aaaa", true), 2);
  EXPECT_EQ(CountSubStr("A", kKataA + "A" + kKataA, false), 1);
  EXPECT_EQ(CountSubStr("", "abc", false), 0);
  EXPECT_EQ(CountSubStr("abcd", "abc", false), 0);
}

TEST(ContainsJ, RespectsCase) {
  EXPECT_TRUE(ContainsJ("b", "abc"));
  EXPECT_FALSE(ContainsJ("B", "abc"));
}

TEST(WideText, TrimsAndStripsAffixes) {
  EXPECT_EQ(WideTrim(u"\t a b \n"), u"a b");
  EXPECT_EQ(WideTrim(u" a\u3000"), u"a\u3000"); // the full-width space stays
  EXPECT_EQ(WideTrim(u" \t "), u"");
  EXPECT_EQ(RemoveWideSuffix(u"abc", u"bc"), u"a");
  EXPECT_EQ(RemoveWideSuffix(u"abc", u"x"), u"abc");
  EXPECT_EQ(RemoveWidePrefix(u"abc", u"ab"), u"c");
  EXPECT_EQ(RemoveWidePrefix(u"abc", u"Ab"), u"abc");
  EXPECT_TRUE(WideSubStrAt(u"BC", u"abc", 2, true));
  EXPECT_TRUE(WideSubStrAt(u"\uFF22", u"a\uFF42", 2, true));
  EXPECT_FALSE(WideSubStrAt(u"BC", u"abc", 2, false));
  EXPECT_FALSE(WideSubStrAt(u"bc", u"abc", 3, false));
  EXPECT_FALSE(WideSubStrAt(u"a", u"abc", 0, false));
}

} // namespace
} // namespace orv
