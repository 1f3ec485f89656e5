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

// The editor is built beside the orv tool: build/src/cli/orv and build/src/app/tiravo-orv.
std::filesystem::path EditorPath() {
  return std::filesystem::path(ORV_CLI_PATH).parent_path().parent_path() / "app" / "tiravo-orv";
}

// --version and --help answer without a display: no platform plugin, no DISPLAY.
TEST(Smoke, VersionAndHelpNeedNoWindow) {
  struct TCase {
    const char *Arg;
    QString Starts;
  };
  const TCase Cases[] = {
      {"--version", QStringLiteral("tiravo-orv " ORV_PROJECT_VERSION "\n")},
      {"--help", QStringLiteral("Usage: tiravo-orv ")},
  };
  for (const TCase &C : Cases) {
    SCOPED_TRACE(C.Arg);
    QProcess Process;
    QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
    Env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    Env.remove(QStringLiteral("DISPLAY"));
    Env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    Process.setProcessEnvironment(Env);
    Process.start(test::Q(EditorPath()), {QString::fromLatin1(C.Arg)});
    ASSERT_TRUE(Process.waitForFinished(30000));
    EXPECT_EQ(Process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(Process.exitCode(), 0) << Process.readAllStandardError().toStdString();
    QString Out = QString::fromUtf8(Process.readAllStandardOutput());
    // A console program's lines end in CR LF on Windows.
    Out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    EXPECT_TRUE(Out.startsWith(C.Starts)) << Out.toStdString();
  }
}

TEST(Smoke, EditorStartsOnADemoMapUnderXvfb) {
  const QString Xvfb = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
  if (Xvfb.isEmpty()) {
    GTEST_SKIP() << "xvfb-run is not installed (scripts/deps.sh installs it)";
  }
  const std::filesystem::path Editor = EditorPath();
  const std::filesystem::path Build = Editor.parent_path().parent_path().parent_path();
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
