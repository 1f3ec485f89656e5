// The main window on the unit layer: the scene bar, placing, editing, moving
// and copying units, and reading and writing the event files.

#include "core/chips/MMap.h"
#include "core/events/COrv.h"
#include "core/events/COrvPrintEvent.h"
#include "core/platform/Cp932.h"
#include "core/text/StringList.h"
#include "core/view/CMapUndo.h"
#include "ui/DialogService.h"
#include "ui/FMain.h"
#include "ui/FOrvUnit.h"
#include "ui/FPrint.h"
#include "ui/MMapEdit.h"
#include "ui/PaintBox.h"

#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QToolBar>

namespace orv {

namespace {

QString U(const char8_t *Utf8) { return QString::fromUtf8(reinterpret_cast<const char *>(Utf8)); }

QString EventFilter() { return QStringLiteral("SRC Event File(*.eve)"); }

bool StandsOn(const TOrvCreateCommand &C, TPoint Cell) {
  return C.X() == Cell.X && C.Y() == Cell.Y;
}

TCellRect CellRect(int32_t X, int32_t Y) {
  TCellRect R;
  R.Include(X, Y);
  return R;
}

// What the scene bar shows: all scenes (item 0) or the scene whose bytes item data holds, so
// that a scene ID whose bytes are not all valid Shift-JIS still matches its placements.
class TShownScenes {
public:
  explicit TShownScenes(const QComboBox &Box) {
    All = Box.currentIndex() <= 0;
    if (!All) {
      const QByteArray Bytes = Box.currentData().toByteArray();
      Scene.assign(Bytes.constData(), size_t(Bytes.size()));
    }
  }
  bool Shows(const TOrvCreateCommand &C) const { return All || C.SceneID() == Scene; }
  bool All = true;
  std::string Scene;
};

// The unit layer's drawing: markers go straight into the view's composed picture, and only the
// cells that changed are rescaled to the screen.
class TUnitLayerPainter {
public:
  explicit TUnitLayerPainter(TOrvMapEditForm &Form)
      : FForm(Form), FShown(*Form.ComboBox1()), FList(*Form.Placements()) {}

  void Marker(const TOrvCreateCommand &C) {
    FForm.MapModule()->DrawUnitMarker(C, FForm.MapUndo()->Bitmap());
    Rescale(CellRect(C.X(), C.Y()));
  }
  // The cell's chips without markers, then the shown placements still on it, the first in
  // the list on top.
  void Cell(TPoint Cell) {
    FForm.MapUndo()->ComposeRect(CellRect(Cell.X, Cell.Y));
    for (int32_t I = FList.Count() - 1; I >= 0; --I) {
      const TOrvCreateCommand &C = *FList.Items(I);
      if (StandsOn(C, Cell) && FShown.Shows(C)) {
        FForm.MapModule()->DrawUnitMarker(C, FForm.MapUndo()->Bitmap());
      }
    }
    Rescale(CellRect(Cell.X, Cell.Y));
  }
  const TShownScenes &Shown() const { return FShown; }

private:
  void Rescale(const TCellRect &Cells) { FForm.EditModule()->RedrawCells(Cells); }

