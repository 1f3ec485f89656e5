#pragma once

// The demo that comes with an installed editor sits in a folder of the system: its maps open,
// but saving them fails. A failed save there says how to get a copy of one's own.

#include <QString>

#include <filesystem>

namespace orv {

// Where the demo is copied to: "tiravo-orv-demo" in Home.
std::filesystem::path DemoCopyDirOf(const std::filesystem::path &Home);

// For a save to Target that failed: when Target lies in Demo, the lines that say to copy Demo
// to DemoCopyDirOf(Home) and to work on the copy; otherwise empty.
QString DemoCopyHint(const std::filesystem::path &Target, const std::filesystem::path &Demo,
                     const std::filesystem::path &Home);

// DemoCopyHint for this program's demo and the user's home folder.
QString DemoCopyHint(const std::filesystem::path &Target);

} // namespace orv
