// The editor's saves made to fail in every way (a read-only folder, a folder where the file
// should be, a path under a regular file, a full disk): the error is shown with its message,
// the old file stays as it was, and the window still says unsaved.

#include "ui/FMain.h"

#include "UiTestSupport.h"
#include "core/document/COrvDocument.h"
#include "core/events/COrv.h"
#include "core/view/CMapUndo.h"
#include "support/SaveFailures.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orv {
namespace {

using test::kEverySaveFailure;
using test::Q;
using test::TFailingSave;
using test::TSaveFailure;

class EditorSaveFailures : public ::testing::Test {
protected:
  TOrvMapEditForm &Form() { return *E.Form(); }
  std::filesystem::path Scratch() const { return QStringToPath(Dir.path()); }

  test::TStartedEditor E;
  QTemporaryDir Dir;
};

TEST_F(EditorSaveFailures, MapSaveShowsTheErrorAndKeepsTheMapEdited) {
  const std::string old = test::ReadAllBytes(E.Scratch.Map("village.map"));
  for (const TSaveFailure kind : kEverySaveFailure) {
    TFailingSave place(kind, Scratch(), "village.map", old);
    const bool exists = std::filesystem::is_regular_file(place.Target());
    E.Dialogs.Errors.clear();
    if (exists) {
      // Saving over the open map: its folder is read-only, or its disk full.
      ASSERT_TRUE(Form().OpenMap(place.Target())) << place.How();
      Form().MapUndo()->PaintRect(0, 0, 3, 3, TPoint{1, 5});
      Form().Save1Execute();
    } else {
      Form().NewFile1Execute();
      Form().MapUndo()->PaintRect(0, 0, 3, 3, TPoint{1, 5});
      E.Dialogs.Files = {Q(place.Target())};
      EXPECT_FALSE(Form().SaveAs1Execute()) << place.How();
      EXPECT_TRUE(Form().FileName().empty()) << place.How();
    }
    ASSERT_EQ(E.Dialogs.Errors.size(), 1) << place.How();
    EXPECT_TRUE(E.Dialogs.Errors[0].contains(Q(place.Target()))) << place.How();
    EXPECT_TRUE(Form().MapEdited()) << place.How();
    EXPECT_TRUE(place.Intact()) << place.How();
    // Leave the window on a map of its own before the place goes away.
    Form().MapUndo()->Undo();
    Form().NewFile1Execute();
  }
}

TEST_F(EditorSaveFailures, EventWriteShowsTheErrorAndKeepsThePlacementsUnwritten) {
  ASSERT_TRUE(Form().OpenMap(E.Scratch.Map("village.map")));
  const std::string old = test::ReadAllBytes(E.Scratch.Root / "Scenario" / "village.eve");
  TOrvCreateCommand added;
  added.SetUnitName("U");
  added.SetPilot("P");
  added.SetSceneID(kDefaultSceneID);
  Form().Document()->Place(added, TPoint{0, 0});
  Form().SetPlacementsChanged(true);
  const int32_t count = Form().Placements()->Count();
  for (const TSaveFailure kind : kEverySaveFailure) {
    TFailingSave place(kind, Scratch(), "village.eve", old);
    E.Dialogs.Errors.clear();
    E.Dialogs.Files = {Q(place.Target())};
    Form().SavePrint1Execute();
    ASSERT_EQ(E.Dialogs.Errors.size(), 1) << place.How();
    EXPECT_TRUE(E.Dialogs.Errors[0].contains(Q(place.Target()))) << place.How();
    EXPECT_TRUE(Form().PlacementsChanged()) << place.How();
    EXPECT_EQ(Form().Placements()->Count(), count) << place.How();
    EXPECT_TRUE(place.Intact()) << place.How();
  }
}

} // namespace
} // namespace orv
