// The main window on the unit layer: the scene bar, placing, editing, moving
// and copying units, and reading and writing the event files.

#include "core/chips/MMap.h"
#include "core/document/COrvDocument.h"
#include "core/events/COrv.h"
#include "core/events/COrvEventFiles.h"
#include "core/events/COrvPrintEvent.h"
#include "core/platform/Cp932.h"
#include "core/platform/ScenarioFolder.h"
#include "core/text/FileStamp.h"
#include "core/text/IniFile.h"
#include "core/text/StringList.h"
#include "core/view/CMapUndo.h"
#include "core/view/UnitMarkers.h"
#include "ui/DemoCopy.h"
#include "ui/DialogService.h"
#include "ui/FMain.h"
#include "ui/FOrvUnit.h"
#include "ui/FPrint.h"
#include "ui/MMapEdit.h"
#include "ui/PaintBox.h"
#include "ui/UiText.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QToolBar>

namespace orv {

namespace {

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

// The unit layer's drawing: markers go straight over the view's composed picture, and only the
// cells that changed are rescaled to the screen.
class TUnitLayerPainter {
public:
  explicit TUnitLayerPainter(TOrvMapEditForm &Form) : FForm(Form), FShown(*Form.ComboBox1()) {}

  // The view's overlay draws the shown placements of every cell it composes again.
  void Marker(const TOrvCreateCommand &C) { Cell(TPoint{C.X(), C.Y()}); }
  void Cell(TPoint Cell) {
    FForm.MapUndo()->ComposeRect(CellRect(Cell.X, Cell.Y));
    Rescale(CellRect(Cell.X, Cell.Y));
  }
  const TShownScenes &Shown() const { return FShown; }

private:
  void Rescale(const TCellRect &Cells) { FForm.EditModule()->RedrawCells(Cells); }

