#pragma once

// The undo history of a map's unit placements: every edit of the placement list (placing,
// editing, deleting, moving, copying, reading an event file, the import/export dialog) is one
// step. A step keeps the whole list after it, so undo and redo put back exactly what was shown;
// lists of placements are small enough for that.

#include "core/events/COrv.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace orv {

enum TOrvEditKind : uint8_t {
  oekPlace,
  oekEdit,
  oekDelete,
  oekMove,
  oekCopy,
  oekRead,
  oekImport,
};

class TOrvCommandHistory {
public:
  // Commands is the live list the steps act on (not owned); the history starts empty with the
  // list's current content as its first state.
  explicit TOrvCommandHistory(TOrvCreateCommandList *Commands);
  ~TOrvCommandHistory();
  TOrvCommandHistory(const TOrvCommandHistory &) = delete;
  TOrvCommandHistory &operator=(const TOrvCommandHistory &) = delete;

  // Records the live list's content as a step of Kind. Nothing is recorded when the list did
  // not change; steps that were undone are dropped. True when a step was recorded.
  bool Commit(TOrvEditKind Kind);
  bool CanUndo() const { return FPointer > 0; }
  bool CanRedo() const { return FPointer < Count(); }
  // Put the list back to the state before (after) the step; nothing when there is none.
  void Undo();
  void Redo();
  // The kind of the step Undo (Redo) would take back (bring back); only with CanUndo (CanRedo).
  TOrvEditKind UndoKind() const { return FKinds[static_cast<size_t>(FPointer - 1)]; }
  TOrvEditKind RedoKind() const { return FKinds[static_cast<size_t>(FPointer)]; }
  int32_t Count() const { return static_cast<int32_t>(FKinds.size()); }
  int32_t Pointer() const { return FPointer; }
  // The most steps kept (each holds a copy of the list); the oldest go first.
  static constexpr int32_t kMaximum = 256;

  // Forgets every step; the live list's content becomes the first state, counted as written.
  void Clear();
  // The current state is what the event file holds.
  void MarkWritten() { FWrittenPointer = FPointer; }
  // Whether the list differs from what was last read or written (by the steps between).
  bool Modified() const { return FPointer != FWrittenPointer; }
  // The list is counted as differing from any file (restored work that was never written).
  void MarkUnwritten() { FWrittenPointer = -1; }

private:
  void Restore();
  void DropOldest();

  TOrvCreateCommandList *FCommands;
  // FStates[i] is the list after i steps; FKinds[i] the kind of step i + 1.
  std::vector<std::unique_ptr<TOrvCreateCommandList>> FStates;
  std::vector<TOrvEditKind> FKinds;
  int32_t FPointer = 0;
  int32_t FWrittenPointer = 0;
};

// Whether two lists hold the same placements in the same order.
bool SamePlacements(const TOrvCreateCommandList &A, const TOrvCreateCommandList &B);

} // namespace orv
