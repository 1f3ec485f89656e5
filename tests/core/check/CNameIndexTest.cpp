#include "core/check/CNameIndex.h"

#include "core/platform/Cp932.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

struct NearestCase {
  const char8_t *asked;
  const char8_t *nearest; // empty: no name is close enough
};

// Defined: ガンファイター, ケイ・アサギ, Zaku, リペアキット, AB.
const NearestCase kNearest[] = {
    {u8"ガンファイタ", u8"ガンファイター"},   // one character dropped
    {u8"ガンフアイター", u8"ガンファイター"}, // one character replaced
    {u8"ケイアサギ", u8"ケイ・アサギ"},
    {u8"zaku", u8"Zaku"}, // letter case is no difference at all
    {u8"Zakk", u8"Zaku"},
    {u8"リペア", u8""}, // three edits in six characters is no slip
    {u8"謎の男", u8""},
    {u8"AC", u8"AB"}, // short names still allow one edit
};

TEST(NameIndex, NearestNameIsASlipAwayOrNone) {
  TSRCNameIndex index;
  for (const char8_t *name :
       {u8"ガンファイター", u8"ケイ・アサギ", u8"Zaku", u8"リペアキット", u8"AB"})
    index.Add(Sjis(name));
  for (const NearestCase &c : kNearest) {
    SCOPED_TRACE(reinterpret_cast<const char *>(c.asked));
    EXPECT_EQ(index.Nearest(Sjis(c.asked)), Sjis(c.nearest));
  }
}

TEST(NameIndex, ContainsIgnoresLetterCase) {
  TSRCNameIndex index;
  index.Add("Zaku");
  EXPECT_TRUE(index.Contains("ZAKU"));
  EXPECT_FALSE(index.Contains(""));
  index.Add("zaku");
  EXPECT_EQ(index.Count(), 1);
}

TEST(NameIndex, EditDistanceCountsTwoByteCharactersOnce) {
  const auto a = SjisChars(Sjis(u8"森林"));
  const auto b = SjisChars(Sjis(u8"森"));
  EXPECT_EQ(a.size(), 2u);
  EXPECT_EQ(EditDistance(a, b, 5), 1);
  EXPECT_EQ(EditDistance(SjisChars("kitten"), SjisChars("sitting"), 5), 3);
  // Beyond the limit the answer is only "too far".
  EXPECT_EQ(EditDistance(SjisChars("kitten"), SjisChars("sitting"), 2), 3);
  EXPECT_EQ(EditDistance(SjisChars("a"), SjisChars("abcdef"), 2), 3);
}

} // namespace
} // namespace orv
