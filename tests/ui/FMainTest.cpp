#include "ui/FMain.h"

#include "UiTestSupport.h"
#include "core/chips/MMap.h"
#include "core/document/COrvDocument.h"
#include "core/events/COrv.h"
#include "core/text/IniFile.h"
#include "core/view/CMapUndo.h"
#include "core/view/MapPicture.h"
#include "ui/MClip.h"
#include "ui/MMapEdit.h"
#include "ui/MapOverview.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDockWidget>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

namespace orv {
namespace {

using test::Q;
using test::U;

// The window is not shown by the fixture. A test that reads visibility, positions or a fitted zoom
// has to call show first, because child widgets of a hidden window do not count as visible.
class MainWindow : public ::testing::Test {
protected:
  TOrvMapEditForm &Form() { return *E.Form(); }
  TMapEditModule &Edit() { return *E.Editor->EditModule(); }
  TSRCMapUndoList &View() { return *Form().MapUndo(); }
  // One edit that the history records.
  void EditMap() { View().PaintRect(0, 0, 2, 2, TPoint{1, 5}); }
  // "[*]" is where Qt shows the modified marker.
  QString Caption(const char8_t *Tail) {
    // Qt returns the title with the placeholder still in it, whether the map is edited or not, so
    // one expected text serves both states. The marker itself is tested through isWindowModified.
    return QStringLiteral("Tiravo Orv") + U(Tail) + QStringLiteral("[*]");
  }

