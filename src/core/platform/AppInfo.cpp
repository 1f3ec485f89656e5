#include "core/platform/AppInfo.h"

namespace orv {

const char *ApplicationVersion() { return ORV_VERSION; }

const char *BundledDemoDir() { return ORV_DEMO_DIR; }

} // namespace orv
