/*
 * Compares, finds and counts Shift-JIS text so that a match cannot begin in the middle of a
 * two-byte character. Positions are bytes counted from 1, and 0 means not found. A range search
 * clips its range, moves to a character boundary, walks from character to character and compares
 * bytes at each stop. The UTF-16 functions at the end work on plain code units and need no
 * boundary checks.
 */
#include "core/text/StringUnitLight.h"

#include <limits>
#include <vector>

namespace orv {
namespace {

// Where char is signed, bytes from 0x80 up would be negative and fail the range checks.
unsigned char At(std::string_view s, size_t i) { return static_cast<unsigned char>(s[i]); }

unsigned char FoldAscii(unsigned char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

// Full-width ａ-ｚ (0x82 0x81-0x9A) folded onto Ａ-Ｚ (0x82 0x60-0x79).
unsigned char FoldWideTrail(unsigned char trail) {
  // Valid only behind the lead byte 0x82, which the callers check; behind another lead the same
  // trail byte belongs to an unrelated character.
  return (trail >= 0x81 && trail <= 0x9A) ? static_cast<unsigned char>(trail - 0x21) : trail;
}

char16_t FoldWide(char16_t c) {
  if (c >= u'a' && c <= u'z') {
    return static_cast<char16_t>(c - u'a' + u'A');
  }
  if (c >= 0xFF41 && c <= 0xFF5A) {
    return static_cast<char16_t>(c - 0xFF41 + 0xFF21);
  }
  return c;
}

// Whether the len bytes of a and b are equal, ignoring case when asked; characters are
// taken from a, which both share when they start on the same boundary.
bool BytesEqual(const unsigned char *a, const unsigned char *b, size_t len, bool ignoreCase) {
  // From a shared boundary, equal bytes are equal characters, so no walk is needed.
  if (!ignoreCase) {
    return std::char_traits<char>::compare(reinterpret_cast<const char *>(a),
                                           reinterpret_cast<const char *>(b), len) == 0;
  }
  size_t i = 0;
  while (i < len) {
    // A lead byte in the last position has no partner and is compared as a single byte, which
    // FoldAscii leaves as it is.
    if (IsLeadByte(a[i]) && i + 1 < len) {
      if (a[i] != b[i]) {
        return false;
      }
      // A trail byte can have the value of an ASCII letter and must not be folded as one: 0x83
      // 0x41 and 0x83 0x61 are different characters.
      if (a[i + 1] != b[i + 1] &&
          !(a[i] == 0x82 && FoldWideTrail(a[i + 1]) == FoldWideTrail(b[i + 1]))) {
        return false;
      }
      i += 2;
    } else {
      if (FoldAscii(a[i]) != FoldAscii(b[i])) {
        return false;
      }
      ++i;
    }
  }
  return true;
}

// The last byte of sub, in sub's own reading, is a lead byte: a match would end mid-character.
bool EndsWithLoneLead(std::string_view sub) {
  // The last byte alone cannot tell: 0x83 0x83 is one whole character, while 0x41 0x83 ends in a
  // lone lead. Hence the walk from the front.
  size_t i = 0;
  while (i < sub.size()) {
    if (IsLeadByte(At(sub, i))) {
      if (i + 1 == sub.size()) {
        return true;
      }
      i += 2;
    } else {
      ++i;
    }
  }
  return false;
}

// The 0-based end (exclusive) of the bytes a search from start (1-based) over count bytes
// may use, or 0 when the search finds nothing.
size_t SearchLimit(std::string_view sub, std::string_view s, int start, int count) {
  if (sub.empty() || s.empty() || start < 1 || static_cast<size_t>(start) > s.size() || count < 1 ||
      static_cast<size_t>(count) < sub.size()) {
    return 0;
  }
  // Summed in 64 bits because PosJ passes the largest int as count. Start 3 with count 4 gives 6,
  // so the bytes at 2 to 5 may be used.
  const int64_t last = int64_t(start) + int64_t(count) - 1;
  return last > int64_t(s.size()) ? s.size() : static_cast<size_t>(last);
}

// Byte offsets of the character boundaries of s from begin (0-based, itself a boundary).
template <typename Fn> bool EachBoundary(std::string_view s, size_t begin, size_t end, Fn fn) {
  // Stops early when fn returns true. A begin inside a character would shift the reading of what
  // follows, so callers get it from FirstBoundaryFrom.
  for (size_t i = begin; i < end;) {
    if (fn(i)) {
      return true;
    }
    i += IsLeadByte(At(s, i)) ? 2 : 1;
  }
  return false;
}

// Takes a 1-based position and gives a 0-based offset. In 0x82 0x60 0x41, position 2 is a trail
// byte, so the search begins at offset 2, on the 0x41.
size_t FirstBoundaryFrom(std::string_view s, int pos) {
  return ByteTypeAt(s, pos) == mbTrailByte ? static_cast<size_t>(pos)
                                           : static_cast<size_t>(pos - 1);
}

} // namespace

// The gap from 0xA0 to 0xDF holds the single-byte katakana. Trail bytes can fall into the lead
// ranges too, so the answer counts only for a byte that starts a character.
bool IsLeadByte(unsigned char B) { return (B >= 0x81 && B <= 0x9F) || (B >= 0xE0 && B <= 0xFC); }

TMbcsByteType ByteTypeAt(std::string_view S, int Pos) {
  if (Pos < 1 || static_cast<size_t>(Pos) > S.size()) {
    return mbSingleByte;
  }
  // A byte outside the lead ranges always ends a character, so only the run of lead-range bytes
  // just before Pos matters: they pair up, and an odd one out claims the byte at Pos. In 0x41 0x83
  // 0x83 0x5C, position 3 has one before it and is a trail; position 4 has two and is a single
  // byte.
  size_t leads = 0;
  for (size_t i = static_cast<size_t>(Pos) - 1; i > 0 && IsLeadByte(At(S, i - 1)); --i) {
    ++leads;
  }
  if (leads % 2 == 1) {
    return mbTrailByte;
  }
  return IsLeadByte(At(S, static_cast<size_t>(Pos) - 1)) ? mbLeadByte : mbSingleByte;
}

bool SubStrAt(std::string_view Sub, std::string_view S, int Pos, bool IgnoreCase) {
  // The sizes are compared before the subtraction, which would otherwise wrap for a Sub longer
  // than S.
  if (Sub.empty() || S.empty() || Pos < 1 || Sub.size() > S.size() ||
      static_cast<size_t>(Pos) > S.size() - Sub.size() + 1) {
    return false;
  }
  const TMbcsByteType subFirst = IsLeadByte(At(Sub, 0)) ? mbLeadByte : mbSingleByte;
  // Without this, a backslash (0x5C) would match the second half of 0x83 0x5C.
  if (ByteTypeAt(S, Pos) != subFirst || EndsWithLoneLead(Sub)) {
    return false;
  }
  return BytesEqual(reinterpret_cast<const unsigned char *>(Sub.data()),
                    reinterpret_cast<const unsigned char *>(S.data()) + Pos - 1, Sub.size(),
                    IgnoreCase);
}

int PosRangeJ(std::string_view Sub, std::string_view S, int Start, int Count, bool IgnoreCase) {
  const size_t limit = SearchLimit(Sub, S, Start, Count);
  if (limit == 0 || EndsWithLoneLead(Sub)) {
    return 0;
  }
  const auto *sub = reinterpret_cast<const unsigned char *>(Sub.data());
  const auto *s = reinterpret_cast<const unsigned char *>(S.data());
  size_t found = 0;
  const bool any = EachBoundary(S, FirstBoundaryFrom(S, Start), limit, [&](size_t i) {
    // The walk runs up to limit, so near the end Sub may no longer fit into the range.
    if (i + Sub.size() > limit) {
      return false;
    }
    if (IsLeadByte(s[i]) == IsLeadByte(sub[0]) && BytesEqual(sub, s + i, Sub.size(), IgnoreCase)) {
      found = i + 1;
      return true;
    }
    return false;
  });
  return any ? static_cast<int>(found) : 0;
}

int LastPosRangeJ(std::string_view Sub, std::string_view S, int Start, int Count, bool IgnoreCase) {
  const size_t limit = SearchLimit(Sub, S, Start, Count);
  if (limit == 0 || EndsWithLoneLead(Sub) || limit < Sub.size()) {
    return 0;
  }
  const auto *sub = reinterpret_cast<const unsigned char *>(Sub.data());
  const auto *s = reinterpret_cast<const unsigned char *>(S.data());
  // The boundaries are collected going forward and tried from the back, because a byte read
  // backwards does not show whether it is a trail.
  std::vector<size_t> candidates;
  // The end is one past the last start that fits: limit 10 and a Sub of 3 bytes give starts 0 to
  // 7. The check above keeps this subtraction from wrapping.
  EachBoundary(S, FirstBoundaryFrom(S, Start), limit - Sub.size() + 1, [&](size_t i) {
    candidates.push_back(i);
    return false;
  });
  for (auto it = candidates.rbegin(); it != candidates.rend(); ++it) {
    const size_t i = *it;
    if (IsLeadByte(s[i]) == IsLeadByte(sub[0]) && BytesEqual(sub, s + i, Sub.size(), IgnoreCase)) {
      return static_cast<int>(i + 1);
    }
  }
  return 0;
}

int PosJ(std::string_view Sub, std::string_view S, bool IgnoreCase) {
  return PosRangeJ(Sub, S, 1, std::numeric_limits<int>::max(), IgnoreCase);
}

int LastPosJ(std::string_view Sub, std::string_view S, bool IgnoreCase) {
  return LastPosRangeJ(Sub, S, 1, std::numeric_limits<int>::max(), IgnoreCase);
}

bool ContainsJ(std::string_view Sub, std::string_view S) { return PosJ(Sub, S, false) > 0; }

// "aa" in "aaaa" counts 3, or 2 with NonOverlapping. Case matters, and an empty Sub counts 0.
int CountSubStr(std::string_view Sub, std::string_view S, bool NonOverlapping) {
  if (Sub.empty() || Sub.size() > S.size()) {
    return 0;
  }
  int count = 0;
  size_t i = 0;
  while (i + Sub.size() <= S.size()) {
    // i is always a character boundary here, and a match starting on one keeps the byte types
    // of the pattern; a pattern ending in a lone lead byte still counts.
    if (S.compare(i, Sub.size(), Sub) == 0) {
      ++count;
      if (NonOverlapping) {
        size_t next = i;
        // Steps by characters instead of adding Sub.size(): a pattern ending in a lone lead byte
        // stops mid-character, and the next search must begin after the trail byte.
        while (next < i + Sub.size()) {
          next += IsLeadByte(At(S, next)) ? 2 : 1;
        }
        i = next;
        continue;
      }
    }
    i += IsLeadByte(At(S, i)) ? 2 : 1;
  }
  return count;
}

bool SameTextJ(std::string_view A, std::string_view B) {
  // Folding keeps the length, so texts of different sizes cannot be the same.
  return A.size() == B.size() &&
         BytesEqual(reinterpret_cast<const unsigned char *>(A.data()),
                    reinterpret_cast<const unsigned char *>(B.data()), A.size(), true);
}

// Folds by the same rules as BytesEqual, so two texts have equal results exactly when SameTextJ
// holds for them. The length does not change.
std::string FoldTextJ(std::string_view S) {
  std::string Key(S);
  size_t i = 0;
  while (i < Key.size()) {
    const unsigned char c = At(Key, i);
    if (IsLeadByte(c) && i + 1 < Key.size()) {
      if (c == 0x82) {
        Key[i + 1] = static_cast<char>(FoldWideTrail(At(Key, i + 1)));
      }
      i += 2;
    } else {
      Key[i] = static_cast<char>(FoldAscii(c));
      ++i;
    }
  }
  return Key;
}

// The full-width space (U+3000) lies above 32 and stays. In a text of nothing but blanks b reaches
// e, and the result is empty.
std::u16string WideTrim(std::u16string_view S) {
  size_t b = 0;
  size_t e = S.size();
  while (b < e && S[b] <= 32) {
    ++b;
  }
  while (e > b && S[e - 1] <= 32) {
    --e;
  }
  return std::u16string(S.substr(b, e - b));
}

bool WideSubStrAt(std::u16string_view Sub, std::u16string_view S, int Pos, bool IgnoreCase) {
  if (Sub.empty() || S.empty() || Pos < 1 || Sub.size() > S.size() ||
      static_cast<size_t>(Pos) > S.size() - Sub.size() + 1) {
    return false;
  }
  for (size_t i = 0; i < Sub.size(); ++i) {
    const char16_t a = S[static_cast<size_t>(Pos) - 1 + i];
    const char16_t b = Sub[i];
    // Folding is tried only for units that differ, and covers half-width and full-width Latin
    // letters; a half-width letter never equals its full-width twin.
    if (a != b && !(IgnoreCase && FoldWide(a) == FoldWide(b))) {
      return false;
    }
  }
  return true;
}

std::u16string RemoveWidePrefix(std::u16string_view S, std::u16string_view Prefix) {
  // substr clips to a shorter S, so no length check is needed. One prefix is removed: "aab"
  // without "a" is "ab".
  if (!Prefix.empty() && S.substr(0, Prefix.size()) == Prefix) {
    return std::u16string(S.substr(Prefix.size()));
  }
  return std::u16string(S);
}

std::u16string RemoveWideSuffix(std::u16string_view S, std::u16string_view Suffix) {
  // Here the length check has to come first, since the start of the suffix is found by an unsigned
  // subtraction.
  if (!Suffix.empty() && S.size() >= Suffix.size() &&
      S.substr(S.size() - Suffix.size()) == Suffix) {
    return std::u16string(S.substr(0, S.size() - Suffix.size()));
  }
  return std::u16string(S);
}

} // namespace orv