  // Built anew for each test, so map, history, recent files and queued answers never carry over
  // from one test to the next.
  test::TStartedEditor E;
};

TEST_F(MainWindow, StartsOnANewMapWithTheDesignedStates) {
  ASSERT_TRUE(E.Started);
  EXPECT_EQ(Form().windowTitle(), Caption(u8" : 新規"));
  EXPECT_EQ(View().Map().Width(), 20);
  EXPECT_EQ(View().Map().Height(), 15);
  EXPECT_TRUE(Form().FileName().empty());
  EXPECT_GT(Form().ListBox1()->count(), 0);
  // Paste1 is off because the pen is chosen and not the select tool. Event1 is off because a new
  // map belongs to no scenario.
  const struct {
    QAction *A;
    bool Checked, Enabled;
  } States[] = {
      {Form().Pen1, true, true},     {Form().Ground1, true, true},  {Form().Dark1, true, true},
      {Form().New1, true, true},     {Form().S2, true, true},       {Form().E2, true, true},
      {Form().MMX1, true, true},     {Form().G1, false, true},      {Form().R3, false, true},
      {Form().Paste1, false, false}, {Form().Event1, false, false}, {Form().Air1, false, true},
  };
  for (const auto &S : States) {
    EXPECT_EQ(S.A->isChecked(), S.Checked) << S.A->objectName().toStdString();
    EXPECT_EQ(S.A->isEnabled(), S.Enabled) << S.A->objectName().toStdString();
  }
  EXPECT_EQ(Edit().DrawMode(), mdPen);
  EXPECT_EQ(View().MapShower(), dlmDark);
  EXPECT_FALSE(Form().SceneToolBar()->isVisible());
}

TEST_F(MainWindow, CommandTableHasItsCaptionsAndShortcuts) {
  // The SaveAs1 row takes its key from the action itself, so this table checks only its caption
  // and icon. That it has a key at all is checked with the other shortcuts below.
  const struct {
    QAction *A;
    const char8_t *Caption;
    QKeySequence Key;
  } Rows[] = {
      {Form().NewFile1, u8"新規作成(&N)", QKeySequence(Qt::CTRL | Qt::Key_N)},
      {Form().ReLoad1, u8"開く(&O)...", QKeySequence(Qt::CTRL | Qt::Key_O)},
      {Form().Save1, u8"上書き保存(&S)", QKeySequence(Qt::CTRL | Qt::Key_S)},
      {Form().SaveAs1, u8"名前をつけて保存(&A)...", Form().SaveAs1->shortcut()},
      {Form().Paste1, u8"貼り付け(&P)", QKeySequence()},
      {Form().Pen1, u8"鉛筆(&P)", QKeySequence(Qt::Key_P)},
      {Form().Rect1, u8"範囲(&R)", QKeySequence(Qt::Key_R)},
      {Form().Fill1, u8"塗りつぶし(&F)", QKeySequence(Qt::Key_F)},
      {Form().Select1, u8"選択(&S)", QKeySequence(Qt::Key_S)},
      {Form().Delete1, u8"消しゴム(&D)", QKeySequence(Qt::Key_E)},
      {Form().Ground1, u8"地上(&G)", QKeySequence()},
      {Form().Air1, u8"上空(&A)", QKeySequence()},
      {Form().Event1, u8"ユニット(&U)", QKeySequence()},
      {Form().ShowThis1, u8"このレイヤーのみ表示(&T)", QKeySequence()},
      {Form().Dark1, u8"他のレイヤーを暗転/半透明で表示(&D)", QKeySequence()},
      {Form().Half1, u8"他のレイヤーも通常通り表示(&H)", QKeySequence()},
      {Form().Cllasic1, u8"旧来形式で並べる(&C)", QKeySequence()},
      {Form().New1, u8"新形式で並べる(&N)", QKeySequence()},
      {Form().Type61, u8"6列で並べる(&6)", QKeySequence()},
      {Form().MMX1, u8"MMX(&M)", QKeySequence()},
  };
  QSet<qint64> Pictures;
  for (const auto &R : Rows) {
    EXPECT_EQ(R.A->text(), U(R.Caption));
    EXPECT_EQ(R.A->shortcut(), R.Key) << R.A->text().toStdString();
    EXPECT_FALSE(R.A->icon().isNull());
    Pictures.insert(R.A->icon().pixmap(16, 16).toImage().cacheKey());
  }
  QStringList Menus;
  // The titles are compared as an ordered list, so a menu that is moved, added or renamed shows up
  // here.
  for (QAction *M : Form().menuBar()->actions()) {
    Menus << M->text();
  }
  EXPECT_EQ(Menus, (QStringList{U(u8"マップ(&M)"), U(u8"編集(&E)"), U(u8"ペン(&P)"),
                                U(u8"レイヤー(&L)"), U(u8"画面(&V)"), U(u8"設定(&O)")}));
  // Six tool bars, the scene bar holding the scene list and the three event commands.
  EXPECT_EQ(Form().findChildren<QToolBar *>().size(), 6);
  EXPECT_EQ(Form().SceneToolBar()->actions().size(), 4);
}

// CloseQuery returns whether the map may be let go: false for cancel, true for no, and for yes
// whatever the save gives.
TEST_F(MainWindow, CloseQueryAnswersByTheQuestionsAnswer) {
  EXPECT_TRUE(Form().CloseQuery()); // not edited: nothing asked
  EXPECT_TRUE(E.Dialogs.Questions.isEmpty());
  EditMap();
  E.Dialogs.Answers = {TConfirmAnswer::Cancel};
  EXPECT_FALSE(Form().CloseQuery());
  EXPECT_EQ(E.Dialogs.Questions.last(), U(u8"無題は編集されています。保存しますか？"));
  E.Dialogs.Answers = {TConfirmAnswer::No};
  EXPECT_TRUE(Form().CloseQuery());
  // Answering no discards nothing by itself. The map stays edited until the caller replaces it or
  // closes the window.
  EXPECT_TRUE(Form().MapEdited());

  // Yes on a never-saved map runs save as; cancelling its dialog keeps the map.
  E.Dialogs.Answers = {TConfirmAnswer::Yes};
  // An empty name is how the scripted file dialog reports that it was cancelled.
  E.Dialogs.Files = {QString()};
  EXPECT_FALSE(Form().CloseQuery());
  EXPECT_TRUE(Form().MapEdited());
  const auto Target = E.Scratch.Root / "saved.map";
  E.Dialogs.Answers = {TConfirmAnswer::Yes};
  E.Dialogs.Files = {Q(Target)};
  EXPECT_TRUE(Form().CloseQuery());
  EXPECT_TRUE(std::filesystem::exists(Target));
  EXPECT_FALSE(Form().MapEdited());
  EXPECT_EQ(Form().windowTitle(), Caption(u8" : saved.map"));
}

// The question has to come before the command touches anything, so after cancel the name and the
// edited state are both as they were. After no, the command goes on and the edit is lost.
TEST_F(MainWindow, NewMapAsksFirstAndCancelChangesNothing) {
  ASSERT_TRUE(Form().OpenMap(E.Scratch.Map("village.map")));
  EditMap();
  E.Dialogs.Answers = {TConfirmAnswer::Cancel};
  Form().NewFile1->trigger();
  EXPECT_EQ(Form().FileName(), E.Scratch.Map("village.map"));
  EXPECT_TRUE(Form().MapEdited());
  EXPECT_EQ(E.Dialogs.Questions.last(), U(u8"village.mapは編集されています。保存しますか？"));

  E.Dialogs.Answers = {TConfirmAnswer::No};
  Form().NewFile1->trigger();
  EXPECT_TRUE(Form().FileName().empty());
  EXPECT_FALSE(Form().MapEdited());
  EXPECT_EQ(Form().windowTitle(), Caption(u8" : 新規"));
  EXPECT_FALSE(Form().Event1->isEnabled());
  EXPECT_EQ(View().Map().Width(), 20);
}

// A new or opened map has no history: its undo and redo commands must say so.
TEST_F(MainWindow, NewAndOpenedMapsHaveNothingToUndoOrRedo) {
  const std::function<void()> Commands[] = {
      [&] { Form().NewFile1->trigger(); },
      [&] {
        E.Dialogs.Files = {Q(E.Scratch.Map("village.map"))};
        Form().ReLoad1->trigger();
      },
  };
  for (const auto &Command : Commands) {
    // Two clears and one undo leave one step on each side, so both commands are enabled and have
    // something to lose.
    Edit().MapClear1()->trigger();
    Edit().MapClear1()->trigger();
    Edit().Undo1()->trigger();
    ASSERT_TRUE(Edit().Undo1()->isEnabled());
    ASSERT_TRUE(Edit().Redo1()->isEnabled());
    // The map is edited at this point, so each command asks first, and no lets it go on.
    E.Dialogs.Answers = {TConfirmAnswer::No};
    Command();
    EXPECT_FALSE(View().CanUndo());
    // The history being empty is not enough: the actions keep their own enabled state, which has
    // to be refreshed as well.
    EXPECT_FALSE(Edit().Undo1()->isEnabled());
    EXPECT_FALSE(Edit().Redo1()->isEnabled());
  }
}

// The next file dialog opens beside the map in hand, not in whatever folder the editor started.
TEST_F(MainWindow, FileDialogsOpenInTheMapsFolder) {
  ASSERT_TRUE(Form().OpenMap(E.Scratch.Map("village.map")));
  QString Shown;
  // OpenFile blocks in the dialog's own event loop. The timer is therefore set beforehand and
  // fires inside that loop, where it notes the folder and rejects the dialog so that the call
  // returns.
  QTimer::singleShot(0, [&] {
    auto *Dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
    ASSERT_NE(Dialog, nullptr);
    Shown = Dialog->directory().absolutePath();
    Dialog->reject();
  });
  SetDialogs(nullptr); // the widgets' own dialogs
  const QString File = Dialogs().OpenFile(&Form(), QStringLiteral("t"), QStringLiteral("*.map"),
                                          QStringLiteral("map"));
  // The scripted dialogs go back in at once, since any later question would otherwise open a real
  // dialog and wait for a user.
  SetDialogs(&E.Dialogs);
  EXPECT_TRUE(File.isEmpty());
  EXPECT_EQ(QStringToPath(Shown), E.Scratch.Map("village.map").parent_path());
}

TEST_F(MainWindow, OpenFindsTheScenarioFolderAndNamesTheMap) {
  E.Dialogs.Files = {Q(E.Scratch.Map("castle.map"))};
  Form().ReLoad1->trigger();
  EXPECT_EQ(E.Dialogs.Titles.last(), U(u8"マップを開く"));
  EXPECT_EQ(Form().FileName(), E.Scratch.Map("castle.map"));
  EXPECT_EQ(Form().windowTitle(), Caption(u8" : castle.map"));
  EXPECT_TRUE(Form().Event1->isEnabled());
  // Dividing by an empty path adds the closing separator. Paths with and without it compare
  // unequal, so the expected value needs it too.
  EXPECT_EQ(E.Editor->MapModule()->GameDir(), E.Scratch.Root / "Scenario" / "");
  EXPECT_TRUE(Edit().TurnEditStop());
  EXPECT_FALSE(Form().MapEdited());

  // A map with no "Data" folder above it: no scenario, no unit layer.
  const auto Lone = E.Scratch.Root / "lone" / "a.map";
  // The copy needs its folder to exist, and that folder is made outside the scenario on purpose.
  std::filesystem::create_directories(Lone.parent_path());
  std::filesystem::copy_file(E.Scratch.Map("castle.map"), Lone);
  ASSERT_TRUE(Form().OpenMap(Lone));
  EXPECT_FALSE(Form().Event1->isEnabled());

  // A cancelled open dialog changes nothing.
  E.Dialogs.Files = {QString()};
  Form().ReLoad1->trigger();
  EXPECT_EQ(Form().FileName(), Lone);
}

std::string FileBytes(const std::filesystem::path &File) {
  std::ifstream In(File, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(In), {});
}

void PutFileBytes(const std::filesystem::path &File, const std::string &Bytes) {
  std::ofstream(File, std::ios::binary) << Bytes;
}

// Another program (orv, a text editor, a checkout) changed the map after it was opened:
// saving asks whether to write over that change, read the file again, or do nothing.
TEST_F(MainWindow, SavingOverAMapChangedOnDiskAsksFirst) {
  const auto Map = E.Scratch.Map("village.map");
  ASSERT_TRUE(Form().OpenMap(Map));
  const std::string Outside = FileBytes(E.Scratch.Map("castle.map"));
  ASSERT_NE(Outside.size(), FileBytes(Map).size());
  EditMap();
  PutFileBytes(Map, Outside);

  E.Dialogs.Answers = {TConfirmAnswer::Cancel};
  Form().Save1->trigger();
  ASSERT_EQ(E.Dialogs.Questions.size(), 1);
  EXPECT_TRUE(E.Dialogs.Questions.last().contains(U(u8"ほかのプログラムで変更されています")));
  EXPECT_EQ(E.Dialogs.Buttons.last(), U(u8"上書き(&O)/読み込み直す(&R)"));
  EXPECT_EQ(FileBytes(Map), Outside);
  EXPECT_TRUE(Form().MapEdited());

  E.Dialogs.Answers = {TConfirmAnswer::Yes};
  Form().Save1->trigger();
  EXPECT_NE(FileBytes(Map), Outside);
  EXPECT_FALSE(Form().MapEdited());
  // What this editor wrote itself asks nothing.
  EditMap();
  Form().Save1->trigger();
  EXPECT_EQ(E.Dialogs.Questions.size(), 2);
  EXPECT_FALSE(Form().MapEdited());

  // Read again: the map is the file's, and the edit made here is gone.
  const int32_t CastleWidth = [&] {
    TSRCMapUndoList Castle;
    Castle.LoadFromFile(E.Scratch.Map("castle.map"));
    return Castle.Map().Width();
  }();
  EditMap();
  PutFileBytes(Map, Outside);
  E.Dialogs.Answers = {TConfirmAnswer::No};
  Form().Save1->trigger();
  EXPECT_EQ(FileBytes(Map), Outside);
  EXPECT_FALSE(Form().MapEdited());
  EXPECT_EQ(View().Map().Width(), CastleWidth);
}

// A map removed on disk since it was read is asked for like a changed one: reading it again
// fails and keeps the work, writing puts it back, and the next save asks nothing.
TEST_F(MainWindow, SavingAMapRemovedOnDiskAsksFirstAndKeepsTheWork) {
  const auto Map = E.Scratch.Map("village.map");
  ASSERT_TRUE(Form().OpenMap(Map));
  EditMap();
  std::filesystem::remove(Map);
  E.Dialogs.Answers = {TConfirmAnswer::No};
  Form().Save1->trigger();
  ASSERT_EQ(E.Dialogs.Questions.size(), 1);
  EXPECT_EQ(E.Dialogs.Errors.size(), 1);
  EXPECT_FALSE(std::filesystem::exists(Map));
  EXPECT_TRUE(Form().MapEdited());

  E.Dialogs.Answers = {TConfirmAnswer::Yes};
  Form().Save1->trigger();
  EXPECT_EQ(E.Dialogs.Questions.size(), 2);
  EXPECT_TRUE(std::filesystem::exists(Map));
  EXPECT_FALSE(Form().MapEdited());
  EditMap();
  Form().Save1->trigger();
  EXPECT_EQ(E.Dialogs.Questions.size(), 2) << "what this editor wrote asks nothing";
  EXPECT_FALSE(Form().MapEdited());
}

// Coming back to the window after another program changed the map offers to read it again,
// once for each change.
TEST_F(MainWindow, ComingBackAfterAnOutsideChangeOffersToReadTheMapAgain) {
  const auto Map = E.Scratch.Map("village.map");
  ASSERT_TRUE(Form().OpenMap(Map));
  const auto Activate = [&] {
    Form().show();
    Form().activateWindow();
    QApplication::setActiveWindow(&Form());
    QEvent Change(QEvent::ActivationChange);
    QApplication::sendEvent(&Form(), &Change);
    QApplication::processEvents();
  };
  Activate();
  EXPECT_TRUE(E.Dialogs.Questions.isEmpty());
  if (!Form().isActiveWindow()) {
    GTEST_SKIP() << "this platform activates no window";
  }
  EditMap();
  PutFileBytes(Map, FileBytes(E.Scratch.Map("castle.map")));
  E.Dialogs.Asks = {false};
  Activate();
  ASSERT_EQ(E.Dialogs.Questions.size(), 1);
  EXPECT_TRUE(Form().MapEdited());
  Activate(); // the same change is not offered again
  EXPECT_EQ(E.Dialogs.Questions.size(), 1);
  PutFileBytes(Map, FileBytes(E.Scratch.Map("castle.map")) + "\r\n");
  E.Dialogs.Asks = {true};
  Activate();
  ASSERT_EQ(E.Dialogs.Questions.size(), 2);
  EXPECT_FALSE(Form().MapEdited());
  EXPECT_EQ(FileBytes(Map), FileBytes(E.Scratch.Map("castle.map")) + "\r\n");
}

TEST_F(MainWindow, AMapThatFailsToOpenLeavesTheEditorOnItsMap) {
  ASSERT_TRUE(Form().OpenMap(E.Scratch.Map("village.map")));
  EditMap();
  // The place in the undo history, which a failed open must leave alone along with the map.
  const int32_t Pointer = View().Pointer();
  const struct {
    const char *Name;
    const char *Bytes;
  } Bad[] = {{"empty.map", ""},
             {"text.map", "hello\r\n"},
             {"broken.map", "MapData\r\n20,15\r\n1,1\r\nx,y\r\n"}};
  // The first two files have no valid header. The third has a header and a size and fails only at
  // the cell x,y, so a load that gives up halfway must leave the old map whole too.
  for (const auto &B : Bad) {
    const auto File = E.Scratch.Root / B.Name;
    std::ofstream(File, std::ios::binary) << B.Bytes;
    const int Errors = E.Dialogs.Errors.size();
    EXPECT_FALSE(Form().OpenMap(File)) << B.Name;
    // Exactly one message for each file, counted from the number shown before it.
    EXPECT_EQ(E.Dialogs.Errors.size(), Errors + 1) << B.Name;
    EXPECT_EQ(Form().FileName(), E.Scratch.Map("village.map"));
    EXPECT_EQ(Form().windowTitle(), Caption(u8" : village.map"));
    EXPECT_EQ(View().Pointer(), Pointer);
    EXPECT_TRUE(Form().MapEdited());
  }
}

TEST_F(MainWindow, SaveWritesToTheFileAndSaveOnANewMapAsksForAName) {
  EditMap();
  E.Dialogs.Files = {QString()};
  Form().Save1->trigger(); // new map: save as, cancelled
  EXPECT_EQ(E.Dialogs.Titles.last(), U(u8"マップを保存する"));
  EXPECT_TRUE(Form().MapEdited());
  EXPECT_TRUE(Form().FileName().empty());

  // This target lies among the scenario's maps, so saving there gives a map that had no scenario
  // the unit layer.
  const auto Target = E.Scratch.Map("new.map");
  E.Dialogs.Files = {Q(Target)};
  Form().Save1->trigger();
  EXPECT_EQ(Form().FileName(), Target);
  EXPECT_FALSE(Form().MapEdited());
  EXPECT_TRUE(Form().Event1->isEnabled()); // saved into the scenario
  EditMap();
  View().PaintRect(5, 5, 6, 6, TPoint{1, 7});
  Form().Save1->trigger(); // named: no dialog
  EXPECT_FALSE(Form().MapEdited());
  // The file is read back from disk, which shows that the second save wrote the later edit and did
  // not just clear the edited state.
  auto Read = ReadMapFile(Target);
  EXPECT_EQ(Read->Layers(0)->Cells(5, 5), (TPoint{1, 7}));
}

TEST_F(MainWindow, AFailedSaveShowsTheErrorAndKeepsTheMapEdited) {
  EditMap();
  // A folder in the file's place cannot be written over.
  const auto Blocked = E.Scratch.Root / "blocked.map";
  std::filesystem::create_directories(Blocked);
  E.Dialogs.Files = {Q(Blocked)};
  // The save reports failure through its result as well as in a dialog, and CloseQuery below
  // depends on that result.
  EXPECT_FALSE(Form().SaveAs1Execute());
  EXPECT_EQ(E.Dialogs.Errors.size(), 1);
  EXPECT_TRUE(Form().MapEdited());
  EXPECT_TRUE(Form().FileName().empty()); // the name changes only once the file is written
  EXPECT_EQ(Form().windowTitle(), Caption(u8" : 新規"));

  // The close question stays open when the save behind "はい" fails.
  E.Dialogs.Answers = {TConfirmAnswer::Yes};
  E.Dialogs.Files = {Q(Blocked)};
  EXPECT_FALSE(Form().CloseQuery());
  EXPECT_TRUE(Form().MapEdited());
}

TEST_F(MainWindow, ChangingOnlyTheOldFormCountsAsAnEdit) {
  EXPECT_FALSE(Form().MapEdited());
  // This goes straight to the map and records no undo step, so MapEdited cannot rest on the
  // history alone. Saving makes the new form the one to compare with.
  View().Map().SetOldFormat(true);
  EXPECT_TRUE(Form().MapEdited());
  const auto Target = E.Scratch.Root / "old.map";
  E.Dialogs.Files = {Q(Target)};
  ASSERT_TRUE(Form().SaveAs1Execute());
  EXPECT_FALSE(Form().MapEdited());
}

TEST_F(MainWindow, ChangedPlacementsAreAskedForBeforeTheyAreLost) {
  ASSERT_TRUE(Form().OpenMap(E.Scratch.Map("village.map")));
  Form().Document()->Place(TOrvCreateCommand(), TPoint{0, 0});
  Form().SetPlacementsChanged(true);
  const int32_t Count = Form().Placements()->Count();
  E.Dialogs.Answers = {TConfirmAnswer::Cancel};
  Form().NewFile1->trigger();
  EXPECT_EQ(E.Dialogs.Questions.last(), U(u8"ユニットの配置は書き込まれていません。"));
  EXPECT_EQ(E.Dialogs.Buttons.last(), U(u8"書き込む(&W)/破棄(&D)"));
  EXPECT_EQ(Form().FileName(), E.Scratch.Map("village.map"));
  EXPECT_EQ(Form().Placements()->Count(), Count);

  // Save as into the same folder keeps them without asking, and writes them under the new name.
  E.Dialogs.Files = {Q(E.Scratch.Map("copy.map"))};
  EXPECT_TRUE(Form().SaveAs1Execute());
  EXPECT_EQ(Form().Placements()->Count(), Count);
  EXPECT_FALSE(Form().PlacementsChanged());
  Form().SetPlacementsChanged(true);
  // Into another folder: asked, and "キャンセル" saves nothing.
  const auto Elsewhere = E.Scratch.Root / "other.map";
  E.Dialogs.Files = {Q(Elsewhere)};
  E.Dialogs.Answers = {TConfirmAnswer::Cancel};
  EXPECT_FALSE(Form().SaveAs1Execute());
  EXPECT_FALSE(std::filesystem::exists(Elsewhere));

  E.Dialogs.Answers = {TConfirmAnswer::No};
  Form().NewFile1->trigger();
  EXPECT_TRUE(Form().FileName().empty());
  EXPECT_EQ(Form().Placements()->Count(), 0);
  EXPECT_FALSE(Form().PlacementsChanged());
}

TEST_F(MainWindow, LayerCommandsSetTheViewsLayerAndDisplay) {
  ASSERT_EQ(View().Map().Count(), 1);
  Form().Air1->trigger();
  EXPECT_EQ(View().Map().Count(), 2); // the upper layer is appended
  EXPECT_EQ(View().Layer(), 1);
  // Adding the empty upper layer just to look at it is not an edit, so closing now would ask
  // nothing.
  EXPECT_FALSE(Form().MapEdited());
  const struct {
    QAction *A;
    TDeActiveLayerMode Mode;
  } Shows[] = {{Form().ShowThis1, dlmHide}, {Form().Half1, dlmShow}, {Form().Dark1, dlmDark}};
  for (const auto &S : Shows) {
    S.A->trigger();
    EXPECT_TRUE(S.A->isChecked());
    EXPECT_EQ(View().MapShower(), S.Mode);
  }
  Form().Ground1->trigger();
  EXPECT_EQ(View().Layer(), 0);
  // The layer commands exclude each other: choosing one unchecks the one before.
  EXPECT_FALSE(Form().Air1->isChecked());
}

TEST_F(MainWindow, TheUnitLayerTurnsToolsOffAndBackOn) {
  ASSERT_TRUE(Form().OpenMap(E.Scratch.Map("village.map")));
  ASSERT_TRUE(Form().Event1->isEnabled());
  // The scene tool bar can only count as visible inside a shown window.
  Form().show();
  Form().Delete1->trigger();
  EXPECT_TRUE(Edit().DeletePen());
  Form().Event1->trigger();
  // The unit layer takes no drawing, so it sets the mode to none and shows all layers normally.
  // The tool and the display mode chosen before are kept and come back with the ground layer.
  EXPECT_EQ(Edit().DrawMode(), mdNone);
  EXPECT_EQ(View().MapShower(), dlmShow);
  EXPECT_FALSE(Form().Fill1->isEnabled());
  EXPECT_FALSE(Form().Select1->isEnabled());
  EXPECT_FALSE(Form().Delete1->isEnabled());
  EXPECT_TRUE(Form().SceneToolBar()->isVisible());
  Form().Ground1->trigger();
  EXPECT_FALSE(Form().SceneToolBar()->isVisible());
  EXPECT_TRUE(Form().Delete1->isEnabled());
  EXPECT_EQ(Edit().DrawMode(), mdPen); // the eraser still works
  EXPECT_TRUE(Edit().DeletePen());
  EXPECT_EQ(View().MapShower(), dlmDark);

  // A new map has no scenario: the unit layer gives way to the ground.
  Form().Event1->trigger();
  Form().NewFile1->trigger();
  EXPECT_TRUE(Form().Ground1->isChecked());
  EXPECT_FALSE(Form().Event1->isEnabled());
}

// The eraser is the pen mode with DeletePen set. Pen1 follows Delete1 in the table to show that
// choosing the pen clears that flag, although the mode stays the same.
TEST_F(MainWindow, ToolCommandsSetTheDrawingMode) {
  const struct {
    QAction *A;
    TMapEditDrawMode Mode;
    bool Eraser, PasteEnabled;
  } Tools[] = {{Form().Rect1, mdRect, false, false},
               {Form().Fill1, mdFill, false, false},
               {Form().Select1, mdSelect, false, true},
               {Form().Delete1, mdPen, true, false},
               {Form().Pen1, mdPen, false, false}};
  for (const auto &T : Tools) {
    T.A->trigger();
    EXPECT_TRUE(T.A->isChecked());
    EXPECT_EQ(Edit().DrawMode(), T.Mode) << T.A->objectName().toStdString();
    EXPECT_EQ(Edit().DeletePen(), T.Eraser);
    EXPECT_EQ(Form().Paste1->isEnabled(), T.PasteEnabled);
  }
}

// The new layout is active at start, so it stands last in the table and every trigger makes a real
// change of widths and positions.
TEST_F(MainWindow, PaletteLayoutsMovePanelsAndSetTheDrawType) {
  const struct {
    QAction *A;
    TMapListDrawType Type;
    int Panel3Width, Panel5Left;
  } Layouts[] = {{Form().Cllasic1, mldtCllasic, 116, 40},
                 {Form().Type61, mldtNumeric, 212, 84},
                 {Form().New1, mldtCustom, 212, 84}};
  for (const auto &L : Layouts) {
    L.A->trigger();
    EXPECT_EQ(Edit().ListDrawType(), L.Type);
    EXPECT_EQ(Form().Panel3()->width(), L.Panel3Width);
    EXPECT_EQ(Form().Panel5()->x(), L.Panel5Left);
  }
}

TEST_F(MainWindow, OptionsReachTheEditModuleAndTheLayout) {
  Form().G1->trigger();
  EXPECT_TRUE(Edit().ShowGrid());
  // This option starts checked, so one trigger turns it off, whereas the grid above starts off and
  // is turned on.
  Form().MMX1->trigger();
  EXPECT_FALSE(Edit().UseMMX());
  Form().show();
  Form().R3->trigger();
  QApplication::processEvents();
  // R3 moves the side panel to the other side of the splitter and mirrors its inside as well, so
  // the inner order is checked too. A second trigger has to undo both.
  EXPECT_EQ(Form().Splitter1()->widget(1), Form().Panel2());
  EXPECT_LT(Form().Panel3()->x(), Form().ListBox1()->x());
  Form().R3->trigger();
  EXPECT_EQ(Form().Splitter1()->widget(0), Form().Panel2());
}

TEST_F(MainWindow, ResizingTheMapAreaRefitsTheZoomWhileTheOptionIsOn) {
  Form().show();
  Form().resize(900, 700);
  QApplication::processEvents();
  // The largest whole number of pixels at which all 20 by 15 cells fit, kept between 2 and 64. An
  // area of 640 by 600 gives the smaller of 32 and 40, so 32.
  const auto Fit = [&] {
    return std::clamp(
        std::min(Form().ScrollBox1()->ClientWidth() / 20, Form().ScrollBox1()->ClientHeight() / 15),
        2, 64);
  };
  EXPECT_EQ(Edit().ZoomPixel(), Fit());
  Form().S2->trigger(); // off
  const int32_t Before = Edit().ZoomPixel();
  Form().resize(700, 560);
  QApplication::processEvents();
  EXPECT_EQ(Edit().ZoomPixel(), Before);
}

// Scroll bars that appear when the map grows resize only the viewport, not the map area: the
// zoom commands must not be undone by the automatic fit; nor by a resize of the window, once a
// zoom was chosen. A fitted map is fitted again.
TEST_F(MainWindow, ZoomCommandsHoldWhileTheAutomaticFitIsOn) {
  Form().resize(630, 520);
  Form().show();
  QApplication::processEvents();
  ASSERT_TRUE(Form().S2->isChecked());
  ASSERT_LT(Edit().ZoomPixel(), 32);
  Edit().Zoom1()->trigger();
  QApplication::processEvents();
  EXPECT_EQ(Edit().ZoomPixel(), 32);
  Edit().ZoomIn1()->trigger();
  QApplication::processEvents();
  EXPECT_EQ(Edit().ZoomPixel(), 44);
  Form().resize(700, 560);
  QApplication::processEvents();
  EXPECT_EQ(Edit().ZoomPixel(), 44);
  Edit().RightZoom1()->trigger();
  const int32_t Fitted = Edit().ZoomPixel();
  EXPECT_LT(Fitted, 32);
  Form().resize(900, 700);
  QApplication::processEvents();
  EXPECT_GT(Edit().ZoomPixel(), Fitted);
}

// Fitting from a zoomed-in map gives the zoom that fits once its scroll bars have gone.
TEST_F(MainWindow, FitFromAZoomedMapIgnoresItsScrollBars) {
  Form().show();
  // Only some widths show the difference. An area 400 wide fits 20 pixels a cell, but with 16
  // taken by a bar the 384 left give 19. The steps cross such limits, which lie 20 pixels apart.
  for (int Width = 620; Width <= 660; Width += 4) {
    Form().resize(Width, 520);
    QApplication::processEvents();
    const int32_t Fitted = Edit().ZoomPixel();
    Edit().Zoom1()->trigger();
    QApplication::processEvents();
    // Without a bar on show the fit would have nothing to ignore, and the check after it would
    // prove nothing.
    ASSERT_TRUE(Form().ScrollBox1()->horizontalScrollBar()->isVisible());
    Edit().RightZoom1()->trigger();
    QApplication::processEvents();
    EXPECT_EQ(Edit().ZoomPixel(), Fitted) << Width;
  }
}

TEST_F(MainWindow, DroppedFiles) {
  EditMap();
  // Two files, or a kind the editor does not open: nothing happens, and the status bar says so.
  const std::pair<QStringList, const char8_t *> Ignored[] = {
      {{Q(E.Scratch.Map("village.map")), Q(E.Scratch.Map("castle.map"))}, u8"一つずつ"},
      {{Q(E.Scratch.Root / "notes.txt")}, u8"notes.txt は開けません"},
  };
  for (const auto &[Files, Said] : Ignored) {
    // Cleared first, so that the text found afterwards belongs to this drop and not to the one
    // before.
    Form().statusBar()->clearMessage();
    Form().DropFiles(Files);
    EXPECT_TRUE(Form().FileName().empty());
    EXPECT_TRUE(Form().statusBar()->currentMessage().contains(U(Said)))
        << Form().statusBar()->currentMessage().toStdString();
  }
  // One map: the close question first; cancel keeps the map.
  E.Dialogs.Answers = {TConfirmAnswer::Cancel};
  Form().DropFiles({Q(E.Scratch.Map("village.map"))});
  EXPECT_TRUE(Form().FileName().empty());
  E.Dialogs.Answers = {TConfirmAnswer::No};
  Form().DropFiles({Q(E.Scratch.Map("VILLAGE.MAP").parent_path() / "village.map")});
  EXPECT_EQ(Form().FileName(), E.Scratch.Map("village.map"));

  // Through the real drop event.
  QMimeData Data;
  Data.setUrls({QUrl::fromLocalFile(Q(E.Scratch.Map("castle.map")))});
  // Qt offers a drop only to a widget that has accepted the drag entering it, so the enter event
  // is tried first.
  QDragEnterEvent Enter(QPoint(10, 10), Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&Form(), &Enter);
  EXPECT_TRUE(Enter.isAccepted());
  // The map in hand was just opened and has no edits, so this drop opens the next one without a
  // question.
  QDropEvent Drop(QPointF(10, 10), Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&Form(), &Drop);
  EXPECT_EQ(Form().FileName(), E.Scratch.Map("castle.map"));
}

TEST_F(MainWindow, PasteFollowsTheClipboardWithAnyTool) {
  QApplication::clipboard()->setText(QStringLiteral("hello"));
  QApplication::processEvents();
  EXPECT_FALSE(Edit().Paste1()->isEnabled());
  // A block of one cell: the size 1,1 and then the chip 3,4. Text without this shape, like the
  // greeting above, must leave paste disabled.
  QApplication::clipboard()->setText(QStringLiteral("1,1\r\n3,4\r\n"));
  QApplication::processEvents();
  EXPECT_TRUE(Edit().Paste1()->isEnabled());
  EXPECT_FALSE(Form().Paste1->isEnabled()); // the menu command needs the select tool
  Edit().Paste1()->trigger();
  EXPECT_TRUE(E.Editor->ClipModule()->Floating());
  // While the block floats no tool draws, so a press on the map can only end the paste.
  EXPECT_EQ(Edit().DrawMode(), mdNone);
  Form().Pen1->trigger(); // choosing a tool drops the block
  EXPECT_FALSE(E.Editor->ClipModule()->Floating());
  EXPECT_EQ(Edit().DrawMode(), mdPen);
}

TEST_F(MainWindow, CloseAsksAndTheWindowCloseAsksToo) {
  Form().show();
  EditMap();
  E.Dialogs.Answers = {TConfirmAnswer::Cancel};
  Form().Close1->trigger();
  EXPECT_TRUE(Form().isVisible());
  E.Dialogs.Answers = {TConfirmAnswer::Cancel};
  EXPECT_FALSE(Form().close());
  // Another answer is queued for each attempt, as the one before has been used up.
  E.Dialogs.Answers = {TConfirmAnswer::No};
  Form().Close1->trigger();
  EXPECT_FALSE(Form().isVisible());
  // Close1 itself closes the window, whose close event asks. Were the command to ask as well, the
  // last attempt alone would add two questions and the count would be four.
  EXPECT_EQ(E.Dialogs.Questions.size(), 3); // asked once per way of closing
}

// The program ends with its window; only a cancelled question keeps the window open.
TEST_F(MainWindow, ClosingTheWindowEndsTheProgramUnlessTheQuestionIsCancelled) {
  ASSERT_TRUE(E.Started);
  EXPECT_TRUE(QGuiApplication::quitOnLastWindowClosed());
  Form().show();
  QSignalSpy LastClosed(qApp, &QGuiApplication::lastWindowClosed);
  EditMap();
  // Qt tells of the last window only while its event loop runs.
  qsizetype ClosedAfterCancel = -1;
  QTimer::singleShot(0, &Form(), [&] {
    E.Dialogs.Answers = {TConfirmAnswer::Cancel};
    EXPECT_FALSE(Form().close());
    ClosedAfterCancel = LastClosed.count();
    E.Dialogs.Answers = {TConfirmAnswer::No};
    // This close ends the event loop below, because the application quits when its last window
    // closes.
    EXPECT_TRUE(Form().close());
  });
  QTimer Guard; // ends the loop should the program fail to end
  Guard.setSingleShot(true);
  QObject::connect(&Guard, &QTimer::timeout, qApp, &QCoreApplication::quit);
  Guard.start(10000);
  QApplication::exec();
  EXPECT_EQ(ClosedAfterCancel, 0);
  // A single-shot timer is inactive once it has fired, so an active one proves that the window
  // ended the loop and not the guard.
  EXPECT_TRUE(Guard.isActive());
  EXPECT_EQ(LastClosed.count(), 1);
}

TEST_F(MainWindow, StatusBarNamesTheCellAndItsChip) {
  ASSERT_TRUE(Form().OpenMap(E.Scratch.Map("village.map")));
  Form().show();
  const int32_t Zoom = Edit().ZoomPixel();
  const TPoint Cell = View().Map().Layers(0)->Cells(3, 2);
  // One pixel inside the cell's top left corner, so the point belongs to that cell at any zoom
  // from 2 up.
  QTest::mouseMove(Form().MapPB(), QPoint(3 * Zoom + 1, 2 * Zoom + 1));
  const QString Text = Form().StatusCell()->text();
  // Counted from 1, as the event text counts cells.
  EXPECT_TRUE(Text.startsWith(QStringLiteral("X4 Y3"))) << Text.toStdString();
  // The chip is shown by its two numbers as they are stored. Only the cell's position is counted
  // from 1.
  EXPECT_TRUE(Text.contains(QStringLiteral("%1:%2").arg(Cell.X).arg(Cell.Y))) << Text.toStdString();
  // The chip's first number is its genre, and the caption is converted from Shift-JIS before it is
  // looked for in the text.
  const QString Genre = SjisToQString(E.Editor->MapModule()->GenreCaption(Cell.X));
  EXPECT_TRUE(Text.contains(Genre)) << Text.toStdString();
}

// The readout is a field of its own: a message (here the map's units) never covers it, and it
// goes after a while; the readout follows a click that changes the cell under the mouse.
TEST_F(MainWindow, MessagesLeaveTheCellReadoutAloneAndGoAfterAWhile) {
  ASSERT_TRUE(Form().OpenMap(E.Scratch.Map("village.map")));
  const QString Message = Form().statusBar()->currentMessage();
  ASSERT_FALSE(Message.isEmpty());
  Form().show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form()));
  EXPECT_EQ(Form().statusBar()->currentMessage(), Message);
  EXPECT_TRUE(Form().StatusCell()->isVisible());

