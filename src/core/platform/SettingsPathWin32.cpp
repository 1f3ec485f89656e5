#include "core/platform/SettingsPath.h"

#include "core/platform/Cp932.h"

namespace orv {

// A profile file on Windows holds its values in the ANSI code page, which for SRC's users is
// CP932; files made by other SRC tools read alike.
std::string PathToSettingsValue(const std::filesystem::path &path) { return PathToSjis(path); }

std::filesystem::path SettingsValueToPath(std::string_view value) { return SjisToPath(value); }

std::filesystem::path DefaultSRCDir() { return std::filesystem::path(L"C:\\Program Files\\SRC\\"); }

} // namespace orv
