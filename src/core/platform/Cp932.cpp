#include "core/platform/Cp932.h"

#include "core/platform/Cp932Codec.h"
#include "core/platform/Errors.h"

#include <algorithm>
#include <new>

namespace orv {
namespace {

// The view borrows the string's own buffer, so it must not outlive text.
std::u16string_view View(const QString &text) {
  return {reinterpret_cast<const char16_t *>(text.utf16()), static_cast<size_t>(text.size())};
}

} // namespace

std::string Sjis(std::u8string_view utf8) {
  return QStringToSjis(
      QString::fromUtf8(reinterpret_cast<const char *>(utf8.data()), qsizetype(utf8.size())));
}

std::u16string SjisToWide(std::string_view sjis) {
  std::u16string out;
  out.reserve(sjis.size());
  platform::AppendDecodedCp932(out, sjis);
  return out;
}

std::string WideToSjis(std::u16string_view wide) {
  std::string out;
  // A UTF-16 unit becomes at most two bytes.
  out.reserve(wide.size() * 2);
  char32_t bad = 0;
  if (!platform::AppendEncodedCp932(out, wide, bad)) {
    throw EEncodingError(bad);
  }
  return out;
}

QString SjisToQString(std::string_view sjis) {
  const std::u16string wide = SjisToWide(sjis);
  return QString(reinterpret_cast<const QChar *>(wide.data()), qsizetype(wide.size()));
}

std::string QStringToSjis(const QString &text) { return WideToSjis(View(text)); }

// Each pass tries the whole rest and, when that fails, encodes the part before the bad character,
// adds the replacement and starts after it. For "A", U+1F600, "B" with "?", units is 2, at stops
// at 1, done becomes 3, and the next pass adds "B" to give "A?B".
std::string WideToSjisReplacing(std::u16string_view wide, std::string_view replacement,
                                const std::function<void(size_t, char32_t)> &onBad) {
  std::string out;
  out.reserve(wide.size() * 2);
  size_t done = 0;
  char32_t bad = 0;
  while (!platform::AppendEncodedCp932(out, wide.substr(done), bad)) {
    // Encode up to the bad character, then put the replacement for it and go on. An earlier
    // unit equal to it would have failed first, so the first one is the one.
    const size_t units = bad > 0xFFFF ? 2 : 1;
    size_t at = done;
    while (at < wide.size()) {
      const char32_t c = wide[at];
      if (units == 2 && at + 1 < wide.size() && c >= 0xD800 && c <= 0xDBFF &&
          0x10000 + ((c - 0xD800) << 10) + (wide[at + 1] - 0xDC00) == bad) {
        break;
      }
      if (units == 1 && c == bad) {
        break;
      }
      ++at;
    }
    char32_t ignored = 0;
    // The failed call left out unchanged, so this part is not doubled; it encodes because bad was
    // the first character to fail.
    platform::AppendEncodedCp932(out, wide.substr(done, at - done), ignored);
    out += replacement;
    if (onBad) {
      onBad(at, bad);
    }
    // substr throws for a start past the end, so done is capped there; an empty rest encodes and
    // ends the loop.
    done = std::min(wide.size(), at + units);
  }
  return out;
}

std::string QStringToSjisForDisplay(const QString &text) {
  return WideToSjisReplacing(View(text), "?");
}

std::string PathToSjis(const std::filesystem::path &path) {
  return QStringToSjis(PathToQString(path));
}

std::string PathToSjisForDisplay(const std::filesystem::path &path) {
  return QStringToSjisForDisplay(PathToQString(path));
}

std::filesystem::path SjisToPath(std::string_view sjis) {
  return QStringToPath(SjisToQString(sjis));
}

QString PathToQString(const std::filesystem::path &path) {
#ifdef _WIN32
  // Windows takes both separators, but a name shown with "C:/maps\a.map" looks broken and
  // compares unequal to the same file written the usual way.
  std::wstring native = path.native();
  std::replace(native.begin(), native.end(), L'/', L'\\');
  return QString::fromStdWString(native);
#else
  // File names are UTF-8 bytes on Linux and macOS.
  return QString::fromUtf8(path.native());
#endif
}

std::filesystem::path QStringToPath(const QString &text) {
#ifdef _WIN32
  return std::filesystem::path(text.toStdWString());
#else
  return std::filesystem::path(text.toUtf8().toStdString());
#endif
}

// The casts look at the dynamic type, so pass the caught object by reference, not a std::exception
// copy of it.
QString ErrorText(const std::exception &error) {
  // The library's own text for this says nothing to a user.
  if (dynamic_cast<const std::bad_alloc *>(&error))
    return QString::fromUtf8(u8"メモリが不足しています");
  if (const auto *orvError = dynamic_cast<const EOrvError *>(&error)) {
    if (!orvError->Utf8Message().empty()) {
      return QString::fromStdString(orvError->Utf8Message());
    }
    return SjisToQString(orvError->what());
  }
  return QString::fromLocal8Bit(error.what());
}

} // namespace orv