  Form().Pen1->trigger();
  Edit().SetSelectedChip(TPoint{1, 2});
  const int32_t Zoom = Edit().ZoomPixel();
  const QPoint At(3 * Zoom + 1, 2 * Zoom + 1);
  QTest::mouseMove(Form().MapPB(), At);
  ASSERT_FALSE(Form().StatusCell()->text().contains(QStringLiteral(" 1:2")));
  QTest::mouseClick(Form().MapPB(), Qt::LeftButton, Qt::NoModifier, At);
  EXPECT_TRUE(Form().StatusCell()->text().contains(QStringLiteral(" 1:2")))
      << Form().StatusCell()->text().toStdString();

  // The message must go by itself; a loaded machine may fire its timer late, so wait well past it
  // rather than exactly its length.
  QTest::qWait(TOrvMapEditForm::kStatusMessageMs);
  for (int Tries = 0; Tries < 100 && !Form().statusBar()->currentMessage().isEmpty(); ++Tries)
    QTest::qWait(100);
  EXPECT_TRUE(Form().statusBar()->currentMessage().isEmpty());
  EXPECT_TRUE(Form().StatusCell()->isVisible());
}

TEST_F(MainWindow, RecentFilesListTheLastEightMaps) {
  std::vector<std::filesystem::path> Maps;
  for (int I = 0; I < 10; ++I) {
    Maps.push_back(E.Scratch.Map(("m" + std::to_string(I) + ".map").c_str()));
    std::filesystem::copy_file(E.Scratch.Map("village.map"), Maps.back());
    ASSERT_TRUE(Form().OpenMap(Maps.back()));
  }
  ASSERT_EQ(Form().RecentFiles().size(), 8);
  EXPECT_EQ(Form().RecentFiles().first(), Q(Maps[9]));
  EXPECT_EQ(Form().RecentFiles().last(), Q(Maps[2]));
  auto *Recent = Form().MapMenu()->findChild<QAction *>(QStringLiteral("Recent3"));
  ASSERT_NE(Recent, nullptr);
  Recent->trigger();
  EXPECT_EQ(Form().FileName(), Maps[7]);
  EXPECT_EQ(Form().RecentFiles().first(), Q(Maps[7]));
  // The settings file holds the list at once, not only after a normal exit.
  TIniFile Ini(E.Scratch.Settings);
  EXPECT_EQ(PathToQString(Ini.ReadPath("RecentFiles", "File1", {})), Q(Maps[7]));
  EXPECT_EQ(PathToQString(Ini.ReadPath("RecentFiles", "File2", {})), Q(Maps[9]));
  EXPECT_EQ(PathToQString(Ini.ReadPath("RecentFiles", "File8", {})), Q(Maps[2]));
}

