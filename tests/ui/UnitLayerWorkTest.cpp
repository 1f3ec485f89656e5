// The unit layer as an author works with it: placements that stay with their map, undo of unit
// edits, the picture keeping its markers, and work kept against a crash.

#include "ui/FMain.h"

#include "UiTestSupport.h"
#include "core/chips/MMap.h"
#include "core/document/COrvDocument.h"
#include "core/events/COrv.h"
#include "core/map/CMap.h"
#include "core/view/CMapUndo.h"
#include "core/view/CRecovery.h"
#include "ui/FMapSize.h"
#include "ui/FOrvUnit.h"
#include "ui/MClip.h"
#include "ui/MMapEdit.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QImage>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <set>

namespace orv {
namespace {

namespace fs = std::filesystem;
using test::Q;
using test::U;

// The far edges lie one past the cell: {2, 11} gives {2, 11, 3, 12}.
TCellRect CellOf(TPoint Cell) { return TCellRect{Cell.X, Cell.Y, Cell.X + 1, Cell.Y + 1}; }

// Whether the composed picture shows more than the chips at Cell: a marker drawn over them.
bool DrawnOver(TSRCMapUndoList &View, TPoint Cell) {
  const TABitmap Shown = View.WholePicture();
  TABitmap Plain = Shown;
  TScaledChips Scaled;
  Scaled.SetZoom(View.PictureZoom(), View.PictureSmooth());
  ComposeZoomedCells(View.Map(), CellOf(Cell), View.MapShower(), View.Layer(), View.Chips(), Scaled,
                     Plain, Cell.X * Scaled.Zoom(), Cell.Y * Scaled.Zoom());
  return !(Shown == Plain);
}

std::string ReadBytes(const fs::path &File) {
  // A file that cannot be opened reads as an empty string.
  std::ifstream In(File, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(In), {});
}

class UnitWork : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(E.Started); }
  TOrvMapEditForm &Form() { return *E.Form(); }
  const TOrvCreateCommandList &List() { return *Form().Placements(); }
  TSRCMapUndoList &View() { return *Form().MapUndo(); }
  TMapEditModule &Edit() { return *E.Editor->EditModule(); }
  TOrvUnitForm &UnitForm() { return *E.Editor->OrvUnitForm(); }
  fs::path Scenario() const { return E.Scratch.Root / "Scenario"; }
  int32_t Zoom() { return Edit().ZoomPixel(); }

  void Press(TPoint Cell) {
    Form().UnitMapDown(Qt::LeftButton, Cell.X * Zoom() + 1, Cell.Y * Zoom() + 1);
  }
  void Release(TPoint Cell) {
    Form().UnitMapUp(Qt::LeftButton, Cell.X * Zoom() + 1, Cell.Y * Zoom() + 1);
  }
  void Drag(TPoint From, TPoint To) {
    Press(From);
    Release(To);
  }
  // A click on a free cell, confirming the unit dialog after Fill (a placement needs its unit
  // and pilot: the dialog's last ones, or else these).
  void Place(TPoint Cell, std::function<void()> Fill) {
    QTimer::singleShot(0, &UnitForm(), [this, Fill] {
      if (UnitForm().ComboBox3->currentText().isEmpty()) {
        UnitForm().ComboBox2->setEditText(U(u8"ケイ"));
        UnitForm().ComboBox3->setEditText(U(u8"ガンファイター"));
      }
      Fill();
      UnitForm().Button2->click();
      if (UnitForm().isVisible()) {
        ADD_FAILURE() << "the unit dialog stayed open";
        UnitForm().reject();
      }
    });
    Press(Cell);
    Release(Cell);
  }
  // One ground stroke on a cell, as the pencil makes it.
  void PaintGround(TPoint Cell, TPoint Chip) {
    View().BeginPen(Cell.X, Cell.Y, Chip);
    View().EndPen();
    Edit().UpdateActions(&Edit());
  }
  int32_t At(TPoint Cell) {
    int32_t N = 0;
    for (int32_t I = 0; I < List().Count(); ++I) {
      N += List()[I]->X() == Cell.X && List()[I]->Y() == Cell.Y ? 1 : 0;
    }
    return N;
  }
  void OpenVillageOnUnitLayer() {
    ASSERT_TRUE(Form().OpenMap(E.Scratch.Map("village.map")));
    Form().Event1->trigger();
    ASSERT_EQ(List().Count(), 8);
  }

  // Each test gets a new fixture, and with it its own editor and scratch copy of the scenario, so
  // a test may overwrite maps and event files freely.
  test::TStartedEditor E;
};

const TPoint kKei{2, 11}; // a placement of the village's event file
// None of the village's placements stands here, so At(kFree) is 0 until a test moves or places
// one.
const TPoint kFree{0, 0};

