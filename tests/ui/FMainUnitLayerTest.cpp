// The main window on the unit layer, with the demo scenario's village map and its event file.

#include "ui/FMain.h"

#include "UiTestSupport.h"
#include "core/chips/MMap.h"
#include "core/document/COrvDocument.h"
#include "core/events/COrv.h"
#include "core/events/COrvPrintEvent.h"
#include "core/render/CellScale.h"
#include "core/text/StringList.h"
#include "core/view/CMapUndo.h"
#include "core/view/UnitMarkers.h"
#include "ui/FOrvUnit.h"
#include "ui/FPrint.h"
#include "ui/MMapEdit.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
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
#include <vector>

namespace orv {
namespace {

using test::Q;
using test::U;

std::string S(const char8_t *Utf8) { return Sjis(Utf8); }

std::string ReadBytes(const std::filesystem::path &File) {
  std::ifstream In(File, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(In), {});
}

TCellRect OneCell(TPoint Cell) {
  TCellRect R;
  R.Include(Cell.X, Cell.Y);
  return R;
}

TABitmap CellPixels(const TABitmap &Picture, TPoint Cell, int32_t Zoom) {
  TABitmap Part(Zoom, Zoom);
  Part.CopyRect(0, 0, Picture, Cell.X * Zoom, Cell.Y * Zoom, Zoom, Zoom);
  return Part;
}

class UnitLayer : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(E.Started);
    ASSERT_TRUE(Form().OpenMap(E.Scratch.Map("village.map")));
    ASSERT_TRUE(Form().Event1->isEnabled());
    Form().Event1->trigger();
    // The village's own event file, dropped on the window.
    Form().DropFiles({Q(E.Scratch.Root / "Scenario" / "village.eve")});
    ASSERT_EQ(List().Count(), 8);
    // A new placement needs its unit and pilot; the dialog keeps these from use to use.
    UnitForm().ComboBox2->setEditText(U(u8"ケイ"));
    UnitForm().ComboBox3->setEditText(U(u8"ガンファイター"));
  }
  TOrvMapEditForm &Form() { return *E.Form(); }
  const TOrvCreateCommandList &List() { return *Form().Placements(); }
  TSRCMapUndoList &View() { return *Form().MapUndo(); }
  TOrvUnitForm &UnitForm() { return *E.Editor->OrvUnitForm(); }
  int32_t Zoom() { return E.Editor->EditModule()->ZoomPixel(); }

  void Press(TPoint Cell) {
    Form().UnitMapDown(Qt::LeftButton, Cell.X * Zoom() + 1, Cell.Y * Zoom() + 1);
  }
  void Release(TPoint Cell) {
    Form().UnitMapUp(Qt::LeftButton, Cell.X * Zoom() + 1, Cell.Y * Zoom() + 1);
  }
  // A click on Cell, acting in the unit dialog that it opens (Inside presses OK or cancel).
  void Click(TPoint Cell, std::function<void()> Inside = {}) {
    Opened = false;
    if (Inside) {
      QTimer::singleShot(0, &UnitForm(), [this, Inside] {
        Opened = UnitForm().isVisible();
        Inside();
        if (UnitForm().isVisible()) {
          ADD_FAILURE() << "the unit dialog stayed open";
          UnitForm().reject();
        }
      });
    }
    Press(Cell);
    Release(Cell);
  }
  void Drag(TPoint From, TPoint To) {
    Press(From);
    Release(To);
  }
  void ChooseScene(const char8_t *Scene) {
    QComboBox *Box = Form().ComboBox1();
    const int Index = Scene ? Box->findText(U(Scene)) : 0;
    ASSERT_GE(Index, 0);
    Box->setCurrentIndex(Index);
    emit Box->activated(Index);
  }
  // The placements standing on Cell, in list order, as "scene:text".
  QStringList On(TPoint Cell) {
    QStringList Result;
    for (int32_t I = 0; I < List().Count(); ++I) {
      const TOrvCreateCommand &C = *List()[I];
      if (C.X() == Cell.X && C.Y() == Cell.Y) {
        Result << SjisToQString(C.SceneID()) + QStringLiteral(":") + SjisToQString(C.AsText());
      }
    }
    return Result;
  }
  // What the composed picture shows at Cell: the chips alone (Top null) or Top's marker.
  bool Shows(TPoint Cell, const TOrvCreateCommand *Top) {
    // The cell with its marker at 32 pixels, scaled to the zoom as one.
    const TABitmap Shown = View().WholePicture();
    TABitmap Full(32, 32);
    ComposeMapCells(View().Map(), OneCell(Cell), View().MapShower(), View().Layer(), View().Chips(),
                    Full, 0, 0);
    if (Top) {
      TUnitMarkerPainter(*E.Editor->MapModule()).DrawUnitMarker(*Top, Full, Cell);
    }
    const int32_t Zoom = View().PictureZoom();
    TABitmap Expected(Zoom, Zoom);
    ScaleCell(Full, 0, 0, Zoom, View().PictureSmooth(), false, Expected, 0, 0);
    return CellPixels(Shown, Cell, Zoom) == Expected;
  }
  const TOrvCreateCommand *Find(const char8_t *Text) {
    for (int32_t I = 0; I < List().Count(); ++I) {
      if (List()[I]->AsText().find(S(Text)) != std::string::npos) {
        return List()[I];
      }
    }
    return nullptr;
  }

