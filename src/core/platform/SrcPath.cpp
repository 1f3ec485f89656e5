#include "core/platform/SrcPath.h"

#include "core/platform/Cp932.h"

#include <algorithm>
#include <string>
#include <vector>

namespace orv {
namespace {

namespace fs = std::filesystem;

// Splits at "\" and "/" on character boundaries: 0x5C is also a trail byte of Shift-JIS
// ("ソ" is 0x83 0x5C) and must not cut a name in two.
std::vector<std::string> SplitComponents(std::string_view relative) {
  std::vector<std::string> parts;
  std::string part;
  auto flush = [&] {
    if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    part.clear();
  };
  for (size_t i = 0; i < relative.size(); ++i) {
    const auto b = static_cast<unsigned char>(relative[i]);
    if (b == '\\' || b == '/') {
      flush();
    } else if (((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) && i + 1 < relative.size()) {
      part += relative.substr(i, 2);
      ++i;
    } else {
      part += relative[i];
    }
  }
  flush();
  return parts;
}

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameIgnoringAsciiCase(const fs::path::string_type &a, const fs::path::string_type &b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](auto x, auto y) {
           return AsciiLower(static_cast<char>(x)) == AsciiLower(static_cast<char>(y));
         });
}

// The entry of folder whose name matches name ignoring ASCII case; the first in name order
// when several do, so the choice does not depend on the order the system lists them in.
std::optional<fs::path> FindIgnoringCase(const fs::path &folder, const fs::path &name) {
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) {
    return std::nullopt;
  }
  std::optional<fs::path> best;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) {
      break;
    }
    const fs::path entry = it->path().filename();
    if (SameIgnoringAsciiCase(entry.native(), name.native()) &&
        (!best || entry.native() < best->native())) {
      best = entry;
    }
  }
  return best;
}

bool IsAbsoluteName(std::string_view relative) {
  if (relative.empty()) {
    return false;
  }
  if (relative[0] == '\\' || relative[0] == '/') {
    return true;
  }
  return relative.size() >= 2 && relative[1] == ':' &&
         ((relative[0] >= 'A' && relative[0] <= 'Z') || (relative[0] >= 'a' && relative[0] <= 'z'));
}

} // namespace

fs::path ResolveSrcPath(const fs::path &base, std::string_view relative) {
  fs::path result = base;
  bool exists = true; // once a component is missing, the rest is taken as written
  for (const std::string &part : SplitComponents(relative)) {
    const fs::path name = SjisToPath(part);
    if (exists) {
      std::error_code ec;
      if (fs::exists(result / name, ec)) {
        result /= name;
        continue;
      }
      if (part != "..") {
        if (auto found = FindIgnoringCase(result, name)) {
          result /= *found;
          continue;
        }
      }
      exists = false;
    }
    result /= name;
  }
  return result;
}

bool IsInsideFolder(const fs::path &folder, const fs::path &p) {
  std::error_code ec;
  fs::path f = fs::weakly_canonical(fs::absolute(folder, ec), ec);
  if (ec) {
    f = fs::absolute(folder).lexically_normal();
  }
  fs::path q = fs::weakly_canonical(fs::absolute(p, ec), ec);
  if (ec) {
    q = fs::absolute(p).lexically_normal();
  }
  auto fi = f.begin();
  auto qi = q.begin();
  for (; fi != f.end(); ++fi, ++qi) {
    if (fi->empty()) {
      continue; // a trailing separator
    }
    if (qi == q.end() || *fi != *qi) {
      return false;
    }
  }
  return true;
}

std::optional<fs::path> ResolveSrcPathInside(const fs::path &base, std::string_view relative) {
  if (IsAbsoluteName(relative)) {
    return std::nullopt;
  }
  const std::vector<std::string> parts = SplitComponents(relative);
  if (parts.empty()) {
    return std::nullopt;
  }
  for (const std::string &part : parts) {
    if (part == "..") {
      return std::nullopt;
    }
  }
  fs::path resolved = ResolveSrcPath(base, relative);
  if (!IsInsideFolder(base, resolved)) {
    return std::nullopt;
  }
  return resolved;
}

} // namespace orv