// The author's first task from start to end: the units come back with the map.
TEST_F(UnitWork, PlacementsWrittenForANewMapComeBackWhenItOpensAgain) {
  Form().NewFile1->trigger();
  // A new map has no file name yet, and the unit layer cannot be entered until it is saved. The
  // tip says why.
  EXPECT_FALSE(Form().Event1->isEnabled());
  EXPECT_TRUE(Form().Event1->statusTip().contains(QStringLiteral("\"Data\"")));
  EXPECT_EQ(Form().Event1->toolTip(), Form().Event1->statusTip());
  PaintGround(TPoint{3, 3}, TPoint{1, 2});
  const fs::path Map = E.Scratch.Map("first.map");
  E.Dialogs.Files = {Q(Map)};
  ASSERT_TRUE(Form().SaveAs1Execute());
  ASSERT_TRUE(Form().Event1->isEnabled());
  EXPECT_TRUE(Form().Event1->statusTip().isEmpty());

  Form().Event1->trigger();
  Place(TPoint{1, 1}, [this] { UnitForm().RadioButton1->setChecked(true); });
  Place(TPoint{2, 1}, [this] { UnitForm().RadioButton4->setChecked(true); });
  Place(TPoint{5, 6}, [this] {
    UnitForm().RadioButton4->setChecked(true);
    UnitForm().ComboBox6->setEditText(QStringLiteral("Wave2"));
  });
  ASSERT_EQ(List().Count(), 3);
  EXPECT_EQ(Form().ComboBox1()->count(), 3); // all, デフォルト, Wave2

  const fs::path Eve = Scenario() / "first.eve";
  E.Dialogs.Files = {Q(Eve)};
  E.Dialogs.Messages.clear();
  ASSERT_TRUE(Form().SavePrint1Execute());
  EXPECT_TRUE(E.Dialogs.Initials.last().isEmpty()) << "no event file yet";
  // Kept to compare with the second write below, which has to give the same bytes.
  const std::string Written = ReadBytes(Eve);

  // No answer is queued, and an unexpected question fails the test. This step therefore also shows
  // that the map and its units both count as saved.
  Form().NewFile1->trigger();
  EXPECT_EQ(List().Count(), 0);
  // Another file holding the map's routines: the remembered one is still read, unasked.
  fs::create_directories(Scenario() / "old");
  fs::copy_file(Eve, Scenario() / "old" / "first.eve");
  ASSERT_TRUE(Form().OpenMap(Map));
  EXPECT_EQ(List().Count(), 3);
  EXPECT_FALSE(Form().PlacementsChanged());
  EXPECT_EQ(Form().EventFile(), Eve);
  EXPECT_TRUE(Form().statusBar()->currentMessage().contains(U(u8"first.eve から 3 体")));
  Form().Event1->trigger();
  EXPECT_EQ(Form().ComboBox1()->count(), 3);

  // The event file dialogs start on it; writing again changes nothing in it.
  E.Dialogs.Files = {Q(Eve)};
  ASSERT_TRUE(Form().SavePrint1Execute());
  EXPECT_EQ(E.Dialogs.Initials.last(), Q(Eve));
  EXPECT_EQ(ReadBytes(Eve), Written);

  // A later editor reads the settings file the first one wrote.
  E.Dialogs.Answers.clear();
  // Runs beside the first editor and shares its scripted dialogs, whose answers were just emptied,
  // so a question during its startup would fail the test. It gets a recovery folder of its own.
  TOrvEditor Later;
  Later.MainForm()->SetRecoveryFolder(E.Scratch.Root / "Recovery2");
  ASSERT_TRUE(Later.Startup({Q(Map)}, E.Scratch.Settings));
  EXPECT_EQ(Later.MainForm()->Placements()->Count(), 3);
  EXPECT_EQ(Later.MainForm()->EventFile(), Eve);
}

TEST_F(UnitWork, AMapWithoutARememberedFileReadsTheOneFileHoldingItsRoutinesOrAsks) {
  // The demo scenario has one: read without a question.
  ASSERT_TRUE(Form().OpenMap(E.Scratch.Map("village.map")));
  EXPECT_EQ(List().Count(), 8);
  EXPECT_TRUE(E.Dialogs.Questions.isEmpty());

  // Two of them: the author chooses, or reads none.
  fs::create_directories(Scenario() / "Sub");
  std::ofstream(Scenario() / "Sub" / "short.eve", std::ios::binary)
      << "\x93\x6f\x8f\xea[village,x]:\r\nCreate \x96\xa1\x95\xfb A 0 B 1 1 1\r\nReturn\r\n";
  Form().NewFile1->trigger();
  E.Dialogs.Choices = {0};
  ASSERT_TRUE(Form().OpenMap(E.Scratch.Map("village.map")));
  ASSERT_EQ(E.Dialogs.ChoiceItems.size(), 1);
  EXPECT_EQ(E.Dialogs.ChoiceItems[0],
            (QStringList{Q(fs::path("Sub") / "short.eve"), QStringLiteral("village.eve")}));
  EXPECT_EQ(List().Count(), 1);
  EXPECT_EQ(Form().EventFile(), Scenario() / "Sub" / "short.eve");

  Form().NewFile1->trigger();
  E.Dialogs.Choices = {-1};
  ASSERT_TRUE(Form().OpenMap(E.Scratch.Map("village.map")));
  EXPECT_EQ(List().Count(), 0);
  EXPECT_TRUE(Form().EventFile().empty());
}

// One history for both layers: Ctrl+Z takes back the latest edit whichever layer shows, and
// shows the layer it changes; the title's marker covers the placements too.
TEST_F(UnitWork, UndoTakesBackTheLatestEditWhicheverLayerShowsAndShowsThatLayer) {
  ASSERT_TRUE(Form().OpenMap(E.Scratch.Map("village.map")));
  const TPoint Ground{4, 4};
  const TPoint Before = View().Map().Layers(0)->Cells(Ground.X, Ground.Y);
  const TPoint Painted{1, 2};
  PaintGround(Ground, Painted);
  Form().Event1->trigger();
  QAction *Undo = Edit().Undo1();
  QAction *Redo = Edit().Redo1();
  EXPECT_EQ(Undo->statusTip(), U(u8"元に戻す: 鉛筆")) << "the map's edit is the latest";

  Drag(kKei, kFree);
  ASSERT_EQ(At(kFree), 1);
  Form().Ground1->trigger();
  EXPECT_EQ(Undo->statusTip(), U(u8"元に戻す: ユニットの移動"));
  Undo->trigger(); // on the ground layer: the placement goes back
  EXPECT_EQ(At(kFree), 0);
  EXPECT_EQ(At(kKei), 1);
  EXPECT_TRUE(Form().Event1->isChecked()) << "the unit layer shows what was taken back";
  EXPECT_EQ(View().Map().Layers(0)->Cells(Ground.X, Ground.Y), Painted);
  EXPECT_FALSE(Form().PlacementsChanged());
  EXPECT_TRUE(Form().isWindowModified()) << "the ground is still painted";

  Undo->trigger(); // on the unit layer: the paint goes back
  EXPECT_EQ(View().Map().Layers(0)->Cells(Ground.X, Ground.Y), Before);
  EXPECT_TRUE(Form().Ground1->isChecked());
  EXPECT_FALSE(Undo->isEnabled());
  EXPECT_FALSE(Form().isWindowModified());

  EXPECT_EQ(Redo->statusTip(), U(u8"やり直す: 鉛筆"));
  Redo->trigger();
  EXPECT_EQ(View().Map().Layers(0)->Cells(Ground.X, Ground.Y), Painted);
  EXPECT_EQ(Redo->statusTip(), U(u8"やり直す: ユニットの移動"));
  Redo->trigger();
  EXPECT_EQ(At(kFree), 1);
  EXPECT_TRUE(Form().Event1->isChecked());
  EXPECT_TRUE(DrawnOver(View(), kFree)) << "the marker is drawn where the step put it";
  EXPECT_TRUE(Form().isWindowModified());
}

