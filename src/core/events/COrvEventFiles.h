#pragma once

// Which event file belongs to a map: the one its placements were last read from or written
// to, kept per map in the settings file, and, for a map with none remembered, the event files
// of its scenario folder that hold its routines.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace orv {

class TIniFile;

// The remembered pairs, most recently used first, at most Capacity of them. Paths compare as
// absolute, normalised paths.
class TOrvEventFileMemory {
public:
  static constexpr int32_t kCapacity = 64;

  void ReadFrom(const TIniFile &File);
  // Replaces the section with the pairs held (the caller writes the file).
  void WriteTo(TIniFile &File) const;

  // The event file remembered for MapFile, or an empty path.
  std::filesystem::path EventFileOf(const std::filesystem::path &MapFile) const;
  // Remembers EventFile for MapFile and makes the pair the most recent.
  void Remember(const std::filesystem::path &MapFile, const std::filesystem::path &EventFile);
  void Forget(const std::filesystem::path &MapFile);
  int32_t Count() const { return static_cast<int32_t>(FPairs.size()); }

private:
  struct TPair {
    std::filesystem::path Map;
    std::filesystem::path Event;
  };
  std::vector<TPair> FPairs;
};

// The event files (".eve" in any letter case) under Folder and its sub-folders that hold a
// scene routine or the upper-layer routine of the map MapFile, sorted by path. Files that do
// not read are passed over. Each file is read a piece at a time, and only a file that names
// the map's routine is read whole; a file larger than kMaxSearchedEventFile is not read at all
// and is added to Skipped (when given), so that the caller can say so.
inline constexpr uintmax_t kMaxSearchedEventFile = uintmax_t(256) << 20;
std::vector<std::filesystem::path>
FindMapEventFiles(const std::filesystem::path &Folder, const std::filesystem::path &MapFile,
                  std::vector<std::filesystem::path> *Skipped = nullptr);

} // namespace orv