  test::TStartedEditor E;
  bool Opened = false;
};

// Cells of the village's placements (counted from 0).
const TPoint kKei{2, 11};  // デフォルト: ガンファイター
const TPoint kTank{9, 7};  // 増援: ホバータンク
const TPoint kZako{14, 3}; // 敵襲: ザコメカ
const TPoint kFree{0, 0};

TEST_F(UnitLayer, ReadsPlacementsAndShowsTheChosenScene) {
  EXPECT_EQ(Form().ComboBox1()->itemText(0), U(u8"全て表示"));
  EXPECT_EQ(Form().ComboBox1()->count(), 4);
  EXPECT_TRUE(Shows(kKei, Find(u8"ガンファイター")));
  EXPECT_TRUE(Shows(kZako, Find(u8"ザコメカ 0 一般兵 3 15 4")));
  auto *Count = Form().SceneToolBar()->findChild<QLabel *>(QStringLiteral("SceneCount"));
  ASSERT_NE(Count, nullptr);
  EXPECT_TRUE(Count->text().startsWith(QStringLiteral("8")));

  ChooseScene(u8"敵襲");
  EXPECT_TRUE(Count->text().startsWith(QStringLiteral("3")));
  EXPECT_TRUE(Shows(kKei, nullptr));
  EXPECT_TRUE(Shows(kZako, Find(u8"ザコメカ 0 一般兵 3 15 4")));

  // Leaving the unit layer takes every marker away, whatever the display mode.
  Form().Half1->trigger();
  Form().Ground1->trigger();
  EXPECT_TRUE(Shows(kZako, nullptr));
}

TEST_F(UnitLayer, AClickOnAFreeCellAddsAPlacementOfTheDialog) {
  // With all scenes shown nothing is preselected: the first scene is.
  Click(kFree, [this] {
    EXPECT_EQ(UnitForm().ComboBox6->currentText(), U(u8"デフォルト"));
    UnitForm().Button2->click();
  });
  EXPECT_TRUE(Opened);
  ASSERT_EQ(On(kFree).size(), 1);
  EXPECT_TRUE(On(kFree)[0].startsWith(U(u8"デフォルト:")));
  EXPECT_TRUE(Shows(kFree, List()[List().Count() - 1]));
  EXPECT_TRUE(Form().PlacementsChanged());

  // With a scene chosen, it is preselected; cancelling adds nothing.
  ChooseScene(u8"増援");
  const TPoint Other{1, 0};
  Click(Other, [this] {
    EXPECT_EQ(UnitForm().ComboBox6->currentText(), U(u8"増援"));
    UnitForm().Button3->click();
  });
  EXPECT_TRUE(On(Other).isEmpty());
}