// Ctrl+S saves the whole work: the map, and the placements into the event file they came from
// without a question; the title's marker goes for both. A new map's placements ask for their
// event file once, in the same step.
TEST_F(UnitWork, CtrlSSavesTheMapAndThePlacementsInOneStep) {
  OpenVillageOnUnitLayer();
  const fs::path Eve = Scenario() / "village.eve";
  const std::string Before = ReadBytes(Eve);
  Drag(kKei, kFree);
  EXPECT_TRUE(Form().isWindowModified());
  Form().Save1->trigger();
  EXPECT_TRUE(E.Dialogs.Titles.isEmpty()) << "no file was asked for";
  EXPECT_TRUE(E.Dialogs.Errors.isEmpty());
  EXPECT_FALSE(Form().PlacementsChanged());
  EXPECT_FALSE(Form().isWindowModified());
  EXPECT_NE(ReadBytes(Eve), Before);
  ASSERT_TRUE(Form().OpenMap(E.Scratch.Map("village.map")));
  EXPECT_EQ(At(kFree), 1) << "the move was written";

  // A map whose placements have no event file yet: Ctrl+S asks for it, in the same step.
  ASSERT_TRUE(Form().OpenMap(E.Scratch.Map("castle.map")));
  ASSERT_TRUE(Form().EventFile().empty());
  Form().Event1->trigger();
  Place(kFree, [] {});
  ASSERT_TRUE(Form().PlacementsChanged());
  const fs::path Fresh = Scenario() / "castle.eve";
  E.Dialogs.Files = {Q(Fresh)};
  Form().Save1->trigger();
  ASSERT_EQ(E.Dialogs.Titles.size(), 1);
  EXPECT_EQ(E.Dialogs.Titles.last(), U(u8"イベントにデータを保存"));
  EXPECT_TRUE(fs::exists(Fresh));
  EXPECT_FALSE(Form().isWindowModified());
  Form().Save1->trigger();
  EXPECT_EQ(E.Dialogs.Titles.size(), 1) << "known now: nothing asked";
}

// The editor and orv edit work on the same document: the same edits (a placement moved, a
// ground cell painted, an undo and a redo) give the same map file and the same event file.
TEST_F(UnitWork, TheEditorAndOrvEditGiveTheSameFilesForTheSameEdits) {
  const fs::path OrvScenario = E.Scratch.Root / "OrvScenario";
  fs::copy(Scenario(), OrvScenario, fs::copy_options::recursive);
  const std::string Original = ReadBytes(Scenario() / "village.eve");
  OpenVillageOnUnitLayer();
  int32_t Moved = -1;
  for (int32_t I = 0; I < List().Count(); ++I) {
    if (List()[I]->X() == kKei.X && List()[I]->Y() == kKei.Y) {
      Moved = I; // the window drags the last placement shown on the cell
    }
  }
  ASSERT_GE(Moved, 0);
  Form().Ground1->trigger();
  PaintGround(TPoint{4, 4}, TPoint{1, 2});
  Form().Event1->trigger();
  Drag(kKei, kFree);
  Edit().Undo1()->trigger();
  Edit().Redo1()->trigger();
  Form().Save1->trigger();
  ASSERT_TRUE(E.Dialogs.Errors.isEmpty());

  const fs::path Script = E.Scratch.Root / "edits.txt";
  std::ofstream(Script, std::ios::binary)
      << "events " << (OrvScenario / "village.eve").string() << "\n"
      << "layer 0\n"
      << "pen 1,2 4 4\n"
      << "move " << Moved + 1 << " " << kFree.X << " " << kFree.Y << "\n"
      << "undo\nredo\n"
      << "save " << (OrvScenario / "maps" / "village.map").string() << "\n"
      << "write\n";
  QProcess Orv;
  Orv.start(QString::fromUtf8(ORV_CLI_PATH),
            {QStringLiteral("edit"), QStringLiteral("--src"), Q(test::DemoSrc()),
             Q(OrvScenario / "maps" / "village.map"), Q(Script)});
  ASSERT_TRUE(Orv.waitForFinished(60000));
  ASSERT_EQ(Orv.exitCode(), 0) << Orv.readAllStandardError().toStdString();
  EXPECT_EQ(ReadBytes(OrvScenario / "maps" / "village.map"),
            ReadBytes(E.Scratch.Map("village.map")));
  EXPECT_EQ(ReadBytes(OrvScenario / "village.eve"), ReadBytes(Scenario() / "village.eve"));
  EXPECT_NE(ReadBytes(Scenario() / "village.eve"), Original) << "the move was written";
}

TEST_F(UnitWork, EveryUnitEditIsAStep) {
  OpenVillageOnUnitLayer();
  const TOrvDocument &History = *Form().Document();
  Place(kFree, [] {});
  EXPECT_EQ(History.UndoUnitKind(), oekPlace);
  Form().Rect1->trigger();
  Press(kKei);
  Release(kKei);
  Release(TPoint{1, 0});
  EXPECT_EQ(History.UndoUnitKind(), oekCopy);
  EXPECT_EQ(At(TPoint{1, 0}), 1);
  Form().Pen1->trigger();
  E.Dialogs.Files = {Q(Scenario() / "village.eve")};
  E.Dialogs.Answers = {TConfirmAnswer::No}; // 破棄
  Form().LoadPrint1Execute();
  EXPECT_EQ(History.UndoUnitKind(), oekRead);
  EXPECT_EQ(List().Count(), 8);
  Edit().Undo1()->trigger();
  EXPECT_EQ(List().Count(), 10) << "the read is taken back";
}

