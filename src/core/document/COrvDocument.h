#pragma once

// The author's work as one thing: the map (its view, with the cells, the picture's tiles and
// the map's records), the placements with the lines of their routines, the files they belong
// to, one modified state and one history in which map and placement edits take turns. The
// windows and orv drive it; what an edit, an undo or a save does is decided here.

#include "core/events/COrv.h"
#include "core/events/COrvHistory.h"
#include "core/text/FileStamp.h"
#include "core/view/CMapUndo.h"
#include "core/view/CRecovery.h"

#include <cstdint>
#include <exception>
#include <filesystem>
#include <memory>
#include <vector>

namespace orv {

class TMapModule;

// What a write of the event file did, for the message that follows it.
struct TOrvEventWriteReport {
  bool LayersWritten = false;    // the upper layer's routine was written too
  std::string MapName;           // the name the routines carry (Shift-JIS)
  std::string SkippedCells;      // the upper-layer cells left out, "X,Y X,Y ...", or empty
  int32_t UnknownPlacements = 0; // placements the file holds that were added since it was read
};

// What a Save As did beyond writing the map.
struct TOrvSaveAsReport {
  bool EventsWritten = false;    // the placements went into the event file
  TOrvEventWriteReport Events;   // that write, with EventsWritten
  std::exception_ptr EventError; // the event write failed: the placements are in no file yet
  // Renamed in its folder over an event file someone else changed since it was read: the map
  // is saved, the placements are not written yet, for the author to be asked first.
  bool EventFileChanged = false;
};

// What a Save As to a file will do with the placements, asked before it is done.
enum TOrvSaveAsTarget : uint8_t {
  osaSameFolder,      // the map's own folder: its scenario and event file stay
  osaAnotherScenario, // the placements go with the map, into that scenario's event file
  osaLeavesPlacements // a map never saved, a folder in no scenario, or nothing to take along
};

struct TOrvSaveAsPlan {
  std::filesystem::path File;
  TOrvSaveAsTarget Target = osaSameFolder;
  // Where the placements are written under the map's new name in the same step; empty: the
  // map alone.
  std::filesystem::path EventFile;
  // The placements stay behind unwritten: the author is asked first whether to write them.
  bool AskDiscard = false;
  // Renamed in its folder with placements never written to a file: the author picks the event
  // file for the routines under the new name.
  bool PickEventFile = false;
};

// What a step of the one history changed.
enum TOrvStepLayer : uint8_t { oslMap, oslUnits };

class TOrvDocument {
public:
  TOrvDocument();
  ~TOrvDocument();
  TOrvDocument(const TOrvDocument &) = delete;
  TOrvDocument &operator=(const TOrvDocument &) = delete;

  // --- What the document holds ---
  // Map edits go straight to the view (the pencil, the fill, the clipboard, a resize); each
  // record it keeps becomes a step of the one history.
  TSRCMapUndoList &View() { return *FView; }
  const TSRCMapUndoList &View() const { return *FView; }
  // The live placements. Edits go through the placement commands below; keep no reference
  // across them, or across Undo and Redo, which put another list in place.
  const TOrvCreateCommandList &Placements() const { return *FPlacements; }

  const std::filesystem::path &FileName() const { return FFileName; }
  // Naming the file takes what it holds now as what was read (opened, saved, restored).
  void SetFileName(std::filesystem::path Value) {
    FFileName = std::move(Value);
    StampMapFile();
  }
  // The event file the placements were read from or last written to; empty when none.
  const std::filesystem::path &EventFile() const { return FEventFile; }
  void SetEventFile(std::filesystem::path Value) {
    FEventFile = std::move(Value);
    StampEventFile();
  }

