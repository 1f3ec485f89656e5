#include "core/text/FileStamp.h"

#include "core/text/StringList.h"

#include <chrono>
#include <system_error>

namespace orv {
namespace {

// FNV-1a, 64 bits: enough to tell an edited file from the one read, and fast.
uint64_t HashOf(std::string_view Bytes) {
  uint64_t h = 0xcbf29ce484222325ULL;
  for (const char c : Bytes) {
    h ^= static_cast<unsigned char>(c);
    h *= 0x100000001b3ULL;
  }
  return h;
}

// Past the coarsest tick a file system keeps (FAT's two seconds) a later write moves the time.
bool Recent(std::filesystem::file_time_type Time) {
  return Time + std::chrono::seconds(3) > std::filesystem::file_time_type::clock::now();
}

} // namespace

TFileStamp StampOfRead(const std::filesystem::path &File, std::string_view Bytes) {
  TFileStamp Stamp;
  std::error_code Error;
  Stamp.Time = std::filesystem::last_write_time(File, Error);
  Stamp.Exists = !Error;
  Stamp.Racy = !Error && Recent(Stamp.Time);
  Stamp.Size = Bytes.size();
  Stamp.Hash = HashOf(Bytes);
  return Stamp;
}

TFileStamp StampOfFile(const std::filesystem::path &File) {
  std::error_code Error;
  if (!std::filesystem::exists(File, Error)) {
    return {};
  }
  try {
    return StampOfRead(File, ReadFileBytes(File));
  } catch (const std::exception &) {
    // A file that does not read now is told by its size and time alone.
    TFileStamp Stamp;
    Stamp.Exists = true;
    Stamp.Size = std::filesystem::file_size(File, Error);
    Stamp.Time = std::filesystem::last_write_time(File, Error);
    return Stamp;
  }
}

bool FileChangedSince(const std::filesystem::path &File, const TFileStamp &Read) {
  std::error_code Error;
  const bool Exists = std::filesystem::exists(File, Error);
  if (Error) {
    return true;
  }
  if (!Exists || !Read.Exists) {
    return Exists != Read.Exists;
  }
  const uintmax_t Size = std::filesystem::file_size(File, Error);
  if (Error || Size != Read.Size) {
    return true;
  }
  const auto Time = std::filesystem::last_write_time(File, Error);
  if (Error) {
    return true;
  }
  if (Time == Read.Time && !Read.Racy) {
    return false;
  }
  try {
    const bool Changed = HashOf(ReadFileBytes(File)) != Read.Hash;
    if (!Changed && Time == Read.Time && !Recent(Time)) {
      Read.Racy = false; // a later change now moves the time
    }
    return Changed;
  } catch (const std::exception &) {
    return true;
  }
}

bool SameFile(const std::filesystem::path &A, const std::filesystem::path &B) {
  if (A.empty() || B.empty()) {
    return false;
  }
  std::error_code Error;
  if (std::filesystem::equivalent(A, B, Error)) {
    return true;
  }
  // Only a name that leads nowhere is compared by its spelling; two files that both stand
  // are the same only when the file system says so.
  const auto Stands = [](const std::filesystem::path &P) {
    std::error_code E;
    return std::filesystem::exists(P, E);
  };
  if (Stands(A) && Stands(B)) {
    return false;
  }
  const auto Normal = [](const std::filesystem::path &P) {
    std::error_code E;
    const std::filesystem::path Absolute = std::filesystem::absolute(P, E);
    return (E ? P : Absolute).lexically_normal();
  };
  return Normal(A) == Normal(B);
}

} // namespace orv