// Save As moves both: under a new name in the same scenario, the placements are written into
// routines under that name in their event file, in the same step, and come back with the map.
TEST_F(UnitWork, SaveAsUnderANewNameWritesThePlacementsUnderThatName) {
  OpenVillageOnUnitLayer();
  ASSERT_FALSE(Form().PlacementsChanged());
  const std::string Before = ReadBytes(Scenario() / "village.eve");
  E.Dialogs.Files = {Q(E.Scratch.Map("village2.map"))};
  ASSERT_TRUE(Form().SaveAs1Execute());
  EXPECT_FALSE(Form().PlacementsChanged());
  EXPECT_FALSE(Form().isWindowModified());
  EXPECT_TRUE(E.Dialogs.Titles.size() == 1) << "no event file was asked for";
  const std::string After = ReadBytes(Scenario() / "village.eve");
  EXPECT_NE(After.find("village2"), std::string::npos);
  EXPECT_EQ(After.substr(0, Before.size()), Before) << "village's own routines stay as they were";
  Form().NewFile1->trigger();
  ASSERT_TRUE(Form().OpenMap(E.Scratch.Map("village2.map")));
  EXPECT_EQ(List().Count(), 8);
  EXPECT_EQ(Form().EventFile(), Scenario() / "village.eve");
}

// Renamed over an event file another program changed since it was read: the map is saved, and
// the placements are written after the same question as any write, keeping that change.
TEST_F(UnitWork, SaveAsUnderANewNameAsksFirstWhenTheEventFileChangedOnDisk) {
  OpenVillageOnUnitLayer();
  const std::string Theirs = ReadBytes(Scenario() / "village.eve") + "\r\n' added elsewhere\r\n";
  std::ofstream(Scenario() / "village.eve", std::ios::binary | std::ios::trunc) << Theirs;
  E.Dialogs.Files = {Q(E.Scratch.Map("village2.map"))};
  E.Dialogs.Answers = {TConfirmAnswer::Yes}; // 書き込む
  ASSERT_TRUE(Form().SaveAs1Execute());
  ASSERT_EQ(E.Dialogs.Questions.size(), 1);
  EXPECT_TRUE(fs::exists(E.Scratch.Map("village2.map")));
  const std::string After = ReadBytes(Scenario() / "village.eve");
  EXPECT_NE(After.find("village2"), std::string::npos);
  EXPECT_NE(After.find("' added elsewhere"), std::string::npos);
  EXPECT_FALSE(Form().PlacementsChanged());
}

// What an author does in a text editor while the map is open: a line of their own in a scene
// routine, or a change to the very placement line the editor moved.
const char8_t *const kKeiLine = u8"Create 味方 ガンファイター 0 ケイ・アサギ 5 3 12";
const char8_t *const kKeiMoved = u8"Create 味方 ガンファイター 0 ケイ・アサギ 5 1 1";
const char8_t *const kKeiLevelled = u8"Create 味方 ガンファイター 0 ケイ・アサギ 6 3 12";
const char8_t *const kDocLine = u8"Create ＮＰＣ 戦闘ヘリ 0 ドク 3 2 13";
const char8_t *const kOwnLine = u8"Set 合流 1";

std::string Replaced(std::string Bytes, const char8_t *From, const std::string &To) {
  const std::string Old = Sjis(From);
  const size_t At = Bytes.find(Old);
  EXPECT_NE(At, std::string::npos) << "no such line";
  return At == std::string::npos ? Bytes : Bytes.replace(At, Old.size(), To);
}

enum TChangedOnDisk : uint8_t { cdOwnLine, cdMovedLine, cdRemoved };
enum TWriteOutcome : uint8_t { woWritten, woReadAgain, woUntouched };

struct ChangedEventFileCase {
  const char *Name;
  TChangedOnDisk Change;
  bool ByMenu;           // イベントにデータを保存, else Ctrl+S
  TConfirmAnswer Answer; // 書き込む, 読み込み直す, or cancel
  std::deque<bool> Asks; // the question on the line both sides changed
  TWriteOutcome Outcome;
};
const ChangedEventFileCase kChangedEventFile[] = {
    {"own line, write", cdOwnLine, false, TConfirmAnswer::Yes, {}, woWritten},
    {"own line, write from the menu", cdOwnLine, true, TConfirmAnswer::Yes, {}, woWritten},
    {"own line, read again", cdOwnLine, false, TConfirmAnswer::No, {}, woReadAgain},
    {"own line, cancel", cdOwnLine, false, TConfirmAnswer::Cancel, {}, woUntouched},
    {"moved line, write over it", cdMovedLine, false, TConfirmAnswer::Yes, {true}, woWritten},
    {"moved line, then stop", cdMovedLine, false, TConfirmAnswer::Yes, {false}, woUntouched},
    {"moved line, read again", cdMovedLine, true, TConfirmAnswer::No, {}, woReadAgain},
    {"moved line, cancel", cdMovedLine, true, TConfirmAnswer::Cancel, {}, woUntouched},
    // Nothing to read again: said, and the move stays.
    {"file removed, read again", cdRemoved, false, TConfirmAnswer::No, {}, woUntouched},
    // Nothing to keep: a new file with every placement, as the editor lists them.
    {"file removed, write", cdRemoved, false, TConfirmAnswer::Yes, {}, woWritten},
    {"file removed, write from the menu", cdRemoved, true, TConfirmAnswer::Yes, {}, woWritten},
};

// The placements as the file holds them, against the editor's, in any order.
std::multiset<std::string> PlacementTexts(const TOrvCreateCommandList &List) {
  std::multiset<std::string> Texts;
  for (int32_t I = 0; I < List.Count(); ++I) {
    const TOrvCreateCommand &C = *List[I];
    Texts.insert(C.SceneID() + " " + C.AsText());
  }
  return Texts;
}

