// The main window's part of the problems panel: what it checks, and where a problem leads.

#include "core/check/CScenarioCheck.h"
#include "core/chips/MMap.h"
#include "core/document/COrvDocument.h"
#include "core/platform/Cp932.h"
#include "core/text/StringUnitLight.h"
#include "core/view/CMapUndo.h"
#include "ui/FMain.h"
#include "ui/FProblems.h"
#include "ui/MMapEdit.h"
#include "ui/PaintBox.h"

#include <QScrollBar>

namespace orv {

// Gives the problems panel the current document to check, and leads from a reported problem to its
// cell, opening the unit dialog when a placement is at fault.
void TOrvMapEditForm::CheckWork() {
  if (FProblems && FDocument && FMapModule) {
    FProblems->SetWork(FDocument.get(), FMapModule->GameDir(), FMapModule->SRCDir());
  }
}

void TOrvMapEditForm::GoToCell(TPoint Cell) {
  const int32_t Zoom = FEditModule ? FEditModule->ZoomPixel() : 0;
  if (!FMapUndo || Zoom <= 0) {
    return;
  }
  // Aims at the cell's centre: at zoom 32, cell 3 gives 3 * 32 + 16 = 112.
  const int X = Cell.X * Zoom + Zoom / 2;
  const int Y = Cell.Y * Zoom + Zoom / 2;
  const QSize Shown = FScrollBox1->viewport()->size();
  // Margins of half the viewport put the cell mid-view, as far as the scroll range allows.
  FScrollBox1->ensureVisible(X, Y, Shown.width() / 2, Shown.height() / 2);
  FPickedCell = Cell;
  ShowCellUnderMouse(X, Y);
}

void TOrvMapEditForm::OpenProblem(const TScenarioProblem &Problem) {
  // Problem cells count from 1, so 0 or less points at no cell.
  if (!FMapUndo || Problem.X <= 0 || Problem.Y <= 0) {
    return;
  }
  const TPoint Cell{Problem.X - 1, Problem.Y - 1};
  const TSRCMapData &Map = FMapUndo->Map();
  const std::filesystem::path &MapFile = FDocument->FileName();
  // An event file can serve several maps, so the map's name must match too.
  const bool OfThisMap =
      !MapFile.empty() && SameTextJ(Problem.MapName, PathToSjisForDisplay(MapFile.stem()));
  // The placements in hand are those of the document's event file (or of none yet).
  const bool InHand = Problem.File == FDocument->EventFile() && (OfThisMap || MapFile.empty());
  if (!(InHand || Problem.File == MapFile) || Cell.X >= Map.Width() || Cell.Y >= Map.Height()) {
    return;
  }
  GoToCell(Cell);
  const bool Placement = Problem.Kind == pkUndefinedName || Problem.Kind == pkSameCell;
  // A problem outside the placements in hand only scrolls; the dialog would look up its cell in
  // the wrong list.
  if (Placement && InHand) {
    OpenPlacementAt(Cell);
  }
}

} // namespace orv
