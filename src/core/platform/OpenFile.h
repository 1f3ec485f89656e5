#pragma once

#include <cstdio>
#include <filesystem>

namespace orv {

// std::fopen for a path in the system's own form: on Windows the wide name, so that a file name
// outside the ANSI code page opens too. Mode is ASCII ("rb", "wb").
inline std::FILE *OpenFile(const std::filesystem::path &File, const char *Mode) {
#ifdef _WIN32
  wchar_t WideMode[8] = {};
  for (int I = 0; I < 7 && Mode[I]; ++I)
    WideMode[I] = static_cast<wchar_t>(Mode[I]);
  return ::_wfopen(File.c_str(), WideMode);
#else
  return std::fopen(File.c_str(), Mode);
#endif
}

} // namespace orv