  TOrvMapEditForm &FForm;
  TShownScenes FShown;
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

// What each kind of unit step is called in the undo and redo status tips.
QString StepName(TOrvEditKind Kind) {
  switch (Kind) {
  case oekPlace:
    return U(u8"ユニットの配置");
  case oekEdit:
    return U(u8"ユニットの編集");
  case oekDelete:
    return U(u8"ユニットの削除");
  case oekMove:
    return U(u8"ユニットの移動");
  case oekCopy:
    return U(u8"ユニットのコピー");
  case oekRead:
    return U(u8"ユニット読込");
  case oekImport:
    return U(u8"イベントの書き出し");
  }
  return QString();
}

// What a map step is called, by its record.
QString MapStepName(const TSRCMapUndo &Record) {
  const std::string Class = Record.ClassName();
  if (Class == "TSRCPenUndo") {
    return U(u8"鉛筆");
  }
  if (Class == "TSRCFillUndo") {
    return U(u8"塗りつぶし");
  }
  if (Class == "TSRCAreaRectUndo") {
    return U(u8"貼り付け");
  }
  if (Class == "TSRCRectUndo") {
    return U(u8"範囲");
  }
  return U(u8"マップのサイズ変更");
}

// Reads the placements of this map's scene routines from EventFile into Read; the error is
// shown and false returned when the file does not read.
bool ReadEventFile(TOrvMapEditForm &Form, const std::filesystem::path &EventFile,
                   TOrvCreateCommandList &Read, QString &Error) {
  try {
    Read.Assign(Form.Document()->ReadEventFile(EventFile).get());
  } catch (const std::exception &E) {
    Error = ErrorText(E);
    return false;
  }
  return true;
}

// Said after what the status bar says about the same read (a chip of the map that did not
// load); the kept lines of the routines come first.
void ShowReadMessage(TOrvMapEditForm &Form, const std::filesystem::path &EventFile) {
  QString Text = PathToQString(EventFile.filename()) + U(u8" から ") +
                 QString::number(Form.Placements()->Count()) + U(u8" 体のユニットを読み込みました");
  // Lines of the scene routines that are no placements stay in the file; say so.
  const QString Kept = KeptLinesStatus(*Form.Placements());
  if (!Kept.isEmpty()) {
    Text = Kept + QStringLiteral("  ") + Text;
  }
  const QString Before = Form.statusBar()->currentMessage();
  Form.PostStatus(Before.isEmpty() ? Text : Before + QStringLiteral("  ") + Text);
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
  const TOrvCreateCommandList &List = *Form.Placements();
  for (int32_t I = 0; I < List.Count(); ++I) {
    if (StandsOn(*List.Items(I), Cell)) {
      Form.SetPickedCell(Cell);
      Form.MapPB()->update();
      return;
    }
  }
  TUnitLayerPainter Paint(Form);
  int32_t Source = -1;
  for (int32_t I = 0; I < List.Count() && Source < 0; ++I) {
    const TOrvCreateCommand &C = *List.Items(I);
    if (StandsOn(C, Form.PickedCell()) && Paint.Shown().Shows(C)) {
      Source = I;
    }
  }
  if (Source < 0 || !Form.Document()->CopyPlacement(Source, Cell)) {
    return;
  }
  Form.UnitEdited(oekCopy);
  Paint.Cell(Cell);
}

void ClickPlacement(TOrvMapEditForm &Form, TOrvUnitForm &Dialog, TPoint Cell) {
  TOrvDocument &Document = *Form.Document();
  const TOrvCreateCommandList &List = Document.Placements();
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
    Dialog.StartNewPlacement();
    // With every scene shown, the scene the dialog last had stays.
    if (!Shown.All) {
      Dialog.SelectScene(Shown.Scene);
    }
    if (!Dialog.Execute() || !Dialog.Placement() || !Document.Place(*Dialog.Placement(), Cell)) {
      return;
    }
    Form.UnitEdited(oekPlace);
    if (RefillScenesFresh(Form)) {
      return;
    }
    TUnitLayerPainter(Form).Cell(Cell);
    return;
  }
  // The dialog edits a copy: the document takes the result as one step.
  TOrvCreateCommand Edited;
  Edited.Assign(List.Items(Found));
  Dialog.SetPlacement(&Edited);
  if (!Dialog.Execute()) {
    return;
  }
  if (const TOrvCreateCommand *Result = Dialog.Placement()) {
    // The dialog edits everything but the cell.
    if (!Document.EditPlacement(Found, *Result)) {
      return;
    }
    Form.UnitEdited(oekEdit);
  } else {
    Document.DeletePlacement(Found);
    Form.UnitEdited(oekDelete);
  }
  if (!RefillScenesFresh(Form)) {
    TUnitLayerPainter(Form).Cell(Cell);
  }
}

// A drag moves the last shown placement of the picked cell onto a cell that holds none.
void MovePlacement(TOrvMapEditForm &Form, TPoint Cell) {
  const TOrvCreateCommandList &List = *Form.Placements();
  TUnitLayerPainter Paint(Form);
  int32_t Moved = -1;
  for (int32_t I = 0; I < List.Count(); ++I) {
    const TOrvCreateCommand &C = *List.Items(I);
    if (StandsOn(C, Cell)) {
      return; // the target holds a placement, shown or not
    }
    // A hidden placement never moves with the one the user drags.
    if (StandsOn(C, Form.PickedCell()) && Paint.Shown().Shows(C)) {
      Moved = I;
    }
  }
  if (Moved < 0) {
    return;
  }
  const TPoint From{List.Items(Moved)->X(), List.Items(Moved)->Y()};
  if (!Form.Document()->MovePlacement(Moved, Cell)) {
    return;
  }
  Form.UnitEdited(oekMove);
  Paint.Cell(From);
  Paint.Cell(Cell);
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
    FDocument->Placements().GetSceneIDs(Scenes);
  }
  FComboBox1->clear();
  FComboBox1->addItem(U(u8"全て表示"));
  int Selected = 0;
  for (int32_t I = 0; I < Scenes.Count(); ++I) {
    const std::string_view Scene = Scenes.Get(I);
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
  // Markers belong to the unit layer's picture only.
  if (!FMapUndo || !OnUnitLayer()) {
    return;
  }
  // Every tile is composed again with the markers of the scene now shown; a tile drawn with
  // markers is dropped and drawn again like any other, so markers cost no memory of their own.
  const TShownScenes Shown(*FComboBox1);
  FMapUndo->SetOverlay(
      [this, Shown](TABitmap &Tile, TPoint Origin, const TCellRect &Cells) {
        // From the last to the first, so that an earlier placement ends on top in a shared cell.
        for (int32_t I = FDocument->Placements().Count() - 1; I >= 0; --I) {
          const TOrvCreateCommand &C = *FDocument->Placements().Items(I);
          if (Cells.Contains(C.X(), C.Y()) && Shown.Shows(C)) {
            Markers().DrawUnitMarker(C, Tile, Origin);
          }
        }
      },
      [this, Shown](const TCellRect &Cells) {
        std::vector<TPoint> Marked;
        for (int32_t I = 0; I < FDocument->Placements().Count(); ++I) {
          const TOrvCreateCommand &C = *FDocument->Placements().Items(I);
          if (Cells.Contains(C.X(), C.Y()) && Shown.Shows(C)) {
            Marked.push_back(TPoint{C.X(), C.Y()});
          }
        }
        return Marked;
      });
  FEditModule->RedrawMap();
}

TUnitMarkerPainter &TOrvMapEditForm::Markers() {
  if (!FMarkers || FMarkers->GameDir() != FMapModule->GameDir()) {
    FMarkers = std::make_unique<TUnitMarkerPainter>(*FMapModule);
  }
  return *FMarkers;
}

void TOrvMapEditForm::EnterUnitLayer() {
  // A new drawing: unit files changed on disk since the last one are read again.
  FMarkers.reset();
  RefillScenes();
  SceneChange();
}

void TOrvMapEditForm::ScenarioFolderFound(const std::filesystem::path &Folder) {
  if (FOrvUnitForm) {
    FOrvUnitForm->SetGameDir(Folder);
  }
  CheckWork();
}

// --- The mouse on the unit layer --------------------------------------------------------------

void TOrvMapEditForm::UnitMapDown(Qt::MouseButton, int X, int Y) {
  const int32_t Zoom = FEditModule->ZoomPixel();
  if (Rect1->isChecked() || Zoom <= 0) {
    return;
  }
  FPickedCell = TPoint{X / Zoom, Y / Zoom};
  FHoverCell = FPickedCell;
  FUnitPressed = true;
}

void TOrvMapEditForm::UnitMapMove(int X, int Y) {
  const int32_t Zoom = FEditModule->ZoomPixel();
  if (!FMapUndo || Zoom <= 0) {
    return;
  }
  const TPoint Cell = X < 0 || Y < 0 ? TPoint{-1, -1} : TPoint{X / Zoom, Y / Zoom};
  if (!(Cell == FHoverCell)) {
    FHoverCell = Cell;
    FMapPB->update();
  }
}

// While a placement is dragged its marker follows the mouse, framed red over a cell it cannot
// go to; the range tool frames the picked placement and, over a free cell, the copy it would
// make there.
void TOrvMapEditForm::PaintUnitFeedback(QPainter &Canvas) {
  const int32_t Zoom = FEditModule->ZoomPixel();
  const bool Copying = Rect1->isChecked();
  if (!FMapUndo || Zoom <= 0 || (!Copying && !FUnitPressed)) {
    return;
  }
  const TSRCMapData &Map = FMapUndo->Map();
  const auto Inside = [&Map](TPoint C) {
    return C.X >= 0 && C.Y >= 0 && C.X < Map.Width() && C.Y < Map.Height();
  };
  const TShownScenes Shown(*FComboBox1);
  const TOrvCreateCommand *Source = nullptr;
  bool HoverTaken = false;
  for (int32_t I = 0; I < FDocument->Placements().Count(); ++I) {
    const TOrvCreateCommand &C = *FDocument->Placements().Items(I);
    // A drag moves the last shown placement of the cell, a copy takes the first.
    if (StandsOn(C, FPickedCell) && Shown.Shows(C) && (!Copying || !Source)) {
      Source = &C;
    }
    HoverTaken = HoverTaken || StandsOn(C, FHoverCell);
  }
  if (!Source || !Inside(FPickedCell)) {
    return;
  }
  // Frames lie inside their cells: the pen's width would reach into the next one.
  const QRect From(FPickedCell.X * Zoom + 1, FPickedCell.Y * Zoom + 1, Zoom - 2, Zoom - 2);
  Canvas.setBrush(Qt::NoBrush);
  if (Copying) {
    Canvas.setPen(QPen(QColor(0, 90, 255), 2));
    Canvas.drawRect(From);
  }
  if (!Inside(FHoverCell) || FHoverCell == FPickedCell) {
    return;
  }
  const QRect To(FHoverCell.X * Zoom + 1, FHoverCell.Y * Zoom + 1, Zoom - 2, Zoom - 2);
  if (!HoverTaken) {
    TOrvCreateCommand Ghost;
    Ghost.Assign(Source);
    Ghost.SetX(0);
    Ghost.SetY(0);
    TABitmap Marker(32, 32);
    Marker.SetBrushColor(clWhite);
    Marker.FillRect(0, 0, 32, 32);
    Markers().DrawUnitMarker(Ghost, Marker);
    QImage Image = Marker.AsQImage().convertToFormat(QImage::Format_ARGB32);
    // White is the transparent colour of markers.
    for (int Y = 0; Y < Image.height(); ++Y) {
      auto *Line = reinterpret_cast<QRgb *>(Image.scanLine(Y));
      for (int X = 0; X < Image.width(); ++X) {
        if ((Line[X] & 0xFFFFFF) == 0xFFFFFF) {
          Line[X] = 0;
        }
      }
    }
    Canvas.setOpacity(0.7);
    Canvas.drawImage(QRect(FHoverCell.X * Zoom, FHoverCell.Y * Zoom, Zoom, Zoom), Image);
    Canvas.setOpacity(1.0);
  }
  Canvas.setPen(QPen(HoverTaken ? QColor(230, 0, 0) : QColor(0, 90, 255), 2,
                     Copying ? Qt::DashLine : Qt::SolidLine));
  Canvas.drawRect(To);
}

void TOrvMapEditForm::UnitMapUp(Qt::MouseButton, int X, int Y) {
  if (FUnitPressed) {
    FUnitPressed = false;
    FMapPB->update();
  }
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
  // The dialog works on a copy; the document takes the result as one step.
  TOrvCreateCommandList Edited;
  Edited.Assign(&FDocument->Placements());
  FPrintForm->SetCommands(&Edited);
  const bool Accepted = FPrintForm->Execute();
  FPrintForm->SetCommands(nullptr);
  if (Accepted && FDocument->ReplacePlacements(Edited, oekImport)) {
    UnitEdited(oekImport);
    RefillScenes();
    SceneChange();
  }
}

void TOrvMapEditForm::LoadPrint1Execute() {
  if (!AskDiscardPlacements()) {
    return;
  }
  const QString File = Dialogs().OpenFile(this, U(u8"イベントからデータを読み込む"), EventFilter(),
                                          QStringLiteral("eve"), EventFileDialogStart());
  if (!File.isEmpty()) {
    LoadPlacements(QStringToPath(File));
  }
}

// A file that does not read leaves the placements as they were.
bool TOrvMapEditForm::LoadPlacements(const std::filesystem::path &EventFile) {
  TOrvCreateCommandList Read;
  QString Error;
  if (!ReadEventFile(*this, EventFile, Read, Error)) {
    Dialogs().Error(this, Error);
    return false;
  }
  FDocument->ReplacePlacements(Read, oekRead);
  statusBar()->clearMessage();
  UnitEdited(oekRead);
  FDocument->MarkPlacementsWritten();
  RememberEventFile(EventFile);
  ShowReadMessage(*this, EventFile);
  RefillScenes();
  // On the unit layer this draws the scene's markers again.
  LayerExecute(this);
  return true;
}

// The placements of a map just opened: from its remembered event file, else from the one event
// file of its scenario that holds its routines (the author picks when there are several).
QString TOrvMapEditForm::PlacementCaption(TPoint Cell) const {
  if (!FDocument) {
    return QString();
  }
  const TShownScenes Shown(*FComboBox1);
  for (int32_t I = 0; I < FDocument->Placements().Count(); ++I) {
    const TOrvCreateCommand &C = *FDocument->Placements().Items(I);
    if (!StandsOn(C, Cell) || !Shown.Shows(C)) {
      continue;
    }
    static const char8_t *const kCamps[] = {u8"味方", u8"ＮＰＣ", u8"敵", u8"中立"};
    const QString Camp = C.Camp() <= ocpNeutral ? U(kCamps[C.Camp()]) : QString();
    const std::string &Unit = C.UnitName().empty() ? C.UnitID() : C.UnitName();
    QString Text = SjisToQString(C.Pilot());
    if (!Unit.empty()) {
      Text += (Text.isEmpty() ? QString() : QStringLiteral(" / ")) + SjisToQString(Unit);
    }
    return Text + QStringLiteral("  ") + Camp + U(u8"  シーン ") + SjisToQString(C.SceneID());
  }
  return QString();
}

void TOrvMapEditForm::ReadMapPlacements() {
  const std::optional<std::filesystem::path> Scenario =
      ::orv::FindScenarioFolder(FDocument->FileName());
  if (!Scenario) {
    return;
  }
  std::filesystem::path File = FEventFiles.EventFileOf(FDocument->FileName());
  std::error_code Missing;
  if (File.empty() || !std::filesystem::is_regular_file(File, Missing)) {
    File = ChooseMapEventFile();
  }
  if (File.empty()) {
    return;
  }
  TOrvCreateCommandList Read;
  QString Error;
  if (!ReadEventFile(*this, File, Read, Error)) {
    PostStatus(Error);
    return;
  }
  // What the map opened with is where its history starts.
  FDocument->ResetPlacements(Read);
  FDocument->SetEventFile(File);
  ShowReadMessage(*this, File);
  UpdateUndoCommands();
}

std::filesystem::path TOrvMapEditForm::ChooseMapEventFile() {
  const std::optional<std::filesystem::path> Scenario =
      ::orv::FindScenarioFolder(FDocument->FileName());
  std::vector<std::filesystem::path> Skipped;
  const std::vector<std::filesystem::path> Found =
      Scenario ? FindMapEventFiles(*Scenario, FDocument->FileName(), &Skipped)
               : std::vector<std::filesystem::path>{};
  if (!Skipped.empty()) {
    // Said, not asked: a file that large is no event file an author keeps placements in.
    QStringList Names;
    for (const std::filesystem::path &F : Skipped) {
      Names << PathToQString(F.lexically_relative(*Scenario));
    }
    PostStatus(Names.join(QStringLiteral(", ")) +
               U(u8" は %1 MB を超えるため、ユニット配置を探しませんでした")
                   .arg(kMaxSearchedEventFile >> 20));
  }
  if (Found.size() <= 1) {
    return Found.empty() ? std::filesystem::path() : Found.front();
  }
  QStringList Items;
  for (const std::filesystem::path &F : Found) {
    Items << PathToQString(F.lexically_relative(*Scenario));
  }
  const int Chosen =
      Dialogs().Choose(this, U(u8"ユニット読込"),
                       PathToQString(FDocument->FileName().filename()) +
                           U(u8" のユニット配置を持つイベントファイルが複数あります。"
                             u8"読み込むファイルを選んでください。"),
                       Items);
  return Chosen >= 0 && Chosen < int(Found.size()) ? Found[size_t(Chosen)]
                                                   : std::filesystem::path();
}

void TOrvMapEditForm::RememberEventFile(const std::filesystem::path &EventFile) {
  FDocument->SetEventFile(EventFile);
  if (FDocument->FileName().empty()) {
    return;
  }
  FEventFiles.Remember(FDocument->FileName(), EventFile);
  // Kept at once, so that a crash does not lose which file belongs to the map.
  std::error_code Error;
  std::filesystem::create_directories(FSettingsFile.parent_path(), Error);
  try {
    TIniFile File(FSettingsFile);
    FEventFiles.WriteTo(File);
  } catch (const std::exception &E) {
    PostStatus(ErrorText(E));
  }
}

// The event file dialogs start on the map's event file, with its name filled in.
QString TOrvMapEditForm::EventFileDialogStart() const {
  return FDocument->EventFile().empty() ? QString() : PathToQString(FDocument->EventFile());
}

bool TOrvMapEditForm::PlacementsChanged() const {
  return FDocument && FDocument->PlacementsModified();
}

void TOrvMapEditForm::SetPlacementsChanged(bool Value) {
  if (Value) {
    FDocument->MarkPlacementsUnwritten();
  } else {
    FDocument->MarkPlacementsWritten();
  }
  setWindowModified(FDocument->Modified());
}

void TOrvMapEditForm::UnitEdited(TOrvEditKind) {
  setWindowModified(FDocument->Modified());
  UpdateSceneCount(*this);
  UpdateUndoCommands();
  WorkEdited();
}

// Undo and redo take the latest step of the one history, whichever layer shows, and show the
// layer it changes first.
bool TOrvMapEditForm::UndoCommand(QObject *Sender) {
  if (!FDocument) {
    return false;
  }
  const bool Redo = Sender == FEditModule->Redo1();
  if (Redo ? !FDocument->CanRedo() : !FDocument->CanUndo()) {
    return true;
  }
  if ((Redo ? FDocument->RedoLayer() : FDocument->UndoLayer()) == oslUnits) {
    if (!OnUnitLayer() && Event1->isEnabled()) {
      LayerExecute(Event1);
    }
    UnitUndo(Redo);
    return true;
  }
  const TSRCMapUndo &Record = Redo ? FDocument->RedoMapRecord() : FDocument->UndoMapRecord();
  QAction *Layer = Record.LayerIndex() > 0 ? Air1 : Ground1;
  // A resize changes every layer: any map layer shows it, only the unit layer is left.
  if (Record.IsSizeRecord() ? OnUnitLayer() : !Layer->isChecked()) {
    LayerExecute(Layer);
  }
  return false; // the edit module takes the map's step and repaints what it changed
}

// A unit step taken back or brought back redraws the whole unit layer: it may have touched any
// cell and any scene.
void TOrvMapEditForm::UnitUndo(bool Redo) {
  if (Redo) {
    FDocument->Redo();
  } else {
    FDocument->Undo();
  }
  RefillScenes();
  SceneChange();
  setWindowModified(FDocument->Modified());
  UpdateUndoCommands();
  WorkEdited();
}

void TOrvMapEditForm::UpdateUndoCommands() {
  if (!FEditModule || !FDocument) {
    return;
  }
  QAction *Undo = FEditModule->Undo1();
  QAction *Redo = FEditModule->Redo1();
  const TOrvDocument &D = *FDocument;
  Undo->setEnabled(D.CanUndo());
  Redo->setEnabled(D.CanRedo());
  QString UndoStep, RedoStep;
  if (D.CanUndo()) {
    UndoStep =
        D.UndoLayer() == oslUnits ? StepName(D.UndoUnitKind()) : MapStepName(D.UndoMapRecord());
  }
  if (D.CanRedo()) {
    RedoStep =
        D.RedoLayer() == oslUnits ? StepName(D.RedoUnitKind()) : MapStepName(D.RedoMapRecord());
  }
  const auto Tip = [](QAction *A, const QString &Verb, const QString &Step) {
    const QString Text = Step.isEmpty() ? Verb : Verb + U(u8": ") + Step;
    A->setStatusTip(Text);
    A->setToolTip(Text + QStringLiteral(" (") + A->shortcut().toString(QKeySequence::NativeText) +
                  QLatin1Char(')'));
  };
  Tip(Undo, U(u8"元に戻す"), UndoStep);
  Tip(Redo, U(u8"やり直す"), RedoStep);
}

void TOrvMapEditForm::SetUnitLayerUnavailable() {
  Event1->setEnabled(false);
  const QString Why = U(u8"ユニットレイヤーは、シナリオフォルダ (\"Data\" フォルダを持つフォルダ) "
                        u8"の中に保存したマップでのみ使えます");
  Event1->setToolTip(Why);
  Event1->setStatusTip(Why);
}

bool TOrvMapEditForm::SavePrint1Execute() {
  const QString File = Dialogs().MergeFile(this, U(u8"イベントにデータを保存"), EventFilter(),
                                           QStringLiteral("eve"), EventFileDialogStart());
  return !File.isEmpty() && WriteEvents(QStringToPath(File));
}

// The placements as the file holds them now, as when the map was opened: the edits made here go
// with their steps, and the picture, the scene bar and the kept copy show the file's.
void TOrvMapEditForm::ReadPlacementsAgain(const std::filesystem::path &File) {
  TOrvCreateCommandList Read;
  QString Error;
  if (!ReadEventFile(*this, File, Read, Error)) {
    Dialogs().Error(this, Error);
    return;
  }
  statusBar()->clearMessage();
  FDocument->ResetPlacements(Read);
  FDocument->SetEventFile(File);
  ShowReadMessage(*this, File);
  RefillScenes();
  SceneChange();
  setWindowModified(FDocument->Modified());
  UpdateUndoCommands();
  KeepRecovery();
}

bool TOrvMapEditForm::WriteEvents(const std::filesystem::path &File) {
  if (!FMapUndo) {
    return false;
  }
  if (SameFile(File, FDocument->EventFile()) && FDocument->EventFileChanged()) {
    // A write keeps what the other program changed: it rewrites only the lines of the
    // placements edited here, and asks again if one of those changed there too.
    const TConfirmAnswer Answer = Dialogs().ConfirmWith(
        this, U(u8"確認"),
        U(u8"「") + PathToQString(File.filename()) +
            U(u8"」は、読み込んだ後にほかのプログラムで変更されています。\n"
              u8"書き込むと、その変更はそのまま残り、ここで変えた配置の行だけが書き換わります。"
              u8"読み込み直すと、ここでの編集が失われます。"),
        U(u8"書き込む(&W)"), U(u8"読み込み直す(&R)"));
    if (Answer == TConfirmAnswer::No) {
      ReadPlacementsAgain(File);
    }
    if (Answer != TConfirmAnswer::Yes) {
      return false;
    }
  }
  TOrvEventWriteReport Report;
  try {
    try {
      Report = FDocument->WriteEventFile(File, FMapModule);
    } catch (const EEventConflict &Conflict) {
      // The author changed in the file a placement the editor changed too: say which, and
      // write over those lines only when asked to.
      if (!Dialogs().Ask(this, U(u8"イベントにデータを保存"),
                         SjisToQString(Conflict.what()) + QStringLiteral("\r\n") +
                             U(u8"ファイルの側の変更の上に、エディタの配置を書き込みますか？"
                               u8"（キャンセルで書き込みをやめます）"))) {
        return false;
      }
      Report = FDocument->WriteEventFile(File, FMapModule, true);
    }
  } catch (const std::exception &E) {
    Dialogs().Error(this, ErrorText(E) + DemoCopyHint(File));
    return false;
  }
  EventsWritten(File, Report);
  return true;
}

void TOrvMapEditForm::EventsWritten(const std::filesystem::path &File,
                                    const TOrvEventWriteReport &Report) {
  setWindowModified(FDocument->Modified());
  RememberEventFile(File);
  KeepRecovery();
  if (Report.UnknownPlacements > 0) {
    // Placements the author added to the file since it was read stay there, unseen here.
    statusBar()->showMessage(
        U(u8"イベントファイルには、読み込んだ後に書き加えられた配置が %1 体あります"
          u8"（ファイルに残しました。ユニット読込で読み込めます）")
            .arg(Report.UnknownPlacements));
  }
  if (!Report.SkippedCells.empty()) {
    Dialogs().Message(this, U(u8"上部レイヤの描画から外したセルがあります "
                              u8"(地形名かファイル名がありません): ") +
                                SjisToQString(Report.SkippedCells));
  }
  if (E2->isChecked() && Report.LayersWritten) {
    const QString Name = SjisToQString(Report.MapName);
    const QString kBreak = QStringLiteral("\r\n");
    const QString kBreakTab = QStringLiteral("\r\n\t");
    Dialogs().Message(this, U(u8"レイヤーデータとユニットデータを記録しました。") + kBreak +
                                U(u8"レイヤーデータを描画する場合、シナリオファイル内で以下の"
                                  u8"処理をCallしてください。") +
                                kBreakTab + U(u8" ・マップ表示後に『") + Name +
                                U(u8"_上部レイヤ描画実行』") + kBreakTab + U(u8" ・再開時に『") +
                                Name + U(u8"_上部レイヤ描画実行 再開』"));
  }
}

} // namespace orv

namespace orv {

void TOrvMapEditForm::OpenPlacementAt(TPoint Cell) {
  if (!FOrvUnitForm || !FMapUndo) {
    return;
  }
  if (!OnUnitLayer()) {
    Event1->trigger();
  }
  FPickedCell = Cell;
  ClickPlacement(*this, *FOrvUnitForm, Cell);
}

} // namespace orv
