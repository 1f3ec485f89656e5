#pragma once

namespace orv {

// The application title, shown in captions and message boxes.
inline constexpr const char *kApplicationTitle = "Tiravo Orv";

// The version of this build, as the project declares it.
const char *ApplicationVersion();

// The folder of the bundled demo installation and scenario in a build tree.
const char *BundledDemoDir();

} // namespace orv
