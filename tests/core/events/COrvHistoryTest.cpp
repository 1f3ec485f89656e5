/*
 * Checks the undo history of a list of unit placements. The code under test is driven in a fixed
 * rhythm: the list is edited directly, then Commit records the difference under an edit kind, and
 * Undo and Redo write earlier or later states back into the same list. The history also tracks
 * which state was last written to file, from which Modified is answered. States are compared as
 * text lines, or field by field where text might hide a loss.
 */
#include "core/events/COrvHistory.h"

#include "core/events/COrvPrintEvent.h"
#include "core/platform/AppInfo.h"
#include "core/platform/Cp932.h"
#include "core/text/StringList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orv {
namespace {

// The list as "scene:text" lines, to compare states at once.
std::vector<std::string> Texts(const TOrvCreateCommandList &List) {
  std::vector<std::string> Result;
  for (int32_t I = 0; I < List.Count(); ++I) {
    Result.push_back(List[I]->SceneID() + ":" + List[I]->AsText());
  }
  return Result;
}

// Fills in the fields a placement needs for the tests; the list keeps ownership, and the pointer
// serves for further changes.
TOrvCreateCommand *Place(TOrvCreateCommandList &List, const char *Pilot, int32_t X, int32_t Y) {
  TOrvCreateCommand *C = List.Add();
  C->SetPilot(Pilot);
  C->SetUnitName("Unit");
  C->SetX(X);
  C->SetY(Y);
  C->SetSceneID(kDefaultSceneID);
  return C;
}

TEST(OrvCommandHistory, EveryKindOfEditUndoesAndRedoesInOrder) {
  TOrvCreateCommandList List;
  TOrvCommandHistory History(&List);
  std::vector<std::vector<std::string>> States{Texts(List)};
  const auto Step = [&](TOrvEditKind Kind, auto Edit) {
    Edit();
    ASSERT_TRUE(History.Commit(Kind));
    States.push_back(Texts(List));
  };
  Step(oekPlace, [&] { Place(List, "A", 1, 1); });
  Step(oekPlace, [&] { Place(List, "B", 2, 2); });
  Step(oekEdit, [&] { List[0]->SetLevel("5"); });
  Step(oekMove, [&] { List[1]->SetX(7); });
  Step(oekCopy, [&] {
    TOrvCreateCommand *C = List.Add();
    C->Assign(List[0]);
    C->SetY(9);
  });
  // Changes a list nested inside a placement. The history needs its own copy of those items, or
  // the earlier state would change along with the live one.
  Step(oekEdit, [&] { List[2]->EquipItems().Add("Item"); });
  // Deletes the front entry, so undoing has to put it back at index 0 and not at the end.
  Step(oekDelete, [&] { List.Delete(0); });
  const std::vector<TOrvEditKind> Kinds{oekPlace, oekPlace, oekEdit,  oekMove,
                                        oekCopy,  oekEdit,  oekDelete};

  // Counts from 7 down to 1 and uses I - 1, because an unsigned index could not go below 0 to end
  // the loop.
  for (size_t I = Kinds.size(); I > 0; --I) {
    ASSERT_TRUE(History.CanUndo());
    EXPECT_EQ(History.UndoKind(), Kinds[I - 1]);
    History.Undo();
    EXPECT_EQ(Texts(List), States[I - 1]) << "after undoing step " << I;
  }
  EXPECT_FALSE(History.CanUndo());
  for (size_t I = 0; I < Kinds.size(); ++I) {
    ASSERT_TRUE(History.CanRedo());
    EXPECT_EQ(History.RedoKind(), Kinds[I]);
    History.Redo();
    EXPECT_EQ(Texts(List), States[I + 1]) << "after redoing step " << I + 1;
  }
  EXPECT_FALSE(History.CanRedo());
}

TEST(OrvCommandHistory, NothingChangedRecordsNothingAndANewStepDropsTheUndoneOnes) {
  TOrvCreateCommandList List;
  TOrvCommandHistory History(&List);
  // A dialog confirmed without a change, or a drag onto an occupied cell.
  EXPECT_FALSE(History.Commit(oekEdit));
  EXPECT_EQ(History.Count(), 0);

  Place(List, "A", 1, 1);
  History.Commit(oekPlace);
  Place(List, "B", 2, 2);
  History.Commit(oekPlace);
  History.Undo();
  // Edits while B's placement is undone. The commit drops that step, leaving A's placement and the
  // move, hence a count of 2.
  List[0]->SetX(5);
  ASSERT_TRUE(History.Commit(oekMove));
  EXPECT_FALSE(History.CanRedo());
  EXPECT_EQ(History.Count(), 2);
  History.Undo();
  EXPECT_EQ(List[0]->X(), 1);
  EXPECT_EQ(List.Count(), 1);
}

TEST(OrvCommandHistory, KeepsTheNewestStepsOnly) {
  TOrvCreateCommandList List;
  TOrvCommandHistory History(&List);
  Place(List, "A", 0, 0);
  History.Commit(oekPlace);
  History.MarkWritten();
  // Together with the placement this makes kMaximum + 1 commits, one more than the history keeps,
  // so the placement step falls out.
  for (int32_t I = 1; I <= TOrvCommandHistory::kMaximum; ++I) {
    List[0]->SetX(I);
    History.Commit(oekMove);
  }
  EXPECT_EQ(History.Count(), TOrvCommandHistory::kMaximum);
  while (History.CanUndo()) {
    History.Undo();
  }
  EXPECT_EQ(List.Count(), 1) << "the first step went";
  // Undoing everything stops at A with X 0, the state after the lost first step, which is also the
  // state marked as written.
  EXPECT_EQ(List[0]->X(), 0);
  EXPECT_FALSE(History.Modified()) << "the written state is the oldest one kept";
  History.Redo();
  EXPECT_TRUE(History.Modified());
}

TEST(OrvCommandHistory, ModifiedFollowsTheWrittenState) {
  TOrvCreateCommandList List;
  TOrvCommandHistory History(&List);
  EXPECT_FALSE(History.Modified());
  Place(List, "A", 1, 1);
  History.Commit(oekPlace);
  EXPECT_TRUE(History.Modified());
  History.MarkWritten();
  EXPECT_FALSE(History.Modified());
  History.Undo();
  EXPECT_TRUE(History.Modified()) << "the file holds the placement the undo took away";
  History.Redo();
  EXPECT_FALSE(History.Modified());

  // Undo past the written state, then a new step: the written state cannot come back.
  History.Undo();
  Place(List, "B", 3, 3);
  History.Commit(oekPlace);
  // Back to the empty list. The written state held A, and committing B discarded the step that led
  // to it, so neither Undo nor Redo can reach it.
  History.Undo();
  EXPECT_TRUE(History.Modified());

  // Clear takes the present state as unmodified even though it differed from the written one just
  // before; MarkUnwritten then reports a change without any edit.
  History.Clear();
  EXPECT_FALSE(History.Modified());
  History.MarkUnwritten();
  EXPECT_TRUE(History.Modified());
}

TEST(OrvCommandHistory, ReadPlacementsKeepEveryFieldThroughUndo) {
  TOrvCreateCommandList List;
  TOrvCommandHistory History(&List);
  TOrvEventPrinter Printer;
  Printer.SetMapName("village.map");
  // Links the printer to the list, so it has to come before LoadFromFile, which fills that list.
  Printer.SetCommands(&List);
  Printer.LoadFromFile(std::filesystem::path(BundledDemoDir()) / "Scenario" / "village.eve");
  // An ASSERT, since Copy[7] below needs all eight placements.
  ASSERT_EQ(List.Count(), 8);
  ASSERT_TRUE(History.Commit(oekRead));
  const std::vector<std::string> Read = Texts(List);
  List.Clear();
  History.Commit(oekDelete);
  History.Undo();
  EXPECT_EQ(Texts(List), Read);
  TOrvCreateCommandList Copy;
  Copy.Assign(&List);
  EXPECT_TRUE(SamePlacements(Copy, List));
  // Changes one field of the last placement in the copy. The lists then differ, which shows both
  // that Assign made separate placements and that SamePlacements looks at this field.
  Copy[7]->SetBossRank("1");
  EXPECT_FALSE(SamePlacements(Copy, List));
}

} // namespace
} // namespace orv