// The event file changed in a text editor after the editor read it, and the editor moved Kei:
// writing the placements asks first. Writing keeps the author's lines and changes only the
// moved placement's (over the author's change to it only when told so); reading again shows
// the file and writes nothing; cancelling leaves the file as it is and the move in the editor.
TEST_F(UnitWork, WritingOverAnEventFileChangedOnDiskAsksFirstAndKeepsWhatIsAnswered) {
  const fs::path Eve = Scenario() / "village.eve";
  const std::string Original = ReadBytes(Eve);
  for (const ChangedEventFileCase &C : kChangedEventFile) {
    SCOPED_TRACE(C.Name);
    std::ofstream(Eve, std::ios::binary | std::ios::trunc) << Original;
    E.Dialogs.Questions.clear();
    E.Dialogs.Buttons.clear();
    E.Dialogs.Errors.clear();
    OpenVillageOnUnitLayer();
    Drag(kKei, kFree);
    ASSERT_EQ(At(kFree), 1);
    std::string Disk;
    if (C.Change == cdRemoved) {
      fs::remove(Eve);
    } else {
      Disk = C.Change == cdOwnLine
                 ? Replaced(Original, kDocLine, Sjis(kDocLine) + "\r\n" + Sjis(kOwnLine))
                 : Replaced(Original, kKeiLine, Sjis(kKeiLevelled));
      std::ofstream(Eve, std::ios::binary | std::ios::trunc) << Disk;
    }

    E.Dialogs.Answers = {C.Answer};
    E.Dialogs.Asks = C.Asks;
    if (C.ByMenu) {
      E.Dialogs.Files = {Q(Eve)};
      Form().SavePrint1Execute();
    } else {
      Form().Save1->trigger();
    }
    ASSERT_GE(E.Dialogs.Questions.size(), 1);
    EXPECT_TRUE(E.Dialogs.Questions.first().contains(U(u8"ほかのプログラムで変更されています")));
    EXPECT_EQ(E.Dialogs.Buttons.first(), U(u8"書き込む(&W)/読み込み直す(&R)"));
    EXPECT_EQ(E.Dialogs.Questions.size(), 1 + qsizetype(C.Asks.size()));
    EXPECT_EQ(E.Dialogs.Errors.size(), C.Change == cdRemoved && C.Outcome != woWritten ? 1 : 0);
    EXPECT_EQ(fs::exists(Eve), C.Change != cdRemoved || C.Outcome == woWritten);

    switch (C.Outcome) {
    case woWritten:
      if (C.Change == cdRemoved) {
        EXPECT_EQ(PlacementTexts(*Form().Document()->ReadEventFile(Eve)), PlacementTexts(List()))
            << "every placement, the ones not edited here too";
      } else {
        EXPECT_EQ(ReadBytes(Eve),
                  Replaced(Disk, C.Change == cdOwnLine ? kKeiLine : kKeiLevelled, Sjis(kKeiMoved)));
      }
      EXPECT_FALSE(Form().PlacementsChanged());
      EXPECT_EQ(List().Count(), 8);
      EXPECT_EQ(At(kFree), 1);
      break;
    case woReadAgain: {
      EXPECT_EQ(ReadBytes(Eve), Disk) << "nothing written";
      EXPECT_FALSE(Form().PlacementsChanged());
      EXPECT_FALSE(Form().isWindowModified());
      EXPECT_EQ(At(kFree), 0);
      ASSERT_EQ(At(kKei), 1);
      const std::string Level = C.Change == cdOwnLine ? "5" : "6";
      for (int32_t I = 0; I < List().Count(); ++I) {
        if (List()[I]->X() == kKei.X && List()[I]->Y() == kKei.Y) {
          EXPECT_EQ(List()[I]->Level(), Level) << "as the file has it";
        }
      }
      EXPECT_TRUE(DrawnOver(View(), kKei)) << "the marker is where the file puts it";
      EXPECT_FALSE(DrawnOver(View(), kFree));
      EXPECT_FALSE(fs::exists(Form().Recovery()->OwnFile())) << "no copy of the dropped move";
      break;
    }
    case woUntouched:
      EXPECT_EQ(ReadBytes(Eve), Disk) << "byte for byte";
      EXPECT_TRUE(Form().PlacementsChanged());
      EXPECT_TRUE(Form().isWindowModified());
      EXPECT_EQ(At(kFree), 1) << "the move is still here";
      EXPECT_TRUE(DrawnOver(View(), kFree));
      Form().KeepRecovery();
      EXPECT_TRUE(fs::exists(Form().Recovery()->OwnFile())) << "the move is kept against a crash";
      break;
    }

    // The next write: after a write or a read the file is known again and nothing is asked (a
    // second move goes through over what was read); after a cancel the same question comes.
    const qsizetype Asked = E.Dialogs.Questions.size();
    if (C.Outcome == woUntouched) {
      E.Dialogs.Answers = {TConfirmAnswer::Cancel};
    } else {
      Drag(C.Outcome == woWritten ? kFree : kKei, TPoint{1, 0});
    }
    Form().Save1->trigger();
    EXPECT_EQ(E.Dialogs.Questions.size(), Asked + (C.Outcome == woUntouched ? 1 : 0));
    if (C.Outcome != woUntouched) {
      EXPECT_FALSE(Form().PlacementsChanged());
      const std::string Again = ReadBytes(Eve);
      EXPECT_NE(Again.find(Sjis(u8" 2 1\r\n")), std::string::npos) << "the second move";
      if (C.Change == cdOwnLine) {
        EXPECT_NE(Again.find(Sjis(kOwnLine)), std::string::npos) << "the author's line stays";
      }
    }
  }
}

// The window made active again, as when the author comes back from another program; what it
// offers then is asked at once.
void Activate(QWidget &Window) {
  Window.show();
  Window.activateWindow();
  QApplication::setActiveWindow(&Window);
  QEvent Change(QEvent::ActivationChange);
  QApplication::sendEvent(&Window, &Change);
  QApplication::processEvents();
}