TEST_F(UnitLayer, ACellHoldingOnlyAHiddenSceneTakesANewPlacement) {
  ChooseScene(u8"増援");
  Click(kZako, [this] {
    EXPECT_EQ(UnitForm().Placement(), nullptr); // nothing loaded: not the enemy's placement
    UnitForm().Button2->click();
  });
  ASSERT_EQ(On(kZako).size(), 2);
  EXPECT_TRUE(On(kZako)[1].startsWith(U(u8"増援:")));
  EXPECT_TRUE(Shows(kZako, List()[List().Count() - 1]));
}

TEST_F(UnitLayer, EditingIntoAnotherSceneHidesTheMarker) {
  ChooseScene(u8"デフォルト");
  Click(kKei, [this] {
    EXPECT_EQ(UnitForm().Placement()->UnitName(), S(u8"ガンファイター"));
    UnitForm().ComboBox6->setEditText(U(u8"増援"));
    UnitForm().Button2->click();
  });
  ASSERT_EQ(On(kKei).size(), 1);
  EXPECT_TRUE(On(kKei)[0].startsWith(U(u8"増援:")));
  EXPECT_TRUE(Shows(kKei, nullptr));
  EXPECT_EQ(Form().ComboBox1()->currentText(), U(u8"デフォルト"));

  // Editing within the shown scene keeps the cell and redraws the marker.
  ChooseScene(u8"増援");
  Click(kKei, [this] {
    UnitForm().RadioButton4->setChecked(true);
    UnitForm().Button2->click();
  });
  ASSERT_EQ(On(kKei).size(), 1);
  EXPECT_EQ(List()[0]->Camp(), ocpEnemy);
  EXPECT_EQ(List()[0]->X(), kKei.X);
  EXPECT_TRUE(Shows(kKei, List()[0]));
}

// The last placement of the chosen scene moved to another scene: the scene is gone from the
// bar, which then shows all scenes, markers included.
TEST_F(UnitLayer, WhenTheChosenSceneGoesAllScenesAreShown) {
  ChooseScene(u8"増援");
  Click(kTank, [this] {
    UnitForm().ComboBox6->setEditText(U(u8"敵襲"));
    UnitForm().Button2->click();
  });
  const TPoint Organize{5, 9};
  Click(Organize, [this] {
    UnitForm().ComboBox6->setEditText(U(u8"敵襲"));
    UnitForm().Button2->click();
  });
  EXPECT_EQ(Form().ComboBox1()->findText(U(u8"増援")), -1);
  EXPECT_EQ(Form().ComboBox1()->currentIndex(), 0);
  EXPECT_TRUE(Shows(kKei, Find(u8"ガンファイター")));
  EXPECT_TRUE(Shows(kTank, Find(u8"ホバータンク")));
}

TEST_F(UnitLayer, TheStatusBarNamesThePlacementUnderTheMouse) {
  auto Hover = [this](TPoint Cell) {
    emit Form().MapPB()->MouseMoved(Cell.X * Zoom() + 1, Cell.Y * Zoom() + 1);
    return Form().StatusCell()->text();
  };
  struct TCase {
    TPoint Cell;
    const char8_t *Scene; // chosen in the scene bar; null for all scenes
    std::vector<const char8_t *> Named;
  };
  const TCase Cases[] = {
      {kKei, nullptr, {u8"ケイ・アサギ", u8"ガンファイター", u8"味方", u8"デフォルト"}},
      {kZako, nullptr, {u8"一般兵", u8"ザコメカ", u8"敵", u8"敵襲"}},
      {kTank, u8"増援", {u8"ホバータンク", u8"中立", u8"増援"}},
      {kZako, u8"増援", {}}, // only a hidden scene stands there
      {kFree, nullptr, {}},
  };
  for (const TCase &Case : Cases) {
    ChooseScene(Case.Scene);
    const QString Text = Hover(Case.Cell);
    SCOPED_TRACE(Text.toStdString());
    EXPECT_TRUE(
        Text.startsWith(QStringLiteral("X%1 Y%2").arg(Case.Cell.X + 1).arg(Case.Cell.Y + 1)));
    for (const char8_t *Word : Case.Named) {
      EXPECT_TRUE(Text.contains(U(Word))) << U(Word).toStdString();
    }
    if (Case.Named.empty()) {
      EXPECT_FALSE(Text.contains(U(u8"シーン")));
    }
  }

  // A placement put down here is named at once; on a map layer no placement is.
  ChooseScene(nullptr);
  Click(kFree, [this] { UnitForm().Button2->click(); });
  EXPECT_TRUE(Hover(kFree).contains(U(u8"デフォルト")));
  Form().Ground1->trigger();
  EXPECT_FALSE(Hover(kKei).contains(U(u8"ケイ・アサギ")));
}

