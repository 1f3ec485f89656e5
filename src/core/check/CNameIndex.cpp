/*
 * Holds defined names so that one can be looked up with ASCII letter case ignored, or an unknown
 * one matched to its closest spelling. Add files each new name under its folded key and its
 * character count. Nearest measures only names whose length is close enough, by way of SjisChars
 * and EditDistance, and remembers its answers until Add takes a new name.
 */
#include "core/check/CNameIndex.h"

#include "core/text/StringUnitLight.h"

#include <algorithm>
#include <cstdlib>

namespace orv {

namespace {

// A two-byte character is copied whole, since its second byte may fall among A to Z: folding 83 41
// (ア) would give 83 61 (ヂ) and make two names one.
std::string FoldKey(std::string_view Name) {
  std::string key;
  key.reserve(Name.size());
  for (size_t i = 0; i < Name.size(); ++i) {
    const auto b = static_cast<unsigned char>(Name[i]);
    if (IsLeadByte(b) && i + 1 < Name.size()) {
      key += Name[i];
      key += Name[++i];
      continue;
    }
    key += (b >= 'A' && b <= 'Z') ? static_cast<char>(b - 'A' + 'a') : Name[i];
  }
  return key;
}

// 3 characters allow 1 edit, 8 allow 2 and 12 allow 3.
int32_t SlipLimit(size_t Chars) { return std::max<int32_t>(1, static_cast<int32_t>(Chars) / 4); }

} // namespace

std::vector<uint16_t> SjisChars(std::string_view S) {
  std::vector<uint16_t> chars;
  chars.reserve(S.size());
  for (size_t i = 0; i < S.size(); ++i) {
    const auto b = static_cast<unsigned char>(S[i]);
    if (IsLeadByte(b) && i + 1 < S.size()) {
      chars.push_back(static_cast<uint16_t>(b << 8 | static_cast<unsigned char>(S[++i])));
      continue;
    }
    chars.push_back(b >= 'A' && b <= 'Z' ? static_cast<uint16_t>(b - 'A' + 'a') : b);
  }
  return chars;
}

// Keeps one row of the edit table, with diagonal holding the value up and to the left before it is
// overwritten. "abc" to "ac" ends its rows at 2, 1, 1, 1, so the distance is 1.
int32_t EditDistance(const std::vector<uint16_t> &A, const std::vector<uint16_t> &B,
                     int32_t Limit) {
  const auto n = static_cast<int32_t>(A.size());
  const auto m = static_cast<int32_t>(B.size());
  if (std::abs(n - m) > Limit)
    return Limit + 1;
  std::vector<int32_t> row(static_cast<size_t>(m) + 1);
  for (int32_t j = 0; j <= m; ++j)
    row[static_cast<size_t>(j)] = j;
  for (int32_t i = 1; i <= n; ++i) {
    int32_t diagonal = row[0];
    row[0] = i;
    int32_t best = row[0];
    for (int32_t j = 1; j <= m; ++j) {
      const int32_t above = row[static_cast<size_t>(j)];
      const int32_t cost = A[static_cast<size_t>(i - 1)] == B[static_cast<size_t>(j - 1)] ? 0 : 1;
      row[static_cast<size_t>(j)] =
          std::min({above + 1, row[static_cast<size_t>(j - 1)] + 1, diagonal + cost});
      diagonal = above;
      best = std::min(best, row[static_cast<size_t>(j)]);
    }
    // Every later row only grows from this one's least value.
    if (best > Limit)
      return Limit + 1;
  }
  return std::min(row[static_cast<size_t>(m)], Limit + 1);
}

void TSRCNameIndex::Add(std::string_view Name) {
  if (Name.empty() || !FKeys.insert(FoldKey(Name)).second)
    return;
  const auto at = static_cast<int32_t>(FNames.size());
  FNames.emplace_back(Name);
  FByLength[static_cast<int32_t>(SjisChars(Name).size())].push_back(at);
  // A new name may be nearer than an answer already given.
  FNearest.clear();
}

bool TSRCNameIndex::Contains(std::string_view Name) const {
  return FKeys.count(FoldKey(Name)) != 0;
}

std::string TSRCNameIndex::Nearest(std::string_view Name) const {
  const std::string key = FoldKey(Name);
  if (const auto found = FNearest.find(key); found != FNearest.end())
    return found->second;
  const std::vector<uint16_t> chars = SjisChars(Name);
  const int32_t limit = SlipLimit(chars.size());
  const auto length = static_cast<int32_t>(chars.size());
  int32_t bestDistance = limit + 1;
  int32_t best = -1;
  for (int32_t len = length - limit; len <= length + limit; ++len) {
    const auto bucket = FByLength.find(len);
    if (bucket == FByLength.end())
      continue;
    for (const int32_t at : bucket->second) {
      // Passing the best distance so far lets worse names stop early, while an equal one still
      // comes back exact for the tie on the lower index.
      const int32_t d = EditDistance(chars, SjisChars(FNames[static_cast<size_t>(at)]),
                                     std::min(limit, bestDistance));
      if (d < bestDistance || (d == bestDistance && d <= limit && at < best)) {
        bestDistance = d;
        best = at;
      }
    }
  }
  std::string answer = best >= 0 ? FNames[static_cast<size_t>(best)] : std::string();
  FNearest.emplace(key, answer);
  return answer;
}

} // namespace orv
