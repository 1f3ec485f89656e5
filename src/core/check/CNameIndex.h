#pragma once

// The names a scenario defines (its pilots, units or items, with the installation's), for
// telling a placement's name from a typo: whether a name is defined, and the defined name
// nearest to one that is not.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace orv {

class TSRCNameIndex {
public:
  // Names compare with ASCII letter case ignored, as the game looks data up.
  void Add(std::string_view Name);
  bool Contains(std::string_view Name) const;
  int32_t Count() const { return static_cast<int32_t>(FNames.size()); }
  // The defined name fewest character edits away (a two-byte character is one character),
  // when it is close enough to be a slip: at most one edit in four characters, and at least
  // one; empty when none is. Ties go to the name added first.
  std::string Nearest(std::string_view Name) const;

private:
  std::vector<std::string> FNames;       // as added, first spelling of each key
  std::unordered_set<std::string> FKeys; // case-folded
  std::unordered_map<int32_t, std::vector<int32_t>> FByLength;   // character count to names
  mutable std::unordered_map<std::string, std::string> FNearest; // answers already found
};

// The characters of a Shift-JIS text, each as its one or two bytes in a code.
std::vector<uint16_t> SjisChars(std::string_view S);
// Character edits (insert, delete, replace) from A to B, or Limit + 1 when more than Limit.
int32_t EditDistance(const std::vector<uint16_t> &A, const std::vector<uint16_t> &B, int32_t Limit);

} // namespace orv
