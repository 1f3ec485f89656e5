#pragma once

// The main window: the genre list, the chip palette with the selected chip, and the zoomable
// map, with the menus and tool bars. It runs the commands that are not the edit module's:
// new, open, save, save as, the close query, the active layer and how the others are shown,
// the drawing tool, the palette layout, the options, pasting and dropped files.

#include "core/events/COrvEventFiles.h"
#include "core/events/COrvHistory.h"
#include "core/map/CMap.h"
#include "ui/DialogService.h"

#include <QMainWindow>
#include <QStringList>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QActionGroup;
class QComboBox;
class QFrame;
class QLabel;
class QSpinBox;
class QDockWidget;
class QListWidget;
class QMenu;
class QPainter;
class QSplitter;
class QTimer;
class QToolBar;

namespace orv {

class TIniFile;
class TStringList;
class TMapClipModule;
class TMapEditModule;
class TMapModule;
class TMapSizeForm;
class TOrvCreateCommandList;
class TOrvUnitForm;
class TPrintForm;
class TPaintBox;
class TScrollBox;
class TSRCMapUndoList;
class TOrvDocument;
struct TOrvEventWriteReport;
class TProblemsPanel;
struct TScenarioProblem;
class TUnitMarkerPainter;
class TFormPosition;
class TRecoveryStore;
struct TRecoveryWork;

class TOrvMapEditForm : public QMainWindow {
  Q_OBJECT
public:
  explicit TOrvMapEditForm(QWidget *Parent = nullptr);
  ~TOrvMapEditForm() override;

  // --- Start-up and exit ---
  // The modules the window works with (not owned), before Startup.
  void SetModules(TMapModule *MapModule, TMapSizeForm *MapSizeForm, TMapEditModule *EditModule,
                  TMapClipModule *ClipModule);
  // The unit layer's dialogs (not owned), before Startup.
  void SetUnitDialogs(TOrvUnitForm *UnitForm, TPrintForm *PrintForm);
  // The start-up routine. Args are the command-line arguments after the program name
  // ("--src DIR" taken out by the caller). SrcOverride, when not empty, is tried as the SRC
  // folder instead of the stored one and is not stored. False when the program must end.
  bool Startup(const QStringList &Args, const std::filesystem::path &SettingsFile,
               const std::filesystem::path &SrcOverride = {});
  // Whether start-up ran to its end (only then are the settings written at exit).
  bool Started() const { return FStarted; }
  // The exit steps: writes the settings and the window position. Errors are shown.
  void WriteSettings();
  const std::filesystem::path &SettingsFile() const { return FSettingsFile; }

  // --- Operations ---
  // False when the map could not be read (the editor then stays on the map it had).
  bool OpenMap(const std::filesystem::path &Path);
  bool CloseQuery();
  // Keep: the placements stay (they moved with the map into the new scenario).
  void FindScenarioFolder(const std::filesystem::path &Path, bool Keep = false);
  // The messages after the placements were written into File.
  void EventsWritten(const std::filesystem::path &File, const TOrvEventWriteReport &Report);
  void ApplyPenMode();
  // Whether the map counts as edited for the close query.
  bool MapEdited() const;

  // --- Commands ---
  void NewFile1Execute();
  void ReLoad1Execute();
  void Save1Execute();
  bool SaveAs1Execute();
  void Close1Execute();
  void LayerExecute(QObject *Sender);
  void LayerShowExecute(QObject *Sender);
  void PenExecute(QObject *Sender);
  void ChipListExecute(QObject *Sender);
  void Paste1Execute();
  void SrcDir1Execute();
  void GenreClick();
  // Opens File as a dropped file would be: ".map" files as maps, ".eve" files as placements.
  void DropFiles(const QStringList &Files);
  void ApplyRightMode();
  void PlaceForFirstStart();
  void UpdateStatusFields();
  // A message in the status bar, gone after kStatusMessageMs.
  static constexpr int kStatusMessageMs = 6000;
  void PostStatus(const QString &Text);
  // The readout again for where the mouse last was on the map (after a click changed the cell).
  void RefreshCellReadout();

  // --- Problems panel ---
  TProblemsPanel *ProblemsPanel() const { return FProblems; }
  // Goes to the problem's cell; a placement in hand it opens in the placement dialog.
  void OpenProblem(const TScenarioProblem &Problem);
  // Scrolls the map so that Cell shows, and names it in the status bar.
  void GoToCell(TPoint Cell);
  // Opens the placement dialog on the shown placement of Cell (on the unit layer).
  void OpenPlacementAt(TPoint Cell);

