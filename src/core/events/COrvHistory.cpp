/*
 * Keeps an undo history as full copies of the placement list, with a pointer to the copy that
 * matches the live list. Commit compares the live list with that copy and adds a new one when they
 * differ, while Undo and Redo move the pointer and copy the state back. FStates holds one entry
 * more than FKinds.
 */
#include "core/events/COrvHistory.h"

#include "core/events/COrvFields.h"
#include "core/text/StringList.h"

namespace orv {

bool SamePlacements(const TOrvCreateCommandList &A, const TOrvCreateCommandList &B) {
  if (A.Count() != B.Count()) {
    return false;
  }
  for (int32_t I = 0; I < A.Count(); ++I) {
    if (!SamePlacementFields(*A.Items(I), *B.Items(I))) {
      return false;
    }
  }
  return true;
}

TOrvCommandHistory::TOrvCommandHistory(TOrvCreateCommandList *Commands) : FCommands(Commands) {
  Clear();
}

TOrvCommandHistory::~TOrvCommandHistory() = default;

void TOrvCommandHistory::Clear() {
  FStates.clear();
  FKinds.clear();
  FStates.push_back(FCommands->Copy());
  FPointer = 0;
  FWrittenPointer = 0;
}

bool TOrvCommandHistory::Commit(TOrvEditKind Kind) {
  if (SamePlacements(*FStates[static_cast<size_t>(FPointer)], *FCommands)) {
    return false;
  }
  // With five steps and FPointer 2, three states and two kinds stay; the new step then makes them
  // four and three.
  FStates.resize(static_cast<size_t>(FPointer) + 1);
  FKinds.resize(static_cast<size_t>(FPointer));
  // The written state was among the dropped steps: no step can bring it back.
  if (FWrittenPointer > FPointer) {
    FWrittenPointer = -1;
  }
  FStates.push_back(FCommands->Copy());
  FKinds.push_back(Kind);
  ++FPointer;
  if (Count() > kMaximum) {
    DropOldest();
  }
  return true;
}

void TOrvCommandHistory::DropOldest() {
  FStates.erase(FStates.begin());
  FKinds.erase(FKinds.begin());
  // Dropping the first state moves the others down by one, so both pointers move along with it.
  --FPointer;
  // A written state that was the dropped one can no longer be reached.
  FWrittenPointer = FWrittenPointer > 0 ? FWrittenPointer - 1 : -1;
}

void TOrvCommandHistory::Undo() {
  if (CanUndo()) {
    --FPointer;
    Restore();
  }
}

void TOrvCommandHistory::Redo() {
  if (CanRedo()) {
    ++FPointer;
    Restore();
  }
}

void TOrvCommandHistory::Restore() {
  FCommands->Assign(FStates[static_cast<size_t>(FPointer)].get());
}

} // namespace orv
