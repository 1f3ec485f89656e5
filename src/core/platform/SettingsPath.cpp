#include "core/platform/SettingsPath.h"

#include "core/platform/Cp932.h"

#include <QString>

namespace orv {

std::string PathToSettingsValue(const std::filesystem::path &path) {
#ifdef _WIN32
  return PathToSjis(path);
#else
  const std::u8string utf8 = path.u8string();
  return std::string(utf8.begin(), utf8.end());
#endif
}

std::filesystem::path SettingsValueToPath(std::string_view value) {
#ifdef _WIN32
  return SjisToPath(value);
#else
  // A value that is not valid UTF-8 was written by a Windows build, in CP932.
  const QString decoded = QString::fromUtf8(value.data(), qsizetype(value.size()));
  if (decoded.toUtf8() == QByteArray(value.data(), qsizetype(value.size()))) {
    return std::filesystem::path(std::u8string(value.begin(), value.end()));
  }
  return SjisToPath(value);
#endif
}

} // namespace orv