  // --- Unit layer (scene bar, placements, event files) ---
  void RefillScenes(const TStringList *List = nullptr);
  void SceneChange();
  void EnterUnitLayer();
  void UnitMapDown(Qt::MouseButton Button, int X, int Y);
  void UnitMapUp(Qt::MouseButton Button, int X, int Y);
  // The mouse moving over the map on the unit layer: what a drag or a copy would do follows it.
  void UnitMapMove(int X, int Y);
  void ScenarioFolderFound(const std::filesystem::path &Folder);
  // Reads the placements of EventFile as one undo step; false when the file did not read.
  bool LoadPlacements(const std::filesystem::path &EventFile);
  void Print1Execute();
  void LoadPrint1Execute();
  // False when nothing was written (cancelled or failed).
  bool SavePrint1Execute();
  // Ctrl+S: the map, and the placements when they changed into their event file (asked for
  // the first time), each written atomically; false when something was not written.
  bool SaveWork();
  bool WritePlacements();
  // Placements changed since they were last read or written (asked before they are lost).
  bool PlacementsChanged() const;
  void SetPlacementsChanged(bool Value);
  // After a placement step of the document: the scene count, the undo commands, recovery.
  void UnitEdited(TOrvEditKind Kind);
  // The event file of the map in hand: the one its placements were read from or written to.
  const std::filesystem::path &EventFile() const;
  const TOrvEventFileMemory &EventFiles() const { return FEventFiles; }
  // Enables undo and redo, with status tips naming the step, for the layer shown.
  void UpdateUndoCommands();

  // --- Crash recovery ---
  // Where unsaved work is kept; set before Startup (the editor gives the per-user folder).
  void SetRecoveryFolder(const std::filesystem::path &Folder);
  TRecoveryStore *Recovery() const { return FRecovery.get(); }
  // Keeps the unsaved work now, or removes the kept copy when nothing is unsaved.
  void KeepRecovery();
  // Lists the work editors that ended abnormally left and restores what the author chooses.
  void OfferRecovery();
  bool RestoreWork(const TRecoveryWork &Work);

  // --- State ---
  const std::filesystem::path &FileName() const;
  // The author's work; the window only drives it.
  TOrvDocument *Document() const { return FDocument.get(); }
  TSRCMapUndoList *MapUndo() const { return FMapUndo; }
  const TOrvCreateCommandList *Placements() const;
  TPoint PickedCell() const { return FPickedCell; }
  void SetPickedCell(TPoint Value) { FPickedCell = Value; }
  const QStringList &RecentFiles() const { return FRecentFiles; }
  TMapModule *MapModule() const { return FMapModule; }
  // The painter of the unit layer's current drawing, made again for another scenario folder.
  TUnitMarkerPainter &Markers();
  TMapEditModule *EditModule() const { return FEditModule; }
  TMapClipModule *ClipModule() const { return FClipModule; }
  TFormPosition *FP1() const { return FFP1; }

  // --- Controls and commands, by their names ---
  QListWidget *ListBox1() const { return FListBox1; }
  QWidget *Panel2() const { return FPanel2; }
  QWidget *Panel3() const { return FPanel3; }
  QWidget *Panel4() const { return FPanel4; }
  QFrame *Panel5() const { return FPanel5; }
  QSplitter *Splitter1() const { return FSplitter1; }
  TPaintBox *SSPB() const { return FSSPB; }
  TPaintBox *ChipPB() const { return FChipPB; }
  TPaintBox *MapPB() const { return FMapPB; }
  TPaintBox *ClipPB() const { return FClipPB; }
  TScrollBox *ScrollBox1() const { return FScrollBox1; }
  TScrollBox *ScrollBox2() const { return FScrollBox2; }
  QComboBox *ComboBox1() const { return FComboBox1; }
  QToolBar *SceneToolBar() const { return FSceneToolBar; }
  QLabel *StatusCell() const { return FStatusCell; }
  QMenu *MapMenu() const { return FMapMenu; }
  QMenu *RecentMenuAnchor() const { return FMapMenu; }