  // --- The files as they were read: a save over a file that someone changed on disk since
  // (another program, orv, a checkout) is a question, not a silent overwrite.
  // Takes what the map file (the event file) holds now as what was read or written.
  void StampMapFile() {
    FMapStamp = StampOfFile(FFileName);
    FMapDeclined = {};
  }
  void StampEventFile() {
    FEventStamp = StampOfFile(FEventFile);
    FEventDeclined = {};
  }
  // Whether the file changed on disk since it was stamped; false for an unnamed map.
  bool MapFileChanged() const {
    return !FFileName.empty() && FileChangedSince(FFileName, FMapStamp);
  }
  bool EventFileChanged() const {
    return !FEventFile.empty() && FileChangedSince(FEventFile, FEventStamp);
  }
  // Coming back to the work after another program changed a file: whether to offer to read it
  // again. Once for each change: a change the author declined is not offered again, a later
  // one is. A file removed has nothing to read; a save asks before writing it anew.
  bool MapReloadOffered() const { return ReloadOffered(FFileName, FMapStamp, FMapDeclined); }
  bool EventReloadOffered() const { return ReloadOffered(FEventFile, FEventStamp, FEventDeclined); }
  // The author keeps the work over the file as it stands now (or it did not read).
  void DeclineMapReload() { FMapDeclined = StampOfFile(FFileName); }
  void DeclineEventReload() { FEventDeclined = StampOfFile(FEventFile); }

  // --- Placement commands: each builds the new list aside and then takes it as one step, so a
  // command that fails (out of memory) leaves the document as it was. Each answers whether
  // anything changed.
  // A copy of Placement at Cell, last in the list.
  bool Place(const TOrvCreateCommand &Placement, TPoint Cell);
  // Placement Index takes Value's fields, keeping its cell.
  bool EditPlacement(int32_t Index, const TOrvCreateCommand &Value);
  bool MovePlacement(int32_t Index, TPoint Cell);
  // A copy of placement Index at Cell, last in the list.
  bool CopyPlacement(int32_t Index, TPoint Cell);
  bool DeletePlacement(int32_t Index);
  // The whole list replaced (an event file read, the import dialog): List becomes the
  // placements as one step of Kind.
  bool ReplacePlacements(const TOrvCreateCommandList &List, TOrvEditKind Kind);
  // A new document's placements: List without a step, counted as what its event file holds.
  void ResetPlacements(const TOrvCreateCommandList &List);

  // --- The one history ---
  // Map steps are the view's records, placement steps the document's; each carries the
  // number of its turn, so that Undo takes back the latest of either kind, and a new step of
  // either kind drops what both could redo.
  bool CanUndo() const { return FView->CanUndo() || FUnitPointer > 0; }
  bool CanRedo() const { return FView->CanRedo() || FUnitPointer < int32_t(FUnitSteps.size()); }
  // What Undo would take back, and Redo bring back (only with CanUndo, CanRedo).
  TOrvStepLayer UndoLayer() const;
  TOrvStepLayer RedoLayer() const;
  // The kind of the placement step, or the map record, Undo (Redo) would take back (bring
  // back); only for a step of that layer.
  TOrvEditKind UndoUnitKind() const { return FUnitSteps[size_t(FUnitPointer - 1)].Kind; }
  TOrvEditKind RedoUnitKind() const { return FUnitSteps[size_t(FUnitPointer)].Kind; }
  const TSRCMapUndo &UndoMapRecord() const { return *FView->Records(FView->Pointer() - 1); }
  const TSRCMapUndo &RedoMapRecord() const { return *FView->Records(FView->Pointer()); }
  // Takes back (brings back) the latest step, whichever layer it changed, and answers which;
  // nothing when there is none. A step that fails (out of memory) leaves the document and the
  // history as they were.
  TOrvStepLayer Undo();
  TOrvStepLayer Redo();
  // Forgets every step of both layers (a map opened or made new).
  void ClearHistory();
  int32_t UnitStepCount() const { return int32_t(FUnitSteps.size()); }
  int32_t UnitStepPointer() const { return FUnitPointer; }
  // The most placement steps kept (each holds a copy of the list); the oldest go first.
  static constexpr int32_t kMaximumUnitSteps = 256;

  // --- Modified state ---
  bool MapModified() const;
  bool PlacementsModified() const { return CurrentUnitState() != FWrittenState; }
  // What the title's marker and the close question go by.
  bool Modified() const { return MapModified() || PlacementsModified(); }
  // The map file now holds the map (after a save or a load).
  void MarkMapSaved();
  // The event file now holds the placements.
  void MarkPlacementsWritten() { FWrittenState = CurrentUnitState(); }
  // Restored work: counted as differing from any file.
  void MarkPlacementsUnwritten() { FWrittenState = 0; }