void PutBytes(const fs::path &File, const std::string &Bytes) {
  std::ofstream(File, std::ios::binary | std::ios::trunc) << Bytes;
}

// Coming back to the window after a text editor changed the event file offers to read the
// placements again, once for each change: declined, the edits made here stay; accepted, the
// placements are the file's. A file touched but not changed, or removed, offers nothing.
TEST_F(UnitWork, ComingBackAfterAnOutsideChangeOffersToReadThePlacementsAgain) {
  const fs::path Eve = Scenario() / "village.eve";
  const std::string Original = ReadBytes(Eve);
  OpenVillageOnUnitLayer();
  Activate(Form());
  if (!Form().isActiveWindow()) {
    GTEST_SKIP() << "this platform activates no window";
  }
  Drag(kKei, kFree);
  PutBytes(Eve, Original); // saved again unchanged
  Activate(Form());
  EXPECT_TRUE(E.Dialogs.Questions.isEmpty());

  const std::string Levelled = Replaced(Original, kKeiLine, Sjis(kKeiLevelled));
  PutBytes(Eve, Levelled);
  E.Dialogs.Asks = {false};
  Activate(Form());
  ASSERT_EQ(E.Dialogs.Questions.size(), 1);
  EXPECT_TRUE(E.Dialogs.Questions[0].contains(U(u8"「village.eve」がほかのプログラムで変更")));
  EXPECT_TRUE(E.Dialogs.Questions[0].contains(U(u8"ここでの配置の編集は失われます")));
  EXPECT_EQ(At(kFree), 1) << "declined: the move stays";
  EXPECT_TRUE(Form().PlacementsChanged());
  Activate(Form());
  EXPECT_EQ(E.Dialogs.Questions.size(), 1) << "the same change is not offered again";

  const std::string Later = Replaced(Levelled, kDocLine, Sjis(kDocLine) + "\r\n" + Sjis(kOwnLine));
  PutBytes(Eve, Later);
  E.Dialogs.Asks = {true};
  Activate(Form());
  ASSERT_EQ(E.Dialogs.Questions.size(), 2) << "a later change is offered";
  EXPECT_EQ(At(kFree), 0);
  ASSERT_EQ(At(kKei), 1);
  for (int32_t I = 0; I < List().Count(); ++I) {
    if (List()[I]->X() == kKei.X && List()[I]->Y() == kKei.Y) {
      EXPECT_EQ(List()[I]->Level(), "6") << "as the file has it";
    }
  }
  EXPECT_EQ(PlacementTexts(List()), PlacementTexts(*Form().Document()->ReadEventFile(Eve)));
  EXPECT_FALSE(Form().PlacementsChanged());
  EXPECT_FALSE(Form().isWindowModified());
  EXPECT_TRUE(DrawnOver(View(), kKei));
  EXPECT_FALSE(DrawnOver(View(), kFree));
  Activate(Form());
  EXPECT_EQ(E.Dialogs.Questions.size(), 2) << "what was read asks nothing";
  EXPECT_EQ(ReadBytes(Eve), Later) << "nothing written";

  fs::remove(Eve);
  Activate(Form());
  EXPECT_EQ(E.Dialogs.Questions.size(), 2) << "nothing to read again";
}

// Both files changed: the map is offered first and the event file after it, one question each;
// when the map is read again, its placements are read with it and nothing more is asked.
TEST_F(UnitWork, ComingBackAfterBothFilesChangedOffersTheMapFirstThenThePlacements) {
  const fs::path Map = E.Scratch.Map("village.map");
  const fs::path Eve = Scenario() / "village.eve";
  const std::string Levelled = Replaced(ReadBytes(Eve), kKeiLine, Sjis(kKeiLevelled));
  OpenVillageOnUnitLayer();
  Activate(Form());
  if (!Form().isActiveWindow()) {
    GTEST_SKIP() << "this platform activates no window";
  }
  for (const bool ReadMap : {false, true}) {
    SCOPED_TRACE(ReadMap ? "map read again" : "map declined");
    E.Dialogs.Questions.clear();
    PaintGround(TPoint{5, 5}, TPoint{1, 2});
    Drag(kKei, kFree);
    {
      // Another program paints a cell of the map.
      TSRCMapUndoList Outside;
      Outside.LoadFromFile(Map);
      Outside.BeginPen(ReadMap ? 7 : 6, 6, TPoint{1, 1});
      Outside.EndPen();
      Outside.SaveToFile(Map);
    }
    PutBytes(Eve, Levelled + (ReadMap ? "\r\n' later\r\n" : ""));
    E.Dialogs.Asks = ReadMap ? std::deque<bool>{true} : std::deque<bool>{false, true};
    Activate(Form());
    ASSERT_EQ(E.Dialogs.Questions.size(), ReadMap ? 1 : 2);
    EXPECT_TRUE(E.Dialogs.Questions[0].contains(U(u8"「village.map」")));
    if (!ReadMap) {
      EXPECT_TRUE(E.Dialogs.Questions[1].contains(U(u8"「village.eve」")));
    }
    EXPECT_EQ(Form().MapEdited(), !ReadMap);
    EXPECT_EQ(At(kFree), 0) << "the placements as the file has them";
    EXPECT_EQ(PlacementTexts(List()), PlacementTexts(*Form().Document()->ReadEventFile(Eve)));
    EXPECT_FALSE(Form().PlacementsChanged());
    Activate(Form());
    EXPECT_EQ(E.Dialogs.Questions.size(), ReadMap ? 1 : 2) << "each change asked once";
  }
}

