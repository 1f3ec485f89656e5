/*
 * Gives the text tests a throwaway folder, raw file reading and writing, and Shift-JIS literals.
 * Both file helpers use binary mode, so line breaks reach the disk and come back unchanged on
 * every platform.
 */
#pragma once

#include "core/platform/Cp932.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace orv::test {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
public:
  TempDir() {
    std::random_device rd;
    Path = std::filesystem::temp_directory_path() /
           ("orv-text-" + std::to_string(rd()) + "-" + std::to_string(rd()));
    std::filesystem::create_directories(Path);
  }
  // Owner rights are added back first, since a test may have made the folder read-only. The
  // error_code overloads keep a failed cleanup from throwing out of the destructor.
  ~TempDir() {
    std::error_code ec;
    std::filesystem::permissions(Path, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(Path, ec);
  }
  TempDir(const TempDir &) = delete;
  TempDir &operator=(const TempDir &) = delete;

  std::filesystem::path operator/(const std::string &name) const { return Path / name; }

  std::filesystem::path Path;
};

inline void WriteBytes(const std::filesystem::path &file, const std::string &bytes) {
  std::ofstream out(file, std::ios::binary);
  out << bytes;
}

// A file that cannot be opened reads as an empty string.
inline std::string ReadBytes(const std::filesystem::path &file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Shift-JIS bytes of a UTF-8 literal, for readable test tables.
inline std::string J(const char8_t *utf8) { return Sjis(utf8); }

} // namespace orv::test
