#include "core/events/COrvFields.h"

#include "core/text/StringList.h"
#include "core/view/CRecovery.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

namespace orv {
namespace {

// A placement whose every field holds a value other than its default.
TOrvCreateCommand Filled() {
  TOrvCreateCommand c;
  for (const TOrvPlacementField &field : PlacementFields())
    EXPECT_TRUE(field.Set(c, field.Kind == ofkText ? std::string("t-") + field.Name : "1"))
        << field.Name;
  c.EquipItems().Add("item");
  return c;
}

// Each field of the table is compared, kept by the recovery file and refused when out of
// range: a field the table holds cannot be forgotten by any of them.
TEST(PlacementFields, EveryFieldIsComparedKeptAndChecked) {
  std::set<std::string> names;
  for (const TOrvPlacementField &field : PlacementFields()) {
    SCOPED_TRACE(field.Name);
    EXPECT_TRUE(names.insert(field.Name).second) << "named once";
    TOrvCreateCommand a = Filled();
    TOrvCreateCommand b = Filled();
    EXPECT_TRUE(SamePlacementFields(a, b));
    const std::string other = field.Kind == ofkText ? std::string("other") : "0";
    ASSERT_TRUE(field.Set(b, other));
    EXPECT_EQ(field.Get(b), other);
    EXPECT_FALSE(SamePlacementFields(a, b)) << "a change of this field alone is seen";

    TRecoveryWork work;
    work.Placements.Add()->Assign(&b);
    TRecoveryWork back;
    ASSERT_TRUE(TRecoveryStore::Decode(TRecoveryStore::Encode(work), back));
    ASSERT_EQ(back.Placements.Count(), 1);
    EXPECT_TRUE(SamePlacementFields(*back.Placements[0], b)) << "the recovery file keeps it";

    if (field.Kind != ofkText) {
      const std::string before = field.Get(b);
      for (const char *bad : {"", "x", "1.5", "99999999999"}) {
        EXPECT_FALSE(field.Set(b, bad)) << bad;
      }
      if (field.Kind != ofkNumber) {
        EXPECT_FALSE(field.Set(b, std::to_string(std::max<size_t>(field.Choices.size(), 2))));
      }
      EXPECT_EQ(field.Get(b), before) << "a refused value sets nothing";
    }
  }
  TOrvCreateCommand a = Filled();
  TOrvCreateCommand b = Filled();
  b.EquipItems().Add("more");
  EXPECT_FALSE(SamePlacementFields(a, b)) << "equipment is compared too";
}

} // namespace
} // namespace orv
