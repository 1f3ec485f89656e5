#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace orv {

// Resolves a relative path written with "\" (or "/"), such as "Data\System\Terrain.txt",
// under base, component by component: the exact name when it exists, else an entry whose
// name matches ignoring ASCII letter case, else the name as written (so the result may not
// exist). relative is Shift-JIS. Empty and "." components are skipped.
std::filesystem::path ResolveSrcPath(const std::filesystem::path &base, std::string_view relative);

// ResolveSrcPath for names taken from data files: refuses (nullopt) an empty name, ".."
// components and absolute names or components ("\x", "/x", "C:..."). Links under base are
// followed.
std::optional<std::filesystem::path> ResolveSrcPathInside(const std::filesystem::path &base,
                                                          std::string_view relative);

} // namespace orv