TEST_F(MainWindow, CtrlWheelZoomsAroundTheCursor) {
  Form().S2->trigger(); // keep the zoom where the wheel puts it
  Edit().Zoom1()->trigger();
  Form().resize(500, 400);
  Form().show();
  QApplication::processEvents();
  const QPoint At(50, 40);
  const QPointF Global = Form().ScrollBox1()->viewport()->mapToGlobal(QPointF(At));
  QWheelEvent Wheel(QPointF(At), Global, QPoint(), QPoint(0, 120), Qt::NoButton,
                    Qt::ControlModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(Form().ScrollBox1()->viewport(), &Wheel);
  EXPECT_EQ(Edit().ZoomPixel(), 44);
  // The map point under the cursor stays there.
  const double MapX = (Form().ScrollBox1()->HorzScrollPos() + At.x()) / 44.0;
  EXPECT_NEAR(MapX, 50.0 / 32, 0.05);

  // A fine-grained wheel reports parts of a step: two halves make one.
  for (int Half = 0; Half < 2; ++Half) {
    QWheelEvent Part(QPointF(At), Global, QPoint(), QPoint(0, 60), Qt::NoButton,
                     Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(Form().ScrollBox1()->viewport(), &Part);
  }
  EXPECT_EQ(Edit().ZoomPixel(), 64);
  // Steps back retrace the steps forth.
  QWheelEvent Back(QPointF(At), Global, QPoint(), QPoint(0, -240), Qt::NoButton,
                   Qt::ControlModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(Form().ScrollBox1()->viewport(), &Back);
  EXPECT_EQ(Edit().ZoomPixel(), 32);
}

// The zoom keys users know: Ctrl+plus (or Ctrl+=), Ctrl+minus, and Ctrl+0 for 1:1.
TEST_F(MainWindow, ZoomKeys) {
  Form().show();
  QApplication::processEvents();
  Edit().Zoom1()->trigger();
  const struct {
    int Key;
    int32_t After;
  } Keys[] = {{Qt::Key_Plus, 44},  {Qt::Key_Equal, 64}, {Qt::Key_Minus, 44},
              {Qt::Key_Minus, 32}, {Qt::Key_Minus, 22}, {Qt::Key_0, 32}};
  for (const auto &K : Keys) {
    QTest::keyClick(&Form(), Qt::Key(K.Key), Qt::ControlModifier);
    EXPECT_EQ(Edit().ZoomPixel(), K.After) << K.Key;
  }
}

// The map is dragged by hand with the middle button, or the left one with Space held, and the
// arrow keys scroll it; none of them paints.
TEST_F(MainWindow, PanByHandAndByKey) {
  Form().S2->trigger();
  Form().resize(500, 400);
  Form().show();
  QApplication::processEvents();
  Edit().Zoom1()->trigger();
  Form().Pen1->trigger();
  TScrollBox *Box = Form().ScrollBox1();
  QWidget *Map = Box->widget();
  const int Count = View().Count();
  const auto Drag = [&](Qt::MouseButton Button, QPoint From, QPoint To) {
    QTest::mousePress(Map, Button, Qt::NoModifier, From);
    QMouseEvent Move(QEvent::MouseMove, QPointF(To), Map->mapToGlobal(QPointF(To)), Qt::NoButton,
                     Button, Qt::NoModifier);
    QApplication::sendEvent(Map, &Move);
    QTest::mouseRelease(Map, Button, Qt::NoModifier, To);
  };
  Box->SetHorzScrollPos(100);
  Box->SetVertScrollPos(100);
  Drag(Qt::MiddleButton, QPoint(300, 300), QPoint(260, 280));
  EXPECT_EQ(Box->HorzScrollPos(), 140);
  EXPECT_EQ(Box->VertScrollPos(), 120);
  QTest::keyPress(Box, Qt::Key_Space);
  Drag(Qt::LeftButton, QPoint(300, 300), QPoint(330, 310));
  QTest::keyRelease(Box, Qt::Key_Space);
  EXPECT_EQ(Box->HorzScrollPos(), 110);
  EXPECT_EQ(Box->VertScrollPos(), 110);
  EXPECT_EQ(View().Count(), Count) << "a pan painted";
  QTest::keyClick(Box, Qt::Key_Right);
  EXPECT_EQ(Box->HorzScrollPos(), 142);
  QTest::keyClick(Box, Qt::Key_Up);
  EXPECT_EQ(Box->VertScrollPos(), 78);
  // Without Space the left button paints again.
  QTest::mouseClick(Map, Qt::LeftButton, Qt::NoModifier, QPoint(300, 300));
  EXPECT_EQ(View().Count(), Count + 1);
}

} // namespace
} // namespace orv

namespace orv {
namespace {

TEST_F(MainWindow, GenreClicksAndThePaletteWheel) {
  Form().show();
  ASSERT_GT(Form().ListBox1()->count(), 2);
  QListWidget *List = Form().ListBox1();
  const QRect Item = List->visualItemRect(List->item(2));
  QTest::mouseClick(List->viewport(), Qt::LeftButton, Qt::NoModifier, Item.center());
  EXPECT_EQ(Edit().ChipJanre(), 2);

  // Made much taller than the view, so that the scroll bar has more than two steps of range and
  // its end cannot cut a step short.
  Form().ChipPB()->SetBoxSize(192, 2000);
  QApplication::processEvents();
  QScrollBar *Bar = Form().ScrollBox2()->verticalScrollBar();
  ASSERT_GT(Bar->maximum(), 64);
  const QPoint At(10, 10);
  const QPointF Global = Form().ScrollBox2()->viewport()->mapToGlobal(QPointF(At));
  // Two notches down and one up at 32 pixels each take the bar to 32, 64 and back to 32.
  for (const int Delta : {-120, -120, 120}) {
    QWheelEvent Wheel(QPointF(At), Global, QPoint(), QPoint(0, Delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(Form().ScrollBox2()->viewport(), &Wheel);
  }
  EXPECT_EQ(Bar->value(), 32);
}

TEST_F(MainWindow, AChipFileThatDoesNotLoadIsNamedInTheStatusBar) {
  for (const auto &Entry :
       std::filesystem::recursive_directory_iterator(E.Scratch.Root / "Scenario" / "Bitmap")) {
    // The walk also visits folders, which cannot be overwritten, so only plain files are spoiled.
    if (Entry.is_regular_file()) {
      std::ofstream(Entry.path(), std::ios::binary | std::ios::trunc) << "not a picture";
    }
  }
  ASSERT_TRUE(Form().OpenMap(E.Scratch.Map("village.map")));
  const QString Message = Form().statusBar()->currentMessage();
  EXPECT_TRUE(Message.contains(QStringLiteral(".bmp"), Qt::CaseInsensitive))
      << Message.toStdString();
  // A spoiled picture is no reason to refuse the map: it opens, and the status bar names the file
  // without a dialog to dismiss.
  EXPECT_TRUE(E.Dialogs.Errors.isEmpty());
}

TEST(MainWindowExit, ASettingsFileThatCannotBeWrittenIsReported) {
  test::TStartedEditor E;
  ASSERT_TRUE(E.Started);
  // The settings folder's place is taken by a file: nothing can be written there.
  std::filesystem::remove_all(E.Scratch.Settings.parent_path());
  std::ofstream(E.Scratch.Settings.parent_path()) << "x";
  // Called by hand while the scripted dialogs are still there to record the error.
  E.Editor->Shutdown();
  ASSERT_EQ(E.Dialogs.Errors.size(), 1);
  EXPECT_TRUE(E.Dialogs.Errors[0].contains(QStringLiteral("SRCQerl.ini")))
      << E.Dialogs.Errors[0].toStdString();
}

} // namespace
} // namespace orv

namespace orv {
namespace {

TEST_F(MainWindow, AChipPickedOnTheMapSelectsItsGenre) {
  ASSERT_TRUE(Form().OpenMap(E.Scratch.Map("village.map")));
  Form().show();
  Form().ListBox1()->setCurrentRow(0);
  // Selecting a row in code is followed by the click handler, so list and palette both stand on
  // the first genre and the later change can be seen.
  Form().GenreClick();
  // A cell whose genre is not the first one listed.
  const TSRCMapLayer &Ground = *View().Map().Layers(0);
  TMapModule &Module = *E.Editor->MapModule();
  QPoint Cell(-1, -1);
  // The break leaves only the inner loop. The outer one stops because a found cell has an x of 0
  // or more, and (-1, -1) still stands for none found.
  for (int32_t X = 0; X < Ground.Width() && Cell.x() < 0; ++X) {
    for (int32_t Y = 0; Y < Ground.Height(); ++Y) {
      if (Module.GenreListIndex(Ground.Cells(X, Y).X) > 0) {
        Cell = QPoint(X, Y);
        break;
      }
    }
  }
  ASSERT_GE(Cell.x(), 0);
  const int32_t Zoom = Edit().ZoomPixel();
  const QPoint At(Cell.x() * Zoom + Zoom / 2, Cell.y() * Zoom + Zoom / 2);
  QTest::mousePress(Form().MapPB(), Qt::RightButton, Qt::NoModifier, At);
  QTest::mouseRelease(Form().MapPB(), Qt::RightButton, Qt::NoModifier, At);
  const TPoint Picked = Ground.Cells(Cell.x(), Cell.y());
  EXPECT_EQ(Edit().SelectedChip(), Picked);
  // A genre's number and its row in the list are different things, so the chip's first number is
  // translated before it is compared with the row.
  EXPECT_EQ(Form().ListBox1()->currentRow(), Module.GenreListIndex(Picked.X));
  EXPECT_EQ(Edit().ChipJanre(), Module.GenreListIndex(Picked.X));
}

// Keys a desktop user reaches for, shown where they look for them: each tool on its own key,
// the second redo key, the grid, Save As in the map menu; one access key per item in every menu;
// tool tips that name the shortcut.
TEST_F(MainWindow, ShortcutsAreUniqueAndShownInMenusAndToolTips) {
  EXPECT_FALSE(Form().SaveAs1->shortcut().isEmpty());
  EXPECT_TRUE(Form().MapMenu()->actions().contains(Form().SaveAs1));
  EXPECT_TRUE(Edit().Redo1()->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_Y)));
  EXPECT_EQ(Form().G1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_G));
  QSet<QKeySequence> Keys;
  // The form's and the edit module's actions work in the same window, where Qt treats a key shared
  // by two enabled actions as ambiguous and triggers neither. They are therefore checked as one
  // set.
  for (QAction *A : Form().findChildren<QAction *>() + Edit().findChildren<QAction *>()) {
    for (const QKeySequence &K : A->shortcuts()) {
      EXPECT_FALSE(Keys.contains(K)) << K.toString().toStdString();
      Keys.insert(K);
    }
    // Actions without a key or without a caption have nothing to name in a tool tip.
    if (!A->shortcut().isEmpty() && !A->text().isEmpty()) {
      EXPECT_TRUE(A->toolTip().contains(A->shortcut().toString(QKeySequence::NativeText)))
          << A->toolTip().toStdString();
    }
  }
  for (QMenu *Menu : Form().menuBar()->findChildren<QMenu *>()) {
    // Checkable items show their state as a check mark, which the style draws only without an
    // icon.
    for (QAction *A : Menu->actions()) {
      EXPECT_TRUE(!A->isCheckable() || !A->isIconVisibleInMenu()) << A->text().toStdString();
    }
    // A new set for each menu, because the same letter may serve in two different menus.
    QSet<QChar> Letters;
    for (QAction *A : Menu->actions()) {
      const qsizetype At = A->text().indexOf(QLatin1Char('&'));
      if (At >= 0) {
        // Access keys ignore case, so &n and &N would clash. The letter is the character right
        // after the ampersand.
        const QChar Letter = A->text()[At + 1].toUpper();
        EXPECT_FALSE(Letters.contains(Letter)) << A->text().toStdString();
        Letters.insert(Letter);
      }
    }
  }
}

TEST_F(MainWindow, TheTitleMarksAnEditedMapUntilItIsSaved) {
  EXPECT_FALSE(Form().isWindowModified());
  const int32_t Zoom = Edit().ZoomPixel();
  // A real click with the pen, so the marker is shown to follow an edit made through the map box
  // and not only one made in the history.
  QTest::mouseClick(Form().MapPB(), Qt::LeftButton, Qt::NoModifier, QPoint(Zoom / 2, Zoom / 2));
  ASSERT_TRUE(View().Modified());
  EXPECT_TRUE(Form().isWindowModified());
  E.Dialogs.Files = {Q(E.Scratch.Root / "marked.map")};
  Form().Save1->trigger();
  EXPECT_FALSE(Form().isWindowModified());
}

// The status bar counts cells from 1, as the event text does, and names zoom, size and layer.
TEST_F(MainWindow, TheStatusBarSpeaksInTheNumbersOfTheEventText) {
  const int32_t Zoom = Edit().ZoomPixel();
  emit Form().MapPB()->MouseMoved(Zoom / 2, Zoom + Zoom / 2);
  EXPECT_TRUE(Form().StatusCell()->text().startsWith(QStringLiteral("X1 Y2")))
      << Form().StatusCell()->text().toStdString();
  const auto Field = [&](const char *Name) {
    return Form().findChild<QLabel *>(QString::fromLatin1(Name))->text();
  };
  EXPECT_EQ(Field("StatusSize"), U(u8"20×15"));
  EXPECT_EQ(Field("StatusLayer"), U(u8"地上"));
  Edit().Zoom2()->trigger();
  EXPECT_EQ(Field("StatusZoom"), U(u8"50%"));
  auto *ZoomEdit = Form().findChild<QSpinBox *>(QStringLiteral("StatusZoomEdit"));
  ASSERT_NE(ZoomEdit, nullptr);
  EXPECT_EQ(ZoomEdit->value(), 16);
  // An exact size between the steps.
  ZoomEdit->setValue(27);
  EXPECT_EQ(Edit().ZoomPixel(), 27);
  EXPECT_EQ(Field("StatusZoom"), U(u8"84%"));
  Form().Air1->trigger();
  EXPECT_EQ(Field("StatusLayer"), U(u8"上空"));
}

// A map in a scenario has its chips loaded once, ahead, with the scenario's folders already
// known: none is read again one by one once the scenario is found.
TEST_F(MainWindow, AMapInAScenarioLoadsItsChipsOnceWithTheScenarioKnown) {
  TSRCMapData Map;
  Map.AddLayer();
  Map.SetSize(4, 2);
  for (int32_t X = 0; X < 4; ++X) {
    Map.Layers(0)->SetCells(X, 0, TPoint{1, X < 3 ? X : 10}); // the forest chips
    Map.Layers(0)->SetCells(X, 1, TPoint{0, 100});            // a chip of the scenario only
  }
  const std::filesystem::path File = E.Scratch.Map("once.map");
  Map.SaveToFile(File);
  ASSERT_TRUE(Form().OpenMap(File));
  QApplication::processEvents();
  CMapChip::TSRCMapChipList &Chips = E.Editor->MapModule()->Chips();
  const int32_t Forest = Chips.IndexOfID(1);
  ASSERT_GE(Forest, 0);
  EXPECT_EQ(Chips.LoadsOnUse(Forest), 0);
  ASSERT_NE(Chips.FindChipBitmap(0, 100), nullptr);
  EXPECT_EQ(Chips.LoadsOnUse(Forest), 0);
  // A map of another scenario that does not read leaves the scenario folder as it was.
  const std::filesystem::path Shown = E.Editor->MapModule()->GameDir();
  std::filesystem::create_directories(E.Scratch.Root / "Other" / "Data");
  std::ofstream(E.Scratch.Root / "Other" / "bad.map") << "hello\r\n";
  EXPECT_FALSE(Form().OpenMap(E.Scratch.Root / "Other" / "bad.map"));
  EXPECT_EQ(E.Editor->MapModule()->GameDir(), Shown);
  EXPECT_EQ(Form().FileName(), File);
}

// A new map saved into a scenario shows that scenario's own chips at once, as opening it would.
TEST_F(MainWindow, SaveAsIntoAScenarioRepaintsWithItsChips) {
  const TPoint ScenarioChip{0, 100}; // plain0100.bmp lives in the scenario only
  View().Map().Layers(0)->SetCells(0, 0, ScenarioChip);
  View().RebuildPictures();
  const uint32_t Before = View().LayerPicture(0).Pixel(5, 5) & 0xFFFFFF;
  E.Dialogs.Files = {Q(E.Scratch.Map("new.map"))};
  ASSERT_TRUE(Form().SaveAs1Execute());
  const TABitmap *Chip = E.Editor->MapModule()->Chips().FindChipBitmap(0, 100);
  ASSERT_NE(Chip, nullptr);
  ASSERT_NE(Before, Chip->Pixel(5, 5) & 0xFFFFFF);
  // The view's picture at the editor's zoom is a fresh composition from the scenario's chips.
  TMapPictureSource Fresh(View().Map(), View().Chips(), View().MapShower(), View().Layer(),
                          View().PictureZoom(), View().PictureSmooth());
  TABitmap Expected(View().PictureWidth(), View().PictureHeight());
  Fresh.ReadPicture(0, 0, Expected);
  EXPECT_TRUE(View().WholePicture() == Expected);
}

} // namespace
} // namespace orv