TEST_F(UnitLayer, DeletingAPlacementRedrawsTheCellsChips) {
  E.Dialogs.Asks = {true};
  Click(kKei, [this] { UnitForm().Button4->click(); });
  EXPECT_TRUE(On(kKei).isEmpty());
  EXPECT_EQ(List().Count(), 7);
  EXPECT_TRUE(Shows(kKei, nullptr));
}

TEST_F(UnitLayer, DraggingMovesOnlyToAFreeCell) {
  Drag(kKei, kFree);
  EXPECT_TRUE(On(kKei).isEmpty());
  EXPECT_EQ(On(kFree).size(), 1);
  EXPECT_TRUE(Shows(kKei, nullptr));
  EXPECT_TRUE(Shows(kFree, Find(u8"ガンファイター")));

  // Onto a cell holding a placement of a hidden scene: nothing moves.
  ChooseScene(u8"デフォルト");
  Drag(kFree, kZako);
  EXPECT_EQ(On(kFree).size(), 1);
  EXPECT_EQ(On(kZako).size(), 1);
}

// What the screen holds after markers change is what a whole rescale of the picture gives.
TEST_F(UnitLayer, TheScreenFollowsTheMarkers) {
  Form().resize(800, 600);
  Form().show();
  TMapEditModule &Edit = *E.Editor->EditModule();
  auto ScreenIsCurrent = [&] {
    const TABitmap Screen = Edit.VisibleBitmap();
    Edit.RedrawMap();
    return Screen == Edit.VisibleBitmap();
  };
  ASSERT_TRUE(Edit.VisibleBitmap().HasPixels());
  Drag(kKei, kFree);
  EXPECT_TRUE(ScreenIsCurrent());
  Form().Rect1->trigger();
  Click(kFree);
  Click(TPoint{1, 0});
  EXPECT_TRUE(ScreenIsCurrent());
  Form().Pen1->trigger();
  E.Dialogs.Asks = {true};
  Click(TPoint{1, 0}, [this] { UnitForm().Button4->click(); });
  EXPECT_TRUE(ScreenIsCurrent());
}

TEST_F(UnitLayer, DraggingTakesTheLaterShownPlacementAndNeverAHiddenOne) {
  TOrvCreateCommand Hidden;
  Hidden.Assign(List()[0]);
  Hidden.SetSceneID(S(u8"敵襲"));
  Form().Document()->Place(Hidden, kKei);
  TOrvCreateCommand Later;
  Later.Assign(List()[0]);
  Later.SetPilot("later");
  Form().Document()->Place(Later, kKei);
  ChooseScene(u8"デフォルト");
  ASSERT_EQ(On(kKei).size(), 3);
  const TPoint To{0, 1};
  Drag(kKei, To);
  ASSERT_EQ(On(To).size(), 1);
  EXPECT_TRUE(On(To)[0].contains(QStringLiteral("later")));
  Drag(kKei, kFree);
  Drag(kKei, TPoint{0, 2});
  // The enemy's copy stays: it was not shown.
  ASSERT_EQ(On(kKei).size(), 1);
  EXPECT_TRUE(On(kKei)[0].startsWith(U(u8"敵襲:")));
}

