// Starts the real editor on a demo map under a virtual X server and keeps a screenshot in the
// build folder.

#include "UiTestSupport.h"

#include <QImage>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace orv {
namespace {

TEST(Smoke, EditorStartsOnADemoMapUnderXvfb) {
  const QString Xvfb = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
  if (Xvfb.isEmpty()) {
    GTEST_SKIP() << "xvfb-run is not installed (scripts/deps.sh installs it)";
  }
  // The editor is built beside the orv tool: build/src/cli/orv and build/src/app/tiravo-orv.
  const std::filesystem::path Build =
      std::filesystem::path(ORV_CLI_PATH).parent_path().parent_path().parent_path();
  const std::filesystem::path Editor = Build / "src" / "app" / "tiravo-orv";
  ASSERT_TRUE(std::filesystem::exists(Editor)) << Editor;
  const std::filesystem::path Shot = Build / "smoke-screenshot.png";
  std::filesystem::remove(Shot);

  // A screenshot run keeps the settings beside the editor as they were.
  const std::filesystem::path Settings = Editor.parent_path() / "Settings" / "SRCQerl.ini";
  const auto ReadSettings = [&] {
    std::ifstream In(Settings, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(In), {});
  };
  const std::string SettingsBefore = ReadSettings();
  test::TScratch Scratch; // a home of its own, so that no user settings are touched
  QProcess Process;
  QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
  Env.remove(QStringLiteral("QT_QPA_PLATFORM"));
  Env.insert(QStringLiteral("HOME"), test::Q(Scratch.Root));
  Env.insert(QStringLiteral("XDG_CONFIG_HOME"), test::Q(Scratch.Root / "config"));
  Process.setProcessEnvironment(Env);
  Process.start(
      Xvfb, {QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1024x768x24"),
             test::Q(Editor), QStringLiteral("--src"), test::Q(test::DemoSrc()),
             test::Q(Scratch.Map("village.map")), QStringLiteral("--screenshot"), test::Q(Shot)});
  ASSERT_TRUE(Process.waitForFinished(60000)) << Process.readAllStandardError().toStdString();
  EXPECT_EQ(Process.exitCode(), 0) << Process.readAllStandardError().toStdString();
  QImage Picture(test::Q(Shot));
  ASSERT_FALSE(Picture.isNull());
  EXPECT_GE(Picture.width(), 600);
  EXPECT_GE(Picture.height(), 400);
  EXPECT_EQ(ReadSettings(), SettingsBefore);
}

} // namespace
} // namespace orv
