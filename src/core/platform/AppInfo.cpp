#include "core/platform/AppInfo.h"

#include "core/platform/Cp932.h"

#include <QCoreApplication>

#include <system_error>

namespace orv {

namespace fs = std::filesystem;

namespace {

fs::path SharedDataOf(const fs::path &ExeDir) {
  // Resolved as text alone: /usr/bin gives /usr/share/tiravo-orv, whether or not it exists.
  return (ExeDir / ".." / "share" / "tiravo-orv").lexically_normal();
}

// Compares whole path components without touching the disk: for folder /b, /b/src gives "src" and
// /b itself ".", both inside, while /bc gives "../bc", outside.
bool IsInside(const fs::path &Path, const fs::path &Folder) {
  const fs::path Relative = Path.lexically_normal().lexically_relative(Folder.lexically_normal());
  return !Relative.empty() && *Relative.begin() != "..";
}

} // namespace

const char *ApplicationVersion() { return ORV_VERSION; }

const char *BundledDemoDir() { return ORV_DEMO_DIR; }

TProgramLayout ProgramLayoutOf(const fs::path &ExeDir) {
  std::error_code Error;
  if (ExeDir.filename() == "bin" && fs::is_directory(SharedDataOf(ExeDir), Error))
    return TProgramLayout::Installed;
  // The source tree's demo is only trusted from the build folder, so that an installed or
  // copied program never reads files of the tree it was built from.
  if (IsInside(ExeDir, fs::path(ORV_BUILD_DIR)))
    return TProgramLayout::BuildTree;
  return TProgramLayout::Portable;
}

fs::path ExecutableDir() {
  if (!QCoreApplication::instance())
    return {};
  return QStringToPath(QCoreApplication::applicationDirPath());
}

fs::path DemoDirOf(const fs::path &ExeDir) {
  switch (ProgramLayoutOf(ExeDir)) {
  case TProgramLayout::Installed:
    return SharedDataOf(ExeDir) / "demo";
  case TProgramLayout::BuildTree:
    return fs::path(ORV_DEMO_DIR);
  case TProgramLayout::Portable:
    break;
  }
  return ExeDir / "demo";
}

fs::path DemoDir() { return DemoDirOf(ExecutableDir()); }

fs::path SettingsFileOf(const fs::path &ExeDir, const fs::path &UserConfigDir) {
  if (ProgramLayoutOf(ExeDir) != TProgramLayout::Installed) {
    const fs::path Portable = ExeDir / "Settings";
    std::error_code Error;
    if (fs::is_directory(Portable, Error))
      return Portable / "SRCQerl.ini";
    // Whether the folder could be made, found by making it and taking it away again: it is
    // made for good only when settings are written, so a run that writes none leaves no trace.
    if (fs::create_directory(Portable, Error)) {
      fs::remove(Portable, Error);
      return Portable / "SRCQerl.ini";
    }
  }
  return UserConfigDir / "SRCQerl.ini";
}

} // namespace orv