TEST_F(UnitLayer, TheRangeToolCopiesTheShownPlacement) {
  Form().Rect1->trigger();
  Click(kKei); // picks it
  Click(kFree);
  EXPECT_EQ(On(kKei).size(), 1);
  ASSERT_EQ(On(kFree).size(), 1);
  const TOrvCreateCommand &Copy = *List()[List().Count() - 1];
  EXPECT_EQ(Copy.UnitName(), S(u8"ガンファイター"));
  EXPECT_EQ(Copy.SceneID(), S(u8"デフォルト"));
  EXPECT_TRUE(Shows(kFree, &Copy));

  // A placement of a hidden scene is not copied.
  ChooseScene(u8"増援");
  Click(kZako);
  const TPoint Other{1, 1};
  Click(Other);
  EXPECT_TRUE(On(Other).isEmpty());
}

TEST_F(UnitLayer, ImportExportDialogEditsReachTheMap) {
  TPrintForm &Print = *E.Editor->PrintForm();
  QTimer::singleShot(0, &Print, [&] {
    Print.ComboBox1->setCurrentIndex(Print.ComboBox1->findText(U(u8"増援")));
    emit Print.ComboBox1->activated(Print.ComboBox1->currentIndex());
    Print.Memo1->setPlainText(U(u8"Launch ガンファイター 1 1"));
    Print.Button1->click();
  });
  Form().Print1->trigger();
  EXPECT_TRUE(On(kTank).isEmpty());
  EXPECT_EQ(On(kFree), (QStringList{U(u8"増援:Launch ガンファイター 1 1")}));
  EXPECT_TRUE(Shows(kFree, List()[List().Count() - 1]));
  EXPECT_TRUE(Form().PlacementsChanged());
}

// Lines of a scene routine that look like placements but read as none are named when the file
// is read and shown by the import/export dialog; every line of the author's stays where it is.
TEST_F(UnitLayer, KeptLinesAreNamedShownAndStayWhereTheyAre) {
  const std::filesystem::path Eve = E.Scratch.Root / "kept.eve";
  const std::string Routine =
      S(u8"登場[village,増援]:\n# 増援部隊:\nLaunch ガンファイター 1 1\n"
        u8"Launch 戦車 X(a) 1\nTalk ミナ\nよし:\nEnd\nEquip 誰 盾\nReturn\n");
  std::ofstream(Eve, std::ios::binary) << Routine;
  E.Dialogs.Files = {Q(Eve)};
  Form().LoadPrint1->trigger();
  ASSERT_EQ(List().Count(), 1);
  const QString Status = Form().statusBar()->currentMessage();
  EXPECT_TRUE(Status.startsWith(U(u8"配置として読めない 2 行をそのままの場所に残します: "
                                  u8"4行目 [増援]: Launch 戦車 X(a) 1 ほか 1 行")))
      << Status.toStdString();

  TPrintForm &Print = *E.Editor->PrintForm();
  bool Shown = false;
  QString Warning;
  QTimer::singleShot(0, &Print, [&] {
    Shown = Print.KeptLabel->isVisible();
    Warning = Print.KeptLabel->text();
    Print.Button1->click();
  });
  Form().Print1->trigger();
  EXPECT_TRUE(Shown);
  EXPECT_TRUE(Warning.startsWith(SjisToQString(kKeptLinesNotice))) << Warning.toStdString();
  EXPECT_TRUE(Warning.contains(U(u8"8行目 [増援]: Equip 誰 盾"))) << Warning.toStdString();

  E.Dialogs.Files = {Q(Eve)};
  Form().SavePrint1->trigger();
  EXPECT_TRUE(E.Dialogs.Errors.isEmpty());
  EXPECT_EQ(ReadBytes(Eve).substr(0, Routine.size()), Routine) << ReadBytes(Eve);
}

