/*
 * Starts the real editor on a scratch settings file and checks what reaches its windows and
 * modules and what is left in the file afterwards. Tests of one start use test::TStartedEditor;
 * those that look at the file after the editor is gone, or start it twice, keep each TOrvEditor in
 * a block of its own, because its destruction also saves settings. Startup and the SRC folder
 * command block while their modal dialog is open, so its answer has to be queued before the call
 * that opens it.
 */
#include "ui/FMain.h"

#include "UiTestSupport.h"
#include "core/chips/MMap.h"
#include "core/text/IniFile.h"
#include "core/view/CMapUndo.h"
#include "ui/FSRCDir.h"
#include "ui/MMapEdit.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace orv {
namespace {

using test::Q;
using test::U;

// Binary mode keeps the CR LF line ends, so two results compare byte for byte. A file that cannot
// be opened gives an empty string, not a failure.
std::string ReadAll(const std::filesystem::path &File) {
  std::ifstream In(File, std::ios::binary);
  std::stringstream S;
  S << In.rdbuf();
  return S.str();
}

// Answers the SRC folder dialog once it is up: types Folder (when given) and presses its button.
void AnswerSrcDialog(const QString &Folder) {
  // The zero timer fires only once an event loop runs, which here is the dialog's own modal loop.
  // Folder is captured by value because this function has returned by then.
  QTimer::singleShot(0, [Folder] {
    auto *Dialog = qobject_cast<TSRCDirForm *>(QApplication::activeModalWidget());
    ASSERT_NE(Dialog, nullptr);
    if (!Folder.isEmpty()) {
      Dialog->EE1()->setText(Folder);
    }
    // From the menu OK waits for a folder that holds SRC.exe; キャンセル leaves.
    QPushButton *Button = Dialog->Button1()->isEnabled() ? Dialog->Button1() : Dialog->Button2();
    ASSERT_NE(Button, nullptr);
    Button->click();
  });
}

TEST(Startup, ReadsTheSettingsIntoTheirTargets) {
  test::TStartedEditor E({}, "[MapEdit]\r\nRightMode=1\r\nMaxUndo=abc\r\nMaxJanreBitmap=70000\r\n"
                             "Grid=1\r\nMMX=0\r\nReSizeOptimum=0\r\n[Option]\r\n"
                             "ShowMapSaveOption=0\r\n");
  ASSERT_TRUE(E.Started);
  TOrvMapEditForm &F = *E.Form();
  EXPECT_TRUE(F.R3->isChecked());
  // "abc" is not a number and counts as 0.
  EXPECT_EQ(F.MapUndo()->Maximum(), 0);
  // The limit keeps only its low 16 bits: 70000 - 65536 = 4464.
  EXPECT_EQ(E.Editor->MapModule()->Chips().MaxJanreBitmaps(), 70000 & 0xFFFF);
  EXPECT_TRUE(F.G1->isChecked());
  EXPECT_TRUE(E.Editor->EditModule()->ShowGrid());
  EXPECT_FALSE(F.MMX1->isChecked());
  EXPECT_FALSE(E.Editor->EditModule()->UseMMX());
  EXPECT_FALSE(F.S2->isChecked());
  EXPECT_FALSE(F.E2->isChecked());
  EXPECT_TRUE(F.Dark1->isChecked());
}

TEST(Startup, WritesTheSettingsAtExitIntoAFolderItCreates) {
  test::TStartedEditor E({}, "[MapEdit]\r\nMaxUndo=25\r\n");
  ASSERT_TRUE(E.Started);
  TOrvMapEditForm &F = *E.Form();
  // Each trigger flips a setting from its state at the start: the grid goes on, the other two go
  // off.
  F.G1->trigger();
  F.S2->trigger();
  F.E2->trigger();
  // This removes the settings file along with its folder, so every value read below was written by
  // Shutdown, including the MaxUndo of 25 that was read at the start.
  std::filesystem::remove_all(E.Scratch.Settings.parent_path());
  E.Editor->Shutdown();
  TIniFile Ini(E.Scratch.Settings);
  // Each default passed here is the opposite of the expected value, or -1, so a key that was not
  // written fails the check.
  EXPECT_TRUE(Ini.ReadBool("MapEdit", "Grid", false));
  EXPECT_FALSE(Ini.ReadBool("MapEdit", "ReSizeOptimum", true));
  EXPECT_FALSE(Ini.ReadBool("Option", "ShowMapSaveOption", true));
  EXPECT_TRUE(Ini.ReadBool("MapEdit", "MMX", false));
  EXPECT_EQ(Ini.ReadInteger("MapEdit", "MaxUndo", -1), 25);
  EXPECT_TRUE(Ini.SectionExists("OrvMapEditForm"));
  // Neither the SRC folder nor the chip cache limit is written at exit.
  EXPECT_FALSE(Ini.ValueExists("Project", "SRCDir"));
  EXPECT_FALSE(Ini.ValueExists("MapEdit", "MaxJanreBitmap"));
  EXPECT_TRUE(E.Dialogs.Errors.isEmpty());
}

TEST(Startup, TheDefaultSrcFolderIsTheBundledInstallationAndIsNotStored) {
  // Declared before the editor so that it outlives it: the dialogs register themselves when
  // constructed and unregister when destroyed.
  test::TScriptedDialogs Dialogs;
  test::TScratch Scratch;
  {
    TOrvEditor Editor;
    // TScratch only names the settings path, so no file exists yet and no SRC folder is stored.
    ASSERT_TRUE(Editor.Startup({}, Scratch.Settings));
    EXPECT_FALSE(Editor.MapModule()->SRCDir().empty());
    EXPECT_GT(Editor.MainForm()->ListBox1()->count(), 0);
  }
  TIniFile Ini(Scratch.Settings);
  EXPECT_FALSE(Ini.ValueExists("Project", "SRCDir"));
}

TEST(Startup, SrcFolderDialogWhenTheStoredFolderHoldsNoSrc) {
  test::TScriptedDialogs Dialogs;
  test::TScratch Scratch;
  {
    TIniFile Ini(Scratch.Settings);
    // The folder must exist before the values can be written into it.
    std::filesystem::create_directories(Scratch.Settings.parent_path());
    Ini.WritePath("Project", "SRCDir", Scratch.Root / "nowhere");
    Ini.WriteBool("MapEdit", "Grid", true);
  }
  const std::string Before = ReadAll(Scratch.Settings);
  {
    // Left without a folder: the program ends and the stored settings stay as they were.
    TOrvEditor Editor;
    AnswerSrcDialog(QString());
    EXPECT_FALSE(Editor.Startup({}, Scratch.Settings));
    EXPECT_FALSE(Editor.MainForm()->Started());
  }
  // Compared after the editor's destruction, so a save at exit would show up here as well.
  EXPECT_EQ(ReadAll(Scratch.Settings), Before);
  {
    TOrvEditor Editor;
    AnswerSrcDialog(Q(test::DemoSrc()));
    ASSERT_TRUE(Editor.Startup({}, Scratch.Settings));
    // Appending "" adds a trailing separator, and paths with and without one compare unequal; the
    // editor keeps its folder with it.
    EXPECT_EQ(Editor.MapModule()->SRCDir(), test::DemoSrc() / "");
    EXPECT_GT(Editor.MainForm()->ListBox1()->count(), 0);
  }
  TIniFile Ini(Scratch.Settings);
  EXPECT_EQ(Ini.ReadPath("Project", "SRCDir", {}), test::DemoSrc() / "");
  EXPECT_TRUE(Ini.ReadBool("MapEdit", "Grid", false));
}

TEST(Startup, CommandLineJoinsArgumentsUntilTheyNameAMap) {
  test::TScratch Scratch;
  const auto Spaced = Scratch.Root / "My Maps";
  std::filesystem::create_directories(Spaced);
  std::filesystem::copy_file(Scratch.Map("village.map"), Spaced / "town.map");
  std::filesystem::copy_file(Scratch.Map("village.map"), Spaced / "UPPER.MAP");
  const QString Root = Q(Scratch.Root);
  // Arguments are joined with spaces until the result names a map: "<root>/My" and "Maps/town.map"
  // give "<root>/My Maps/town.map", and the words after that are ignored. The extension matches in
  // upper case too. A missing file or a plain folder leaves a new map.
  const struct {
    QStringList Args;
    std::filesystem::path Opened; // empty: a new map
  } Cases[] = {
      {{Root + QStringLiteral("/My"), QStringLiteral("Maps/town.map")}, Spaced / "town.map"},
      {{Root + QStringLiteral("/My"), QStringLiteral("Maps/town.map"), QStringLiteral("extra"),
        QStringLiteral("words")},
       Spaced / "town.map"},
      {{Root + QStringLiteral("/My Maps/UPPER.MAP")}, Spaced / "UPPER.MAP"},
      {{Root + QStringLiteral("/My"), QStringLiteral("Maps/none.map")}, {}},
      {{Root + QStringLiteral("/My Maps")}, {}},
  };
  for (const auto &C : Cases) {
    test::TStartedEditor E(C.Args);
    ASSERT_TRUE(E.Started);
    EXPECT_EQ(E.Form()->FileName(), C.Opened) << C.Args.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(E.Form()->MapUndo()->Map().Width() > 0, true);
  }
}

TEST(Startup, SrcOptionIsTakenOutAndNotStored) {
  // Both spellings of the option are removed, the others keep their order, and the last one given
  // wins: /x replaces /opt/SRC.
  const TCommandLine Line =
      ParseCommandLine({QStringLiteral("--src"), QStringLiteral("/opt/SRC"), QStringLiteral("a"),
                        QStringLiteral("b.map"), QStringLiteral("--src=/x")});
  EXPECT_EQ(Line.MapArgs, (QStringList{QStringLiteral("a"), QStringLiteral("b.map")}));
  EXPECT_EQ(Line.SrcDir, std::filesystem::absolute("/x")); // "Z:\\x" on Windows

  test::TScriptedDialogs Dialogs;
  test::TScratch Scratch;
  test::WriteSettings(Scratch.Settings);
  {
    TIniFile Ini(Scratch.Settings);
    // Replaces the usable folder from WriteSettings with one that does not exist, so only the
    // option can make the start below succeed without a dialog.
    Ini.WritePath("Project", "SRCDir", Scratch.Root / "nowhere");
  }
  {
    TOrvEditor Editor;
    ASSERT_TRUE(
        Editor.Startup({QStringLiteral("--src"), Q(test::DemoSrc()), Q(Scratch.Map("castle.map"))},
                       Scratch.Settings));
    EXPECT_EQ(Editor.MapModule()->SRCDir(), test::DemoSrc() / "");
    EXPECT_EQ(Editor.MainForm()->FileName(), Scratch.Map("castle.map"));
  }
  TIniFile Ini(Scratch.Settings);
  EXPECT_EQ(Ini.ReadPath("Project", "SRCDir", {}), Scratch.Root / "nowhere");
}

TEST(Startup, SrcFolderCommandSetsAndStoresTheFolder) {
  test::TStartedEditor E;
  ASSERT_TRUE(E.Started);
  // A copy of the installation elsewhere, without the space chips: that genre is not listed.
  const auto Copy = E.Scratch.Root / "MySRC";
  std::filesystem::copy(test::DemoSrc(), Copy, std::filesystem::copy_options::recursive);
  for (const char *Chip : {"space0000.bmp", "space0001.bmp", "space0002.bmp"}) {
    std::filesystem::remove(Copy / "Bitmap" / "Map" / Chip);
  }
  // Counted before the switch; the copy without its space chips must list exactly one genre fewer.
  const int Before = E.Form()->ListBox1()->count();
  AnswerSrcDialog(Q(Copy));
  E.Form()->SrcDir1->trigger();
  EXPECT_EQ(E.Editor->MapModule()->SRCDir(), Copy / "");
  // Read while the editor is still running: the command stores the folder at once, not at exit.
  TIniFile Ini(E.Scratch.Settings);
  EXPECT_EQ(Ini.ReadPath("Project", "SRCDir", {}), Copy / "");
  EXPECT_EQ(E.Form()->ListBox1()->count(), Before - 1);

  // Leaving the dialog without a folder keeps the one in use.
  AnswerSrcDialog(QStringLiteral("/nonexistent"));
  // With no SRC.exe in that folder Button1 stays disabled, so the helper presses Button2.
  E.Form()->SrcDir1->trigger();
  EXPECT_EQ(E.Editor->MapModule()->SRCDir(), Copy / "");
}

// A folder named relative to where the editor was started must still name it at the next start.
TEST(Startup, SrcFoldersGivenRelativeAreKeptAbsolute) {
  test::TStartedEditor E;
  ASSERT_TRUE(E.Started);
  std::filesystem::copy(test::DemoSrc(), E.Scratch.Root / "MySRC",
                        std::filesystem::copy_options::recursive);
  const std::filesystem::path Before = std::filesystem::current_path();
  // The working directory belongs to the whole process, so it is put back before the checks. These
  // then also show that the folder kept no longer depends on it.
  std::filesystem::current_path(E.Scratch.Root);
  EXPECT_EQ(ParseCommandLine({QStringLiteral("--src"), QStringLiteral("MySRC")}).SrcDir,
            E.Scratch.Root / "MySRC");
  AnswerSrcDialog(QStringLiteral("MySRC"));
  E.Form()->SrcDir1->trigger();
  std::filesystem::current_path(Before);
  EXPECT_EQ(E.Editor->MapModule()->SRCDir(), E.Scratch.Root / "MySRC" / "");
  TIniFile Ini(E.Scratch.Settings);
  EXPECT_EQ(Ini.ReadPath("Project", "SRCDir", {}), E.Scratch.Root / "MySRC" / "");
}

TEST(Startup, WindowPositionIsSavedAndRestored) {
  test::TScratch Scratch;
  test::WriteSettings(Scratch.Settings);
  test::TScriptedDialogs Dialogs;
  {
    TOrvEditor Editor;
    ASSERT_TRUE(Editor.Startup({}, Scratch.Settings));
    Editor.MainForm()->show();
    Editor.MainForm()->setGeometry(30, 40, 700, 500);
    // Lets the pending move and resize events be handled before the block ends and the position is
    // saved.
    QApplication::processEvents();
  }
  TOrvEditor Editor;
  ASSERT_TRUE(Editor.Startup({}, Scratch.Settings));
  // This second window is never shown or moved, so its geometry can only come from the settings
  // file.
  EXPECT_EQ(Editor.MainForm()->geometry(), QRect(30, 40, 700, 500));
}

} // namespace
} // namespace orv
