/*
 * Runs one table of texts through seven string-to-integer functions and compares each answer with
 * the expected number, or with an empty optional where the text does not convert. Blanks, hex
 * prefixes and zero bytes are where the functions part: " 5 " converts in DataFieldStrToInt and
 * MapCellStrToInt but in none of the others.
 */
#include "core/text/IntConvert.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace orv {
namespace {

// Every form's answer for the same texts, so a difference between two forms is visible here
// and nowhere else.
TEST(IntConvert, EveryFormAnswersTheSameTexts) {
  using N = std::optional<int32_t>;
  const N no;
  const N kMax = 2147483647;
  const N kMin = -2147483647 - 1;
  struct Case {
    std::string text;
    N platform, decimal, dataField, mapCell, settings, placement, table;
  };
  // Numbers follow the order of the fields in Case. Where "$" is accepted, the signed result must
  // fit: -$80000000 does and $80000000 does not. SettingsStrToInt instead takes 0xFFFFFFFF as 32
  // bits, giving -1. The last text has its length given, because its zero byte would otherwise end
  // it.
  const Case cases[] = {
      {"5", 5, 5, 5, 5, 5, 5, 5},
      {"-5", -5, -5, -5, -5, -5, -5, -5},
      {"+5", 5, 5, 5, 5, 5, 5, 5},
      {"\t5", no, no, 5, 5, no, no, 5},
      {" 5", 5, 5, 5, 5, no, no, 5},
      {" 5 ", no, no, 5, 5, no, no, no},
      {"\x81\x40\x35", no, no, 5, no, no, no, no}, // full-width space, then 5
      {"+-5", no, no, no, no, no, no, no},
      {"--5", no, no, no, no, no, no, no},
      {"x10", 16, no, 16, no, no, no, no},
      {"X1f", 31, no, 31, no, no, no, no},
      {"0x10", 16, no, 16, no, 16, no, 16},
      {"$10", 16, no, 16, no, no, no, 16},
      {"-$10", -16, no, -16, no, no, no, -16},
      {"$", no, no, no, no, no, no, no},
      {"0x", no, no, no, no, no, no, no},
      {"$7FFFFFFF", kMax, no, kMax, no, no, no, kMax},
      {"$80000000", no, no, no, no, no, no, no},
      {"-$80000000", kMin, no, kMin, no, no, no, kMin},
      {"0xFFFFFFFF", no, no, no, no, -1, no, no},
      {"0x100000000", no, no, no, no, no, no, no},
      {"2147483647", kMax, kMax, kMax, kMax, kMax, kMax, kMax},
      {"2147483648", no, no, no, no, no, no, no},
      {"-2147483648", kMin, kMin, kMin, kMin, kMin, kMin, kMin},
      {"-2147483649", no, no, no, no, no, no, no},
      {"99999999999999999999", no, no, no, no, no, no, no},
      {"", no, no, no, no, no, no, no},
      {" ", no, no, no, no, no, no, no},
      {"+", no, no, no, no, no, no, no},
      {"5a", no, no, no, no, no, no, no},
      {"1.5", no, no, no, no, no, no, no},
      {"\x82\x54", no, no, no, no, no, no, no}, // full-width digit 5
      {std::string("5\0", 2), no, no, 5, 5, no, no, no},
  };
  for (const Case &c : cases) {
    // Names the text in a failure, which would otherwise not say which row it came from.
    SCOPED_TRACE("\"" + c.text + "\"");
    EXPECT_EQ(PlatformStrToInt(c.text), c.platform);
    EXPECT_EQ(DecimalStrToInt(c.text), c.decimal);
    EXPECT_EQ(DataFieldStrToInt(c.text), c.dataField);
    EXPECT_EQ(MapCellStrToInt(c.text), c.mapCell);
    EXPECT_EQ(SettingsStrToInt(c.text), c.settings);
    EXPECT_EQ(PlacementStrToInt(c.text), c.placement);
    EXPECT_EQ(TableStrToInt(c.text), c.table);
  }
}

} // namespace
} // namespace orv