  // --- The event file: the one read and the one write, for the window and orv alike ---
  // The placements of the map's routines in File, read aside; throws as reading does.
  std::unique_ptr<TOrvCreateCommandList> ReadEventFile(const std::filesystem::path &File) const;
  // Writes the placements, and with a module that knows the SRC folder the upper layer's
  // routine, into File atomically; File then is the event file and the placements count as
  // written. Throws as the writer does (EEventConflict when the author changed a placement's
  // lines there since they were read; Overwrite writes the editor's over them), and then
  // nothing changes.
  TOrvEventWriteReport WriteEventFile(const std::filesystem::path &File, TMapModule *Module,
                                      bool Overwrite = false);

  // --- Save As ---
  // The map written to File, which names it from then on, and in the same step its placements
  // with it: into the routines of File's name in EventFile (empty: the map alone). Throws as
  // the map's write does, and then nothing changes. A failed event write is not thrown but
  // reported: the map is saved by then, and the placements count as in no file, so that the
  // next save asks where they go.
  TOrvSaveAsReport SaveAs(const std::filesystem::path &File, const std::filesystem::path &EventFile,
                          TMapModule *Module);
  // What a Save As to File will do: the target, the event file the placements go to and the
  // question the author must answer first. Decides nothing on disk but where the event file is.
  TOrvSaveAsPlan PlanSaveAs(const std::filesystem::path &File) const;
  // Carries out a plan: the map written, and the placements under the new name into the plan's
  // event file (a failed write there in the map's own folder keeps the event file, which the
  // next save writes again); an event file changed on disk since it was read is left alone and
  // reported, for the author's question. With PickEventFile the placements count as in no file, for
  // the author to pick one. Throws and reports as the Save As above.
  TOrvSaveAsReport SaveAs(const TOrvSaveAsPlan &Plan, TMapModule *Module);
  // Where a map's placements go in its scenario: the event file there that already holds the
  // map's routines, else the one of the map's name in the scenario folder; empty for a map in
  // no scenario.
  static std::filesystem::path ScenarioEventFile(const std::filesystem::path &MapFile);

  // --- Recovery ---
  // What a copy kept against a crash holds: the whole document (the map as a save writes it,
  // the placements with their ties to their event file's lines, the file names).
  void FillRecovery(TRecoveryWork &Work) const;
  // Puts kept work in place as unsaved work (Scratch: a file name the map's read may use);
  // throws as reading a map does, and then changes nothing.
  void Restore(const TRecoveryWork &Work, const std::filesystem::path &Scratch);

private:
  struct TUnitStep {
    TOrvEditKind Kind = oekPlace;
    std::unique_ptr<TOrvCreateCommandList> After; // the placements after the step
    uint64_t Turn = 0;
    uint64_t State = 0; // the number of the state it leads to
  };

  static bool ReloadOffered(const std::filesystem::path &File, const TFileStamp &Read,
                            const TFileStamp &Declined);
  bool Apply(std::unique_ptr<TOrvCreateCommandList> Next, TOrvEditKind Kind);
  std::unique_ptr<TOrvCreateCommandList> Copy() const;
  void MapRecorded(bool Added);
  bool MapStepIsLatest() const;
  bool MapStepIsNext() const;
  // The placements with FUnitPointer at Pointer, made aside and then put in place.
  void ShowUnitState(int32_t Pointer);
  const TOrvCreateCommandList &UnitStateAt(int32_t Pointer) const;
  uint64_t CurrentUnitState() const;

  std::unique_ptr<TSRCMapUndoList> FView;
  std::unique_ptr<TOrvCreateCommandList> FPlacements;
  std::unique_ptr<TOrvCreateCommandList> FBase; // the placements before the first unit step
  uint64_t FBaseState = 1;
  uint64_t FNextState = 2;
  uint64_t FWrittenState = 1;
  uint64_t FTurn = 0;
  std::vector<TUnitStep> FUnitSteps;
  int32_t FUnitPointer = 0;
  std::filesystem::path FFileName;
  std::filesystem::path FEventFile;
  TFileStamp FMapStamp;
  TFileStamp FEventStamp;
  TFileStamp FMapDeclined; // the map file as it stood when the author kept the work over it
  TFileStamp FEventDeclined;
  bool FSavedOldFormat = false;
};

} // namespace orv
