#pragma once

// The fields of a placement, defined once. The recovery file, the history's comparison of two
// lists and orv's JSON all go through this table, so that a field added here is kept, compared
// and shown by each of them. Equipment is a list and stands beside the table.

#include "core/events/COrv.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orv {

enum TOrvFieldKind : uint8_t {
  ofkNumber, // a number (the cell)
  ofkChoice, // one of Choices, held as its position
  ofkFlag,   // 0 or 1
  ofkText,   // Shift-JIS text
};

struct TOrvPlacementField {
  const char *Name; // as orv's JSON names it
  TOrvFieldKind Kind;
  std::vector<const char *> Choices; // the names of a choice's values, in their order
  // The value as the recovery file holds it: the number in decimal, or the text's bytes.
  std::string (*Get)(const TOrvCreateCommand &);
  // Sets the field from such a value; false (and nothing set) for one it cannot hold.
  bool (*Set)(TOrvCreateCommand &, std::string_view);
};

// In the order the recovery file keeps them.
const std::vector<TOrvPlacementField> &PlacementFields();

// Whether two placements hold the same value in every field and the same equipment.
bool SamePlacementFields(const TOrvCreateCommand &A, const TOrvCreateCommand &B);

} // namespace orv
