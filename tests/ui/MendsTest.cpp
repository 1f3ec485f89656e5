// The main window where user data could be lost or shown wrong: map names the event file cannot
// carry, unwritten placements, upper-layer cells the event routine cannot paint, and the
// markers on the screen.

#include "ui/FMain.h"

#include "UiTestSupport.h"
#include "core/chips/CMapChipList.h"
#include "core/chips/MMap.h"
#include "core/document/COrvDocument.h"
#include "core/events/COrv.h"
#include "core/map/CMap.h"
#include "core/text/StringList.h"
#include "core/view/CMapUndo.h"
#include "ui/FOrvUnit.h"
#include "ui/MMapEdit.h"

#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

namespace orv {
namespace {

using CMapChipList::kNoChip;
using test::Q;
using test::U;

std::string ReadBytes(const std::filesystem::path &File) {
  std::ifstream In(File, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(In), {});
}

// The village map with its event file, on the unit layer unless told otherwise.
class Mends : public ::testing::Test {
protected:
  void OpenVillage(const std::filesystem::path &Map) {
    ASSERT_TRUE(Form().OpenMap(Map));
    ASSERT_TRUE(Form().Event1->isEnabled());
    Form().Event1->trigger();
    Form().DropFiles({Q(E.Scratch.Root / "Scenario" / "village.eve")});
    ASSERT_EQ(Form().Placements()->Count(), 8);
  }
  TOrvMapEditForm &Form() { return *E.Form(); }
  TSRCMapUndoList &View() { return *Form().MapUndo(); }
  TMapEditModule &Edit() { return *E.Editor->EditModule(); }
  // A placement moved by a drag: the list changed and nothing was written.
  void MoveAPlacement() {
    const int32_t Zoom = Edit().ZoomPixel();
    Form().UnitMapDown(Qt::LeftButton, 2 * Zoom + 1, 11 * Zoom + 1);
    Form().UnitMapUp(Qt::LeftButton, 1, 1);
    ASSERT_TRUE(Form().PlacementsChanged());
  }
  int32_t PlacementsAt(int32_t X, int32_t Y) {
    int32_t N = 0;
    for (int32_t I = 0; I < Form().Placements()->Count(); ++I) {
      const TOrvCreateCommand &C = *Form().Placements()->Items(I);
      N += C.X() == X && C.Y() == Y ? 1 : 0;
    }
    return N;
  }
  // Whether the screen shows what the composed picture holds: rescaling the whole picture
  // again changes nothing.
  bool ScreenIsCurrent() {
    const TABitmap Shown = Edit().VisibleBitmap();
    Edit().RedrawMap();
    return Shown == Edit().VisibleBitmap();
  }

