#include "core/chips/IntText.h"

namespace orv {

bool TryTextToInt(std::string_view Text, int32_t &Value) {
  size_t i = 0;
  while (i < Text.size() && (Text[i] == ' ' || Text[i] == '\t')) {
    ++i;
  }
  bool negative = false;
  if (i < Text.size() && (Text[i] == '+' || Text[i] == '-')) {
    negative = Text[i] == '-';
    ++i;
  }
  int base = 10;
  if (i < Text.size() && Text[i] == '$') {
    base = 16;
    ++i;
  } else if (i + 1 < Text.size() && Text[i] == '0' && (Text[i + 1] == 'x' || Text[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  if (i >= Text.size()) {
    return false;
  }
  int64_t v = 0;
  for (; i < Text.size(); ++i) {
    const char c = Text[i];
    int digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (base == 16 && c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else if (base == 16 && c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else {
      return false;
    }
    v = v * base + digit;
    if (v > int64_t(INT32_MAX) + 1) {
      return false;
    }
  }
  if (negative) {
    v = -v;
  }
  if (v > INT32_MAX || v < INT32_MIN) {
    return false;
  }
  Value = static_cast<int32_t>(v);
  return true;
}

} // namespace orv
