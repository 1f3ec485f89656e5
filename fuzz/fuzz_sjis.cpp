// The Shift-JIS functions: decoding, encoding and the character-boundary searches and field
// functions, over any bytes. The input is split at its first NUL into a pattern and a text.

#include "FuzzSupport.h"

#include "core/platform/Cp932.h"
#include "core/platform/Errors.h"
#include "core/text/NCommonSRC.h"
#include "core/text/StringUnitLight.h"

using namespace orv;

namespace {

// The searches give byte positions from 1, with 0 for no match. A match has to fit in the text:
// for a 2-byte pattern in 5 bytes, position 4 passes (3 + 2 = 5) and position 5 does not.
void CheckFound(std::string_view sub, std::string_view s, int pos, bool ignoreCase) {
  if (pos == 0)
    return;
  ORV_FUZZ_CHECK(pos >= 1 && static_cast<size_t>(pos) - 1 + sub.size() <= s.size());
  ORV_FUZZ_CHECK(ByteTypeAt(s, pos) != mbTrailByte);
  ORV_FUZZ_CHECK(SubStrAt(sub, s, pos, ignoreCase));
  // Ignoring case, the matched bytes may differ from the pattern, so only the exact search is
  // compared byte for byte.
  if (!ignoreCase)
    ORV_FUZZ_CHECK(s.substr(static_cast<size_t>(pos) - 1, sub.size()) == sub);
}

void Codec(std::string_view s) {
  const std::u16string wide = SjisToWide(s);
  std::string back;
  try {
    back = WideToSjis(wide);
  } catch (const EEncodingError &) {
    // Encoding may refuse only text in which decoding left a replacement character; any other
    // refusal is a failure.
    ORV_FUZZ_CHECK(wide.find(u'\uFFFD') != std::u16string::npos);
    return;
  }
  // Several byte pairs share one character, so compare the characters, not the bytes.
  ORV_FUZZ_CHECK(SjisToWide(back) == wide);
  SjisToQString(s);
  WideTrim(wide);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string_view all = fuzz::Bytes(data, size);
  const size_t nul = all.find('\0');
  // Without a NUL the pattern is empty and the whole input is the text. "ab\0cab" gives pattern
  // "ab" and text "cab"; later NULs stay in the text.
  const std::string_view sub =
      nul == std::string_view::npos ? all.substr(0, 0) : all.substr(0, nul);
  const std::string_view s = nul == std::string_view::npos ? all : all.substr(nul + 1);

  Codec(all);
  for (bool ignoreCase : {false, true}) {
    CheckFound(sub, s, PosJ(sub, s, ignoreCase), ignoreCase);
    CheckFound(sub, s, LastPosJ(sub, s, ignoreCase), ignoreCase);
    // The start runs from 0 to 7, so it can fall before the first position or past the end of a
    // short text; 'c' (99) gives 3. The cast keeps bytes from 0x80 up from giving a negative
    // start.
    const int start = sub.empty() ? 1 : static_cast<unsigned char>(sub[0]) % 8;
    CheckFound(sub, s, PosRangeJ(sub, s, start, static_cast<int>(s.size()), ignoreCase),
               ignoreCase);
    CheckFound(sub, s, LastPosRangeJ(sub, s, start, static_cast<int>(s.size()), ignoreCase),
               ignoreCase);
  }
  if (!sub.empty()) {
    CountSubStr(sub, s, true);
    CountSubStr(sub, s, false);
  }
  SameTextJ(sub, s);
  ContainsTextJ(sub, s);
  ReplaceAllJ(s, sub.empty() ? std::string_view(",") : sub, "_");
  const std::string trimmed = TrimJ(s);
  ORV_FUZZ_CHECK(trimmed.size() <= s.size());
  ORV_FUZZ_CHECK(TrimJ(trimmed) == trimmed);
  TrimLeftJ(s);
  TrimRightJ(s);
  ParseAdaptation(s);

  std::string rest(s);
  while (!rest.empty()) {
    const size_t before = rest.size();
    ReadField(rest);
    // A field that takes nothing off the text ends this loop without failing, while CutToken below
    // must shorten the text on each call.
    if (rest.size() >= before)
      break;
  }
  rest = std::string(s);
  while (!rest.empty()) {
    const size_t before = rest.size();
    CutToken(rest, ",");
    ORV_FUZZ_CHECK(rest.size() < before);
  }
  return 0;
}