  QAction *NewFile1 = nullptr;
  QAction *ReLoad1 = nullptr;
  QAction *Save1 = nullptr;
  QAction *SaveAs1 = nullptr;
  QAction *Close1 = nullptr;
  QAction *Paste1 = nullptr;
  QAction *Pen1 = nullptr;
  QAction *Rect1 = nullptr;
  QAction *Fill1 = nullptr;
  QAction *Select1 = nullptr;
  QAction *Delete1 = nullptr;
  QAction *Ground1 = nullptr;
  QAction *Air1 = nullptr;
  QAction *Event1 = nullptr;
  QAction *ShowThis1 = nullptr;
  QAction *Dark1 = nullptr;
  QAction *Half1 = nullptr;
  QAction *Cllasic1 = nullptr;
  QAction *New1 = nullptr;
  QAction *Type61 = nullptr;
  QAction *MMX1 = nullptr;
  QAction *G1 = nullptr;
  QAction *S2 = nullptr;
  QAction *R3 = nullptr;
  QAction *E2 = nullptr;
  QAction *SrcDir1 = nullptr;
  QAction *Print1 = nullptr;
  QAction *LoadPrint1 = nullptr;
  QAction *SavePrint1 = nullptr;

protected:
  void closeEvent(QCloseEvent *Event) override;
  void showEvent(QShowEvent *Event) override;
  void changeEvent(QEvent *Event) override;
  void dragEnterEvent(QDragEnterEvent *Event) override;
  void dropEvent(QDropEvent *Event) override;
  bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
  void CreateActions();
  void CreateControls();
  void CreateMenus();
  void CreateToolBars();
  void WireModules();
  void UpdateCaption();
  void MapAreaResized();
  void FitMapIfAutomatic();
  void FillGenres(bool KeepSelection);
  void RunCommandLine(const QStringList &Args);
  void ReadSettings(TIniFile &File);
  void ShowError(const std::exception &Error);
  bool SaveTo(const std::filesystem::path &Path);
  // File changed on disk since it was read: Yes writes over it, No reads it again (the edits
  // made since are lost), Cancel does neither.
  TConfirmAnswer AskChangedOnDisk(const std::filesystem::path &File);
  void OfferReloadOfChangedFiles();
  void MarkSaved();
  bool AskDiscardPlacements();
  void ReadMapPlacements();
  void SetUnitLayerUnavailable();
  void TakeMap(const std::filesystem::path &OldGameDir, const TRecoveryWork *Work);
  bool WriteEvents(const std::filesystem::path &File);
  void ReadPlacementsAgain(const std::filesystem::path &File);
  std::filesystem::path ChooseMapEventFile();
  void RememberEventFile(const std::filesystem::path &EventFile);
  QString EventFileDialogStart() const;
  void WorkEdited();
  void CheckWork();
  void PaintUnitFeedback(QPainter &Canvas);
  void UnitUndo(bool Redo);
  bool UndoCommand(QObject *Sender);
  void NoPenMapDown(QObject *Sender, Qt::MouseButton Button, int X, int Y);
  void NoPenMapUp(QObject *Sender, Qt::MouseButton Button, int X, int Y);
  void ChangeChip(QObject *Sender);
  void ShowCellUnderMouse(int X, int Y);
  // The first shown placement on the cell, as the status bar names it; empty when none.
  QString PlacementCaption(TPoint Cell) const;
  bool MapWheel(QWheelEvent *Event);
  bool PaletteWheel(QWheelEvent *Event);
  void UpdatePasteEnabled();
  void AddRecentFile(const std::filesystem::path &Path);
  void RebuildRecentMenu();
  void StoreRecentFiles();
  void OpenRecent(const QString &File);
  void ReadRecentFiles(TIniFile &File);
  void WriteRecentFiles(TIniFile &File);
  bool OnUnitLayer() const;

  TMapModule *FMapModule = nullptr;
  TMapSizeForm *FMapSizeForm = nullptr;
  TMapEditModule *FEditModule = nullptr;
  TMapClipModule *FClipModule = nullptr;
  TOrvUnitForm *FOrvUnitForm = nullptr;
  TPrintForm *FPrintForm = nullptr;
  std::unique_ptr<TOrvDocument> FDocument;
  TProblemsPanel *FProblems = nullptr;
  TSRCMapUndoList *FMapUndo = nullptr; // the document's view
  std::unique_ptr<TUnitMarkerPainter> FMarkers;
  TFormPosition *FFP1 = nullptr;
  std::filesystem::path FSettingsFile;
  TPoint FPickedCell;
  TPoint FHoverCell{-1, -1};
  bool FUnitPressed = false;
  TOrvEventFileMemory FEventFiles;
  std::unique_ptr<TRecoveryStore> FRecovery;
  QTimer *FRecoveryTimer = nullptr;
  QTimer *FQuietTimer = nullptr;
  bool FRecoveryPending = false;
  bool FStarted = false;
  bool FAskingReload = false;
  bool FClosing = false;
  bool FClipboardHasBlock = false;
  QStringList FRecentFiles;
  int FWheelRest = 0; // Ctrl+wheel turns short of a whole step, kept for the next event
  std::vector<QAction *> FRecentActions;

  QListWidget *FListBox1 = nullptr;
  QWidget *FPanel2 = nullptr;
  QWidget *FPanel3 = nullptr;
  QWidget *FPanel4 = nullptr;
  QFrame *FPanel5 = nullptr;
  QSplitter *FSplitter1 = nullptr;
  TPaintBox *FSSPB = nullptr;
  TPaintBox *FChipPB = nullptr;
  TPaintBox *FMapPB = nullptr;
  TPaintBox *FClipPB = nullptr;
  TScrollBox *FScrollBox1 = nullptr;
  TScrollBox *FScrollBox2 = nullptr;
  QComboBox *FComboBox1 = nullptr;
  QToolBar *FSceneToolBar = nullptr;
  QLabel *FStatusCell = nullptr;
  // Permanent fields: the active layer, the map size, the zoom.
  QLabel *FStatusLayer = nullptr;
  QLabel *FStatusSize = nullptr;
  QLabel *FStatusZoom = nullptr;
  QSpinBox *FStatusZoomEdit = nullptr;
  class TMapOverview *FOverview = nullptr;
  QDockWidget *FOverviewDock = nullptr;
  bool FMouseOverMap = false;
  QPoint FMouseOnMap;
  QMenu *FMapMenu = nullptr;
  QAction *FRecentSeparator = nullptr;
  QActionGroup *FPenGroup = nullptr;
  QActionGroup *FLayerGroup = nullptr;
  QActionGroup *FShowGroup = nullptr;
  QActionGroup *FChipListGroup = nullptr;
};

} // namespace orv
