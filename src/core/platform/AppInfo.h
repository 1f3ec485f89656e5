#pragma once

#include <filesystem>

namespace orv {

// The application title, shown in captions and message boxes.
inline constexpr const char *kApplicationTitle = "Tiravo Orv";

// The version of this build, as the project declares it.
const char *ApplicationVersion();

// The folder of the bundled demo installation and scenario in the source tree (tests and
// benchmarks read it).
const char *BundledDemoDir();

// Where a program in ExeDir is: installed (PREFIX/bin with the shared data in
// PREFIX/share/tiravo-orv), run from the build folder, or a portable folder of its own.
enum class TProgramLayout { Installed, BuildTree, Portable };
TProgramLayout ProgramLayoutOf(const std::filesystem::path &ExeDir);
// The folder of the running executable; empty before the application object exists.
std::filesystem::path ExecutableDir();

// The demo installation and scenario the programs default to: PREFIX/share/tiravo-orv/demo for
// an installed program, the source tree's from the build folder, "demo" beside a portable one.
std::filesystem::path DemoDirOf(const std::filesystem::path &ExeDir);
std::filesystem::path DemoDir();

// The editor's settings file: "Settings/SRCQerl.ini" beside a program that is not installed,
// when that folder exists or can be made (it is not made here: writers make the folder); otherwise
// "SRCQerl.ini" in UserConfigDir, the per-user configuration folder (an installed program's folder
// belongs to the system, not to one user).
std::filesystem::path SettingsFileOf(const std::filesystem::path &ExeDir,
                                     const std::filesystem::path &UserConfigDir);

} // namespace orv
