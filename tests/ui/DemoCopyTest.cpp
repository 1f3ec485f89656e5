#include "ui/DemoCopy.h"

#include "core/platform/Cp932.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

namespace fs = std::filesystem;

struct HintCase {
  const char *target;
  bool hinted;
};
const HintCase kHints[] = {
    {"/usr/share/tiravo-orv/demo/Scenario/maps/village.map", true},
    {"/usr/share/tiravo-orv/demo/Scenario/village.eve", true},
    {"/usr/share/tiravo-orv/demo/../demo/Scenario/new.map", true},
    {"/usr/share/tiravo-orv/demo-old/Scenario/village.map", false},
    {"/usr/share/tiravo-orv/village.map", false},
    {"/home/author/maps/village.map", false},
};

// A failed save into the installed demo says where to copy it and where the file's copy is; a
// failed save anywhere else keeps its message as it was.
TEST(DemoCopyHint, NamesTheCopyOnlyForSavesIntoTheDemo) {
  const fs::path Demo = "/usr/share/tiravo-orv/demo";
  const fs::path Home = "/home/author";
  for (const auto &c : kHints) {
    const QString Hint = DemoCopyHint(c.target, Demo, Home);
    EXPECT_EQ(!Hint.isEmpty(), c.hinted) << c.target;
    if (c.hinted) {
#ifdef _WIN32
      const QString CopyLine = QStringLiteral(
          "xcopy /e /i \"\\usr\\share\\tiravo-orv\\demo\" \"\\home\\author\\tiravo-orv-demo\"\n");
#else
      const QString CopyLine =
          QStringLiteral("cp -r \"/usr/share/tiravo-orv/demo\" \"/home/author/tiravo-orv-demo\"\n");
#endif
      EXPECT_TRUE(Hint.contains(CopyLine)) << Hint.toStdString();
      const fs::path Copied =
          Home / "tiravo-orv-demo" / fs::path(c.target).lexically_normal().lexically_relative(Demo);
      EXPECT_TRUE(Hint.endsWith(PathToQString(Copied))) << Hint.toStdString();
    }
  }
  EXPECT_TRUE(DemoCopyHint("/anywhere/a.map", fs::path(), Home).isEmpty());
}

// The copy line survives a home whose name the shell would otherwise read.
// On Windows the command line takes a quoted name as it is, so nothing is escaped there.
TEST(DemoCopyHint, QuotesWhatTheShellWouldRead) {
#ifdef _WIN32
  const QString Hint = DemoCopyHint("C:/orv/demo/a.map", "C:/orv/demo", "C:/Users/a b $c");
  EXPECT_TRUE(Hint.contains(QStringLiteral("\"C:\\Users\\a b $c\\tiravo-orv-demo\"")))
      << Hint.toStdString();
#else
  const QString Hint = DemoCopyHint("/opt/orv/demo/a.map", "/opt/orv/demo", "/home/a \"b\" $c");
  EXPECT_TRUE(Hint.contains(QStringLiteral("\"/home/a \\\"b\\\" \\$c/tiravo-orv-demo\"")))
      << Hint.toStdString();
#endif
}

} // namespace
} // namespace orv
