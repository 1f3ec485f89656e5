#include "core/platform/Cp932Codec.h"

#include <windows.h>

#include <climits>
#include <cstddef>

namespace orv::platform {
namespace {

constexpr UINT kCp932 = 932;

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// Windows' table gives 0x80, 0xA0 and 0xFD-0xFF characters of their own (U+0080,
// U+F8F0-U+F8F3); they are no CP932 characters, and the other systems' conversion refuses them
// both ways, so that a file reads alike everywhere.
bool IsStrayByte(unsigned char b) { return b == 0x80 || b == 0xA0 || b >= 0xFD; }
bool HasNoForm(char16_t c) { return c == 0x80 || (c >= 0xF8F0 && c <= 0xF8F3); }

// The characters other systems type for a CP932 form (the wave dash of Mac input methods, the
// Unicode minus, the Latin-1 signs) are written as that form, as the other systems' conversion
// does; Windows' own refuses them.
char16_t Cp932Form(char16_t c) {
  switch (c) {
  case 0x301C:
    return 0xFF5E;
  case 0x2016:
    return 0x2225;
  case 0x2212:
    return 0xFF0D;
  case 0x00A2:
    return 0xFFE0;
  case 0x00A3:
    return 0xFFE1;
  case 0x00AC:
    return 0xFFE2;
  case 0x2014:
    return 0x2015;
  case 0x00A5:
    return u'\\';
  case 0x203E:
    return u'~';
  default:
    return c;
  }
}

// True when a byte that starts a character is one Windows' table alone accepts.
bool HasStrayByte(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const unsigned char b = static_cast<unsigned char>(bytes[i]);
    if (IsStrayByte(b))
      return true;
    if (IsLeadByte(b))
      ++i;
  }
  return false;
}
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
  if (i == bytes.size() ||
      (!HasStrayByte(bytes.substr(i)) && AppendStrict(out, bytes.data() + i, bytes.size() - i)))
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
    const bool pair = IsLeadByte(lead) && i + 1 < bytes.size();
    if (IsStrayByte(lead)) {
      out.push_back(u'\xFFFD');
      i += 1;
    } else if (pair && AppendStrict(out, bytes.data() + i, 2)) {
      i += 2;
    } else if (!pair && AppendStrict(out, bytes.data() + i, 1)) {
      i += 1;
    } else {
      out.push_back(u'\xFFFD');
      i += 1;
    }
  }
}

bool AppendEncodedCp932(std::string &out, std::u16string_view original, char32_t &bad) {
  const std::size_t entry = out.size();
  std::size_t i = 0;
  while (i < original.size() && original[i] < 0x80)
    out.push_back(static_cast<char>(original[i++]));
  if (i == original.size())
    return true;
  std::u16string text(original);
  bool refused = false;
  for (std::size_t k = i; k < text.size(); ++k) {
    refused = refused || HasNoForm(text[k]);
    text[k] = Cp932Form(text[k]);
  }
  if (!refused && EncodeStrict(out, text.data() + i, text.size() - i))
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
    if (lone || HasNoForm(c) || !EncodeStrict(out, text.data() + i, pair ? 2 : 1)) {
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