// Into another scenario as well: no question, the placements land in that scenario's event
// file under the map's new name, and the map's own file stays as it was.
TEST_F(UnitWork, SaveAsIntoAnotherScenarioTakesThePlacementsWithTheMap) {
  OpenVillageOnUnitLayer();
  const std::string Before = ReadBytes(Scenario() / "village.eve");
  const fs::path Other = E.Scratch.Root / "Other";
  fs::create_directories(Other / "Data");
  fs::create_directories(Other / "maps");
  E.Dialogs.Files = {Q(Other / "maps" / "far.map")};
  ASSERT_TRUE(Form().SaveAs1Execute());
  EXPECT_TRUE(E.Dialogs.Questions.isEmpty());
  EXPECT_FALSE(Form().PlacementsChanged());
  EXPECT_FALSE(Form().isWindowModified());
  EXPECT_EQ(Form().EventFile(), Other / "far.eve");
  EXPECT_EQ(ReadBytes(Scenario() / "village.eve"), Before);
  EXPECT_NE(ReadBytes(Other / "far.eve").find("far"), std::string::npos);
  Form().NewFile1->trigger();
  ASSERT_TRUE(Form().OpenMap(Other / "maps" / "far.map"));
  EXPECT_EQ(List().Count(), 8);
  EXPECT_EQ(Form().EventFile(), Other / "far.eve");
}

TEST_F(UnitWork, ADraggedMarkerFollowsTheMouseAndTheRangeToolFramesSourceAndTarget) {
  OpenVillageOnUnitLayer();
  // Paints the map widget into an image and cuts out one cell, so marks drawn only while the mouse
  // moves are seen too.
  const auto Pixels = [this](TPoint Cell) {
    return Form().MapPB()->grab().toImage().copy(Cell.X * Zoom(), Cell.Y * Zoom(), Zoom(), Zoom());
  };
  const auto MoveTo = [this](TPoint Cell) {
    Form().UnitMapMove(Cell.X * Zoom() + 1, Cell.Y * Zoom() + 1);
  };
  const TPoint Other{1, 0};
  // Both pictures are taken before any button is pressed, as the untouched state for the
  // comparisons below.
  const QImage Free = Pixels(kFree);
  const QImage Kei = Pixels(kKei);
  Press(kKei);
  MoveTo(kFree);
  EXPECT_NE(Pixels(kFree), Free) << "the marker follows the mouse";
  MoveTo(Other);
  EXPECT_EQ(Pixels(kFree), Free) << "and leaves the cell it left";
  Release(Other);
  EXPECT_EQ(At(Other), 1);
  // Puts the unit back on kKei, so the range tool part starts from the state the Kei picture was
  // taken in.
  Edit().Undo1()->trigger();

  Form().Rect1->trigger();
  MoveTo(kKei);
  Press(kKei);
  Release(kKei);
  EXPECT_NE(Pixels(kKei), Kei) << "the source is framed";
  MoveTo(kFree);
  EXPECT_NE(Pixels(kFree), Free) << "the copy it would make";
  // Changing the tool drops the chosen source and its frame without making a copy.
  Form().Pen1->trigger();
  EXPECT_EQ(Pixels(kKei), Kei);
}

TEST_F(UnitWork, TheQuestionWritesToTheEventFileWithoutAskingForIt) {
  OpenVillageOnUnitLayer();
  Drag(kKei, kFree);
  // No file name is queued, so a file dialog would fail the test. Yes has to write straight to
  // village.eve.
  E.Dialogs.Answers = {TConfirmAnswer::Yes};
  Form().NewFile1->trigger();
  EXPECT_TRUE(E.Dialogs.Titles.isEmpty()) << "the map's event file is known";
  EXPECT_TRUE(Form().FileName().empty());
  ASSERT_TRUE(Form().OpenMap(E.Scratch.Map("village.map")));
  // The map was read again from disk, so the moved unit can only come from the event file just
  // written.
  EXPECT_EQ(At(kFree), 1);
  EXPECT_EQ(At(kKei), 0);
}

TEST_F(UnitWork, AFloatingBlockLandsOnItsLayerBeforeTheUnitLayerShows) {
  ASSERT_TRUE(Form().OpenMap(E.Scratch.Map("village.map")));
  TSRCMapLayer Block;
  Block.SetSize(1, 1);
  Block.SetCells(0, 0, TPoint{1, 2});
  // The block goes through the clipboard as text, the way a copied range arrives, and Paste leaves
  // it floating above the map.
  QGuiApplication::clipboard()->setText(SjisToQString(Block.SizedText()));
  Form().Paste1Execute();
  ASSERT_TRUE(E.Editor->ClipModule()->Floating());
  // Counted while the block still floats, so the one step added below is the drop itself.
  const int32_t Steps = View().Pointer();
  Form().Event1->trigger();
  EXPECT_FALSE(E.Editor->ClipModule()->Floating());
  EXPECT_EQ(View().Pointer(), Steps + 1) << "dropped onto the ground as one step";
  Form().Ground1->trigger();
  Form().Pen1->trigger();
  EXPECT_EQ(View().Pointer(), Steps + 1) << "nothing pasted later";
}

TEST_F(UnitWork, MarkersStayAfterTheMapIsResized) {
  OpenVillageOnUnitLayer();
  // Queued before the action is triggered, since the size dialog is modal and the trigger returns
  // only once it closes. Two more columns make it a real resize.
  QTimer::singleShot(0, [this] {
    E.Editor->MapSizeForm()->WSE1()->setValue(View().Map().Width() + 2);
    E.Editor->MapSizeForm()->accept();
  });
  Edit().Option1()->trigger();
  EXPECT_TRUE(DrawnOver(View(), kKei)) << "the marker was drawn again";
}

TEST_F(UnitWork, MarkersStayAfterTheSrcFolderIsSetAgain) {
  OpenVillageOnUnitLayer();
  QTimer::singleShot(0, [] {
    // The dialog is found as the active modal widget and accepted as it stands, so the folder is
    // set again unchanged.
    if (auto *Dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
      Dialog->accept();
    }
  });
  Form().SrcDir1Execute();
  EXPECT_TRUE(DrawnOver(View(), kKei)) << "the marker was drawn again";
}

