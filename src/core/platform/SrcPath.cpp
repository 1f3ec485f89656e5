#include "core/platform/SrcPath.h"

#include "core/platform/Cp932.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>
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

// Names in the system's own form: UTF-8 bytes on Linux and macOS, UTF-16 on Windows.
using TNativeName = fs::path::string_type;

TNativeName FoldAscii(TNativeName folded) {
  for (auto &c : folded) {
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<fs::path::value_type>(c - 'A' + 'a');
    }
  }
  return folded;
}

// Folder listings by folded name, so that a chip folder of thousands of files is read once
// and not on every lookup that misses the exact name. A listing is used while the folder's
// modification time is unchanged.
class ListingCache {
public:
  std::optional<fs::path> Find(const fs::path &folder, const fs::path &name) {
    std::error_code ec;
    const fs::file_time_type stamp = fs::last_write_time(folder, ec);
    if (ec) {
      return std::nullopt;
    }
    // A listing holds while the folder's time is unchanged. File times are coarse (a clock tick
    // or more): a folder changed again within the tick of its listing keeps its time, so while
    // the folder is that fresh its listing is read again, but at most every kFreshRead, not on
    // every lookup of a render.
    const auto now = std::chrono::steady_clock::now();
    const bool settled = fs::file_time_type::clock::now() - stamp > kSettle;
    std::lock_guard lock(FMutex);
    auto it = FListings.find(folder.native());
    if (it == FListings.end() || it->second.stamp != stamp ||
        (!it->second.settled && now - it->second.read > kFreshRead)) {
      if (FListings.size() >= kMaxFolders) {
        FListings.clear();
      }
      Listing listing;
      if (!Read(folder, listing)) {
        return std::nullopt;
      }
      listing.stamp = stamp;
      listing.settled = settled;
      listing.read = now;
      it = FListings.insert_or_assign(folder.native(), std::move(listing)).first;
    }
    const auto found = it->second.names.find(FoldAscii(name.native()));
    if (found == it->second.names.end()) {
      return std::nullopt;
    }
    return fs::path(found->second);
  }

private:
  static constexpr size_t kMaxFolders = 256;
  // The coarsest file time ticks (FAT's two seconds), and how long a listing of a folder
  // younger than that is used before it is read again.
  static constexpr auto kSettle = std::chrono::seconds(2);
  static constexpr auto kFreshRead = std::chrono::milliseconds(50);
  struct Listing {
    fs::file_time_type stamp;
    bool settled = false; // read when the folder's time was older than any tick
    std::chrono::steady_clock::time_point read;
    // The first name in name order for each folded name, whatever order the system lists.
    std::unordered_map<TNativeName, TNativeName> names;
  };

  static bool Read(const fs::path &folder, Listing &listing) {
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) {
      return false;
    }
    for (; it != fs::directory_iterator(); it.increment(ec)) {
      if (ec) {
        return false;
      }
      TNativeName name = it->path().filename().native();
      auto [slot, added] = listing.names.try_emplace(FoldAscii(name), name);
      if (!added && name < slot->second) {
        slot->second = std::move(name);
      }
    }
    return true;
  }

  std::mutex FMutex;
  std::unordered_map<TNativeName, Listing> FListings;
};

std::optional<fs::path> FindIgnoringCase(const fs::path &folder, const fs::path &name) {
  static ListingCache cache;
  return cache.Find(folder, name);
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

std::optional<fs::path> ResolveSrcPathInside(const fs::path &base, std::string_view relative) {
  if (IsAbsoluteName(relative)) {
    return std::nullopt;
  }
  const std::vector<std::string> parts = SplitComponents(relative);
  if (parts.empty()) {
    return std::nullopt;
  }
  // Decided on the name alone: a link the user made inside the folder (an installation's
  // Bitmap\Map shared between scenarios) is followed like any folder.
  for (const std::string &part : parts) {
    if (part == ".." || IsAbsoluteName(part)) {
      return std::nullopt;
    }
  }
  return ResolveSrcPath(base, relative);
}

} // namespace orv
