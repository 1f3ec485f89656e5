#include "core/platform/SettingsPath.h"

#include "core/platform/AppInfo.h"
#include "core/platform/Cp932.h"
#include "core/platform/Errors.h"

#include <QByteArray>
#include <QString>

namespace orv {
namespace {

bool IsUtf8(std::string_view value) {
  const QByteArray bytes(value.data(), qsizetype(value.size()));
  return QString::fromUtf8(bytes).toUtf8() == bytes;
}

} // namespace

// A profile file on Windows holds its values in the ANSI code page, which for SRC's users is
// CP932; files made by other SRC tools read alike. A name CP932 cannot hold is kept in UTF-8,
// as the other systems write it, and so is one whose CP932 bytes would read as UTF-8.
std::string PathToSettingsValue(const std::filesystem::path &path) {
  try {
    std::string sjis = PathToSjis(path);
    if (!IsUtf8(sjis))
      return sjis;
  } catch (const EEncodingError &) {
  }
  const std::u8string utf8 = path.u8string();
  return std::string(utf8.begin(), utf8.end());
}

std::filesystem::path SettingsValueToPath(std::string_view value) {
  if (IsUtf8(value))
    return std::filesystem::path(std::u8string(value.begin(), value.end()));
  return SjisToPath(value);
}

// The usual installation where there is one; otherwise the demo installation that came with
// the program (a portable copy or a fresh install starts on it rather than on a question).
std::filesystem::path DefaultSRCDir() {
  const std::filesystem::path Usual(L"C:\\Program Files\\SRC\\");
  std::error_code Error;
  if (std::filesystem::exists(Usual / L"SRC.exe", Error))
    return Usual;
  const std::filesystem::path Demo = DemoDir() / L"SRC" / L"";
  if (std::filesystem::exists(Demo / L"SRC.exe", Error))
    return Demo;
  return Usual;
}

} // namespace orv
