#pragma once

// What every fuzz target shares: the input as bytes, a scratch folder of its own for readers
// that only take files, and a check that stops the run when an invariant breaks.

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace orv::fuzz {

inline std::string_view Bytes(const uint8_t *data, size_t size) {
  return {reinterpret_cast<const char *>(data), size};
}

// What a stopped run prints when the machine, not the code under test, is at fault (no folder to
// write in, a full disk): fuzz/replay looks for it, so that no stored input is blamed.
inline constexpr const char *kEnvironmentFault = "orv-fuzz: environment fault:";

[[noreturn]] inline void EnvironmentFault(const std::string &what) {
  std::fprintf(stderr, "%s %s\n", kEnvironmentFault, what.c_str());
  std::fflush(stderr);
  // Not abort() or exit(): libFuzzer would report either as a crash of the input.
  std::_Exit(3);
}

// A folder for this process, removed when it ends: in /dev/shm when it can be written there
// (tmpfs is fast), otherwise in the temporary folder.
inline const std::filesystem::path &ScratchFolder() {
  static const std::filesystem::path folder = [] {
    namespace fs = std::filesystem;
    std::string tried;
    std::error_code ec;
    fs::path temp = fs::temp_directory_path(ec);
    if (ec) {
      tried += "temporary folder: " + ec.message() + "; ";
      temp.clear();
    }
    for (const fs::path &base : {fs::path("/dev/shm"), temp}) {
      if (base.empty() || !fs::is_directory(base, ec))
        continue;
      std::string name = (base / "orv-fuzz-XXXXXX").string();
      if (::mkdtemp(name.data()) == nullptr) {
        tried += base.string() + ": " + std::strerror(errno) + "; ";
        continue;
      }
      static const fs::path made = name;
      std::atexit([] {
        std::error_code ignored;
        fs::remove_all(made, ignored);
      });
      return made;
    }
    EnvironmentFault("no folder to write scratch files in (" + tried +
                     "TMPDIR=" + (std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "unset") + ")");
  }();
  return folder;
}

// Writes bytes to a file of the scratch folder and returns its path.
inline std::filesystem::path WriteScratch(const char *name, std::string_view bytes) {
  const std::filesystem::path file = ScratchFolder() / name;
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out)
    EnvironmentFault("cannot write " + file.string() + ": " + std::strerror(errno));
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
