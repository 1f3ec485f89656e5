#pragma once

#include <filesystem>
#include <optional>

namespace orv {

// The scenario folder of a map file: the nearest folder at or above the map's own folder that
// holds a "Data" folder (its name in any letter case). The search goes up to the file-system
// root and stops there; nullopt when no such folder exists.
std::optional<std::filesystem::path> FindScenarioFolder(const std::filesystem::path &MapFile);

// Whether Folder holds a "Data" folder (any letter case).
bool HoldsDataFolder(const std::filesystem::path &Folder);

} // namespace orv
