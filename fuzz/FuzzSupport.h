#pragma once

// What every fuzz target shares: the input as bytes, a scratch folder of its own for readers
// that only take files, and a check that stops the run when an invariant breaks.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace orv::fuzz {

inline std::string_view Bytes(const uint8_t *data, size_t size) {
  return {reinterpret_cast<const char *>(data), size};
}

// A folder for this process, removed when it ends (tmpfs when there is one: it is fast).
inline const std::filesystem::path &ScratchFolder() {
  static const std::filesystem::path folder = [] {
    namespace fs = std::filesystem;
    const fs::path base =
        fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string name = (base / "orv-fuzz-XXXXXX").string();
    if (::mkdtemp(name.data()) == nullptr) {
      std::perror("mkdtemp");
      std::abort();
    }
    static const fs::path made = name;
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(made, ec);
    });
    return made;
  }();
  return folder;
}

// Writes bytes to a file of the scratch folder and returns its path.
inline std::filesystem::path WriteScratch(const char *name, std::string_view bytes) {
  const std::filesystem::path file = ScratchFolder() / name;
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return file;
}

[[noreturn]] inline void Fail(const char *what, const char *file, int line) {
  std::fprintf(stderr, "invariant broken: %s (%s:%d)\n", what, file, line);
  std::abort();
}

} // namespace orv::fuzz

#define ORV_FUZZ_CHECK(cond)                                                                       \
  do {                                                                                             \
    if (!(cond))                                                                                   \
      ::orv::fuzz::Fail(#cond, __FILE__, __LINE__);                                                \
  } while (0)
