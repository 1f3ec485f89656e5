#include "core/platform/SettingsPath.h"

#include "core/platform/AppInfo.h"
#include "core/platform/Cp932.h"

#include <QString>

namespace orv {

std::string PathToSettingsValue(const std::filesystem::path &path) {
  const std::u8string utf8 = path.u8string();
  return std::string(utf8.begin(), utf8.end());
}

std::filesystem::path SettingsValueToPath(std::string_view value) {
  // A value that is not valid UTF-8 was written by a Windows build, in CP932.
  const QString decoded = QString::fromUtf8(value.data(), qsizetype(value.size()));
  if (decoded.toUtf8() == QByteArray(value.data(), qsizetype(value.size()))) {
    return std::filesystem::path(std::u8string(value.begin(), value.end()));
  }
  return SjisToPath(value);
}

std::filesystem::path DefaultSRCDir() { return DemoDir() / "SRC" / ""; }

} // namespace orv
