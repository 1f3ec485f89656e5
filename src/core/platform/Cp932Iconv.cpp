/*
 * Converts CP932 to UTF-16 and back with iconv. Both functions copy the leading ASCII run
 * themselves, enlarge out to the most the rest can need, let iconv write straight into it and cut
 * the unused tail. On bad input the decoder writes U+FFFD and goes on, while the encoder puts out
 * back to its length on entry and reports the character.
 */
#include "core/platform/Cp932Codec.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iconv.h>
#include <stdexcept>

namespace orv::platform {
namespace {

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
// Naming the byte order keeps iconv from putting a byte order mark before its output.
constexpr const char *kUtf16 = "UTF-16BE";
#else
constexpr const char *kUtf16 = "UTF-16LE";
#endif

// One converter per direction and thread; iconv_t keeps shift state and is not shareable.
class Converter {
public:
  Converter(const char *to, const char *from) : FCd(iconv_open(to, from)) {
    // iconv_open signals failure with -1, not null; after a throw here the destructor does not run
    // on that handle.
    if (FCd == reinterpret_cast<iconv_t>(-1)) {
      throw std::runtime_error("iconv cannot convert between CP932 and UTF-16");
    }
  }
  ~Converter() { iconv_close(FCd); }
  Converter(const Converter &) = delete;
  Converter &operator=(const Converter &) = delete;

  iconv_t Get() {
    // Null arguments put the converter back in its initial state, whatever the last conversion
    // left.
    iconv(FCd, nullptr, nullptr, nullptr, nullptr);
    return FCd;
  }

private:
  iconv_t FCd;
};

iconv_t Decoder() {
  thread_local Converter c(kUtf16, "CP932");
  return c.Get();
}

iconv_t Encoder() {
  thread_local Converter c("CP932", kUtf16);
  return c.Get();
}

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

} // namespace

void AppendDecodedCp932(std::u16string &out, std::string_view bytes) {
  size_t i = 0;
  // ASCII is the common case and maps to itself.
  while (i < bytes.size() && static_cast<unsigned char>(bytes[i]) < 0x80) {
    out.push_back(static_cast<char16_t>(bytes[i]));
    ++i;
  }
  if (i == bytes.size()) {
    return;
  }
  iconv_t cd = Decoder();
  const size_t base = out.size();
  // For "A" 0x82 0xA0, i and base are 1 and out grows to 4 units; iconv fills one, and the final
  // resize drops the 2 left over, leaving 2.
  out.resize(base + (bytes.size() - i) + 1);
  char *in = const_cast<char *>(bytes.data() + i);
  size_t inLeft = bytes.size() - i;
  char *dst = reinterpret_cast<char *>(out.data() + base);
  size_t dstLeft = (out.size() - base) * sizeof(char16_t);
  while (inLeft > 0) {
    if (iconv(cd, &in, &inLeft, &dst, &dstLeft) != static_cast<size_t>(-1)) {
      break;
    }
    if (errno == E2BIG) {
      // Cannot happen (one byte gives at most one unit), but keep the output whole.
      const size_t used = out.size() - dstLeft / sizeof(char16_t);
      // resize may move the buffer, so dst is rebuilt from the offset used.
      out.resize(out.size() * 2);
      dst = reinterpret_cast<char *>(out.data() + used);
      dstLeft = (out.size() - used) * sizeof(char16_t);
      continue;
    }
    // EILSEQ or EINVAL: the byte at in starts no valid character.
    if (dstLeft < sizeof(char16_t)) {
      const size_t used = out.size() - dstLeft / sizeof(char16_t);
      out.resize(out.size() + inLeft + 1);
      dst = reinterpret_cast<char *>(out.data() + used);
      dstLeft = (out.size() - used) * sizeof(char16_t);
    }
    const char16_t replacement = 0xFFFD;
    std::memcpy(dst, &replacement, sizeof replacement);
    dst += sizeof replacement;
    dstLeft -= sizeof replacement;
    // Only one byte is skipped, so the next one gets its own chance to start a character.
    ++in;
    --inLeft;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  out.resize(out.size() - dstLeft / sizeof(char16_t));
}

bool AppendEncodedCp932(std::string &out, std::u16string_view text, char32_t &bad) {
  // Taken before the ASCII run, so that a failure removes those characters too;
  // WideToSjisReplacing relies on out being unchanged.
  const size_t entry = out.size();
  size_t i = 0;
  while (i < text.size() && text[i] < 0x80) {
    out.push_back(static_cast<char>(text[i]));
    ++i;
  }
  if (i == text.size()) {
    return true;
  }
  iconv_t cd = Encoder();
  const size_t base = out.size();
  out.resize(base + (text.size() - i) * 2 + 1);
  char *in = reinterpret_cast<char *>(const_cast<char16_t *>(text.data() + i));
  size_t inLeft = (text.size() - i) * sizeof(char16_t);
  char *dst = out.data() + base;
  size_t dstLeft = out.size() - base;
  while (inLeft > 0) {
    if (iconv(cd, &in, &inLeft, &dst, &dstLeft) != static_cast<size_t>(-1)) {
      break;
    }
    if (errno == E2BIG) {
      const size_t used = out.size() - dstLeft;
      out.resize(out.size() * 2);
      dst = out.data() + used;
      dstLeft = out.size() - used;
      continue;
    }
    // iconv stops at the failing character, so inLeft gives its index. For "A", U+1F600 inLeft is
    // 4 and at is 3 - 2 = 1; the pair 0xD83D 0xDE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
    const size_t at = text.size() - inLeft / sizeof(char16_t);
    const char16_t c = text[at];
    if (IsHighSurrogate(c) && at + 1 < text.size() && IsLowSurrogate(text[at + 1])) {
      bad = 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (text[at + 1] - 0xDC00);
    } else {
      bad = c;
    }
    out.resize(entry);
    return false;
  }
  out.resize(out.size() - dstLeft);
  return true;
}

} // namespace orv::platform
