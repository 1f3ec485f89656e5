/*
 * Keeps one parsed list per file path, with the time and size the file had when it was read, and
 * lists the folders such files are looked for in. Get compares the stamp on each call and parses
 * again only when it differs.
 */
#include "core/srcdata/SRCDataCache.h"

#include "core/platform/Errors.h"

#include <algorithm>
#include <system_error>

namespace orv {

// Lists already handed out live on through their shared pointers, and the read count is kept.
void TSRCDataFileCache::Clear() {
  FPilots.clear();
  FUnits.clear();
  FItems.clear();
}

template <class TList>
std::shared_ptr<const TList>
TSRCDataFileCache::Get(std::map<std::filesystem::path, TEntry<TList>> &Entries,
                       const std::filesystem::path &File) {
  std::error_code Error;
  if (!std::filesystem::is_regular_file(File, Error)) {
    Entries.erase(File);
    return nullptr;
  }
  // Taken before the file is read, so a change made during the read shows as a new stamp on the
  // next call.
  TStamp Stamp;
  Stamp.Time = std::filesystem::last_write_time(File, Error);
  Stamp.Size = std::filesystem::file_size(File, Error);
  auto Found = Entries.find(File);
  if (Found != Entries.end() && Found->second.Stamp == Stamp) {
    return Found->second.List;
  }
  auto List = std::make_shared<TList>();
  ++FReads;
  // The lists offer only the records that read, for as long as the editor runs.
  List->SetKeepErrorLines(false);
  try {
    List->LoadFromFile(File);
  } catch (const EOrvError &) {
    List.reset(); // an unreadable file offers nothing, as a missing one
  }
  // A failed read is kept as null, so a bad file is not parsed again until it changes.
  TEntry<TList> &Kept = Entries[File];
  Kept.Stamp = Stamp;
  Kept.List = std::move(List);
  return Kept.List;
}

// The template body is visible only here, so each list type needs its own instantiation to link.
template std::shared_ptr<const TSRCPilotList>
TSRCDataFileCache::Get(std::map<std::filesystem::path, TEntry<TSRCPilotList>> &,
                       const std::filesystem::path &);
template std::shared_ptr<const TSRCUnitList>
TSRCDataFileCache::Get(std::map<std::filesystem::path, TEntry<TSRCUnitList>> &,
                       const std::filesystem::path &);
template std::shared_ptr<const TSRCItemList>
TSRCDataFileCache::Get(std::map<std::filesystem::path, TEntry<TSRCItemList>> &,
                       const std::filesystem::path &);

std::vector<std::filesystem::path> ScenarioDataFolders(const std::filesystem::path &DataFolder) {
  std::vector<std::filesystem::path> Folders;
  std::error_code Error;
  if (!std::filesystem::is_directory(DataFolder, Error)) {
    return Folders;
  }
  for (std::filesystem::directory_iterator It(DataFolder, Error), End; !Error && It != End;
       It.increment(Error)) {
    // A separate error code: an entry whose type cannot be told is skipped without ending the
    // loop.
    std::error_code TypeError;
    if (It->is_directory(TypeError)) {
      Folders.push_back(It->path());
    }
  }
  // Sorted before the Data folder is put in front, so that it stays first.
  std::sort(Folders.begin(), Folders.end());
  Folders.insert(Folders.begin(), DataFolder);
  return Folders;
}

} // namespace orv
