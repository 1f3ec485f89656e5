#include "core/text/NCommonSRC.h"

#include "core/text/StringList.h"
#include "core/text/TextTestUtil.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

using test::J;

const std::string kWideSpace = "\x81\x40";

TEST(TrimJ, DropsAsciiAndFullWidthBlanksOnCharacterBoundaries) {
  struct Case {
    std::string in, both, left, right;
  };
  // "＝" (0x81 0x81) followed by "@": the last two bytes read 0x81 0x40, the full-width space,
  // yet they are a trail byte and "@".
  const std::string trailThenAt = "\x81\x81@";
  const Case cases[] = {
      {kWideSpace + kWideSpace + "\t", "", "", ""},
      {" a b\t", "a b", "a b\t", " a b"},
      {kWideSpace + "x" + kWideSpace, "x", "x" + kWideSpace, kWideSpace + "x"},
      {trailThenAt, trailThenAt, trailThenAt, trailThenAt},
      {trailThenAt + " ", trailThenAt, trailThenAt + " ", trailThenAt},
      {"", "", "", ""},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(TrimJ(c.in), c.both) << c.in;
    EXPECT_EQ(TrimLeftJ(c.in), c.left) << c.in;
    EXPECT_EQ(TrimRightJ(c.in), c.right) << c.in;
  }
}

TEST(AffixTests, RespectCharacterBoundariesAndCase) {
  EXPECT_TRUE(StartsWithJ("ab", "abc"));
  EXPECT_FALSE(StartsWithJ("AB", "abc"));
  EXPECT_TRUE(StartsTextJ("AB", "abc"));
  EXPECT_TRUE(EndsWithJ("bc", "abc"));
  EXPECT_FALSE(EndsWithJ("abcd", "abc"));
  // The trail byte of "ア" is "A": "アA" ends with "A", "ア" does not.
  EXPECT_FALSE(EndsWithJ("A", "\x83\x41"));
  EXPECT_TRUE(EndsWithJ("A", "\x83\x41"
                             "A"));
  EXPECT_TRUE(ContainsTextJ(J(u8"ｂ"), J(u8"ＡＢＣ")));
  EXPECT_FALSE(ContainsTextJ("x", "abc"));
}

TEST(ReplaceAllJ, NeverSearchesInsertedText) {
  EXPECT_EQ(ReplaceAllJ("aXbXc", "X", "XX"), "aXXbXXc");
  EXPECT_EQ(ReplaceAllJ("aaa", "a", "ba"), "bababa");
  EXPECT_EQ(ReplaceAllJ("abc", "", "x"), "abc");
  EXPECT_EQ(ReplaceAllJ("\x83\x41"
                        "A",
                        "A", "B"),
            "\x83\x41"
            "B");
  EXPECT_EQ(ReplaceAllJ("", "a", "b"), "");
}

TEST(CutToken, SplitsAtTheFirstSeparator) {
  std::string s = "12,34";
  EXPECT_EQ(CutToken(s, ","), "12");
  EXPECT_EQ(s, "34");
  EXPECT_EQ(CutToken(s, ","), "34");
  EXPECT_EQ(s, "");
  std::string t = "a, b, c";
  EXPECT_EQ(CutToken(t, ", "), "a");
  EXPECT_EQ(t, "b, c");
}

struct ReadFieldCase {
  std::string in, field, rest;
};

TEST(ReadField, SplitsQuotedBracketedAndPlainFields) {
  const std::string open = "\x81\x69", close = "\x81\x6a"; // （ ）
  const ReadFieldCase cases[] = {
      {"\"a b\" c", "a b", "c"},
      {"\"word\"", "word", ""},
      {"\"a\"b\" c", "a\"b", "c"}, // a quote not followed by a blank does not close
      {"\"open", "\"open", ""},
      {"(x(y)) z", "x(y)", "z"},
      {open + "x" + close + " z", "x", "z"},
      {"(a)b c) d", "a)b c", "d"},
      {"(never", "(never", ""},
      {open + "never", "(never", ""},
      {"one" + kWideSpace + "two", "one", "two"},
      {"one  \t two three", "one", "two three"},
      {" lead", "", "lead"},
      {"", "", ""},
      // "ソ" (0x83 0x5C) and "ー" (0x81 0x5B) hold no blank, though their bytes look odd.
      {J(u8"ソー") + " x", J(u8"ソー"), "x"},
  };
  for (const auto &c : cases) {
    std::string s = c.in;
    EXPECT_EQ(ReadField(s), c.field) << c.in;
    EXPECT_EQ(s, c.rest) << c.in;
  }
}

