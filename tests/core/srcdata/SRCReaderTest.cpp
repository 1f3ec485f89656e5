#include "core/srcdata/SRCReader.h"

#include "core/text/StringList.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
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

// The array a record's lists hold their entries in: entries keep their values through growing
// and moving, each is destroyed once, and an index past the end is an error, not a read.
TEST(TCompactArray, HoldsMovesAndFreesItsEntries) {
  struct TCounted {
    std::unique_ptr<int> Value = std::make_unique<int>(0);
  };
  TCompactArray<TCounted> items;
  for (int i = 0; i < 1000; ++i)
    *items.emplace_back().Value = i;
  ASSERT_EQ(items.size(), 1000u);
  int sum = 0;
  for (const TCounted &item : items)
    sum += *item.Value;
  EXPECT_EQ(sum, 999 * 1000 / 2);
  EXPECT_EQ(*items.at(999).Value, 999);
  EXPECT_THROW(items.at(1000), std::out_of_range);

  TCompactArray<TCounted> moved(std::move(items));
  EXPECT_EQ(items.size(), 0u);
  EXPECT_EQ(*moved.at(500).Value, 500);
  items = std::move(moved);
  EXPECT_EQ(*items.at(1).Value, 1);
  items.clear();
  EXPECT_EQ(items.size(), 0u);
  items.reserve(3);
  *items.emplace_back().Value = 7;
  EXPECT_EQ(*items.at(0).Value, 7);
}

TEST(JoinLines, CommentLinesComeBackAsTheyWere) {
  const TStringList cases[] = {{}, {""}, {"a"}, {"a", "", "b"}, {"", ""}};
  for (const TStringList &lines : cases)
    EXPECT_EQ(SplitJoinedLines(JoinLines(lines)), lines) << lines.Text();
}

} // namespace
} // namespace orv