TEST_F(UnitWork, ToolBarsHaveTheirOwnCaptionsAndTheSceneBarStaysWithTheUnitLayer) {
  std::set<QString> Captions;
  for (QToolBar *Bar : Form().findChildren<QToolBar *>()) {
    // The insert fails when an earlier bar already has the same caption, and the message then
    // names it.
    EXPECT_TRUE(Captions.insert(Bar->windowTitle()).second) << Bar->windowTitle().toStdString();
  }
  // A child widget never counts as visible while its window is hidden, so the form has to be shown
  // before the checks.
  Form().show();
  ASSERT_TRUE(Form().OpenMap(E.Scratch.Map("village.map")));
  // Even an explicit show must not bring the bar up on the ground layer.
  Form().SceneToolBar()->show();
  EXPECT_FALSE(Form().SceneToolBar()->isVisible());
  Form().Event1->trigger();
  EXPECT_TRUE(Form().SceneToolBar()->isVisible());
  Form().Air1->trigger();
  EXPECT_FALSE(Form().SceneToolBar()->isVisible());
}

// --- Crash recovery ---------------------------------------------------------------------------

// The recovery file of an editor that was killed: this editor's own file, left unlocked.
fs::path LeaveAsCrashed(const TOrvMapEditForm &Form) {
  const fs::path Own = Form.Recovery()->OwnFile();
  const fs::path Left = Own.parent_path() / "99999-1.orvrec";
  // The work must have been kept before this call, because copy_file throws when its source does
  // not exist.
  fs::copy_file(Own, Left);
  return Left;
}

TEST_F(UnitWork, KeptWorkIsOfferedAndRestoredAsUnsavedWorkUnderItsName) {
  OpenVillageOnUnitLayer();
  Drag(kKei, kFree);
  Form().Ground1->trigger();
  // One unit step and one ground stroke, so the kept work has to carry both the placements and the
  // map.
  PaintGround(TPoint{4, 4}, TPoint{1, 2});
  Form().KeepRecovery();
  ASSERT_TRUE(fs::exists(Form().Recovery()->OwnFile()));
  const fs::path Left = LeaveAsCrashed(Form());
  // What an editor that was never killed saves.
  const fs::path Unkilled = E.Scratch.Root / "unkilled.map";
  // Saved beside the scenario and not over village.map, as the expected bytes for the restored map
  // at the end.
  View().SaveToFile(Unkilled);

  test::TStartedEditor Next;
  // Points the second editor at the folder of the first, where the left file lies, instead of its
  // own scratch folder.
  Next.Form()->SetRecoveryFolder(Left.parent_path());
  Next.Dialogs.Choices = {0};
  Next.Form()->OfferRecovery();
  ASSERT_EQ(Next.Dialogs.ChoiceItems.size(), 1);
  EXPECT_TRUE(Next.Dialogs.ChoiceItems[0][0].startsWith(QStringLiteral("village.map  ")));
  EXPECT_TRUE(Next.Dialogs.ChoiceItems[0][0].endsWith(U(u8"マップとユニット配置")));
  EXPECT_FALSE(fs::exists(Left));
  TOrvMapEditForm &Restored = *Next.Form();
  // The name is the path in the first editor's scratch folder, not that of the copy made for Next.
  EXPECT_EQ(Restored.FileName(), E.Scratch.Map("village.map"));
  EXPECT_TRUE(Restored.MapEdited());
  EXPECT_TRUE(Restored.PlacementsChanged());
  EXPECT_EQ(Restored.EventFile(), Scenario() / "village.eve");
  EXPECT_TRUE(SamePlacements(*Restored.Placements(), List()));
  Restored.Save1Execute();
  EXPECT_EQ(ReadBytes(E.Scratch.Map("village.map")), ReadBytes(Unkilled));
}

// Only 破棄, confirmed by a second question, deletes kept work: Esc, the close box and
// キャンセル keep it for the next start, and so does declining the second question.
TEST_F(UnitWork, OnlyAConfirmedDiscardRemovesTheKeptWorkAndANormalEndLeavesNone) {
  ASSERT_TRUE(Form().OpenMap(E.Scratch.Map("village.map")));
  PaintGround(TPoint{4, 4}, TPoint{1, 2});
  Form().KeepRecovery();
  const fs::path Left = LeaveAsCrashed(Form());

  const struct {
    const char *how;
    int choice;
    std::deque<bool> confirm; // the answer to the second question, when it is asked
    bool kept;
  } kAnswers[] = {
      {"Esc or the close box", -1, {}, true},
      {"discard, then cancel", TDialogService::kChoseExtra, {false}, true},
      {"discard, confirmed", TDialogService::kChoseExtra, {true}, false},
  };
  for (const auto &A : kAnswers) {
    SCOPED_TRACE(A.how);
    test::TStartedEditor Next;
    Next.Form()->SetRecoveryFolder(Left.parent_path());
    Next.Dialogs.Choices = {A.choice};
    Next.Dialogs.Asks = A.confirm;
    Next.Form()->OfferRecovery();
    EXPECT_EQ(Next.Dialogs.Buttons, QStringList{U(u8"破棄")});
    EXPECT_TRUE(Next.Dialogs.Asks.empty()) << "the second question was asked";
    EXPECT_EQ(fs::exists(Left), A.kept);
    EXPECT_FALSE(Next.Form()->MapEdited());
  }
  SetDialogs(&E.Dialogs);

  // Saving leaves nothing to recover; so does closing after giving the edits up.
  Form().Save1Execute();
  EXPECT_FALSE(fs::exists(Form().Recovery()->OwnFile()));
  PaintGround(TPoint{5, 5}, TPoint{1, 2});
  Form().KeepRecovery();
  const fs::path Own = Form().Recovery()->OwnFile();
  ASSERT_TRUE(fs::exists(Own));
  Form().show();
  E.Dialogs.Answers = {TConfirmAnswer::No};
  EXPECT_TRUE(Form().close());
  EXPECT_FALSE(fs::exists(Own));
  // A copy due from an edit just before the close is never made.
  Form().KeepRecovery();
  EXPECT_FALSE(fs::exists(Own));
}

} // namespace
} // namespace orv
