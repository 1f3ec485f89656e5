#include "core/platform/ScenarioFolder.h"

#include "core/platform/SrcPath.h"

#include <system_error>

namespace orv {

bool HoldsDataFolder(const std::filesystem::path &Folder) {
  std::error_code ec;
  return std::filesystem::is_directory(ResolveSrcPath(Folder, "Data"), ec);
}

std::optional<std::filesystem::path> FindScenarioFolder(const std::filesystem::path &MapFile) {
  std::error_code ec;
  std::filesystem::path folder = std::filesystem::absolute(MapFile, ec);
  if (ec)
    return std::nullopt;
  folder = folder.lexically_normal().parent_path();
  while (!folder.empty()) {
    if (HoldsDataFolder(folder))
      return folder;
    // The root is its own parent ("/" here, "C:\" on Windows): it has been tried.
    std::filesystem::path parent = folder.parent_path();
    if (parent == folder)
      break;
    folder = std::move(parent);
  }
  return std::nullopt;
}

} // namespace orv
