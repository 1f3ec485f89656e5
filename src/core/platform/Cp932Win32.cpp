#include "core/platform/Cp932Codec.h"

#include <windows.h>

#include <climits>
#include <cstddef>

namespace orv::platform {
namespace {

constexpr UINT kCp932 = 932;

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Appends the strict decoding of bytes; false (nothing appended) when a byte starts no valid
// character.
bool AppendStrict(std::u16string &out, const char *bytes, std::size_t size) {
  if (size > static_cast<std::size_t>(INT_MAX))
    return false;
  const int n = static_cast<int>(size);
  const int units = ::MultiByteToWideChar(kCp932, MB_ERR_INVALID_CHARS, bytes, n, nullptr, 0);
  if (units <= 0)
    return false;
  const std::size_t base = out.size();
  out.resize(base + static_cast<std::size_t>(units));
  ::MultiByteToWideChar(kCp932, MB_ERR_INVALID_CHARS, bytes, n,
                        reinterpret_cast<wchar_t *>(out.data() + base), units);
  return true;
}

// Appends the encoding of text; false (nothing appended) when CP932 has no form for one of its
// characters.
bool EncodeStrict(std::string &out, const char16_t *text, std::size_t size) {
  if (size > static_cast<std::size_t>(INT_MAX) / 2)
    return false;
  const int units = static_cast<int>(size);
  BOOL usedDefault = FALSE;
  const wchar_t *wide = reinterpret_cast<const wchar_t *>(text);
  const int bytes = ::WideCharToMultiByte(kCp932, WC_NO_BEST_FIT_CHARS, wide, units, nullptr, 0,
                                          nullptr, &usedDefault);
  if (bytes <= 0 || usedDefault)
    return false;
  const std::size_t base = out.size();
  out.resize(base + static_cast<std::size_t>(bytes));
  ::WideCharToMultiByte(kCp932, WC_NO_BEST_FIT_CHARS, wide, units, out.data() + base, bytes,
                        nullptr, &usedDefault);
  if (usedDefault)
    out.resize(base);
  return !usedDefault;
}

} // namespace

void AppendDecodedCp932(std::u16string &out, std::string_view bytes) {
  std::size_t i = 0;
  // ASCII is the common case and maps to itself.
  while (i < bytes.size() && static_cast<unsigned char>(bytes[i]) < 0x80)
    out.push_back(static_cast<char16_t>(bytes[i++]));
  if (i == bytes.size() || AppendStrict(out, bytes.data() + i, bytes.size() - i))
    return;
  // Somewhere a byte starts no valid character: go character by character, so that only that
  // byte becomes U+FFFD and decoding starts again at the next one.
  while (i < bytes.size()) {
    const unsigned char lead = static_cast<unsigned char>(bytes[i]);
    if (lead < 0x80) {
      out.push_back(lead);
      ++i;
      continue;
    }
    const bool pair = ::IsDBCSLeadByteEx(kCp932, lead) && i + 1 < bytes.size();
    if (pair && AppendStrict(out, bytes.data() + i, 2)) {
      i += 2;
    } else if (!pair && AppendStrict(out, bytes.data() + i, 1)) {
      i += 1;
    } else {
      out.push_back(u'\xFFFD');
      i += 1;
    }
  }
}

bool AppendEncodedCp932(std::string &out, std::u16string_view text, char32_t &bad) {
  const std::size_t entry = out.size();
  std::size_t i = 0;
  while (i < text.size() && text[i] < 0x80)
    out.push_back(static_cast<char>(text[i++]));
  if (i == text.size() || EncodeStrict(out, text.data() + i, text.size() - i))
    return true;
  // Some character has no form: find the first, one character at a time.
  while (i < text.size()) {
    const char16_t c = text[i];
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
      ++i;
      continue;
    }
    const bool pair = IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1]);
    const bool lone = !pair && (IsHighSurrogate(c) || IsLowSurrogate(c));
    if (lone || !EncodeStrict(out, text.data() + i, pair ? 2 : 1)) {
      bad = pair ? 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (text[i + 1] - 0xDC00)
                 : static_cast<char32_t>(c);
      out.resize(entry);
      return false;
    }
    i += pair ? 2 : 1;
  }
  return true;
}

} // namespace orv::platform
