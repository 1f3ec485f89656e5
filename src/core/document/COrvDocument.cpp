/*
 * Holds a map and its placements as one document with a single undo order over two separate
 * histories. Map steps live in the map's undo list, placement steps here as full copies of the
 * placement list; both are stamped from one turn counter, which Undo and Redo compare to pick the
 * layer. Placement edits change a copy and hand it to Apply, so a failure halfway leaves the live
 * list alone. State numbers, separate from turns, tell whether the placements shown are those last
 * written. Event files, Save As and recovery build on these marks.
 */
#include "core/document/COrvDocument.h"

#include "core/events/COrvEventFiles.h"
#include "core/events/COrvPrintEvent.h"
#include "core/platform/Errors.h"
#include "core/platform/ScenarioFolder.h"

namespace orv {

namespace {

// Runs before a command copies the list, so a bad index throws with nothing changed.
void CheckIndex(const TOrvCreateCommandList &List, int32_t Index) {
  if (Index < 0 || Index >= List.Count())
    throw EListError(Index);
}

} // namespace

TOrvDocument::TOrvDocument()
    : FView(std::make_unique<TSRCMapUndoList>()),
      FPlacements(std::make_unique<TOrvCreateCommandList>()),
      FBase(std::make_unique<TOrvCreateCommandList>()) {
  FView->SetOnRecord([this](bool Added) { MapRecorded(Added); });
}

// The callback holds this document's address, so it is removed before the members begin to go
// away.
TOrvDocument::~TOrvDocument() { FView->SetOnRecord({}); }

std::unique_ptr<TOrvCreateCommandList> TOrvDocument::Copy() const { return FPlacements->Copy(); }

// --- Placement commands ---

bool TOrvDocument::Place(const TOrvCreateCommand &Placement, TPoint Cell) {
  auto next = Copy();
  TOrvCreateCommand *added = next->Add();
  // Assign comes first because it would overwrite the cell set below.
  added->Assign(&Placement);
  added->SetX(Cell.X);
  added->SetY(Cell.Y);
  return Apply(std::move(next), oekPlace);
}

bool TOrvDocument::EditPlacement(int32_t Index, const TOrvCreateCommand &Value) {
  CheckIndex(*FPlacements, Index);
  auto next = Copy();
  TOrvCreateCommand &edited = *next->Items(Index);
  // The placement keeps its own cell whatever position Value carries, so it is remembered before
  // Assign replaces it.
  const TPoint cell{edited.X(), edited.Y()};
  edited.Assign(&Value);
  edited.SetX(cell.X);
  edited.SetY(cell.Y);
  return Apply(std::move(next), oekEdit);
}

bool TOrvDocument::MovePlacement(int32_t Index, TPoint Cell) {
  CheckIndex(*FPlacements, Index);
  auto next = Copy();
  next->Items(Index)->SetX(Cell.X);
  next->Items(Index)->SetY(Cell.Y);
  return Apply(std::move(next), oekMove);
}

bool TOrvDocument::CopyPlacement(int32_t Index, TPoint Cell) {
  CheckIndex(*FPlacements, Index);
  auto next = Copy();
  TOrvCreateCommand *added = next->Add();
  // The source is looked up after Add, so this relies on Add leaving the entry at Index in its
  // place.
  added->Assign(next->Items(Index));
  added->SetX(Cell.X);
  added->SetY(Cell.Y);
  return Apply(std::move(next), oekCopy);
}

bool TOrvDocument::DeletePlacement(int32_t Index) {
  CheckIndex(*FPlacements, Index);
  auto next = Copy();
  next->Delete(Index);
  return Apply(std::move(next), oekDelete);
}

// Unlike ResetPlacements, this is one undoable step and keeps the history.
bool TOrvDocument::ReplacePlacements(const TOrvCreateCommandList &List, TOrvEditKind Kind) {
  return Apply(List.Copy(), Kind);
}

void TOrvDocument::ResetPlacements(const TOrvCreateCommandList &List) {
  // Both copies are made before anything changes, since copying can throw. One becomes the live
  // list, the other the state that undoing all steps returns to.
  auto live = List.Copy();
  auto base = List.Copy();
  FUnitSteps.clear();
  FUnitPointer = 0;
  FPlacements.swap(live);
  FBase.swap(base);
  // The loaded list gets a fresh state number and counts as written.
  FBaseState = FNextState++;
  FWrittenState = FBaseState;
}

// Everything that can fail (the copies, the room for the step) comes first; then the step is
// taken with operations that cannot fail.
bool TOrvDocument::Apply(std::unique_ptr<TOrvCreateCommandList> Next, TOrvEditKind Kind) {
  // An edit that changes neither the placements nor the kept lines takes no step, so the redo
  // steps of both layers survive it.
  if (SamePlacements(*Next, *FPlacements) && Next->KeptLines() == FPlacements->KeptLines())
    return false;
  auto after = Next->Copy();
  // With the room reserved, push_back below needs no allocation.
  FUnitSteps.reserve(FUnitSteps.size() + 1);
  // A new placement step ends redo in both layers: the map's here, the placements' on the next
  // line. With five steps and the pointer at 3, the last two go.
  FView->DiscardRedo();
  FUnitSteps.erase(FUnitSteps.begin() + FUnitPointer, FUnitSteps.end());
  FUnitSteps.push_back(TUnitStep{Kind, std::move(after), ++FTurn, FNextState++});
  ++FUnitPointer;
  FPlacements.swap(Next);
  // Over the limit, the result of the oldest step becomes the new base and undo stops there. Its
  // state number moves along, so a list written at that step is still recognised. The pointer
  // drops by one because the steps have shifted.
  if (int32_t(FUnitSteps.size()) > kMaximumUnitSteps) {
    FBase = std::move(FUnitSteps.front().After);
    FBaseState = FUnitSteps.front().State;
    FUnitSteps.erase(FUnitSteps.begin());
    --FUnitPointer;
  }
  return true;
}

// --- The one history ---

void TOrvDocument::MapRecorded(bool Added) {
  if (!Added)
    return;
  // The newest record takes the next turn, which makes it later than the placement steps already
  // taken.
  FView->Records(FView->Count() - 1)->SetTurn(++FTurn);
  // A new map step: the placement steps that were undone can no longer be redone.
  FUnitSteps.erase(FUnitSteps.begin() + FUnitPointer, FUnitSteps.end());
}

// Turns come from one counter and do not repeat, so a strict comparison decides. With map steps at
// turns 1 and 3 and a placement step at 2, undo goes 3, 2, 1.
bool TOrvDocument::MapStepIsLatest() const {
  if (!FView->CanUndo())
    return false;
  return FUnitPointer == 0 || UndoMapRecord().Turn() > FUnitSteps[size_t(FUnitPointer - 1)].Turn;
}

// The mirror of MapStepIsLatest: redo takes the smallest undone turn first, so the same steps
// return as 1, 2, 3.
bool TOrvDocument::MapStepIsNext() const {
  if (!FView->CanRedo())
    return false;
  return FUnitPointer == int32_t(FUnitSteps.size()) ||
         RedoMapRecord().Turn() < FUnitSteps[size_t(FUnitPointer)].Turn;
}

// Also answers oslUnits when there is nothing to undo at all, so the result does not prove that a
// step exists.
TOrvStepLayer TOrvDocument::UndoLayer() const { return MapStepIsLatest() ? oslMap : oslUnits; }

TOrvStepLayer TOrvDocument::RedoLayer() const { return MapStepIsNext() ? oslMap : oslUnits; }

// With both histories at their start this changes nothing and still returns oslUnits.
TOrvStepLayer TOrvDocument::Undo() {
  if (MapStepIsLatest()) {
    FView->Undo();
    return oslMap;
  }
  if (FUnitPointer > 0)
    ShowUnitState(FUnitPointer - 1);
  return oslUnits;
}

TOrvStepLayer TOrvDocument::Redo() {
  if (MapStepIsNext()) {
    FView->Redo();
    return oslMap;
  }
  if (FUnitPointer < int32_t(FUnitSteps.size()))
    ShowUnitState(FUnitPointer + 1);
  return oslUnits;
}

void TOrvDocument::ClearHistory() {
  // Asked before the states are renumbered below, as the answer depends on the old numbers.
  const bool written = !PlacementsModified();
  auto base = Copy();
  FView->ClearHistory();
  FUnitSteps.clear();
  FUnitPointer = 0;
  FBase.swap(base);
  FBaseState = FNextState++;
  // The base has a new number, so the written mark must follow it; 0 marks the placements as not
  // written.
  FWrittenState = written ? FBaseState : 0;
}

// Pointer counts the steps in effect: 0 is the base, and 3 is the result stored in FUnitSteps[2].
const TOrvCreateCommandList &TOrvDocument::UnitStateAt(int32_t Pointer) const {
  return Pointer == 0 ? *FBase : *FUnitSteps[size_t(Pointer - 1)].After;
}

// Undoing back to the written step brings back its number: written at state 7, an edit makes 8,
// and undo shows 7 again, which counts as unmodified.
uint64_t TOrvDocument::CurrentUnitState() const {
  return FUnitPointer == 0 ? FBaseState : FUnitSteps[size_t(FUnitPointer - 1)].State;
}

void TOrvDocument::ShowUnitState(int32_t Pointer) {
  // A copy is shown so that later changes to the live list cannot reach the stored step; it is
  // made first because it may throw.
  auto shown = UnitStateAt(Pointer).Copy();
  FPlacements.swap(shown);
  FUnitPointer = Pointer;
}

// --- The files as they were read ---

bool TOrvDocument::ReloadOffered(const std::filesystem::path &File, const TFileStamp &Read,
                                 const TFileStamp &Declined) {
  std::error_code error;
  if (File.empty() || !std::filesystem::exists(File, error) || !FileChangedSince(File, Read))
    return false;
  // An offer that was declined is not repeated until the file changes again after that refusal.
  return !Declined.Exists || FileChangedSince(File, Declined);
}

// --- The event file ---

std::unique_ptr<TOrvCreateCommandList>
TOrvDocument::ReadEventFile(const std::filesystem::path &File) const {
  // Fills a separate list and leaves the document as it is; the caller decides what to do with the
  // result.
  auto read = std::make_unique<TOrvCreateCommandList>();
  TOrvEventPrinter printer;
  printer.SetMapName(FFileName);
  printer.SetCommands(read.get());
  printer.LoadFromFile(File);
  return read;
}

TOrvEventWriteReport TOrvDocument::WriteEventFile(const std::filesystem::path &File,
                                                  TMapModule *Module, bool Overwrite) {
  // The printer takes a list it may read into: it writes a copy, which shares the list's
  // knowledge of the file's lines and brings it up to date.
  TOrvCreateCommandList written;
  written.Assign(FPlacements.get());
  TOrvEventPrinter printer;
  printer.SetMapName(FFileName);
  printer.SetMap(&FView->Map());
  printer.SetCommands(&written);
  printer.SetMapModule(Module);
  printer.SetOverwriteConflicts(Overwrite);
  printer.SaveToFile(File);
  // Reached after the save has succeeded. If SaveToFile throws, the event file and the written
  // mark keep their former values.
  SetEventFile(File);
  MarkPlacementsWritten();
  return TOrvEventWriteReport{printer.LayersWritten(), printer.MapName(),
                              printer.SkippedCells().empty() ? std::string()
                                                             : printer.SkippedCellsText(),
                              printer.UnknownPlacements()};
}

// --- Save As ---

TOrvSaveAsReport TOrvDocument::SaveAs(const std::filesystem::path &File,
                                      const std::filesystem::path &EventFile, TMapModule *Module) {
  // The map goes first: if this throws, the file name and the marks are still the old ones.
  FView->SaveToFile(File);
  SetFileName(File);
  MarkMapSaved();
  TOrvSaveAsReport report;
  if (EventFile.empty())
    return report;
  // The routines carry the map's name: under the new one the placements are in no file yet.
  MarkPlacementsUnwritten();
  // The map is already saved at this point, so a failing event file is handed back in the report
  // instead of thrown, and the document is left with no event file.
  try {
    report.Events = WriteEventFile(EventFile, Module);
    report.EventsWritten = true;
  } catch (...) {
    SetEventFile({});
    report.EventError = std::current_exception();
  }
  return report;
}

// Decides and changes nothing, so the plan can be shown to the user before SaveAs carries it out.
TOrvSaveAsPlan TOrvDocument::PlanSaveAs(const std::filesystem::path &File) const {
  TOrvSaveAsPlan plan;
  plan.File = File;
  const bool hasPlacements = FPlacements->Count() > 0;
  if (!FFileName.empty() && File.parent_path() == FFileName.parent_path()) {
    plan.Target = osaSameFolder;
    // The routines carry the map's name: under a new name the placements are in no file yet.
    if (hasPlacements && FFileName.stem() != File.stem()) {
      // Stems are compared, so a new extension alone needs no rewrite. Under a new name the
      // current event file is written again, or one has to be picked if there is none.
      plan.EventFile = FEventFile;
      plan.PickEventFile = FEventFile.empty();
    }
    return plan;
  }
  // A map without a file name, or one without placements, gets no event file, which leads to
  // osaLeavesPlacements and AskDiscard below.
  if (!FFileName.empty() && hasPlacements)
    plan.EventFile = ScenarioEventFile(File);
  plan.Target = plan.EventFile.empty() ? osaLeavesPlacements : osaAnotherScenario;
  plan.AskDiscard = plan.EventFile.empty();
  return plan;
}

TOrvSaveAsReport TOrvDocument::SaveAs(const TOrvSaveAsPlan &Plan, TMapModule *Module) {
  // Without an event file the plain SaveAs returns before it marks the placements unwritten, so
  // that is done here when a file still has to be picked.
  if (Plan.Target != osaSameFolder || Plan.EventFile.empty()) {
    TOrvSaveAsReport report = SaveAs(Plan.File, Plan.EventFile, Module);
    if (Plan.PickEventFile)
      MarkPlacementsUnwritten();
    return report;
  }
  // The event file was changed since it was read, so only the map is saved. The placements stay
  // unwritten and the report tells the caller why.
  if (EventFileChanged()) {
    TOrvSaveAsReport report = SaveAs(Plan.File, {}, Module);
    MarkPlacementsUnwritten();
    report.EventFileChanged = true;
    return report;
  }
  // The event file stays the map's even when the write fails, with its stamp: a change by
  // someone else is still told at the next write.
  const std::filesystem::path keptFile = FEventFile;
  const auto keptStamp = FEventStamp;
  TOrvSaveAsReport report = SaveAs(Plan.File, Plan.EventFile, Module);
  // The inner SaveAs cleared the event file on failure; both the path and the stamp are put back
  // together.
  if (report.EventError) {
    FEventFile = keptFile;
    FEventStamp = keptStamp;
  }
  return report;
}

// Takes the first event file found for the map, else names one after it in the scenario folder:
// "town.map" gives "town.eve", which need not exist yet. Without a scenario folder the result is
// empty.
std::filesystem::path TOrvDocument::ScenarioEventFile(const std::filesystem::path &MapFile) {
  const std::optional<std::filesystem::path> scenario = FindScenarioFolder(MapFile);
  if (!scenario)
    return {};
  const std::vector<std::filesystem::path> found = FindMapEventFiles(*scenario, MapFile);
  if (!found.empty())
    return found.front();
  std::filesystem::path own = MapFile.filename();
  own.replace_extension(".eve");
  return *scenario / own;
}

// --- Recovery ---

void TOrvDocument::FillRecovery(TRecoveryWork &Work) const {
  std::error_code error;
  // Made absolute so that it still holds under another working directory; an empty name stays
  // empty to mean a map without a file.
  Work.MapFile = FFileName.empty() ? FFileName : std::filesystem::absolute(FFileName, error);
  Work.EventFile = FEventFile;
  Work.MapChanged = MapModified();
  Work.UnitsChanged = PlacementsModified();
  // Taken from the map in memory, so unsaved changes are included.
  Work.MapBytes = MapFileBytes(FView->Map());
  Work.Placements.Assign(FPlacements.get());
}

void TOrvDocument::Restore(const TRecoveryWork &Work, const std::filesystem::path &Scratch) {
  LoadRecoveredMap(*FView, Work.MapBytes, Scratch, Work.MapChanged);
  // Sets the format to compare against; whether the cells count as changed was passed to
  // LoadRecoveredMap.
  MarkMapSaved();
  FFileName = Work.MapFile;
  FEventFile = Work.EventFile;
  // Marks the placements as written, so the unwritten mark below has to come after it.
  ResetPlacements(Work.Placements);
  if (Work.UnitsChanged)
    MarkPlacementsUnwritten();
}

// --- Modified state ---

bool TOrvDocument::MapModified() const {
  // A format that differs from the saved one counts as a change even when the view reports none;
  // switching back removes it.
  return FView->Modified() || FView->Map().OldFormat() != FSavedOldFormat;
}

void TOrvDocument::MarkMapSaved() { FSavedOldFormat = FView->Map().OldFormat(); }

} // namespace orv