// An author's routine written back by the editor: a guarded placement stays guarded, a Talk
// whose text ends with ":" stays one routine, words the editor does not model stay on the line
// it moves, and equipment lines keep the key the author wrote. Only the moved line changes; a
// placement the author changed in the file meanwhile is not overwritten unasked.
TEST_F(UnitLayer, TheEditorsWriteChangesOnlyTheMovedLine) {
  const std::filesystem::path Eve = E.Scratch.Root / "story.eve";
  const auto Routine = [](const char8_t *Zako, const char8_t *Boss) {
    return S(u8"登場[village,A]: // 村の戦い\r\n# ボス\r\nIf Args(1) = \"ハード\" Then\r\n") +
           S(Boss) + S(u8"\r\nEndIf\r\nTalk ガルバ\r\nよし、行くぞ:\r\nEnd\r\n") + S(Zako) +
           S(u8"\r\nLaunch ユニット 2 2 非同期 追加の引数\r\nCreate 味方 U 0 abc 1 8 8\r\n"
             u8"Create 味方 V 0 ABC 1 9 9\r\nEquip abc X\r\nReturn\r\n");
  };
  const char8_t *Boss = u8"  Create 敵 ボス 0 ガルバ 5 3 3";
  const std::string Before = Routine(u8"Create 敵 ザコ 0 一般兵 1 6 4 非同期 追加", Boss);
  std::ofstream(Eve, std::ios::binary) << Before;
  E.Dialogs.Answers = {TConfirmAnswer::No}; // 破棄
  E.Dialogs.Files = {Q(Eve)};
  Form().LoadPrint1->trigger();
  ASSERT_EQ(List().Count(), 5);
  Drag(TPoint{5, 3}, TPoint{5, 5});
  ASSERT_EQ(On(TPoint{5, 5}).size(), 1);
  E.Dialogs.Files = {Q(Eve)};
  Form().SavePrint1->trigger();
  ASSERT_TRUE(E.Dialogs.Errors.isEmpty()) << E.Dialogs.Errors.join(QLatin1Char('\n')).toStdString();
  const std::string Moved = Routine(u8"Create 敵 ザコ 0 一般兵 1 6 6 非同期 追加", Boss);
  const std::string Written = ReadBytes(Eve);
  EXPECT_EQ(Written.substr(0, Moved.size()), Moved) << Written;
  // After the routine only the map's upper-layer routine, which the village has.
  const std::string Upper = S(u8"\r\nvillage_上部レイヤ描画実行:\r\n");
  EXPECT_EQ(Written.substr(Moved.size(), Upper.size()), Upper) << Written;

  // The author moves the boss in a text editor; the editor moves it too.
  const std::string Changed =
      Routine(u8"Create 敵 ザコ 0 一般兵 1 6 6 非同期 追加", u8"  Create 敵 ボス 0 ガルバ 5 4 3") +
      Written.substr(Moved.size());
  std::ofstream(Eve, std::ios::binary | std::ios::trunc) << Changed;
  Drag(TPoint{2, 2}, TPoint{2, 6});
  E.Dialogs.Files = {Q(Eve)};
  E.Dialogs.Answers = {TConfirmAnswer::Yes}; // the file changed on disk: write anyway
  E.Dialogs.Asks = {false};                  // but not over the boss the author moved
  const int Questions = int(E.Dialogs.Questions.size());
  Form().SavePrint1->trigger();
  ASSERT_EQ(int(E.Dialogs.Questions.size()), Questions + 2);
  EXPECT_TRUE(E.Dialogs.Questions[Questions].contains(U(u8"その変更はそのまま残り")));
  EXPECT_TRUE(E.Dialogs.Questions.last().contains(U(u8"ボス 0 ガルバ 5 3 3")))
      << E.Dialogs.Questions.last().toStdString();
  EXPECT_EQ(ReadBytes(Eve), Changed);
  EXPECT_TRUE(Form().PlacementsChanged());
}

