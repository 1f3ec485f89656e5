#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace orv {

// How a path is stored as a value of the settings file. On Windows it is CP932, as profile
// files hold it; on Linux and macOS it is UTF-8, the file-name encoding, so that folders with
// characters CP932 has no form for survive. Reading falls back to CP932 for a value that is
// not valid UTF-8 (a file written on Windows).
std::string PathToSettingsValue(const std::filesystem::path &path);
std::filesystem::path SettingsValueToPath(std::string_view value);

// The SRC folder the editor starts with when none is stored: on Windows the usual installation
// (or, where there is none, the demo installation that comes with the program), elsewhere the
// demo installation.
std::filesystem::path DefaultSRCDir();

} // namespace orv
