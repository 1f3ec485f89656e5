/*
 * Drives reading, writing and comparing a placement's fields from one table of names, kinds and
 * accessor pairs. Each entry turns its value into text with Get and takes text back with Set,
 * where numbers pass through ToNumber and its range check first. SamePlacementFields walks the
 * same table, so an entry added there is compared without further code, while the equipment list
 * is compared separately after it.
 */
#include "core/events/COrvFields.h"

#include "core/text/StringList.h"

#include <charconv>
#include <limits>

namespace orv {

namespace {

// Takes a number only when the whole text is one: "12" passes, while "", "+12", " 12" and "12x"
// fail. Value may already hold the parsed number when the range check refuses it, so callers use
// it only after true.
bool ToNumber(std::string_view Text, int64_t Least, int64_t Most, int64_t &Value) {
  const auto [End, Error] = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
  return Error == std::errc() && End == Text.data() + Text.size() && Value >= Least &&
         Value <= Most;
}

constexpr int64_t kInt32Min = std::numeric_limits<int32_t>::min();
constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();

// The lambdas capture nothing, which lets them convert to the plain function pointers of the
// table. Set parses into a local and calls the setter last, so a refused text leaves the command
// as it was. LEAST and MOST are inclusive and must fit TYPE, because the cast does not check.
#define ORV_NUMBER_FIELD(NAME, KIND, CHOICES, GETTER, SETTER, TYPE, LEAST, MOST)                   \
  TOrvPlacementField {                                                                             \
    NAME, KIND, CHOICES, [](const TOrvCreateCommand &C) { return std::to_string(C.GETTER()); },    \
        [](TOrvCreateCommand &C, std::string_view V) {                                             \
          int64_t N = 0;                                                                           \
          if (!ToNumber(V, LEAST, MOST, N))                                                        \
            return false;                                                                          \
          C.SETTER(TYPE(N));                                                                       \
          return true;                                                                             \
        }                                                                                          \
  }

#define ORV_TEXT_FIELD(NAME, GETTER, SETTER)                                                       \
  TOrvPlacementField {                                                                             \
    NAME, ofkText, {}, [](const TOrvCreateCommand &C) { return C.GETTER(); },                      \
        [](TOrvCreateCommand &C, std::string_view V) {                                             \
          C.SETTER(std::string(V));                                                                \
          return true;                                                                             \
        }                                                                                          \
  }

} // namespace

// CHOICES lists stand in parentheses because the preprocessor would split their commas into
// separate macro arguments; braces alone do not protect them.
const std::vector<TOrvPlacementField> &PlacementFields() {
  static const std::vector<TOrvPlacementField> kFields = {
      ORV_NUMBER_FIELD("command", ofkChoice,
                       (std::vector<const char *>{"Create", "Launch", "Organize"}), Command,
                       SetCommand, TOrvCommand, ocCreate, ocOrganize),
      ORV_NUMBER_FIELD("x", ofkNumber, {}, X, SetX, int32_t, kInt32Min, kInt32Max),
      ORV_NUMBER_FIELD("y", ofkNumber, {}, Y, SetY, int32_t, kInt32Min, kInt32Max),
      ORV_NUMBER_FIELD("camp", ofkChoice,
                       (std::vector<const char *>{"friend", "npc", "enemy", "neutral"}), Camp,
                       SetCamp, TOrvCamp, ocpFriend, ocpNeutral),
      ORV_NUMBER_FIELD("anime", ofkChoice,
                       (std::vector<const char *>{"none", "noanimation", "noreload"}), Anime,
                       SetAnime, TOrvAnimeOption, oaoNoting, oaoNoReload),
      ORV_NUMBER_FIELD("overcrowd", ofkFlag, {}, Overcrowd, SetOvercrowd, bool, 0, 1),
      ORV_TEXT_FIELD("scene", SceneID, SetSceneID),
      ORV_TEXT_FIELD("pilot", Pilot, SetPilot),
      ORV_TEXT_FIELD("unit", UnitName, SetUnitName),
      ORV_TEXT_FIELD("unitid", UnitID, SetUnitID),
      ORV_TEXT_FIELD("rank", Rank, SetRank),
      ORV_TEXT_FIELD("level", Level, SetLevel),
      ORV_TEXT_FIELD("bossrank", BossRank, SetBossRank),
  };
  return kFields;
}

bool SamePlacementFields(const TOrvCreateCommand &A, const TOrvCreateCommand &B) {
  for (const TOrvPlacementField &Field : PlacementFields())
    if (Field.Get(A) != Field.Get(B))
      return false;
  // A command without an equipment list equals one whose list is empty, as both count 0. Otherwise
  // the items must match position by position, so the same items in another order make a
  // difference.
  const TStringList *ItemsA = A.EquipItemsOrNull();
  const TStringList *ItemsB = B.EquipItemsOrNull();
  const int32_t CountA = ItemsA ? ItemsA->Count() : 0;
  const int32_t CountB = ItemsB ? ItemsB->Count() : 0;
  if (CountA != CountB)
    return false;
  for (int32_t I = 0; I < CountA; ++I)
    if (ItemsA->Get(I) != ItemsB->Get(I))
      return false;
  return true;
}

} // namespace orv
