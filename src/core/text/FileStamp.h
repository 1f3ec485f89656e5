#pragma once

// What a file held when it was read, so that a later save can tell whether someone changed it
// behind the editor's back (another program, a version-control checkout, orv itself).

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace orv {

struct TFileStamp {
  bool Exists = false;
  uintmax_t Size = 0;
  std::filesystem::file_time_type Time{};
  uint64_t Hash = 0; // of the bytes
  // The file's time was too close to the moment it was read to vouch for the bytes: a change
  // within the same tick of a coarse clock (whole seconds on Windows, two on FAT) keeps it.
  // Cleared by the first check that finds the same bytes once that tick is long past.
  mutable bool Racy = false;
};

// The stamp of File as Bytes were just read from it (its size and time from the file system).
TFileStamp StampOfRead(const std::filesystem::path &File, std::string_view Bytes);
// The stamp of the file as it stands now (read to hash it); Exists false when there is none.
// Never throws: a file that does not read is stamped by its size and time.
TFileStamp StampOfFile(const std::filesystem::path &File);

// Whether File no longer holds what Read says: another size, or another time with other bytes
// (a file touched but not changed is the same file), or other bytes under the same time when
// that time could not tell. A file that appeared or went away has
// changed. A file that does not read counts as changed.
bool FileChangedSince(const std::filesystem::path &File, const TFileStamp &Read);

// Whether A and B name the same file, also when it is not there (removed since it was read, or
// not written yet): the one that was read is the one a write goes over. False for an empty name.
bool SameFile(const std::filesystem::path &A, const std::filesystem::path &B);

} // namespace orv