  test::TStartedEditor E;
};

// The event labels carry the map's name in Shift-JIS: a name it cannot hold is refused before
// anything is written, while the map itself still opens and saves.
TEST(MendsMapName, AMapNameShiftJisCannotHoldRefusesTheEventWrite) {
  struct TCase {
    const char8_t *Name;
    const char8_t *Character;
  };
  for (const TCase &Case : {TCase{u8"지도.map", u8"지"}, TCase{u8"村😀.map", u8"😀"}}) {
    SCOPED_TRACE(U(Case.Name).toStdString());
    test::TStartedEditor Editor;
    ASSERT_TRUE(Editor.Started);
    TOrvMapEditForm &F = *Editor.Form();
    const std::filesystem::path Map =
        Editor.Scratch.Root / "Scenario" / "maps" / QStringToPath(U(Case.Name));
    std::filesystem::copy_file(Editor.Scratch.Map("village.map"), Map);
    ASSERT_TRUE(F.OpenMap(Map));
    ASSERT_TRUE(F.Event1->isEnabled());
    F.Event1->trigger();
    TOrvCreateCommand Added;
    Added.SetPilot("p");
    F.Document()->Place(Added, TPoint{0, 0});
    F.SetPlacementsChanged(true);

    const std::filesystem::path Existing = Editor.Scratch.Root / "Scenario" / "village.eve";
    const std::string Before = ReadBytes(Existing);
    const std::filesystem::path Fresh = Editor.Scratch.Root / "fresh.eve";
    const auto Entries = [&] {
      std::vector<std::filesystem::path> All;
      for (const auto &Entry :
           std::filesystem::recursive_directory_iterator(Editor.Scratch.Root / "Scenario")) {
        All.push_back(Entry.path());
      }
      return All;
    };
    const auto EntriesBefore = Entries();
    for (const std::filesystem::path &Target : {Existing, Fresh}) {
      Editor.Dialogs.Files = {Q(Target)};
      Editor.Dialogs.Errors.clear();
      F.SavePrint1->trigger();
      ASSERT_EQ(Editor.Dialogs.Errors.size(), 1);
      EXPECT_TRUE(Editor.Dialogs.Errors[0].contains(U(Case.Character)))
          << Editor.Dialogs.Errors[0].toStdString();
      EXPECT_TRUE(Editor.Dialogs.Messages.isEmpty());
    }
    EXPECT_EQ(ReadBytes(Existing), Before);
    EXPECT_FALSE(std::filesystem::exists(Fresh));
    EXPECT_EQ(Entries(), EntriesBefore); // no temporary file left behind either
    EXPECT_TRUE(F.PlacementsChanged());  // still unwritten
    EXPECT_EQ(F.Placements()->Count(), 1);

    // Ctrl+S saves the map under its name, and its placements' write is refused the same way.
    F.Ground1->trigger();
    F.MapUndo()->Map().Layers(0)->SetCells(0, 0, TPoint{0, 4});
    Editor.Dialogs.Files = {Q(Fresh)};
    F.Save1->trigger();
    EXPECT_EQ(Editor.Dialogs.Errors.size(), 2);
    EXPECT_TRUE(ReadBytes(Map).starts_with("\"MapData\"\r\n20300\r\n20,15\r\n0,4\r\n"));
    EXPECT_TRUE(F.PlacementsChanged());
    EXPECT_FALSE(std::filesystem::exists(Fresh));
  }
}

TEST_F(Mends, UnwrittenPlacementsAreAskedForBeforeOpeningAnotherMap) {
  ASSERT_TRUE(E.Started);
  OpenVillage(E.Scratch.Map("village.map"));
  MoveAPlacement();
  const QString Question = U(u8"ユニットの配置は書き込まれていません。");

  // キャンセル keeps the map, the placements and the layer; no file dialog opens.
  {
    E.Dialogs.Answers = {TConfirmAnswer::Cancel};
    Form().ReLoad1->trigger();
    EXPECT_EQ(E.Dialogs.Questions.value(E.Dialogs.Questions.size() - 1), Question);
    EXPECT_TRUE(E.Dialogs.Titles.isEmpty());
    EXPECT_EQ(Form().FileName(), E.Scratch.Map("village.map"));
    EXPECT_EQ(PlacementsAt(0, 0), 1);
    EXPECT_TRUE(Form().PlacementsChanged());
    EXPECT_TRUE(Form().Event1->isChecked());
  }
  // A map dropped on the window asks the same.
  E.Dialogs.Answers = {TConfirmAnswer::Cancel};
  Form().DropFiles({Q(E.Scratch.Map("castle.map"))});
  EXPECT_EQ(E.Dialogs.Questions.size(), 2);
  EXPECT_EQ(Form().FileName(), E.Scratch.Map("village.map"));
  EXPECT_EQ(PlacementsAt(0, 0), 1);

  // 破棄 discards them and opens the map.
  E.Dialogs.Answers = {TConfirmAnswer::No};
  E.Dialogs.Files = {Q(E.Scratch.Map("castle.map"))};
  Form().ReLoad1->trigger();
  EXPECT_EQ(E.Dialogs.Questions.value(E.Dialogs.Questions.size() - 1), Question);
  EXPECT_EQ(Form().FileName(), E.Scratch.Map("castle.map"));
  EXPECT_EQ(Form().Placements()->Count(), 0);
  EXPECT_FALSE(Form().PlacementsChanged());
}

TEST_F(Mends, UnwrittenPlacementsAreAskedForBeforeTheWindowCloses) {
  ASSERT_TRUE(E.Started);
  Form().show();
  OpenVillage(E.Scratch.Map("village.map"));
  MoveAPlacement();
  const QString Question = U(u8"ユニットの配置は書き込まれていません。");

  for (TConfirmAnswer Keep : {TConfirmAnswer::Cancel}) {
    E.Dialogs.Answers = {Keep};
    Form().Close1->trigger();
    EXPECT_TRUE(Form().isVisible());
    E.Dialogs.Answers = {Keep};
    EXPECT_FALSE(Form().close()); // the window's own close button
    EXPECT_TRUE(Form().isVisible());
    EXPECT_EQ(PlacementsAt(0, 0), 1);
    EXPECT_TRUE(Form().PlacementsChanged());
  }
  EXPECT_EQ(E.Dialogs.Questions, QStringList(2, Question));

  E.Dialogs.Answers = {TConfirmAnswer::No};
  EXPECT_TRUE(Form().close());
  EXPECT_FALSE(Form().isVisible());
  EXPECT_EQ(E.Dialogs.Questions.size(), 3);
}

// Upper-layer cells no line of the routine can paint are left out and named to the user.
TEST_F(Mends, TheEventWriteNamesTheUpperCellsItLeavesOut) {
  ASSERT_TRUE(E.Started);
  OpenVillage(E.Scratch.Map("village.map"));
  ASSERT_GE(View().Map().Count(), 2);
  TSRCMapLayer &Upper = *View().Map().Layers(1);
  for (int32_t Y = 0; Y < Upper.Height(); ++Y) {
    for (int32_t X = 0; X < Upper.Width(); ++X) {
      Upper.SetCells(X, Y, TPoint{kNoChip, kNoChip});
    }
  }
  const TPoint Good = View().Map().Layers(0)->Cells(0, 0);
  ASSERT_FALSE(E.Editor->MapModule()->GenreCaption(Good.X).empty());
  Upper.SetCells(0, 0, Good);                    // written
  Upper.SetCells(1, 0, TPoint{9999, 1});         // no genre carries it
  Upper.SetCells(2, 3, TPoint{kNoChip, 1});      // 10000 in the terrain half
  Upper.SetCells(4, 5, TPoint{Good.X, kNoChip}); // 10000 in the chip half

  const std::filesystem::path File = E.Scratch.Root / "upper.eve";
  E.Dialogs.Files = {Q(File)};
  Form().SavePrint1->trigger();
  EXPECT_TRUE(E.Dialogs.Errors.isEmpty());
  ASSERT_EQ(E.Dialogs.Messages.size(), 2); // the cells left out, then the usual note
  const QString &Skipped = E.Dialogs.Messages[0];
  EXPECT_TRUE(Skipped.contains(U(u8"上部レイヤの描画から外したセルがあります")));
  EXPECT_TRUE(Skipped.endsWith(QStringLiteral("2,1 3,4 5,6"))) << Skipped.toStdString();
  EXPECT_FALSE(Skipped.contains(QStringLiteral("1,1")));
  EXPECT_TRUE(E.Dialogs.Messages[1].contains(U(u8"village_上部レイヤ描画実行")));

  TStringList Lines;
  Lines.LoadFromFile(File);
  int32_t Terrains = 0;
  for (int32_t I = 0; I < Lines.Count(); ++I) {
    Terrains += Lines[I].rfind("ChangeTerrain ", 0) == 0 ? 1 : 0;
  }
  EXPECT_EQ(Terrains, 1);
}

// Markers live in the composed picture; the screen follows it when they are drawn and when
// the unit layer is left for a layer shown the same way.
TEST_F(Mends, TheScreenFollowsTheMarkers) {
  ASSERT_TRUE(E.Started);
  OpenVillage(E.Scratch.Map("village.map"));
  Form().Half1->trigger(); // the others shown as usual, as on the unit layer
  EXPECT_TRUE(ScreenIsCurrent());
  const TABitmap Plain = Edit().VisibleBitmap();

  // A drag: the marker leaves one cell and appears on another.
  MoveAPlacement();
  EXPECT_TRUE(ScreenIsCurrent());
  EXPECT_NE(Edit().VisibleBitmap(), Plain);

  // A copy with the range tool draws one marker.
  Form().Rect1->trigger();
  const int32_t Zoom = Edit().ZoomPixel();
  Form().UnitMapUp(Qt::LeftButton, 1, 1);
  Form().UnitMapUp(Qt::LeftButton, 5 * Zoom + 1, 1);
  ASSERT_EQ(PlacementsAt(5, 0), 1);
  EXPECT_TRUE(ScreenIsCurrent());

  // Back to the ground layer in the display mode the unit layer uses: no marker stays.
  Form().Ground1->trigger();
  ASSERT_EQ(View().MapShower(), dlmShow);
  EXPECT_TRUE(ScreenIsCurrent());
  const TABitmap Ground = Edit().VisibleBitmap();
  View().Compose();
  Edit().RedrawMap();
  EXPECT_EQ(Edit().VisibleBitmap(), Ground);
}

} // namespace
} // namespace orv