  TOrvMapEditForm &FForm;
  TShownScenes FShown;
  TOrvCreateCommandList &FList;
};

// How many placements the chosen scene has, beside the scene combo box.
void UpdateSceneCount(TOrvMapEditForm &Form) {
  QToolBar *Bar = Form.SceneToolBar();
  auto *Label = Bar->findChild<QLabel *>(QStringLiteral("SceneCount"));
  if (!Label) {
    Label = new QLabel(Bar);
    Label->setObjectName(QStringLiteral("SceneCount"));
    Label->setContentsMargins(4, 0, 4, 0);
    Bar->insertWidget(Form.Print1, Label);
  }
  const TShownScenes Shown(*Form.ComboBox1());
  int32_t Count = 0;
  for (int32_t I = 0; I < Form.Placements()->Count(); ++I) {
    Count += Shown.Shows(*Form.Placements()->Items(I)) ? 1 : 0;
  }
  Label->setText(QString::number(Count) + U(u8" 体"));
}

void PlacementsEdited(TOrvMapEditForm &Form) {
  Form.SetPlacementsChanged(true);
  UpdateSceneCount(Form);
}

// Refills the scene bar; when the chosen scene is gone (its last placement went to another
// scene) all scenes are shown, so the whole unit layer is drawn again. True then.
bool RefillScenesFresh(TOrvMapEditForm &Form) {
  const int Before = Form.ComboBox1()->currentIndex();
  TStringList Scenes;
  Form.Placements()->GetSceneIDs(Scenes);
  Form.RefillScenes(&Scenes);
  if (Before > 0 && Form.ComboBox1()->currentIndex() == 0) {
    Form.SceneChange();
    return true;
  }
  return false;
}

// With the range tool: a release on a placement picks its cell; on a free cell it copies the
// first shown placement of the picked cell there.
void CopyPlacement(TOrvMapEditForm &Form, TPoint Cell) {
  TOrvCreateCommandList &List = *Form.Placements();
  for (int32_t I = 0; I < List.Count(); ++I) {
    if (StandsOn(*List.Items(I), Cell)) {
      Form.SetPickedCell(Cell);
      Form.MapPB()->update();
      return;
    }
  }
  TUnitLayerPainter Paint(Form);
  const TOrvCreateCommand *Source = nullptr;
  for (int32_t I = 0; I < List.Count() && !Source; ++I) {
    const TOrvCreateCommand &C = *List.Items(I);
    if (StandsOn(C, Form.PickedCell()) && Paint.Shown().Shows(C)) {
      Source = &C;
    }
  }
  if (!Source) {
    return;
  }
  TOrvCreateCommand *Copy = List.Add();
  Copy->Assign(Source);
  Copy->SetX(Cell.X);
  Copy->SetY(Cell.Y);
  PlacementsEdited(Form);
  Paint.Marker(*Copy);
}

void ClickPlacement(TOrvMapEditForm &Form, TOrvUnitForm &Dialog, TPoint Cell) {
  TOrvCreateCommandList &List = *Form.Placements();
  const TShownScenes Shown(*Form.ComboBox1());
  int32_t Found = -1;
  for (int32_t I = 0; I < List.Count() && Found < 0; ++I) {
    if (StandsOn(*List.Items(I), Cell) && Shown.Shows(*List.Items(I))) {
      Found = I;
    }
  }
  TStringList Scenes;
  List.GetSceneIDs(Scenes);
  Dialog.SetSceneIDs(Scenes);
  if (Found < 0) {
    Dialog.SelectScene(Shown.Scene);
    if (!Dialog.Execute() || !Dialog.Placement()) {
      return;
    }
    TOrvCreateCommand *C = List.Add();
    C->Assign(Dialog.Placement());
    C->SetX(Cell.X);
    C->SetY(Cell.Y);
    PlacementsEdited(Form);
    if (RefillScenesFresh(Form)) {
      return;
    }
    TUnitLayerPainter Paint(Form);
    if (Paint.Shown().Shows(*C)) {
      Paint.Marker(*C);
    }
    return;
  }
  TOrvCreateCommand *P = List.Items(Found);
  Dialog.SetPlacement(P);
  if (!Dialog.Execute()) {
    return;
  }
  if (const TOrvCreateCommand *Result = Dialog.Placement()) {
    P->Assign(Result);
    // The dialog edits everything but the cell.
    P->SetX(Cell.X);
    P->SetY(Cell.Y);
  } else {
    List.Delete(Found);
  }
  PlacementsEdited(Form);
  if (!RefillScenesFresh(Form)) {
    TUnitLayerPainter(Form).Cell(Cell);
  }
}

// A drag moves the last shown placement of the picked cell onto a cell that holds none.
void MovePlacement(TOrvMapEditForm &Form, TPoint Cell) {
  TOrvCreateCommandList &List = *Form.Placements();
  TUnitLayerPainter Paint(Form);
  TOrvCreateCommand *Moved = nullptr;
  for (int32_t I = 0; I < List.Count(); ++I) {
    TOrvCreateCommand &C = *List.Items(I);
    if (StandsOn(C, Cell)) {
      return; // the target holds a placement, shown or not
    }
    // A hidden placement never moves with the one the user drags.
    if (StandsOn(C, Form.PickedCell()) && Paint.Shown().Shows(C)) {
      Moved = &C;
    }
  }
  if (!Moved) {
    return;
  }
  const TPoint From{Moved->X(), Moved->Y()};
  Moved->SetX(Cell.X);
  Moved->SetY(Cell.Y);
  PlacementsEdited(Form);
  Paint.Cell(From);
  Paint.Marker(*Moved);
}

} // namespace

void TOrvMapEditForm::SetUnitDialogs(TOrvUnitForm *UnitForm, TPrintForm *PrintForm) {
  FOrvUnitForm = UnitForm;
  FPrintForm = PrintForm;
}

// --- Scenes -----------------------------------------------------------------------------------

void TOrvMapEditForm::RefillScenes(const TStringList *List) {
  const QSignalBlocker Block(FComboBox1);
  const QByteArray Remembered =
      FComboBox1->currentIndex() > 0 ? FComboBox1->currentData().toByteArray() : QByteArray();
  TStringList Scenes;
  if (List) {
    Scenes = *List;
  } else {
    FPlacements->GetSceneIDs(Scenes);
  }
  FComboBox1->clear();
  FComboBox1->addItem(U(u8"全て表示"));
  int Selected = 0;
  for (int32_t I = 0; I < Scenes.Count(); ++I) {
    const std::string &Scene = Scenes.Get(I);
    const QByteArray Bytes(Scene.data(), qsizetype(Scene.size()));
    FComboBox1->addItem(SjisToQString(Scene), Bytes);
    if (Selected == 0 && !Remembered.isEmpty() && Bytes == Remembered) {
      Selected = I + 1;
    }
  }
  FComboBox1->setCurrentIndex(Selected);
  UpdateSceneCount(*this);
}

void TOrvMapEditForm::SceneChange() {
  UpdateSceneCount(*this);
  if (!FMapUndo) {
    return;
  }
  // Recomposing drops the markers of the scene shown before.
  FMapUndo->SetMapShower(dlmShow);
  TABitmap &Bitmap = FMapUndo->Bitmap();
  const TShownScenes Shown(*FComboBox1);
  if (Shown.All || !Shown.Scene.empty()) {
    FMapModule->DrawUnitMarkers(FPlacements.get(), &Bitmap, Shown.Scene);
  } else {
    // An empty scene ID would draw every scene.
    for (int32_t I = FPlacements->Count() - 1; I >= 0; --I) {
      if (Shown.Shows(*FPlacements->Items(I))) {
        FMapModule->DrawUnitMarker(*FPlacements->Items(I), Bitmap);
      }
    }
  }
  FEditModule->RedrawMap();
}

void TOrvMapEditForm::EnterUnitLayer() {
  RefillScenes();
  SceneChange();
}

void TOrvMapEditForm::ScenarioFolderFound(const std::filesystem::path &Folder) {
  if (FOrvUnitForm) {
    FOrvUnitForm->SetGameDir(Folder);
  }
}

// --- The mouse on the unit layer --------------------------------------------------------------

void TOrvMapEditForm::UnitMapDown(Qt::MouseButton, int X, int Y) {
  const int32_t Zoom = FEditModule->ZoomPixel();
  if (Rect1->isChecked() || Zoom <= 0) {
    return;
  }
  FPickedCell = TPoint{X / Zoom, Y / Zoom};
}

void TOrvMapEditForm::UnitMapUp(Qt::MouseButton, int X, int Y) {
  const int32_t Zoom = FEditModule->ZoomPixel();
  if (!FMapUndo || Zoom <= 0 || X < 0 || Y < 0) {
    return;
  }
  const TPoint Cell{X / Zoom, Y / Zoom};
  if (Cell.X >= FMapUndo->Map().Width() || Cell.Y >= FMapUndo->Map().Height()) {
    return;
  }
  if (Rect1->isChecked()) {
    CopyPlacement(*this, Cell);
  } else if (Cell == FPickedCell) {
    if (FOrvUnitForm) {
      ClickPlacement(*this, *FOrvUnitForm, Cell);
    }
  } else {
    MovePlacement(*this, Cell);
  }
}

// --- Event commands
// ---------------------------------------------------------------------------

void TOrvMapEditForm::Print1Execute() {
  if (!FPrintForm) {
    return;
  }
  FPrintForm->SetCommands(FPlacements.get());
  if (FPrintForm->Execute()) {
    FPlacementsChanged = true;
    RefillScenes();
    SceneChange();
  }
}

void TOrvMapEditForm::LoadPrint1Execute() {
  if (!AskDiscardPlacements()) {
    return;
  }
  const QString File =
      Dialogs().OpenFile(this, U(u8"イベントからデータを読み込む"), EventFilter(), "eve");
  if (!File.isEmpty()) {
    LoadPlacements(QStringToPath(File));
  }
}

// A file that does not read leaves the placements as they were.
void TOrvMapEditForm::LoadPlacements(const std::filesystem::path &EventFile) {
  TOrvCreateCommandList Read;
  try {
    TOrvEventPrinter Printer;
    Printer.SetMapName(FFileName);
    Printer.SetCommands(&Read);
    Printer.LoadFromFile(EventFile);
  } catch (const std::exception &E) {
    ShowError(E);
    return;
  }
  FPlacements->Assign(&Read);
  FPlacementsChanged = false;
  // Lines of the scene routines that are no placements stay in the file; say so.
  const QString Kept = KeptLinesWarning(*FPlacements, 1);
  if (!Kept.isEmpty()) {
    statusBar()->showMessage(QString(Kept).replace(QLatin1Char('\n'), QLatin1Char(' ')));
  }
  RefillScenes();
  // On the unit layer this draws the scene's markers again.
  LayerExecute(this);
}

void TOrvMapEditForm::SavePrint1Execute() {
  const QString File =
      Dialogs().SaveFile(this, U(u8"イベントにデータを保存"), EventFilter(), "eve");
  if (File.isEmpty() || !FMapUndo) {
    return;
  }
  TOrvEventPrinter Printer;
  try {
    Printer.SetMapName(FFileName);
    Printer.SetMap(&FMapUndo->Map());
    Printer.SetCommands(FPlacements.get());
    Printer.SetMapModule(FMapModule);
    Printer.SaveToFile(QStringToPath(File));
  } catch (const std::exception &E) {
    ShowError(E);
    return;
  }
  FPlacementsChanged = false;
  if (!Printer.SkippedCells().empty()) {
    Dialogs().Message(this, U(u8"上部レイヤの描画から外したセルがあります "
                              u8"(地形名かファイル名がありません): ") +
                                SjisToQString(Printer.SkippedCellsText()));
  }
  if (E2->isChecked() && Printer.LayersWritten()) {
    const QString Name = SjisToQString(Printer.MapName());
    Dialogs().Message(this, U(u8"レイヤーデータとユニットデータを記録しました。") + "\r\n" +
                                U(u8"レイヤーデータを描画する場合、シナリオファイル内で以下の"
                                  u8"処理をCallしてください。") +
                                "\r\n\t" + U(u8" ・マップ表示後に『") + Name +
                                U(u8"_上部レイヤ描画実行』") + "\r\n\t" + U(u8" ・再開時に『") +
                                Name + U(u8"_上部レイヤ描画実行 再開』"));
  }
}

} // namespace orv