TEST(Adaptation, ReadsAndWritesRankLetters) {
  EXPECT_EQ(RankFromChar('E'), 5);
  EXPECT_EQ(RankFromChar('-'), 5);
  EXPECT_EQ(RankFromChar('S'), 0);
  EXPECT_EQ(RankFromChar('B'), 2);
  EXPECT_EQ(RankFromChar('x'), 2);
  EXPECT_EQ(RankToChar(5), '-');
  EXPECT_EQ(RankToChar(2), 'B');
  EXPECT_EQ(RankToChar(9), 'B');
  EXPECT_EQ(ParseAdaptation("AB"), (std::array<int, 4>{1, 2, 2, 2}));
  EXPECT_EQ(ParseAdaptation("SACD-"), (std::array<int, 4>{0, 1, 3, 4}));
  // A full-width letter is one character and reads as its half-width twin; any other
  // two-byte character is no rank letter.
  EXPECT_EQ(ParseAdaptation(J(u8"ＳAS")), (std::array<int, 4>{0, 1, 0, 2}));
  EXPECT_EQ(ParseAdaptation(J(u8"ａ空ＤＥ")), (std::array<int, 4>{2, 2, 4, 5}));
  EXPECT_EQ(FormatAdaptation(0, 1, 5, 2), "SA-B");
}

TEST(PreprocessLines, StripsCommentsAndJoinsContinuations) {
  struct Case {
    TStringList in, out;
  };
  const Case cases[] = {
      {{"a_", "b"}, {"ab"}},
      {{"a_", "  b_", " c ", "d"}, {"abc", "d"}},
      {{"value  // note", "next"}, {"value", "next"}},
      {{"a // x_", "b"}, {"a", "b"}}, // the comment hides the "_"
      {{"a_", "b // c"}, {"ab"}},     // the joined text gets its own comment check
      {{"  untouched  "}, {"  untouched  "}},
      {{"last_"}, {"last"}}, // no next line: the "_" is dropped
      {{"\"http://x\""}, {"\"http:"}},
      {{J(u8"xダ")}, {J(u8"xダ")}}, // "ダ" ends in 0x5F, which is no "_"
  };
  for (const auto &c : cases) {
    TStringList lines = c.in;
    PreprocessLines(lines);
    EXPECT_EQ(lines.Lines(), c.out.Lines()) << c.in.Text();
  }
}

TEST(ExtractCommentLines, TakesTheBlockUpToTheNextRecordHeading) {
  const TStringList source{"data", "", "# one", "", "  # two", "#SRCQerl2H next", "# three"};
  TStringList dest{"old"};
  ExtractCommentLines(dest, source, 1);
  EXPECT_EQ(dest.Lines(), (std::vector<std::string>{"# one", "", "  # two"}));

  ExtractCommentLines(dest, source, 0);
  EXPECT_TRUE(dest.Empty());

  const TStringList blanks{"", "  ", "x"};
  ExtractCommentLines(dest, blanks, 0);
  EXPECT_TRUE(dest.Empty());

  ExtractCommentLines(dest, source, 99);
  EXPECT_TRUE(dest.Empty());
}

TEST(AddCommentLines, PrefixesLinesAndKeepsBlanksEmpty) {
  TStringList dest{"keep"};
  AddCommentLines(dest, TStringList{"a", "  ", "b c"});
  EXPECT_EQ(dest.Lines(), (std::vector<std::string>{"keep", "#a", "", "#b c"}));
}

} // namespace
} // namespace orv