namespace orv {
namespace {

// The overview shows the whole map at a pixel a cell, follows edits, frames the shown part and
// moves the map window to where it is clicked.
TEST_F(MainWindow, TheOverviewShowsTheWholeMapAndMovesTheView) {
  Form().S2->trigger(); // a zoom that stays
  ASSERT_TRUE(Form().OpenMap(E.Scratch.Map("village.map")));
  Form().resize(900, 700);
  Form().show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form()));
  Edit().Zoom1()->trigger();
  auto *Overview = Form().findChild<TMapOverview *>(QStringLiteral("MapOverview"));
  ASSERT_NE(Overview, nullptr);
  ASSERT_TRUE(Overview->isVisible());
  const TSRCMapData &Map = View().Map();
  ASSERT_EQ(Overview->Picture().size(), QSize(Map.Width(), Map.Height()));

  // An edit reaches it: the cell takes the pencil's chip's colour.
  Form().Ground1->trigger();
  Form().Pen1->trigger();
  const TPoint Other = Map.Layers(0)->Cells(0, 0) == TPoint{1, 2} ? TPoint{0, 0} : TPoint{1, 2};
  const QRgb Before = Overview->Picture().pixel(0, 0);
  Edit().SetSelectedChip(Other);
  Form().ScrollBox1()->SetHorzScrollPos(0);
  Form().ScrollBox1()->SetVertScrollPos(0);
  QTest::mouseClick(Form().MapPB(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  ASSERT_EQ(Map.Layers(0)->Cells(0, 0), Other);
  EXPECT_NE(Overview->Picture().pixel(0, 0), Before);

  // A click on it puts that place in the middle of the map window.
  const QRectF Frame = Overview->ShownFrame();
  EXPECT_FALSE(Frame.isEmpty());
  const QPoint At(Overview->width() / 2, Overview->height() / 2);
  QTest::mouseClick(Overview, Qt::LeftButton, Qt::NoModifier, At);
  const QRectF Moved = Overview->ShownFrame();
  EXPECT_NEAR(Moved.center().x(), At.x(), 2.0);
  EXPECT_NEAR(Moved.center().y(), At.y(), 2.0);
  // The view menu hides and shows it.
  QAction *Toggle =
      Form().findChild<QDockWidget *>(QStringLiteral("OverviewDock"))->toggleViewAction();
  Toggle->trigger();
  EXPECT_FALSE(Overview->isVisible());
}

} // namespace
} // namespace orv
