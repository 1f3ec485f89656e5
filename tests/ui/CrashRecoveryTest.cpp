// Work that survives a crash, tried as a process: an editor makes an edit, is killed with
// SIGKILL before it saves, and the next editor offers the edit back.

#include "ui/FMain.h"

#include "UiTestSupport.h"
#include "core/view/CMapUndo.h"
#include "core/view/CRecovery.h"
#include "ui/MMapEdit.h"
#include "ui/PaintBox.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>
#include <iostream>

namespace orv {
namespace {

namespace fs = std::filesystem;
using test::Q;

const char *const kChildFolder = "ORV_CRASH_CHILD_FOLDER";
const TPoint kCell{4, 4};
const TPoint kChip{1, 2};

std::string ReadBytes(const fs::path &File) {
  std::ifstream In(File, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(In), {});
}

// The edit both editors make: one pencil press and release on a ground cell.
void PaintWithThePencil(TOrvEditor &Editor) {
  TMapEditModule &Edit = *Editor.EditModule();
  Edit.SetSelectedChip(kChip);
  const int32_t Zoom = Edit.ZoomPixel();
  QObject *Box = Editor.MainForm()->MapPB();
  Edit.MapMouseDown(Box, Qt::LeftButton, TShiftState{}, kCell.X * Zoom + 1, kCell.Y * Zoom + 1);
  Edit.MapMouseUp(Box, Qt::LeftButton, TShiftState{}, kCell.X * Zoom + 1, kCell.Y * Zoom + 1);
}

// Run only as the child of the test below: edits, waits for its work to be kept, says so and
// waits to be killed.
TEST(CrashChild, EditsAndWaitsToBeKilled) {
  const QString Folder = qEnvironmentVariable(kChildFolder);
  if (Folder.isEmpty()) {
    GTEST_SKIP() << "started by CrashRecovery only";
  }
  const fs::path Root = QStringToPath(Folder);
  TOrvEditor Editor;
  Editor.MainForm()->SetRecoveryFolder(Root / "Recovery");
  ASSERT_TRUE(Editor.Startup({Q(Root / "Scenario" / "maps" / "village.map")},
                             Root / "Settings" / "SRCQerl.ini"));
  Editor.MainForm()->show();
  PaintWithThePencil(Editor);
  ASSERT_TRUE(Editor.MainForm()->MapEdited());
  // Nothing is saved by hand: the quiet moment after the edit keeps it.
  const fs::path Own = Editor.MainForm()->Recovery()->OwnFile();
  ASSERT_TRUE(QTest::qWaitFor([&] { return fs::exists(Own); }, 20000));
  std::cout << "KEPT" << std::endl;
  QTest::qWait(60000);
  ADD_FAILURE() << "not killed";
}

TEST(CrashRecovery, AKilledEditorsEditIsOfferedBackAndSavesWhatItWouldHaveSaved) {
  test::TScratch Scratch;
  test::WriteSettings(Scratch.Settings);
  const fs::path Map = Scratch.Map("village.map");
  const std::string Original = ReadBytes(Map);

  QProcess Child;
  QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
  Env.insert(QString::fromLatin1(kChildFolder), Q(Scratch.Root));
  Env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  Child.setProcessEnvironment(Env);
  Child.setProcessChannelMode(QProcess::SeparateChannels);
  Child.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--gtest_filter=CrashChild.EditsAndWaitsToBeKilled")});
  ASSERT_TRUE(Child.waitForStarted());
  QByteArray Out;
  while (!Out.contains("KEPT") && Child.waitForReadyRead(30000)) {
    Out += Child.readAllStandardOutput();
  }
  ASSERT_TRUE(Out.contains("KEPT"))
      << Out.toStdString() << Child.readAllStandardError().toStdString();
  Child.kill(); // SIGKILL: no handler, no destructor runs
  ASSERT_TRUE(Child.waitForFinished());
  EXPECT_EQ(Child.exitStatus(), QProcess::CrashExit);
  EXPECT_EQ(ReadBytes(Map), Original) << "the killed editor saved nothing";

  // What an editor that was never killed saves after the same edit.
  const fs::path Unkilled = Scratch.Root / "unkilled.map";
  {
    test::TStartedEditor Plain;
    ASSERT_TRUE(Plain.Form()->OpenMap(Map));
    PaintWithThePencil(*Plain.Editor);
    Plain.Form()->MapUndo()->SaveToFile(Unkilled);
  }

  test::TScriptedDialogs Dialogs;
  Dialogs.Choices = {0};
  TOrvEditor Next;
  Next.MainForm()->SetRecoveryFolder(Scratch.Root / "Recovery");
  ASSERT_TRUE(Next.Startup({}, Scratch.Settings));
  Next.MainForm()->OfferRecovery();
  ASSERT_EQ(Dialogs.ChoiceItems.size(), 1);
  EXPECT_EQ(Next.MainForm()->FileName(), Map);
  EXPECT_TRUE(Next.MainForm()->MapEdited());
  Next.MainForm()->Save1Execute();
  EXPECT_TRUE(Dialogs.Errors.isEmpty());
  EXPECT_EQ(ReadBytes(Map), ReadBytes(Unkilled));
  EXPECT_NE(ReadBytes(Map), Original);
  // Taken back: the next start offers nothing.
  EXPECT_TRUE(Next.MainForm()->Recovery()->Orphans().empty());
}

} // namespace
} // namespace orv
