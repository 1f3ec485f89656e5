#include "core/srcdata/SRCReader.h"

#include "core/text/StringList.h"

#include <gtest/gtest.h>

#include <string>

namespace orv {
namespace {

// A record's texts share one block: every text reads back as set, whatever the others hold,
// long ones included (their lengths take more than one byte), and a text set from the block
// itself survives the rebuilding.
TEST(TPackedTexts, EachTextReadsBackAsSet) {
  TPackedTexts<3> texts;
  EXPECT_EQ(texts.Get(0), "");
  const std::string longText(70000, 'x');
  const std::string medium(200, 'y');
  texts.Set(1, "b");
  texts.Set(2, longText);
  texts.Set(0, medium);
  EXPECT_EQ(texts.Get(0), medium);
  EXPECT_EQ(texts.Get(1), "b");
  EXPECT_EQ(texts.Get(2), longText);
  texts.Set(1, texts.Get(2).substr(10, 5));
  EXPECT_EQ(texts.Get(1), "xxxxx");
  EXPECT_EQ(texts.Get(2), longText);

  TPackedTexts<3> copy(texts);
  texts.Set(0, "");
  EXPECT_EQ(copy.Get(0), medium);
  EXPECT_EQ(texts.Get(0), "");
  copy = texts;
  EXPECT_EQ(copy.Get(0), "");
  EXPECT_EQ(copy.Get(2), longText);

  for (size_t i = 0; i < 3; ++i)
    texts.Set(i, "");
  TPackedTexts<3> empty(texts);
  EXPECT_EQ(empty.Get(2), "");
}

TEST(JoinLines, CommentLinesComeBackAsTheyWere) {
  const TStringList cases[] = {{}, {""}, {"a"}, {"a", "", "b"}, {"", ""}};
  for (const TStringList &lines : cases)
    EXPECT_EQ(SplitJoinedLines(JoinLines(lines)), lines) << lines.Text();
}

} // namespace
} // namespace orv
