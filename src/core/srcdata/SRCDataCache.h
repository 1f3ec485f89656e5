#pragma once

// The scenario's pilot, unit and item files as the unit placement dialog offers them: each
// file is read on first use and kept, and read again only when its size or time changed, so
// that choosing a name or repainting a picture never rereads the whole scenario.

#include "core/srcdata/CItem.h"
#include "core/srcdata/CPilot.h"
#include "core/srcdata/CUnit.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <vector>

namespace orv {

class TSRCDataFileCache {
public:
  // The records of the file, or null when it does not exist or cannot be read. A list handed
  // out stays valid after the file is read again.
  std::shared_ptr<const TSRCPilotList> Pilots(const std::filesystem::path &File) {
    return Get(FPilots, File);
  }
  std::shared_ptr<const TSRCUnitList> Units(const std::filesystem::path &File) {
    return Get(FUnits, File);
  }
  std::shared_ptr<const TSRCItemList> Items(const std::filesystem::path &File) {
    return Get(FItems, File);
  }
  void Clear();
  // How many times a file was read since the cache was made.
  int32_t Reads() const { return FReads; }

private:
  struct TStamp {
    std::filesystem::file_time_type Time{};
    uintmax_t Size = 0;
    bool operator==(const TStamp &) const = default;
  };
  template <class TList> struct TEntry {
    TStamp Stamp;
    std::shared_ptr<const TList> List; // null when the file did not read
  };
  template <class TList>
  std::shared_ptr<const TList> Get(std::map<std::filesystem::path, TEntry<TList>> &Entries,
                                   const std::filesystem::path &File);

  std::map<std::filesystem::path, TEntry<TSRCPilotList>> FPilots;
  std::map<std::filesystem::path, TEntry<TSRCUnitList>> FUnits;
  std::map<std::filesystem::path, TEntry<TSRCItemList>> FItems;
  int32_t FReads = 0;
};

// The data folders of a scenario's Data folder: the folder itself first, then its sub-folders
// by name (the order a Windows listing gives, the same on every platform).
std::vector<std::filesystem::path> ScenarioDataFolders(const std::filesystem::path &DataFolder);

} // namespace orv