TEST_F(UnitLayer, AnEventFileThatDoesNotReadChangesNothing) {
  const QStringList Before = On(kKei);
  E.Dialogs.Files = {Q(E.Scratch.Root / "missing.eve")};
  Form().LoadPrint1->trigger();
  EXPECT_EQ(E.Dialogs.Titles.last(), U(u8"イベントからデータを読み込む"));
  EXPECT_EQ(E.Dialogs.Errors.size(), 1);
  EXPECT_EQ(List().Count(), 8);
  EXPECT_EQ(On(kKei), Before);

  // A folder where the event file should be: the write fails and no file appears.
  const std::filesystem::path Folder = E.Scratch.Root / "folder.eve";
  std::filesystem::create_directory(Folder);
  E.Dialogs.Files = {Q(Folder)};
  Form().SavePrint1->trigger();
  EXPECT_EQ(E.Dialogs.Errors.size(), 2);
  EXPECT_TRUE(std::filesystem::is_directory(Folder));
}

// The file the window writes is the file "orv events write" writes for the same map and
// placements, starting from the same event file.
TEST_F(UnitLayer, WritingEventsEqualsTheCommandLineTool) {
  Drag(kKei, kFree);
  Click(TPoint{1, 0}, [this] {
    UnitForm().ComboBox6->setEditText(U(u8"増援"));
    UnitForm().ComboBox2->setEditText(U(u8"ミナ・ハヤセ"));
    UnitForm().ComboBox3->setEditText(U(u8"ブレードナイト"));
    UnitForm().CheckBox6->setChecked(true);
    UnitForm().WSE3->setValue(2);
    UnitForm().Memo1->setPlainText(U(u8"ブースター"));
    UnitForm().Button2->click();
  });
  const std::filesystem::path Start = E.Scratch.Root / "start.eve";
  std::ofstream(Start, std::ios::binary) << S(u8"# 作者のメモ\r\n*他のイベント:\r\nReturn\r\n");
  const std::filesystem::path Window = E.Scratch.Root / "window.eve";
  const std::filesystem::path Tool = E.Scratch.Root / "tool.eve";
  std::filesystem::copy_file(Start, Window);
  std::filesystem::copy_file(Start, Tool);

  E.Dialogs.Files = {Q(Window)};
  Form().SavePrint1->trigger();
  EXPECT_EQ(E.Dialogs.Titles.last(), U(u8"イベントにデータを保存"));
  EXPECT_TRUE(E.Dialogs.Errors.isEmpty());
  EXPECT_FALSE(Form().PlacementsChanged());
  ASSERT_EQ(E.Dialogs.Messages.size(), 1);
  EXPECT_EQ(
      E.Dialogs.Messages[0],
      U(u8"レイヤーデータとユニットデータを記録しました。\r\n"
        u8"レイヤーデータを描画する場合、シナリオファイル内で以下の処理をCallしてください。\r\n"
        u8"\t ・マップ表示後に『village_上部レイヤ描画実行』\r\n"
        u8"\t ・再開時に『village_上部レイヤ描画実行 再開』"));

  // The placements as the import/export dialog shows them all.
  TPrintForm &Print = *E.Editor->PrintForm();
  TOrvCreateCommandList Shown;
  Shown.Assign(&List());
  Print.SetCommands(&Shown);
  TStringList Placements;
  for (const QString &Line : Print.Memo1->toPlainText().split(QLatin1Char('\n'))) {
    Placements.Add(QStringToSjis(Line));
  }
  const std::filesystem::path PlacementsFile = E.Scratch.Root / "placements.txt";
  Placements.SaveToFile(PlacementsFile);
  QProcess Orv;
  Orv.start(QString::fromUtf8(ORV_CLI_PATH),
            {QStringLiteral("events"), QStringLiteral("write"), QStringLiteral("--src"),
             Q(test::DemoSrc()), QStringLiteral("--placements"), Q(PlacementsFile),
             Q(E.Scratch.Map("village.map")), Q(Tool)});
  ASSERT_TRUE(Orv.waitForFinished(30000));
  ASSERT_EQ(Orv.exitCode(), 0) << Orv.readAllStandardError().toStdString();
  EXPECT_EQ(ReadBytes(Window), ReadBytes(Tool));

  // Read back, the window has the placements it wrote.
  const QStringList Written = On(kFree) + On(TPoint{1, 0});
  E.Dialogs.Files = {Q(Window)};
  Form().LoadPrint1->trigger();
  EXPECT_EQ(List().Count(), 9);
  EXPECT_EQ(On(kFree) + On(TPoint{1, 0}), Written);
}

