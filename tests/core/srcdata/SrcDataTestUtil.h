#pragma once

#include "core/platform/Cp932.h"
#include "core/text/StringList.h"

#include <initializer_list>
#include <string>

namespace orv::test {

// Shift-JIS from a UTF-8 literal.
inline std::string S(const char8_t *Utf8) { return Sjis(Utf8); }

// A line list of Shift-JIS lines written as UTF-8 literals.
inline TStringList SjisLines(std::initializer_list<const char8_t *> Lines) {
  TStringList list;
  for (const char8_t *line : Lines)
    list.Add(Sjis(line));
  return list;
}

// The message text split at CR LF, back in UTF-8 for readable failures.
inline std::string Utf8(std::string_view SjisText) { return SjisToQString(SjisText).toStdString(); }

} // namespace orv::test