TEST_F(UnitLayer, ChangedPlacementsAreAskedForBeforeAReadReplacesThem) {
  Drag(kKei, kFree);
  ASSERT_TRUE(Form().PlacementsChanged());
  E.Dialogs.Answers = {TConfirmAnswer::Cancel};
  Form().LoadPrint1->trigger();
  EXPECT_EQ(E.Dialogs.Questions.last(), U(u8"ユニットの配置は書き込まれていません。"));
  EXPECT_EQ(On(kFree).size(), 1); // kept, no file dialog shown
  EXPECT_TRUE(E.Dialogs.Titles.isEmpty());

  E.Dialogs.Answers = {TConfirmAnswer::No};
  E.Dialogs.Files = {Q(E.Scratch.Root / "Scenario" / "village.eve")};
  Form().LoadPrint1->trigger();
  EXPECT_TRUE(On(kFree).isEmpty());
  EXPECT_EQ(On(kKei).size(), 1);
  EXPECT_FALSE(Form().PlacementsChanged());
}

// A map name without a Shift-JIS form cannot label a routine: the write is refused and no
// file is made.
TEST_F(UnitLayer, AMapNameShiftJisCannotHoldIsNotWritten) {
  const std::filesystem::path Map = E.Scratch.Map("village.map").parent_path() / u8"마을.map";
  std::filesystem::copy_file(E.Scratch.Map("village.map"), Map);
  ASSERT_TRUE(Form().OpenMap(Map));
  Form().Event1->trigger();
  const std::filesystem::path Eve = E.Scratch.Root / "korean.eve";
  E.Dialogs.Files = {Q(Eve)};
  Form().SavePrint1->trigger();
  ASSERT_EQ(E.Dialogs.Errors.size(), 1);
  EXPECT_TRUE(E.Dialogs.Errors[0].contains(U(u8"마"))) << E.Dialogs.Errors[0].toStdString();
  EXPECT_FALSE(std::filesystem::exists(Eve));
}

TEST_F(UnitLayer, NoMessageWhenTheConfirmationIsOff) {
  Form().E2->setChecked(false);
  E.Dialogs.Files = {Q(E.Scratch.Root / "quiet.eve")};
  Form().SavePrint1->trigger();
  EXPECT_TRUE(E.Dialogs.Messages.isEmpty());
  EXPECT_TRUE(std::filesystem::exists(E.Scratch.Root / "quiet.eve"));
}

} // namespace
} // namespace orv

namespace orv {
namespace {

// With every scene shown a new placement takes the scene the dialog last had, not the first.
TEST_F(UnitLayer, WithAllScenesShownANewPlacementKeepsTheSceneChosenLast) {
  ASSERT_EQ(Form().ComboBox1()->currentIndex(), 0);
  Click(kFree, [this] {
    UnitForm().ComboBox6->setEditText(U(u8"敵襲"));
    UnitForm().Button2->click();
  });
  ASSERT_EQ(On(kFree).size(), 1);
  EXPECT_TRUE(On(kFree)[0].startsWith(U(u8"敵襲:")));
  ASSERT_EQ(Form().ComboBox1()->currentIndex(), 0);
  QString Scene;
  Click(TPoint{1, 0}, [&] {
    Scene = UnitForm().ComboBox6->currentText();
    UnitForm().Button3->click();
  });
  EXPECT_EQ(Scene, U(u8"敵襲"));
}

} // namespace
} // namespace orv
