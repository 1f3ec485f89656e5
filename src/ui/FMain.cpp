/*
 * Runs the editor's main window: it builds the commands, panels and bars, and takes each user
 * command through its questions, the file work and the redrawing. The constructor makes the
 * widgets, SetModules puts the modules' actions into menus and bars, and Startup makes the
 * document, connects the callbacks and opens the first map, so they must run in that order.
 * FDocument holds the file names, the placements and what is unsaved, while FMapUndo is a plain
 * pointer to the view inside it. Opening a map goes through OpenMap and TakeMap, and LayerExecute
 * then brings tools, bars and picture in line with the checked layer.
 */
#include "ui/FMain.h"

#include "core/chips/MMap.h"
#include "core/document/COrvDocument.h"
#include "core/events/COrv.h"
#include "core/events/COrvPrintEvent.h"
#include "core/platform/AppInfo.h"
#include "core/platform/Cp932.h"
#include "core/platform/ScenarioFolder.h"
#include "core/platform/SettingsPath.h"
#include "core/render/ABitmapFilters32.h"
#include "core/text/FileStamp.h"
#include "core/text/IniFile.h"
#include "core/view/CMapUndo.h"
#include "core/view/CRecovery.h"
#include "core/view/UnitMarkers.h"
#include "ui/DemoCopy.h"
#include "ui/DialogService.h"
#include "ui/FMapSize.h"
#include "ui/FProblems.h"
#include "ui/FSRCDir.h"
#include "ui/FormPosition.h"
#include "ui/Icons.h"
#include "ui/MClip.h"
#include "ui/MMapEdit.h"
#include "ui/MapOverview.h"
#include "ui/PaintBox.h"
#include "ui/UiText.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMimeData>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QShowEvent>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <optional>
#include <system_error>

namespace orv {

namespace {

const char *const kProject = "Project";
const char *const kMapEdit = "MapEdit";
const char *const kOption = "Option";
const char *const kRecent = "RecentFiles";
// Keep this at nine or less: RebuildRecentMenu puts "&" before an entry's position, so from ten on
// the access key would only be the first digit.
constexpr int kRecentCount = 8;

QString MapFilter() { return QStringLiteral("SRC Map File(*.map)"); }

// A typed folder is taken relative to the working folder once, so it is stored as it was meant.
std::filesystem::path AbsoluteFolder(const std::filesystem::path &Folder) {
  std::error_code Error;
  const std::filesystem::path Absolute = std::filesystem::absolute(Folder, Error);
  // The overload with an error code does not throw; if the working folder cannot be had, the
  // folder is used as it was typed.
  return Error ? Folder : Absolute;
}

QString BaseName(const std::filesystem::path &Path) { return PathToQString(Path.filename()); }

// Ext must include its dot, because extension() returns it: "A.MAP" matches ".map". A file named
// just ".map" has no extension by the library's rule and does not match.
bool HasExtension(const std::filesystem::path &Path, const char *Ext) {
  return QString::compare(PathToQString(Path.extension()), QLatin1String(Ext),
                          Qt::CaseInsensitive) == 0;
}

// The platform's Save As key; platforms that name none get the common one.
QKeySequence SaveAsKey() {
  const QList<QKeySequence> Keys = QKeySequence::keyBindings(QKeySequence::SaveAs);
  return Keys.isEmpty() ? QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S) : Keys.first();
}

// The letter after "&" in Caption, upper-cased, or nothing.
QChar AccessKey(const QString &Caption) {
  // An "&" at the very end has no letter after it and counts as no key, which also keeps the index
  // inside the text.
  const qsizetype At = Caption.indexOf(QLatin1Char('&'));
  return At >= 0 && At + 1 < Caption.size() ? Caption[At + 1].toUpper() : QChar();
}

// Within Menu each access key leads to one item: a later item whose key is taken gets the
// first free letter of its command name, else of the alphabet.
void MakeAccessKeysUnique(QMenu *Menu) {
  // Used holds the keys of the items passed so far, so the earlier item keeps its letter. A
  // replacement may be a letter that a later item carries; that item is then moved in its turn.
  QString Used;
  for (QAction *A : Menu->actions()) {
    const QString Text = A->text();
    const QChar Key = AccessKey(Text);
    if (Key.isNull()) {
      continue;
    }
    if (!Used.contains(Key)) {
      Used += Key;
      continue;
    }
    // Example: a second item with the key S and the name Select1 tries S, which is taken, then E,
    // and takes E if no earlier item has it. The digit in the name is passed over, and if all
    // letters are taken the caption stays as it is.
    const QString Candidates =
        A->objectName().toUpper() + QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    for (const QChar C : Candidates) {
      if (C.isLetter() && C.unicode() < 128 && !Used.contains(C)) {
        QString Fixed = Text;
        // The place after the first "&" exists, because AccessKey found a letter there.
        Fixed[Text.indexOf(QLatin1Char('&')) + 1] = C;
        A->setText(Fixed);
        Used += C;
        break;
      }
    }
  }
}

// The tool tip: the caption without its access key and dots, and the shortcut when it has one.
void ShowShortcutInToolTip(QAction *A) {
  QString Tip = A->text();
  // The three parts match a whole "(&O)", a single "&" and three dots at the end. "開く(&O)..."
  // becomes "開く", and with its shortcut the tip reads "開く (Ctrl+O)".
  static const QRegularExpression kAccess(QStringLiteral("\\(&.\\)|&|\\.\\.\\.$"));
  Tip.remove(kAccess);
  // Separators are actions too and have no text; they get no tip.
  if (Tip.isEmpty()) {
    return;
  }
  if (!A->shortcut().isEmpty()) {
    Tip +=
        QStringLiteral(" (") + A->shortcut().toString(QKeySequence::NativeText) + QLatin1Char(')');
  }
  A->setToolTip(Tip);
}

} // namespace

TOrvMapEditForm::TOrvMapEditForm(QWidget *Parent) : QMainWindow(Parent) {
  setObjectName(QStringLiteral("OrvMapEditForm"));
  setWindowTitle(QString::fromUtf8(kApplicationTitle));
  setFont(UiFont(TUiFontKind::Tahoma));
  resize(630, 520);
  // The actions come first because CreateToolBars puts Print1, LoadPrint1 and SavePrint1 on the
  // scene bar. CreateMenus leaves an empty map menu, which SetModules fills.
  CreateActions();
  CreateControls();
  CreateMenus();
  CreateToolBars();
  FFP1 = new TFormPosition(this);
  // The answer is kept in a flag, so that UpdatePasteEnabled, which runs at each change of tool or
  // layer, need not read the clipboard itself.
  connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, [this] {
    FClipboardHasBlock = TMapClipModule::ClipboardHoldsBlock();
    UpdatePasteEnabled();
  });
  // The signal tells of later changes only; what the clipboard holds at the start has to be looked
  // at once here.
  FClipboardHasBlock = TMapClipModule::ClipboardHoldsBlock();
}

TOrvMapEditForm::~TOrvMapEditForm() = default;

// --- The command table -------------------------------------------------------------------

void TOrvMapEditForm::CreateActions() {
  // One command of the window. Field is the address of the member that receives the new action,
  // and Name serves as object name, as icon name and as the source of spare access keys in
  // MakeAccessKeysUnique.
  struct Row {
    QAction **Field;
    const char *Name;
    const char8_t *Caption;
    QKeySequence Shortcut;
    bool Checkable;
  };
  // A new command needs a member and a row here, then a connection below and a place in
  // SetModules. The plain letter keys choose tools; the eraser's is E, although its menu letter is
  // D.
  const Row Rows[] = {
      {&NewFile1, "NewFile1", u8"新規作成(&N)", QKeySequence(Qt::CTRL | Qt::Key_N), false},
      {&ReLoad1, "ReLoad1", u8"開く(&O)...", QKeySequence(Qt::CTRL | Qt::Key_O), false},
      {&Save1, "Save1", u8"上書き保存(&S)", QKeySequence(Qt::CTRL | Qt::Key_S), false},
      {&SaveAs1, "SaveAs1", u8"名前をつけて保存(&A)...", SaveAsKey(), false},
      {&Close1, "Close1", u8"閉じる(&C)", QKeySequence(), false},
      {&Paste1, "Paste1", u8"貼り付け(&P)", QKeySequence(), false},
      {&Pen1, "Pen1", u8"鉛筆(&P)", QKeySequence(Qt::Key_P), true},
      {&Rect1, "Rect1", u8"範囲(&R)", QKeySequence(Qt::Key_R), true},
      {&Fill1, "Fill1", u8"塗りつぶし(&F)", QKeySequence(Qt::Key_F), true},
      {&Select1, "Select1", u8"選択(&S)", QKeySequence(Qt::Key_S), true},
      {&Delete1, "Delete1", u8"消しゴム(&D)", QKeySequence(Qt::Key_E), true},
      {&Ground1, "Ground1", u8"地上(&G)", QKeySequence(), true},
      {&Air1, "Air1", u8"上空(&A)", QKeySequence(), true},
      {&Event1, "Event1", u8"ユニット(&U)", QKeySequence(), true},
      {&ShowThis1, "ShowThis1", u8"このレイヤーのみ表示(&T)", QKeySequence(), true},
      {&Dark1, "Dark1", u8"他のレイヤーを暗転/半透明で表示(&D)", QKeySequence(), true},
      {&Half1, "Half1", u8"他のレイヤーも通常通り表示(&H)", QKeySequence(), true},
      {&Cllasic1, "Cllasic1", u8"旧来形式で並べる(&C)", QKeySequence(), true},
      {&New1, "New1", u8"新形式で並べる(&N)", QKeySequence(), true},
      {&Type61, "Type61", u8"6列で並べる(&6)", QKeySequence(), true},
      {&MMX1, "MMX1", u8"MMX(&M)", QKeySequence(), true},
      {&G1, "G1", u8"グリッド(&G)", QKeySequence(Qt::CTRL | Qt::Key_G), true},
      {&S2, "S2", u8"サイズ変更時自動縮小(&S)", QKeySequence(), true},
      {&R3, "R3", u8"チップ選択画面の位置反転(&R)", QKeySequence(), true},
      {&E2, "E2", u8"イベント書き出し時に確認を表示(&E)", QKeySequence(), true},
      {&SrcDir1, "SrcDir1", u8"SRCフォルダの設定(&F)...", QKeySequence(), false},
      {&Print1, "Print1", u8"イベントの書き出し(&P)", QKeySequence(), false},
      {&LoadPrint1, "LoadPrint1", u8"ユニット読込(&L)", QKeySequence(), false},
      {&SavePrint1, "SavePrint1", u8"イベント書き込み(&S)", QKeySequence(), false},
  };
  for (const Row &R : Rows) {
    auto *A = new QAction(U(R.Caption), this);
    A->setObjectName(QString::fromLatin1(R.Name));
    A->setIcon(CommandIcon(QString::fromLatin1(R.Name)));
    A->setShortcut(R.Shortcut);
    A->setCheckable(R.Checkable);
    *R.Field = A;
  }
  // An action group is exclusive unless told otherwise: checking one action unchecks the others.
  // The rest of the window relies on this and asks only which action is checked.
  auto Group = [this](std::initializer_list<QAction *> Actions) {
    auto *G = new QActionGroup(this);
    for (QAction *A : Actions) {
      G->addAction(A);
    }
    return G;
  };
  FPenGroup = Group({Pen1, Rect1, Fill1, Select1, Delete1});
  FLayerGroup = Group({Ground1, Air1, Event1});
  FShowGroup = Group({ShowThis1, Dark1, Half1});
  FChipListGroup = Group({Cllasic1, New1, Type61});

  Paste1->setEnabled(false);
  // setChecked does not send triggered, so these first states run no handler while the modules and
  // the document do not exist yet. Startup passes them on later.
  Pen1->setChecked(true);
  Ground1->setChecked(true);
  Dark1->setChecked(true);
  New1->setChecked(true);
  S2->setChecked(true);
  E2->setChecked(true);

  connect(NewFile1, &QAction::triggered, this, &TOrvMapEditForm::NewFile1Execute);
  connect(ReLoad1, &QAction::triggered, this, &TOrvMapEditForm::ReLoad1Execute);
  connect(Save1, &QAction::triggered, this, &TOrvMapEditForm::Save1Execute);
  connect(SaveAs1, &QAction::triggered, this, [this] { SaveAs1Execute(); });
  connect(Close1, &QAction::triggered, this, &TOrvMapEditForm::Close1Execute);
  connect(Paste1, &QAction::triggered, this, &TOrvMapEditForm::Paste1Execute);
  // The action is passed as the sender, and the handler checks it. This lets the program call the
  // same handler directly, as Startup does with Dark1.
  for (QAction *A : {Pen1, Rect1, Fill1, Select1, Delete1}) {
    connect(A, &QAction::triggered, this, [this, A] { PenExecute(A); });
  }
  for (QAction *A : {Ground1, Air1, Event1}) {
    connect(A, &QAction::triggered, this, [this, A] { LayerExecute(A); });
  }
  for (QAction *A : {ShowThis1, Dark1, Half1}) {
    connect(A, &QAction::triggered, this, [this, A] { LayerShowExecute(A); });
  }
  for (QAction *A : {Cllasic1, New1, Type61}) {
    connect(A, &QAction::triggered, this, [this, A] { ChipListExecute(A); });
  }
  // The action exists before SetModules has set the edit module, so the pointer is tested. The
  // signal carries the state after the click.
  connect(MMX1, &QAction::triggered, this, [this](bool On) {
    if (FEditModule) {
      FEditModule->SetUseMMX(On);
    }
  });
  connect(G1, &QAction::triggered, this, [this](bool On) {
    if (FEditModule) {
      FEditModule->SetShowGrid(On);
    }
  });
  connect(R3, &QAction::triggered, this, &TOrvMapEditForm::ApplyRightMode);
  connect(SrcDir1, &QAction::triggered, this, &TOrvMapEditForm::SrcDir1Execute);
  connect(Print1, &QAction::triggered, this, &TOrvMapEditForm::Print1Execute);
  connect(LoadPrint1, &QAction::triggered, this, &TOrvMapEditForm::LoadPrint1Execute);
  connect(SavePrint1, &QAction::triggered, this, &TOrvMapEditForm::SavePrint1Execute);
}

// Builds two panes in a splitter: on the left the genre list beside the chip palette, on the right
// the map with the floating box for pasted blocks. Nothing here needs the modules yet; callbacks
// that use the edit module test it first.
void TOrvMapEditForm::CreateControls() {
  FSplitter1 = new QSplitter(Qt::Horizontal, this);
  FSplitter1->setObjectName(QStringLiteral("Splitter1"));
  FSplitter1->setHandleWidth(2);
  FSplitter1->setChildrenCollapsible(false);

  FPanel2 = new QWidget(FSplitter1);
  FPanel2->setObjectName(QStringLiteral("Panel2"));
  auto *Panel2Layout = new QHBoxLayout(FPanel2);
  Panel2Layout->setContentsMargins(0, 0, 0, 0);
  Panel2Layout->setSpacing(0);
  FListBox1 = new QListWidget(FPanel2);
  FListBox1->setObjectName(QStringLiteral("ListBox1"));
  FListBox1->setMouseTracking(true);
  FListBox1->installEventFilter(this);
  // Mouse events over the rows go to the list's viewport and not to the list, so eventFilter has
  // to watch both.
  FListBox1->viewport()->installEventFilter(this);
  connect(FListBox1, &QListWidget::itemClicked, this, [this] { GenreClick(); });
  // A row of -1 means that the list has no selection. The comparison with the module's genre keeps
  // a click, which also sends itemClicked, from choosing the same genre twice.
  connect(FListBox1, &QListWidget::currentRowChanged, this, [this](int Row) {
    // The keyboard moves the selection too; follow it like a click.
    if (Row >= 0 && FEditModule && FEditModule->ChipJanre() != Row) {
      GenreClick();
    }
  });

  FPanel3 = new QWidget(FPanel2);
  FPanel3->setObjectName(QStringLiteral("Panel3"));
  // This width and the frame's position at 84 are repeated in ChipListExecute for the lists other
  // than Cllasic1; New1 is the one checked at the start, so change both places together.
  FPanel3->setFixedWidth(212);
  auto *Panel3Layout = new QVBoxLayout(FPanel3);
  Panel3Layout->setContentsMargins(0, 0, 0, 0);
  Panel3Layout->setSpacing(0);
  FPanel4 = new QWidget(FPanel3);
  FPanel4->setObjectName(QStringLiteral("Panel4"));
  FPanel4->setFixedHeight(41);
  FPanel5 = new QFrame(FPanel4);
  FPanel5->setObjectName(QStringLiteral("Panel5"));
  FPanel5->setFrameShape(QFrame::Box);
  FPanel5->setGeometry(84, 4, 34, 34);
  FSSPB = new TPaintBox(FPanel5);
  FSSPB->setObjectName(QStringLiteral("SSPB"));
  // The preview starts one pixel inside the frame so that it does not cover the frame's line.
  FSSPB->setGeometry(1, 1, kChipSize, kChipSize);
  FScrollBox2 = new TScrollBox(FPanel3);
  FScrollBox2->setObjectName(QStringLiteral("ScrollBox2"));
  FChipPB = new TPaintBox;
  FChipPB->setObjectName(QStringLiteral("ChipPB"));
  FChipPB->installEventFilter(this);
  FScrollBox2->setWidget(FChipPB);
  FScrollBox2->SetOnMouseWheel([this](QObject *, QWheelEvent *E) { return PaletteWheel(E); });
  connect(FScrollBox2, &TScrollBox::MouseEntered, this, [this] { FScrollBox2->setFocus(); });
  Panel3Layout->addWidget(FPanel4);
  Panel3Layout->addWidget(FScrollBox2, 1);
  Panel2Layout->addWidget(FListBox1, 1);
  Panel2Layout->addWidget(FPanel3);

  FScrollBox1 = new TScrollBox(FSplitter1);
  FScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
  FMapPB = new TPaintBox;
  FMapPB->setObjectName(QStringLiteral("MapPB"));
  FMapPB->SetPen(QPen(Qt::black));
  FMapPB->SetBrush(QBrush(Qt::white, Qt::DiagCrossPattern));
  FScrollBox1->setWidget(FMapPB);
  FClipPB = new TPaintBox;
  FClipPB->setObjectName(QStringLiteral("ClipPB"));
  FClipPB->SetPen(QPen(Qt::white));
  FClipPB->SetBrush(QBrush(Qt::black, Qt::CrossPattern));
  FScrollBox1->AddFloatingBox(FClipPB);
  FClipPB->hide();
  FScrollBox1->SetOnResize([this](QObject *) { MapAreaResized(); });
  FScrollBox1->EnablePanning();
  FScrollBox1->SetOnMouseWheel([this](QObject *, QWheelEvent *E) { return MapWheel(E); });
  connect(FMapPB, &TPaintBox::MouseMoved, this, &TOrvMapEditForm::ShowCellUnderMouse);
  // Once the mouse has left, RefreshCellReadout must not bring the old cell back after an edit;
  // the flag stops it.
  connect(FMapPB, &TPaintBox::MouseLeft, this, [this] {
    FMouseOverMap = false;
    FStatusCell->clear();
  });

  FSplitter1->addWidget(FPanel2);
  FSplitter1->addWidget(FScrollBox1);
  // With a stretch of 0 the left pane keeps its width when the window grows, and the map takes the
  // new room.
  FSplitter1->setStretchFactor(0, 0);
  FSplitter1->setStretchFactor(1, 1);
  FSplitter1->setSizes({313, 315});
  setCentralWidget(FSplitter1);

  // The whole map small, for finding one's way on a large one.
  FOverview = new TMapOverview;
  FOverviewDock = new QDockWidget(U(u8"全体図"), this);
  FOverviewDock->setObjectName(QStringLiteral("OverviewDock"));
  FOverviewDock->setWidget(FOverview);
  FOverviewDock->toggleViewAction()->setText(U(u8"全体図(&W)"));
  addDockWidget(Qt::RightDockWidgetArea, FOverviewDock);

  // The readout is a field of its own, never covered by a message; wide enough for a long
  // genre name so that it does not jump as the mouse moves.
  FStatusCell = new QLabel(this);
  FStatusCell->setObjectName(QStringLiteral("StatusCell"));
  FStatusCell->setMinimumWidth(
      FStatusCell->fontMetrics().horizontalAdvance(U(u8"X9999 Y9999  地形地形地形 99:9999")));
  statusBar()->addPermanentWidget(FStatusCell, 1);
  for (QLabel **Field : {&FStatusLayer, &FStatusSize, &FStatusZoom}) {
    *Field = new QLabel(this);
    statusBar()->addPermanentWidget(*Field);
  }
  FStatusLayer->setObjectName(QStringLiteral("StatusLayer"));
  FStatusSize->setObjectName(QStringLiteral("StatusSize"));
  FStatusZoom->setObjectName(QStringLiteral("StatusZoom"));
  // Any size between the zoom steps, typed or stepped one pixel at a time.
  FStatusZoomEdit = new QSpinBox(this);
  FStatusZoomEdit->setObjectName(QStringLiteral("StatusZoomEdit"));
  // The limits are in pixels for one cell. They are set before the connection below, so raising
  // the box from its initial 0 to 2 starts no zoom.
  FStatusZoomEdit->setRange(2, 64);
  FStatusZoomEdit->setSuffix(U(u8" ピクセル"));
  FStatusZoomEdit->setToolTip(U(u8"1マスの大きさ"));
  // Only a click gives the field the keyboard; neither the Tab key nor a turn of the wheel moves
  // the focus into it.
  FStatusZoomEdit->setFocusPolicy(Qt::ClickFocus);
  statusBar()->addPermanentWidget(FStatusZoomEdit);
  // Closed by default: the count in the status bar says when it is worth opening.
  FProblems = new TProblemsPanel(this);
  addDockWidget(Qt::BottomDockWidgetArea, FProblems);
  FProblems->hide();
  FProblems->SetOnOpen([this](const TScenarioProblem &Problem) { OpenProblem(Problem); });
  statusBar()->addPermanentWidget(FProblems->Count());
  // A typed size zooms about the middle of the visible area: in a view of 600 by 400 the point at
  // 300, 200 stays in place. A value equal to the module's zoom is only being shown and needs no
  // work.
  connect(FStatusZoomEdit, &QSpinBox::valueChanged, this, [this](int Value) {
    if (FEditModule && Value != FEditModule->ZoomPixel()) {
      const QSize Shown = FScrollBox1->viewport()->size();
      FEditModule->ZoomAt(Value, QPointF(Shown.width() / 2.0, Shown.height() / 2.0));
    }
  });
}

void TOrvMapEditForm::CreateMenus() {
  // The map menu's edit-module item and the module's menus are filled in when it is wired.
  FMapMenu = menuBar()->addMenu(U(u8"マップ(&M)"));
  FMapMenu->setObjectName(QStringLiteral("MapMenu"));
}

void TOrvMapEditForm::CreateToolBars() {
  FSceneToolBar = new QToolBar(U(u8"シーンIDの選択"), this);
  FSceneToolBar->setIconSize(QSize(16, 16));
  FSceneToolBar->setObjectName(QStringLiteral("SceneToolBar"));
  FComboBox1 = new QComboBox(FSceneToolBar);
  FComboBox1->setObjectName(QStringLiteral("ComboBox1"));
  FComboBox1->setFixedWidth(145);
  // activated is sent for the user's choice only, so code that fills the box or sets its entry
  // does not start a scene change.
  connect(FComboBox1, &QComboBox::activated, this, [this] { SceneChange(); });
  FSceneToolBar->addWidget(FComboBox1);
  FSceneToolBar->addAction(Print1);
  FSceneToolBar->addAction(LoadPrint1);
  FSceneToolBar->addAction(SavePrint1);
}

// Call this once, after the constructor and before Startup, which uses the modules without testing
// them. A second call would add the menus and bars again. No document exists yet, so only actions
// are placed and connected here.
void TOrvMapEditForm::SetModules(TMapModule *MapModule, TMapSizeForm *MapSizeForm,
                                 TMapEditModule *EditModule, TMapClipModule *ClipModule) {
  FMapModule = MapModule;
  FMapSizeForm = MapSizeForm;
  FEditModule = EditModule;
  FClipModule = ClipModule;
  TMapEditModule &E = *FEditModule;

  FMapMenu->addAction(NewFile1);
  FMapMenu->addAction(ReLoad1);
  FMapMenu->addAction(Save1);
  FMapMenu->addAction(SaveAs1);
  FMapMenu->addSeparator();
  FMapMenu->addAction(E.Option1());
  FMapMenu->addAction(Close1);
  // The recent files go below this line. RebuildRecentMenu shows it only while there are entries,
  // so the menu does not end in a bare separator.
  FRecentSeparator = FMapMenu->addSeparator();
  FRecentSeparator->setVisible(false);

  QMenu *Edit = menuBar()->addMenu(U(u8"編集(&E)"));
  Edit->addAction(E.Undo1());
  Edit->addAction(E.Redo1());
  Edit->addSeparator();
  Edit->addAction(E.Cut1());
  Edit->addAction(E.Copy1());
  Edit->addAction(Paste1);
  // Clears a selection; its Delete key works only while the action sits in a menu.
  Edit->addAction(E.Delete1());

  QMenu *Pen = menuBar()->addMenu(U(u8"ペン(&P)"));
  Pen->addActions({Pen1, Rect1, Fill1, Select1, Delete1});

  QMenu *Layer = menuBar()->addMenu(U(u8"レイヤー(&L)"));
  QMenu *Show = Layer->addMenu(U(u8"表示方法(&V)"));
  Show->addActions({Half1, Dark1, ShowThis1});
  Layer->addActions({Ground1, Air1, Event1});

  QMenu *View = menuBar()->addMenu(U(u8"画面(&V)"));
  View->addActions({E.ZoomIn1(), E.ZoomOut1(), E.RightZoom1()});
  View->addSeparator();
  View->addActions({E.Zoom1(), E.Zoom2(), E.Zoom4(), E.Zoom8()});
  View->addSeparator();
  View->addAction(FOverviewDock->toggleViewAction());
  QAction *Problems1 = FProblems->toggleViewAction();
  Problems1->setText(U(u8"問題の一覧(&P)"));
  Problems1->setObjectName(QStringLiteral("Problems1"));
  View->addAction(Problems1);

  QMenu *Options = menuBar()->addMenu(U(u8"設定(&O)"));
  Options->addActions({G1, MMX1, S2});
  QMenu *ChipList = Options->addMenu(U(u8"チップ整列形式(&C)"));
  ChipList->addActions({Cllasic1, New1, Type61});
  Options->addActions({R3, E2});
  Options->addSeparator();
  Options->addAction(SrcDir1);

  auto Bar = [this](const char *Name, const QString &Caption) {
    QToolBar *T = addToolBar(Caption);
    T->setObjectName(QString::fromLatin1(Name));
    T->setToolButtonStyle(Qt::ToolButtonIconOnly);
    T->setIconSize(QSize(16, 16));
    // The style's own checked look is a faint frame; a filled button reads as pressed.
    T->setStyleSheet(
        QStringLiteral("QToolButton:checked { background-color: rgba(40, 110, 210, 80);"
                       " border: 1px solid rgb(30, 80, 170); border-radius: 3px; }"));
    return T;
  };
  // Each bar has a caption of its own: Qt's tool bar menu lists them by it.
  Bar("Toolbar971", U(u8"ファイル"))->addActions({NewFile1, ReLoad1, Save1, SaveAs1, E.Option1()});
  Bar("Toolbar972", U(u8"編集"))
      ->addActions({E.Undo1(), E.Redo1(), E.Cut1(), E.Copy1(), E.Paste1()});
  Bar("Toolbar973", U(u8"レイヤー"))->addActions({Ground1, Air1, Event1});
  Bar("Toolbar974", U(u8"ペン"))->addActions({Pen1, Rect1, Fill1, Select1, Delete1});
  QToolBar *Zoom = Bar("Toolbar975", U(u8"画面"));
  Zoom->addActions({E.ZoomIn1(), E.ZoomOut1(), E.RightZoom1()});
  Zoom->addSeparator();
  Zoom->addActions({E.Zoom1(), E.Zoom2(), E.Zoom4(), E.Zoom8()});
  addToolBarBreak();
  addToolBar(FSceneToolBar);
  FSceneToolBar->hide();
  // Shown from the tool bar menu on a map layer, its scenes would draw markers there.
  connect(FSceneToolBar, &QToolBar::visibilityChanged, this, [this](bool Visible) {
    if (Visible && !OnUnitLayer()) {
      FSceneToolBar->hide();
    }
  });
  // The bar can be switched on by hand only on the unit layer; LayerExecute sets this again at
  // each change of layer.
  FSceneToolBar->toggleViewAction()->setEnabled(false);

  // The module's paste key pastes like the window's command, with any tool.
  connect(E.Paste1(), &QAction::triggered, this, &TOrvMapEditForm::Paste1Execute);
  // This runs after the menus are filled, since a later item would not be compared. The search
  // goes into submenus, and each menu is checked on its own. The recent files come later but use
  // digits, which cannot clash with letters.
  for (QMenu *Menu : menuBar()->findChildren<QMenu *>()) {
    MakeAccessKeysUnique(Menu);
  }
  // The module's actions are its own children, not the window's, so both sets are gathered. Tips
  // are made last because they show the final captions and shortcuts.
  for (QAction *A : findChildren<QAction *>() + E.findChildren<QAction *>()) {
    ShowShortcutInToolTip(A);
    // A menu draws a checked item with an icon as a faint frame; without it, as a check mark.
    // The tool bars keep the picture and show the state as a pressed button.
    if (A->isCheckable()) {
      A->setIconVisibleInMenu(false);
    }
  }
  // Esc lets go of a floating block, as the right button does.
  auto *CancelPaste = new QAction(this);
  CancelPaste->setShortcut(QKeySequence(Qt::Key_Escape));
  connect(CancelPaste, &QAction::triggered, this, [this] {
    if (FClipModule && FClipModule->Floating()) {
      FClipModule->Cancel();
    }
  });
  // The action sits in no menu or bar; its shortcut works only because it is added to the window
  // itself.
  addAction(CancelPaste);
  UpdatePasteEnabled();
}

// --- Start-up and exit --------------------------------------------------------------------

bool TOrvMapEditForm::Startup(const QStringList &Args, const std::filesystem::path &SettingsFile,
                              const std::filesystem::path &SrcOverride) {
  FSettingsFile = SettingsFile;
  TIniFile File(FSettingsFile);
  FDocument = std::make_unique<TOrvDocument>();
  // The view belongs to the document, so this pointer is good only while FDocument holds this same
  // document. Handlers test it for null to learn whether Startup has come this far.
  FMapUndo = &FDocument->View();
  FEventFiles.ReadFrom(File);
  // A chip or terrain file that does not load is drawn white; say which one, once.
  FMapModule->SetOnLoadError([this](const std::filesystem::path &Name, const std::string &Text) {
    PostStatus(PathToQString(Name) + QStringLiteral(": ") + SjisToQString(Text));
  });

  const std::filesystem::path Stored = File.ReadPath(kProject, "SRCDir", DefaultSRCDir());
  // Joining with an empty name adds a closing separator: "C:/SRC" becomes "C:/SRC/". A folder
  // given by the caller wins over the stored one and is not written to the settings here.
  FMapModule->SetSRCDir(SrcOverride.empty() ? Stored : SrcOverride / "");
  // With no folder from the caller, the settings or the default, the user must name one before any
  // chips can be read.
  if (FMapModule->SRCDir().empty()) {
    TSRCDirForm Dialog(this);
    Dialog.SetToolName(QString::fromUtf8(kApplicationTitle));
    if (!Dialog.Execute()) {
      return false;
    }
    const std::filesystem::path Folder = AbsoluteFolder(Dialog.Path());
    FMapModule->SetSRCDir(Folder);
    std::error_code Error;
    // A failure to make the folder is not reported at this point; the write that follows is the
    // step whose error is shown. The session goes on with the chosen folder either way.
    std::filesystem::create_directories(FSettingsFile.parent_path(), Error);
    try {
      File.WritePath(kProject, "SRCDir", Folder);
    } catch (const std::exception &E) {
      ShowError(E);
    }
  }
  if (!FMapModule->SRCDir().empty()) {
    FillGenres(false);
  }
  if (!HasMMX()) {
    MMX1->setChecked(false);
    MMX1->setEnabled(false);
    MMX1->setVisible(false);
    Dialogs().Message(this, U(u8"このアプリケーションはMMX命令に対応していないPCでは動きません。"));
    return false;
  }
  WireModules();
  // The view needs the chips before the first map is opened, because the map's pictures are
  // painted with them.
  FMapUndo->SetChips(&FMapModule->Chips());
  // The first map is opened while FStarted is false, so AddRecentFile does not write a list of one
  // entry over the stored one; ReadSettings then joins the two. The first fit also uses the checks
  // from CreateActions, not the stored ones.
  RunCommandLine(Args);
  ReadSettings(File);
  // Reading the settings checks the actions without triggering them, so their states are handed to
  // the module here.
  FEditModule->SetUseMMX(MMX1->isChecked());
  FEditModule->SetShowGrid(G1->isChecked());
  ApplyRightMode();
  // The way of showing the other layers is not stored: each session begins with them darkened.
  LayerShowExecute(Dark1);
  PlaceForFirstStart();
  try {
    FFP1->LoadPosition(File);
  } catch (const std::exception &E) {
    ShowError(E);
  }
  setAcceptDrops(true);
  // Without a recovery store no timers are made. The two timers share the work: the repeating one
  // covers edits without a pause, the single one the moment after they stop.
  if (FRecovery) {
    // While edits go on without a pause, the copy is at most five seconds behind: what a crash
    // can lose.
    FRecoveryTimer = new QTimer(this);
    FRecoveryTimer->setInterval(5000);
    connect(FRecoveryTimer, &QTimer::timeout, this, [this] {
      if (FRecoveryPending) {
        KeepRecovery();
      }
    });
    FRecoveryTimer->start();
    // A quiet moment after an edit: the author has stopped for a while.
    FQuietTimer = new QTimer(this);
    FQuietTimer->setSingleShot(true);
    FQuietTimer->setInterval(1500);
    connect(FQuietTimer, &QTimer::timeout, this, [this] { KeepRecovery(); });
  }
  // Set last, since WriteSettings, StoreRecentFiles and changeEvent all wait for it. Set earlier,
  // it could let half-read settings go back into the file.
  FStarted = true;
  return true;
}

// Four fifths of the screen the window starts on, centred; a stored place overrides it.
void TOrvMapEditForm::PlaceForFirstStart() {
  // Without any screen the size from the constructor stays.
  QScreen *Screen = screen() ? screen() : QGuiApplication::primaryScreen();
  if (!Screen) {
    return;
  }
  const QRect Area = Screen->availableGeometry();
  // Example: an area of 1920 by 1040 gives a window of 1536 by 832. The area leaves out task bars
  // and the like, so the window does not begin under them.
  QRect Placed(QPoint(), Area.size() * 4 / 5);
  Placed.moveCenter(Area.center());
  setGeometry(Placed);
}

// Connects the modules with each other and with the window's boxes. It must run before the first
// map is opened, because opening already uses the paint boxes, the undo view and the callbacks set
// here.
void TOrvMapEditForm::WireModules() {
  TMapEditModule &E = *FEditModule;
  E.SetMapModule(FMapModule);
  E.SetMapSizeForm(FMapSizeForm);
  E.SetMapPaintBox(FMapPB);
  E.SetChipPaintBox(FSSPB);
  E.SetMapChipPreviewPaintBox(FChipPB);
  E.SetOnBeforeSizeChange([this](QObject *) { FScrollBox1->SetOpaque(false); });
  E.SetOnAfterSizeChange([this](QObject *) { FScrollBox1->SetOpaque(true); });
  E.SetMapUndo(FMapUndo);
  // Returns the largest whole number of pixels per cell at which the map fits both ways. An area
  // of 640 by 480 and a map of 20 by 20 cells give 32 and 24, so 24. An empty map returns 0 before
  // the division, and a map with more columns than the area has pixels gives 0 too.
  E.SetOnMapSizeOptimize([this](int32_t W, int32_t H) -> int32_t {
    if (W <= 0 || H <= 0) {
      return 0;
    }
    // The area the map gets once it fits: without the scroll bars a larger zoom has shown.
    const QSize Area = FScrollBox1->maximumViewportSize();
    return std::min(Area.width() / W, Area.height() / H);
  });
  PenExecute(Pen1);

  TMapClipModule &C = *FClipModule;
  C.SetScrollBox(FScrollBox1);
  C.SetMapBox(FMapPB);
  C.SetFloatBox(FClipPB);
  C.SetEditModule(FEditModule);
  C.SetChips(&FMapModule->Chips());
  // The clip module is told of later zooms through the callback below, so it needs the present one
  // now; the same holds for the overview.
  C.SetZoom(E.ZoomPixel());
  // A floating block takes the drawing tool away. When it has landed or been dropped, the checked
  // tool is put back.
  C.SetOnPasteEnd([this](QObject *) { ApplyPenMode(); });

  E.SetOnNoPenMapDown([this](QObject *S, Qt::MouseButton B, TShiftState, int X, int Y) {
    NoPenMapDown(S, B, X, Y);
  });
  E.SetOnNoPenMapUp(
      [this](QObject *S, Qt::MouseButton B, TShiftState, int X, int Y) { NoPenMapUp(S, B, X, Y); });
  // The floating block, the overview and the status bar each keep their own zoom value, so a new
  // one has to reach all three.
  E.SetOnZoomChange([this](QObject *) {
    FClipModule->SetZoom(FEditModule->ZoomPixel());
    FOverview->SetZoom(FEditModule->ZoomPixel());
    UpdateStatusFields();
  });
  E.SetOnCellsChanged([this](const TCellRect &Cells) { FOverview->CellsChanged(Cells); });
  FOverview->SetView(FMapUndo, FScrollBox1);
  FOverview->SetZoom(E.ZoomPixel());
  E.SetOnChangeChip([this](QObject *S) { ChangeChip(S); });
  // An edit reaches the rest of the window here: title marker, status fields, the cell under a
  // resting mouse, and the undo commands. WorkEdited comes last, when these are up to date.
  E.SetOnChange([this](QObject *) {
    setWindowModified(FDocument->Modified());
    UpdateStatusFields();
    RefreshCellReadout();
    UpdateUndoCommands();
    WorkEdited();
  });
  E.SetOnUndo([this](QObject *S) { return UndoCommand(S); });
  // The mode without a tool is also used while a block floats over a map layer; moves then are not
  // for the unit code, hence the test.
  E.SetOnNoPenMapMove([this](QObject *, TShiftState, int X, int Y) {
    if (OnUnitLayer()) {
      UnitMapMove(X, Y);
    }
  });
  E.SetOnPaintOver([this](QPainter &Canvas) {
    if (OnUnitLayer()) {
      PaintUnitFeedback(Canvas);
    }
  });
  // A new size recomposes the whole picture, markers and all.
  E.SetOnMapResize([this](QObject *) {
    if (OnUnitLayer()) {
      SceneChange();
    }
  });
}

// Tries to open the map named on the command line; if none is named or it cannot be read, a new
// map is made, so the window never starts without one.
void TOrvMapEditForm::RunCommandLine(const QStringList &Args) {
  QString Joined;
  bool Opened = false;
  for (const QString &Arg : Args) {
    // A path with spaces may arrive in pieces, so the pieces are joined and tested after each one:
    // "C:/my" and "maps/a.map" give "C:/my maps/a.map". An argument in front that is not part of
    // the path stays in the joined text and spoils the match.
    Joined = Joined.isEmpty() ? Arg : Joined + QLatin1Char(' ') + Arg;
    const std::filesystem::path Path = QStringToPath(Joined);
    std::error_code Error;
    if (HasExtension(Path, ".map") && std::filesystem::is_regular_file(Path, Error)) {
      // With a row selected, FindScenarioFolder later keeps the genre by its name and loads it
      // after filling the list again.
      if (FListBox1->count() > 0) {
        FListBox1->setCurrentRow(0);
      }
      Opened = OpenMap(std::filesystem::absolute(Path, Error));
      break;
    }
  }
  if (!Opened) {
    NewFile1->trigger();
  }
}

// Sets the checks and limits without running the commands' handlers; Startup applies them
// afterwards. The undo bound is stored in megabytes and widened to 64 bits before the shift: 4096
// becomes 4294967296 bytes, which 32 bits could not hold.
void TOrvMapEditForm::ReadSettings(TIniFile &File) {
  R3->setChecked(File.ReadBool(kMapEdit, "RightMode", false));
  FMapUndo->SetMaximum(File.ReadInteger(kMapEdit, "MaxUndo", 0));
  // The history's bound in megabytes; 0 keeps every step.
  FMapUndo->SetMaximumBytes(
      int64_t(File.ReadInteger(kMapEdit, "MaxUndoMB",
                               int32_t(TSRCMapUndoList::kDefaultMaximumBytes >> 20)))
      << 20);
  // The cast keeps the low 16 bits: a stored 65537 would arrive as 1.
  FMapModule->SetMaxJanreBitmaps(
      static_cast<uint16_t>(File.ReadInteger(kMapEdit, "MaxJanreBitmap", 0)));
  G1->setChecked(File.ReadBool(kMapEdit, "Grid", false));
  MMX1->setChecked(File.ReadBool(kMapEdit, "MMX", true));
  S2->setChecked(File.ReadBool(kMapEdit, "ReSizeOptimum", true));
  E2->setChecked(File.ReadBool(kOption, "ShowMapSaveOption", true));
  // This joins the stored list to the maps opened so far and does not replace them.
  ReadRecentFiles(File);
}

void TOrvMapEditForm::WriteSettings() {
  // Start-up that ended early read nothing: keep what the file holds.
  if (!FStarted) {
    return;
  }
  std::error_code Error;
  std::filesystem::create_directories(FSettingsFile.parent_path(), Error);
  try {
    // Opened afresh, since the file may have been written after Startup read it, by SrcDir1Execute
    // or StoreRecentFiles.
    TIniFile File(FSettingsFile);
    File.SetAutoUpdate(false);
    File.WriteBool(kMapEdit, "RightMode", R3->isChecked());
    File.WriteInteger(kMapEdit, "MaxUndo", FMapUndo->Maximum());
    // The opposite of the shift in ReadSettings. A bound that is not a whole number of megabytes
    // is rounded down, and 0 stays 0.
    File.WriteInteger(kMapEdit, "MaxUndoMB", int32_t(FMapUndo->MaximumBytes() >> 20));
    File.WriteBool(kMapEdit, "Grid", G1->isChecked());
    File.WriteBool(kMapEdit, "MMX", MMX1->isChecked());
    File.WriteBool(kMapEdit, "ReSizeOptimum", S2->isChecked());
    File.WriteBool(kOption, "ShowMapSaveOption", E2->isChecked());
    WriteRecentFiles(File);
    File.UpdateFile();
    FFP1->SavePosition(File);
  } catch (const std::exception &E) {
    ShowError(E);
  }
}

void TOrvMapEditForm::ShowError(const std::exception &Error) {
  Dialogs().Error(this, ErrorText(Error));
}

// --- Map commands -------------------------------------------------------------------------

bool TOrvMapEditForm::MapEdited() const { return FDocument && FDocument->MapModified(); }

const std::filesystem::path &TOrvMapEditForm::FileName() const {
  // The function returns a reference, so there must be an object that outlives the call when no
  // document exists yet.
  static const std::filesystem::path kNone;
  return FDocument ? FDocument->FileName() : kNone;
}

const std::filesystem::path &TOrvMapEditForm::EventFile() const {
  static const std::filesystem::path kNone;
  return FDocument ? FDocument->EventFile() : kNone;
}

const TOrvCreateCommandList *TOrvMapEditForm::Placements() const {
  return FDocument ? &FDocument->Placements() : nullptr;
}

// Marks the map alone as saved. Placements that are not written still make Modified() true, and
// the title keeps its marker.
void TOrvMapEditForm::MarkSaved() {
  FDocument->MarkMapSaved();
  setWindowModified(FDocument->Modified());
}

// Needs a document. The name is the file's own, without its folder, and a map never saved is shown
// as new.
void TOrvMapEditForm::UpdateCaption() {
  const QString Title = QString::fromUtf8(kApplicationTitle);
  // "[*]" is where Qt shows the modified marker.
  setWindowTitle((FDocument->FileName().empty()
                      ? Title + U(u8" : 新規")
                      : Title + QStringLiteral(" : ") + BaseName(FDocument->FileName())) +
                 QStringLiteral("[*]"));
  setWindowModified(FDocument && FDocument->Modified());
  CheckWork();
}

// True means the caller may go on and replace the placements. With the answer No they are not
// touched here, so they remain until the caller does replace them. A write that fails or is
// cancelled gives false and stops the caller.
bool TOrvMapEditForm::AskDiscardPlacements() {
  if (!PlacementsChanged()) {
    return true;
  }
  switch (Dialogs().ConfirmWith(this, U(u8"確認"), U(u8"ユニットの配置は書き込まれていません。"),
                                U(u8"書き込む(&W)"), U(u8"破棄(&D)"))) {
  case TConfirmAnswer::Yes:
    return FDocument->EventFile().empty() ? SavePrint1Execute()
                                          : WriteEvents(FDocument->EventFile());
  case TConfirmAnswer::No:
    return true;
  case TConfirmAnswer::Cancel:
    break;
  }
  return false;
}

// One question for the whole work: with the map edited, はい saves what changed (the map and
// the placements) and いいえ gives both up; with only the placements changed, their own
// question.
bool TOrvMapEditForm::CloseQuery() {
  // True means that the caller may drop the work, false that it must stop. Nothing is changed
  // without an answer, so commands that replace the map call this first.
  if (!FDocument || !FDocument->Modified()) {
    return true;
  }
  if (!MapEdited()) {
    return AskDiscardPlacements();
  }
  const QString Name =
      FDocument->FileName().empty() ? U(u8"無題") : BaseName(FDocument->FileName());
  switch (Dialogs().Confirm(this, U(u8"確認"), Name + U(u8"は編集されています。保存しますか？"))) {
  case TConfirmAnswer::Cancel:
    return false;
  case TConfirmAnswer::No:
    // The document stays marked as changed; it is the caller that now replaces it or closes the
    // window.
    return true;
  case TConfirmAnswer::Yes:
    break;
  }
  return SaveWork();
}

// Writes the map first and the placements only if that worked, so a failed or cancelled map save
// leaves the event file alone. The result is true when all that had changed was written.
bool TOrvMapEditForm::SaveWork() {
  if (FDocument->FileName().empty()) {
    return SaveAs1Execute(); // a map never saved has no placements yet
  }
  if (!SaveTo(FDocument->FileName())) {
    return false;
  }
  return !PlacementsChanged() || WritePlacements();
}

bool TOrvMapEditForm::WritePlacements() {
  // The first time, the author picks the event file in the same step.
  return FDocument->EventFile().empty() ? SavePrint1Execute() : WriteEvents(FDocument->EventFile());
}

// Fills the list from the module's genres. The old genre is found again by its text, because its
// row may differ in another scenario; if it is gone, the first row is taken. Without KeepSelection
// no row is chosen.
void TOrvMapEditForm::FillGenres(bool KeepSelection) {
  const QString Remembered =
      KeepSelection && FListBox1->currentItem() ? FListBox1->currentItem()->text() : QString();
  std::vector<std::string> Items;
  FMapModule->FillGenreList(Items);
  // The signals are held back so that emptying and filling the list does not choose genres on the
  // way. The caller has to call GenreClick when the palette must follow.
  const QSignalBlocker Block(FListBox1);
  FListBox1->clear();
  for (const std::string &Item : Items) {
    FListBox1->addItem(SjisToQString(Item));
  }
  if (!Remembered.isEmpty()) {
    const auto Found = FListBox1->findItems(Remembered, Qt::MatchExactly);
    FListBox1->setCurrentRow(Found.isEmpty() ? 0 : FListBox1->row(Found.first()));
  }
}

void TOrvMapEditForm::NewFile1Execute() {
  if (!CloseQuery()) {
    return;
  }
  // The block floats over the map that is about to go, so it is let go before that map is
  // replaced.
  FClipModule->Cancel();
  FDocument->SetFileName({});
  FMapModule->SetGameDir({});
  // Clearing the scenario folder can change the genres. A list in which nothing was ever selected
  // is left alone.
  if (FListBox1->currentItem()) {
    FillGenres(true);
  }
  UpdateCaption();
  FMapUndo->NewMap(1);
  FOverview->Rebuild();
  FMapUndo->SetLayer(0);
  // A new map counts as unchanged, so closing at once asks nothing.
  MarkSaved();
  // The history went with the old map.
  FDocument->ResetPlacements(TOrvCreateCommandList());
  FDocument->SetEventFile({});
  FEditModule->UpdateActions(this);
  FitMapIfAutomatic();
  FEditModule->SetZoomPixel(FEditModule->ZoomPixel());
  GenreClick();
  SetUnitLayerUnavailable();
  // The unit layer has just been made unavailable, so its place is taken by the ground layer.
  // Otherwise the checked layer stays and is applied again: the window as sender is no layer
  // action and changes no check.
  if (Event1->isChecked()) {
    Ground1->setChecked(true);
    LayerExecute(Ground1);
  } else {
    LayerExecute(this);
  }
}

void TOrvMapEditForm::ReLoad1Execute() {
  if (!CloseQuery()) {
    return;
  }
  FClipModule->Cancel();
  const QString File =
      Dialogs().OpenFile(this, U(u8"マップを開く"), MapFilter(), QStringLiteral("map"));
  // Set also when the dialog was cancelled: the rest of the click that closed it may reach the map
  // and must not draw there.
  FEditModule->SetTurnEditStop(true);
  if (!File.isEmpty()) {
    OpenMap(QStringToPath(File));
  }
}

// Replaces the map without asking about unsaved work; callers settle that first. On failure it
// returns false, and the document keeps its name and its scenario folder.
bool TOrvMapEditForm::OpenMap(const std::filesystem::path &Path) {
  FClipModule->Cancel();
  // What the status bar says next is about this map.
  statusBar()->clearMessage();
  // Kept for two uses: to go back if the load fails, and to let TakeMap see whether the chips have
  // changed.
  const std::filesystem::path OldGameDir = FMapModule->GameDir();
  // The scenario's chips are known before the map's chips load, so that they load once, with
  // the map, and not again one by one once the scenario is found.
  if (const auto Scenario = ::orv::FindScenarioFolder(Path)) {
    // The closing separator matters: FindScenarioFolder compares the folder in just this form, and
    // without it the folder would seem new and be set again.
    FMapModule->SetGameDir(*Scenario / "");
  }
  try {
    FMapUndo->LoadFromFile(Path);
  } catch (const std::exception &E) {
    if (FMapModule->GameDir() != OldGameDir) {
      FMapModule->SetGameDir(OldGameDir);
    }
    ShowError(E);
    return false;
  }
  // The name is set only after the load has worked, because TakeMap reads it to find the scenario
  // folder and the event file.
  FDocument->SetFileName(Path);
  TakeMap(OldGameDir, nullptr);
  AddRecentFile(FDocument->FileName());
  return true;
}

// The view holds a map read afresh (opened or restored), named FDocument->FileName(): the window
// follows it, with Work's placements or else those of the map's event file.
void TOrvMapEditForm::TakeMap(const std::filesystem::path &OldGameDir, const TRecoveryWork *Work) {
  MarkSaved();
  FEditModule->UpdateActions(this);
  // Only a restored map can come here without a name. It has no folder to search, so there is no
  // scenario, no event file and no unit layer.
  if (FDocument->FileName().empty()) {
    FMapModule->SetGameDir({});
    FDocument->ResetPlacements(TOrvCreateCommandList());
    FDocument->SetEventFile({});
    SetUnitLayerUnavailable();
  } else {
    FindScenarioFolder(FDocument->FileName());
  }
  // The pictures were painted with the chips known before the scenario folder was found.
  if (FMapModule->GameDir() != OldGameDir) {
    FMapUndo->RebuildPictures();
    FOverview->Rebuild();
  }
  // An opened map takes its placements from its event file. A restored one takes them from the
  // kept work, which may be newer than the file; without a name it has none, and the branch above
  // has cleared them.
  if (!Work) {
    ReadMapPlacements();
  } else if (!FDocument->FileName().empty()) {
    FDocument->ResetPlacements(Work->Placements);
    // Marks the restored placements as not yet written, so that closing the window asks about
    // them.
    if (Work->UnitsChanged) {
      FDocument->MarkPlacementsUnwritten();
    }
    FDocument->SetEventFile(Work->EventFile);
  }
  // The new map may have no scenario. The check moves to the ground layer here, and LayerExecute
  // below applies it.
  if (Event1->isChecked() && !Event1->isEnabled()) {
    Ground1->setChecked(true);
  }
  // Re-applying the layer also appends the upper layer a one-layer map lacks, and on the
  // unit layer refreshes the scenes and markers.
  LayerExecute(this);
  FitMapIfAutomatic();
  UpdateCaption();
  FEditModule->SetTurnEditStop(true);
  GenreClick();
  if (!FDocument->FileName().empty()) {
    SetFileDialogFolder(PathToQString(FDocument->FileName().parent_path()));
  }
}

// Looks for the scenario that the map lies in and sets the unit layer and the genre list by the
// result. Keep holds on to the placements and their event file, for a Save As that takes them to
// another scenario.
void TOrvMapEditForm::FindScenarioFolder(const std::filesystem::path &Path, bool Keep) {
  // The leading "::orv::" is needed: inside the class the plain name means this method.
  const std::optional<std::filesystem::path> Folder = ::orv::FindScenarioFolder(Path);
  if (!Keep) {
    FDocument->ResetPlacements(TOrvCreateCommandList());
    FDocument->SetEventFile({});
  }
  UpdateUndoCommands();
  if (Folder) {
    // Set already when the map was opened: setting it again would drop the chips loaded.
    if (FMapModule->GameDir() != *Folder / "") {
      FMapModule->SetGameDir(*Folder / "");
    }
    // Clears the tips as well, so that a hint from the time when the layer was unavailable does
    // not stay on the working command.
    Event1->setEnabled(true);
    Event1->setToolTip(QString());
    Event1->setStatusTip(QString());
    ScenarioFolderFound(*Folder);
    // A genre already in use is chosen again and its chips are loaded; with none in use the list
    // is only filled, and the palette waits for a later GenreClick.
    const bool Selected = FListBox1->currentItem() != nullptr;
    FillGenres(Selected);
    if (Selected) {
      GenreClick();
    }
    return;
  }
  SetUnitLayerUnavailable();
  // Without a scenario the genres come from the SRC folder; without that too, the old list stays.
  if (!FMapModule->SRCDir().empty()) {
    FillGenres(true);
  }
}

// The answers stand for actions here: Yes writes over the file, No reads it again, and Cancel does
// neither. SaveTo depends on this meaning.
TConfirmAnswer TOrvMapEditForm::AskChangedOnDisk(const std::filesystem::path &File) {
  return Dialogs().ConfirmWith(
      this, U(u8"確認"),
      U(u8"「") + PathToQString(File.filename()) +
          U(u8"」は、読み込んだ後にほかのプログラムで変更されています。\n"
            u8"上書きすると、その変更は失われます。読み込み直すと、ここでの編集が失われます。"),
      U(u8"上書き(&O)"), U(u8"読み込み直す(&R)"));
}

// Writes the map alone and returns true when it is on disk. The document's name is not changed, so
// SaveAs1Execute sets it after a success.
bool TOrvMapEditForm::SaveTo(const std::filesystem::path &Path) {
  const bool Over = SameFile(Path, FDocument->FileName());
  if (Over && FDocument->MapFileChanged()) {
    const TConfirmAnswer Answer = AskChangedOnDisk(Path);
    // Reading the file again is no save, so the result is still false. Otherwise the caller would
    // go on to write placements or close the window.
    if (Answer == TConfirmAnswer::No) {
      OpenMap(FDocument->FileName());
    }
    if (Answer != TConfirmAnswer::Yes) {
      return false;
    }
  }
  try {
    FMapUndo->SaveToFile(Path);
  } catch (const std::exception &E) {
    Dialogs().Error(this, ErrorText(E) + DemoCopyHint(Path));
    return false;
  }
  // The file's stamp is taken again after our own write; else the next save would take it for
  // another program's change. For another path there is nothing to stamp yet, since the document
  // still has its old name.
  if (Over) {
    FDocument->StampMapFile();
  }
  MarkSaved();
  AddRecentFile(Path);
  KeepRecovery();
  return true;
}

void TOrvMapEditForm::Save1Execute() { SaveWork(); }

bool TOrvMapEditForm::SaveAs1Execute() {
  const QString File =
      Dialogs().SaveFile(this, U(u8"マップを保存する"), MapFilter(), QStringLiteral("map"));
  FEditModule->SetTurnEditStop(true);
  if (File.isEmpty()) {
    return false;
  }
  const std::filesystem::path Path = QStringToPath(File);
  // The document says what the Save As does; the window asks what it must and shows the rest.
  const TOrvSaveAsPlan Plan = FDocument->PlanSaveAs(Path);
  // This is asked before anything is written, so a cancel here leaves both the files and the
  // document as they were.
  if (Plan.AskDiscard && !AskDiscardPlacements()) {
    return false;
  }
  const bool Moving = Plan.Target == osaAnotherScenario;
  const std::filesystem::path OldGameDir = FMapModule->GameDir();
  TOrvSaveAsReport Moved;
  // With an event file in the plan the document writes map and events as one step. Without one
  // only the map is written, through SaveTo.
  if (!Plan.EventFile.empty()) {
    // The upper layer's routine names the new scenario's chips.
    if (const auto Scenario = Moving ? ::orv::FindScenarioFolder(Path) : std::nullopt; Scenario) {
      FMapModule->SetGameDir(*Scenario / "");
    }
    try {
      Moved = FDocument->SaveAs(Plan, FMapModule);
    } catch (const std::exception &E) {
      // The save failed, so the window stays with the old scenario. Its folder is put back, and
      // the pictures are painted again with its chips.
      if (FMapModule->GameDir() != OldGameDir) {
        FMapModule->SetGameDir(OldGameDir);
        FMapUndo->RebuildPictures();
      }
      Dialogs().Error(this, ErrorText(E) + DemoCopyHint(Path));
      return false;
    }
    MarkSaved();
    AddRecentFile(Path);
    // The map has been saved even when the event part failed. The stored error is thrown again
    // only to sort it: a conflict goes on to WriteEvents below, anything else is shown.
    if (Moved.EventError) {
      try {
        std::rethrow_exception(Moved.EventError);
      } catch (const EEventConflict &) {
        // The author's own question on the lines both sides changed, as any write asks it.
        Moved.EventFileChanged = true;
      } catch (const std::exception &E) {
        Dialogs().Error(this, ErrorText(E) + DemoCopyHint(Plan.EventFile));
      }
    }
  } else if (!SaveTo(Path)) {
    return false;
  }
  // From here on the map bears the new name, and the steps below, which look up the scenario and
  // write events, work from it.
  FDocument->SetFileName(Path);
  UpdateCaption();
  SetFileDialogFolder(PathToQString(FDocument->FileName().parent_path()));
  // In the same folder the scenario cannot differ, so the search is spared. The placements are
  // kept only when the map moves to another scenario.
  if (Plan.Target != osaSameFolder) {
    FindScenarioFolder(FDocument->FileName(), Moving);
    // The pictures were painted with the old scenario's chips, as when opening.
    if (FMapModule->GameDir() != OldGameDir) {
      FMapUndo->RebuildPictures();
      FOverview->Rebuild();
      FEditModule->RedrawMap();
    }
  }
  // At most one of three things remains to do: settle a changed event file through WriteEvents,
  // report events already written, or let the author pick a file. The recovery copy is renewed
  // after each, so that it matches the new names.
  if (Moved.EventFileChanged) {
    WriteEvents(Plan.EventFile);
    KeepRecovery();
  } else if (!Plan.EventFile.empty()) {
    if (Moved.EventsWritten) {
      EventsWritten(Plan.EventFile, Moved.Events);
    }
    KeepRecovery();
  } else if (Plan.PickEventFile) {
    // Under the new name the placements are in no file yet: the author picks one.
    FDocument->MarkPlacementsUnwritten();
    SavePrint1Execute();
    KeepRecovery();
  }
  // True says that the map was saved. The result of the event steps above does not change it.
  return true;
}

void TOrvMapEditForm::Close1Execute() {
  if (!CloseQuery()) {
    return;
  }
  // Everything has been asked: the window closes without asking again.
  FClosing = true;
  close();
}

// Coming back to the window after another program changed the map or the event file: each is
// offered to read again, once per change.
void TOrvMapEditForm::changeEvent(QEvent *Event) {
  QMainWindow::changeEvent(Event);
  // The same event comes when the window loses the focus, so the test for the active window picks
  // out the return.
  if (Event->type() == QEvent::ActivationChange && isActiveWindow() && FStarted) {
    // The question waits until the activation has been dealt with, since a dialog opened inside
    // this handler would change the activation again.
    QTimer::singleShot(0, this, [this] { OfferReloadOfChangedFiles(); });
  }
}

// The map first: reading it again reads its placements with it, and then the event file has
// nothing more to offer.
void TOrvMapEditForm::OfferReloadOfChangedFiles() {
  // Closing the question makes this window active again and leads back here; the flag keeps a
  // second question from opening on top of the first.
  if (FAskingReload || !FDocument) {
    return;
  }
  FAskingReload = true;
  if (FDocument->MapReloadOffered()) {
    const QString Name = PathToQString(FDocument->FileName().filename());
    const QString Text =
        U(u8"「") + Name +
        (FDocument->Modified() ? U(u8"」がほかのプログラムで変更されました。読み込み直しますか? "
                                   u8"ここでの編集は失われます。")
                               : U(u8"」がほかのプログラムで変更されました。読み込み直しますか?"));
    if (Dialogs().Ask(this, U(u8"確認"), Text)) {
      OpenMap(FDocument->FileName());
    }
    // Declined, or failed to read (said): not asked again for this change; a save still asks
    // before writing over it.
    if (FDocument->MapReloadOffered()) {
      FDocument->DeclineMapReload();
    }
  }
  if (FDocument->EventReloadOffered()) {
    const QString Name = PathToQString(FDocument->EventFile().filename());
    const QString Text =
        U(u8"「") + Name +
        (FDocument->PlacementsModified()
             ? U(u8"」がほかのプログラムで変更されました。ユニットの配置を読み込み直しますか? "
                 u8"ここでの配置の編集は失われます。")
             : U(u8"」がほかのプログラムで変更されました。ユニットの配置を読み込み直しますか?"));
    if (Dialogs().Ask(this, U(u8"確認"), Text)) {
      ReadPlacementsAgain(FDocument->EventFile());
    }
    if (FDocument->EventReloadOffered()) {
      FDocument->DeclineEventReload();
    }
  }
  FAskingReload = false;
}

void TOrvMapEditForm::showEvent(QShowEvent *Event) {
  QMainWindow::showEvent(Event);
  // The bar hides its cell readout for a message only while it is visible: a message of the
  // start (the map's units, kept lines) is posted again so that the two do not overlap.
  if (const QString Message = statusBar()->currentMessage(); !Message.isEmpty()) {
    statusBar()->clearMessage();
    PostStatus(Message);
  }
}

void TOrvMapEditForm::PostStatus(const QString &Text) {
  // Messages go after a while; the cell readout and the other fields stay.
  statusBar()->showMessage(Text, kStatusMessageMs);
}

void TOrvMapEditForm::closeEvent(QCloseEvent *Event) {
  // Without a view Startup never got to a map, and there is nothing to ask. Close1Execute has
  // asked already and says so with FClosing.
  if (FMapUndo && !FClosing && !CloseQuery()) {
    Event->ignore();
    return;
  }
  // Everything was saved or given up on purpose: nothing is left to recover, now or later.
  if (FRecovery) {
    FRecovery->Remove();
    FRecovery.reset();
  }
  Event->accept();
}

// --- Layers, tools, palette ---------------------------------------------------------------

bool TOrvMapEditForm::OnUnitLayer() const { return Event1->isChecked(); }

// Applies the checked layer to tools, bars and picture. A layer action as sender is checked first;
// any other sender, such as the window, has the present layer applied again, as TakeMap does after
// loading.
void TOrvMapEditForm::LayerExecute(QObject *Sender) {
  // A floating block lands on the layer it floats over before another one is shown.
  if (FClipModule && FClipModule->Floating()) {
    FClipModule->Drop();
  }
  if (auto *A = qobject_cast<QAction *>(Sender); A && FLayerGroup->actions().contains(A)) {
    A->setChecked(true);
  }
  if (!FMapUndo) {
    return;
  }
  // On this layer there is no drawing tool, so clicks arrive at NoPenMapDown and go to the unit
  // code. The map layers are shown in full, whatever the display choice is, and that choice is
  // applied again on leaving.
  if (OnUnitLayer()) {
    FEditModule->SetDrawMode(mdNone);
    FMapUndo->SetMapShower(dlmShow);
    Fill1->setEnabled(false);
    Select1->setEnabled(false);
    Delete1->setEnabled(false);
    EnterUnitLayer();
    FSceneToolBar->show();
    FEditModule->RedrawMap();
  } else {
    FSceneToolBar->hide();
    // The overlay is taken off before the picture is composed anew below; otherwise the units
    // would be painted into the map layers' view.
    FMapUndo->SetOverlay(nullptr);
    ApplyPenMode();
    Fill1->setEnabled(true);
    Select1->setEnabled(true);
    Delete1->setEnabled(true);
    int32_t Layer = 0;
    if (!Ground1->isChecked()) {
      // The upper layer has index 1. A map with only the ground gets an empty one now, so that
      // SetLayer(1) names a layer that exists.
      if (FMapUndo->Map().Count() < 2) {
        FMapUndo->AddEmptyLayer();
      }
      Layer = 1;
    }
    FMapUndo->SetLayer(Layer);
    // Leaving the unit layer always recomposes: its markers live in the composed picture.
    LayerShowExecute(this);
  }
  FSceneToolBar->toggleViewAction()->setEnabled(OnUnitLayer());
  UpdatePasteEnabled();
  UpdateUndoCommands();
  UpdateStatusFields();
}

// Takes the display mode from the checked action. Only an action of this group is checked as
// sender, so LayerExecute can pass the window to have the present choice applied.
void TOrvMapEditForm::LayerShowExecute(QObject *Sender) {
  if (auto *A = qobject_cast<QAction *>(Sender); A && FShowGroup->actions().contains(A)) {
    A->setChecked(true);
  }
  // On the unit layer the choice is only remembered by its check, and LayerExecute comes here
  // again when that layer is left.
  if (!FMapUndo || OnUnitLayer()) {
    return;
  }
  const TDeActiveLayerMode Mode =
      ShowThis1->isChecked() ? dlmHide : (Dark1->isChecked() ? dlmDark : dlmShow);
  // The picture is composed even when the mode is the same, because LayerExecute also comes here
  // after a change of layer.
  if (FMapUndo->MapShower() == Mode) {
    FMapUndo->Compose();
  } else {
    FMapUndo->SetMapShower(Mode);
  }
  FEditModule->RedrawMap();
}

// Chooses a tool. A floating block lands first, as at a change of layer, so that it is not left
// hanging when the mode changes.
void TOrvMapEditForm::PenExecute(QObject *Sender) {
  if (FClipModule->Floating()) {
    FClipModule->Drop();
  }
  if (auto *A = qobject_cast<QAction *>(Sender)) {
    A->setChecked(true);
  }
  UpdatePasteEnabled();
  // The check is kept, and LayerExecute puts the tool to use when a map layer is chosen again.
  if (OnUnitLayer()) {
    return;
  }
  ApplyPenMode();
}

// Gives the checked tool to the edit module. It is also how the tool comes back when a paste ends,
// and it does nothing on the unit layer, whose mode must stay mdNone.
void TOrvMapEditForm::ApplyPenMode() {
  if (!FEditModule || OnUnitLayer()) {
    return;
  }
  // The eraser has no mode of its own: it draws as the pen does, with this flag set, so Delete1
  // falls through to mdPen below.
  FEditModule->SetDeletePen(Delete1->isChecked());
  TMapEditDrawMode Mode = mdPen;
  if (Rect1->isChecked()) {
    Mode = mdRect;
  } else if (Fill1->isChecked()) {
    Mode = mdFill;
  } else if (Select1->isChecked()) {
    Mode = mdSelect;
  }
  FEditModule->SetDrawMode(Mode);
}

// Each list form has its own palette width, and the preview frame moves with it: 116 wide with the
// frame at 40, or 212 with the frame at 84. Type61 is what remains when neither of the other two
// is checked.
void TOrvMapEditForm::ChipListExecute(QObject *Sender) {
  if (auto *A = qobject_cast<QAction *>(Sender)) {
    A->setChecked(true);
  }
  if (Cllasic1->isChecked()) {
    FPanel3->setFixedWidth(116);
    FPanel5->move(40, 4);
    FEditModule->SetListDrawType(mldtCllasic);
  } else {
    FPanel3->setFixedWidth(212);
    FPanel5->move(84, 4);
    FEditModule->SetListDrawType(New1->isChecked() ? mldtCustom : mldtNumeric);
  }
}

// Mirrors the window so that the palette stays next to the map: list, palette, map from left to
// right, or map, palette, list. It may be called again with the same state and then changes
// nothing.
void TOrvMapEditForm::ApplyRightMode() {
  const bool Right = R3->isChecked();
  // Inserting a widget that the splitter already holds moves it. The stretch factors belong to
  // places, not widgets, so they are set again below.
  FSplitter1->insertWidget(Right ? 1 : 0, FPanel2);
  auto *Layout = static_cast<QHBoxLayout *>(FPanel2->layout());
  Layout->removeWidget(FPanel3);
  Layout->insertWidget(Right ? 0 : 1, FPanel3);
  FSplitter1->setStretchFactor(Right ? 1 : 0, 0);
  FSplitter1->setStretchFactor(Right ? 0 : 1, 1);
}

// Shows the chips of the selected genre and takes the first when none is selected. The signal is
// blocked because the call below already does what it would start. An empty list passes on -1.
void TOrvMapEditForm::GenreClick() {
  if (FListBox1->count() > 0 && FListBox1->currentRow() < 0) {
    const QSignalBlocker Block(FListBox1);
    FListBox1->setCurrentRow(0);
  }
  FEditModule->SetChipJanre(FListBox1->currentRow());
}

// Follows a chip picked from the map with the genre list. A chip chosen in the palette has another
// sender and is in the shown genre already.
void TOrvMapEditForm::ChangeChip(QObject *Sender) {
  if (Sender != FMapPB) {
    return;
  }
  const int32_t Index = FMapModule->GenreListIndex(FEditModule->SelectedChip().X);
  // A negative index means that the list has no entry for the chip's genre; the selection then
  // stays where it is.
  if (Index >= 0 && Index != FListBox1->currentRow()) {
    const QSignalBlocker Block(FListBox1);
    FListBox1->setCurrentRow(Index);
    GenreClick();
  }
}

void TOrvMapEditForm::MapAreaResized() {
  // A zoom the user chose survives a resize; only a fitted map is fitted again.
  if (FEditModule && FEditModule->Fitting()) {
    FitMapIfAutomatic();
  }
}

void TOrvMapEditForm::FitMapIfAutomatic() {
  if (FMapUndo && FEditModule && S2->isChecked()) {
    FEditModule->ChangeZoom(FEditModule->RightZoom1());
  }
}

// --- Pasting, the mouse without a tool, dropped files --------------------------------------

void TOrvMapEditForm::UpdatePasteEnabled() {
  Paste1->setEnabled(Select1->isChecked() && !OnUnitLayer());
  if (FEditModule) {
    FEditModule->Paste1()->setEnabled(!OnUnitLayer() && FClipboardHasBlock);
  }
}

// Starts a floating paste. The target map and the zoom are handed over each time, since both may
// have changed after the last paste.
void TOrvMapEditForm::Paste1Execute() {
  if (!FMapUndo || OnUnitLayer()) {
    return;
  }
  FClipModule->SetTargetMap(&FMapUndo->Map());
  FClipModule->SetZoom(FEditModule->ZoomPixel());
  // With the mouse over the map the block floats at the mouse's cell.
  const QPoint Mouse = FMapPB->mapFromGlobal(QCursor::pos());
  const int32_t Zoom = FEditModule->ZoomPixel();
  std::optional<QPoint> At;
  // Example: with 16 pixels for a cell, the mouse at 70, 40 gives cell 4, 2. With the mouse
  // elsewhere no cell is passed.
  if (FMapPB->rect().contains(Mouse) && Zoom > 0) {
    At = QPoint(Mouse.x() / Zoom, Mouse.y() / Zoom);
  }
  FClipModule->BeginPaste(At);
}

// Away from the unit layer, a click without a tool belongs to a floating block: the left button
// sets it down, the right one lets it go.
void TOrvMapEditForm::NoPenMapDown(QObject *, Qt::MouseButton Button, int X, int Y) {
  if (OnUnitLayer()) {
    UnitMapDown(Button, X, Y);
    return;
  }
  if (Button == Qt::LeftButton) {
    FClipModule->Drop();
  } else if (Button == Qt::RightButton) {
    FClipModule->Cancel();
  }
  // The paste's end brought the tool back; the rest of this click must not use it.
  FEditModule->SetTurnEditStop(true);
}

void TOrvMapEditForm::NoPenMapUp(QObject *, Qt::MouseButton Button, int X, int Y) {
  if (OnUnitLayer()) {
    UnitMapUp(Button, X, Y);
  }
}

// Anything with addresses may be dragged in; what exactly it is gets judged at the drop, where a
// refusal can be explained.
void TOrvMapEditForm::dragEnterEvent(QDragEnterEvent *Event) {
  if (Event->mimeData()->hasUrls()) {
    Event->acceptProposedAction();
  }
}

void TOrvMapEditForm::dropEvent(QDropEvent *Event) {
  QStringList Files;
  // An address that is not a local file gives an empty text, which DropFiles answers with a
  // message of its own.
  for (const QUrl &Url : Event->mimeData()->urls()) {
    Files << Url.toLocalFile();
  }
  Event->acceptProposedAction();
  DropFiles(Files);
}

void TOrvMapEditForm::DropFiles(const QStringList &Files) {
  // An ignored drop says why, so that it does not look like a drop that failed unseen.
  if (Files.size() != 1) {
    PostStatus(U(u8"ファイルは一つずつドロップしてください"));
    return;
  }
  if (Files.first().isEmpty()) {
    PostStatus(U(u8"ドロップされたものはファイルではありません"));
    return;
  }
  const std::filesystem::path Path = QStringToPath(Files.first());
  if (!HasExtension(Path, ".map") && !HasExtension(Path, ".eve")) {
    PostStatus(BaseName(Path) + U(u8" は開けません (.map と .eve のファイルを開けます)"));
    return;
  }
  // A map replaces the whole work, so all of it is asked about. An event file replaces only the
  // placements, and edits to the map are no matter there.
  if (HasExtension(Path, ".map")) {
    if (CloseQuery()) {
      OpenMap(Path);
    }
  } else if (HasExtension(Path, ".eve")) {
    if (AskDiscardPlacements()) {
      LoadPlacements(Path);
    }
  }
}

// --- Additions: status bar, wheel, recent files, SRC folder --------------------------------

void TOrvMapEditForm::RefreshCellReadout() {
  if (FMouseOverMap) {
    ShowCellUnderMouse(FMouseOnMap.x(), FMouseOnMap.y());
  }
}

// Shows the cell's place, its chip and, on the unit layer, its placement. The position is kept
// even when it lies outside the map, for RefreshCellReadout.
void TOrvMapEditForm::ShowCellUnderMouse(int X, int Y) {
  FMouseOverMap = true;
  FMouseOnMap = QPoint(X, Y);
  const int32_t Zoom = FEditModule ? FEditModule->ZoomPixel() : 0;
  // Negative positions must be stopped before the division, which rounds towards zero: -5 / 16 is
  // 0 and would pass for the first column.
  if (!FMapUndo || Zoom <= 0 || X < 0 || Y < 0) {
    FStatusCell->clear();
    return;
  }
  // Example: with 16 pixels for a cell, the position 70, 40 is column 4 and row 2, shown as X5 Y3.
  const int32_t Column = X / Zoom;
  const int32_t Row = Y / Zoom;
  const TSRCMapData &Map = FMapUndo->Map();
  if (Column >= Map.Width() || Row >= Map.Height()) {
    FStatusCell->clear();
    return;
  }
  // Numbered from 1, as the event text the editor writes counts cells.
  QString Text = QStringLiteral("X%1 Y%2").arg(Column + 1).arg(Row + 1);
  const int32_t Layer = FMapUndo->Layer();
  // The view's layer can be one that this map does not have; the readout then shows the place
  // alone.
  if (Layer < Map.Count()) {
    const TPoint Cell = Map.Layers(Layer)->Cells(Column, Row);
    if (Cell == EmptyCell) {
      Text += U(u8"  (なし)");
    } else {
      const QString Name = SjisToQString(FMapModule->GenreCaption(Cell.X));
      Text += QStringLiteral("  %1 %2:%3")
                  .arg(Name.isEmpty() ? QStringLiteral("?") : Name)
                  .arg(Cell.X)
                  .arg(Cell.Y);
    }
  }
  if (OnUnitLayer()) {
    if (const QString Placement = PlacementCaption(TPoint{Column, Row}); !Placement.isEmpty()) {
      Text += QStringLiteral("  ") + Placement;
    }
  }
  FStatusCell->setText(Text);
  UpdateStatusFields();
}

// Can be called before the map or the modules exist, and then does nothing.
void TOrvMapEditForm::UpdateStatusFields() {
  if (!FMapUndo || !FEditModule || !FStatusZoom) {
    return;
  }
  const int32_t Zoom = FEditModule->ZoomPixel();
  // 100% is a cell of kChipSize pixels. The division rounds down, so the figure can be a little
  // under the true one.
  FStatusZoom->setText(U(u8"%1%").arg(Zoom * 100 / kChipSize));
  if (FStatusZoomEdit->value() != Zoom) {
    // The box only shows a zoom already made; its signal must not ask for another about the middle
    // of the view.
    const QSignalBlocker Block(FStatusZoomEdit);
    FStatusZoomEdit->setValue(Zoom);
  }
  const TSRCMapData &Map = FMapUndo->Map();
  FStatusSize->setText(U(u8"%1×%2").arg(Map.Width()).arg(Map.Height()));
  FStatusLayer->setText(OnUnitLayer() ? U(u8"ユニット")
                                      : (Ground1->isChecked() ? U(u8"地上") : U(u8"上空")));
}

// Handles the wheel only with Ctrl held and returns false otherwise, which leaves the event to the
// scroll box. Once Ctrl is held it returns true even if the zoom does not change, so the map does
// not scroll instead.
bool TOrvMapEditForm::MapWheel(QWheelEvent *Event) {
  if (!(Event->modifiers() & Qt::ControlModifier) || !FEditModule) {
    return false;
  }
  // Fine-grained wheels and touchpads report parts of a step; they add up to whole steps.
  FWheelRest += Event->angleDelta().y();
  // Three reports of 50 add up to 150: that is one step, and 30 stay for the next. Division rounds
  // towards zero, so -150 gives one step down and leaves -30.
  const int Steps = FWheelRest / 120;
  FWheelRest -= Steps * 120;
  if (Steps == 0) {
    return true;
  }
  const int32_t Old = FEditModule->ZoomPixel();
  int32_t New = Old;
  for (int I = 0; I < std::abs(Steps); ++I) {
    New = Steps > 0 ? TMapEditModule::NextZoomStep(New) : TMapEditModule::PreviousZoomStep(New);
  }
  // The zoom is already at the end of its steps, so there is nothing to redraw.
  if (New == Old) {
    return true;
  }
  // Keep the map point under the cursor where it is.
  FEditModule->ZoomAt(New, FScrollBox1->viewport()->mapFrom(FScrollBox1, Event->position()));
  return true;
}

// Moves the palette by one chip for each event, however large the turn, so that whole rows come
// into view. The scroll bar keeps the value in its range, and true stops the usual scrolling from
// being added.
bool TOrvMapEditForm::PaletteWheel(QWheelEvent *Event) {
  const int Delta = Event->angleDelta().y();
  if (Delta == 0) {
    return true;
  }
  QScrollBar *Bar = FScrollBox2->verticalScrollBar();
  Bar->setValue(Bar->value() + (Delta < 0 ? kChipSize : -kChipSize));
  return true;
}

// The list or palette under the mouse gets the focus, so keys and wheel act on what the user
// points at. The event is passed on and not used up.
bool TOrvMapEditForm::eventFilter(QObject *Watched, QEvent *Event) {
  if (Event->type() == QEvent::MouseMove) {
    if (Watched == FListBox1 || Watched == FListBox1->viewport()) {
      FListBox1->setFocus();
    } else if (Watched == FChipPB) {
      FScrollBox2->setFocus();
    }
  }
  return QMainWindow::eventFilter(Watched, Event);
}

// Puts the map at the head of the list. The path is made absolute and cleaned of "." and ".."
// first, so that the same file reached in two ways is one entry; a ninth entry pushes out the
// oldest.
void TOrvMapEditForm::AddRecentFile(const std::filesystem::path &Path) {
  std::error_code Error;
  const QString File = PathToQString(std::filesystem::absolute(Path, Error).lexically_normal());
  FRecentFiles.removeAll(File);
  FRecentFiles.prepend(File);
  while (FRecentFiles.size() > kRecentCount) {
    FRecentFiles.removeLast();
  }
  RebuildRecentMenu();
  StoreRecentFiles();
}

// The list is written as soon as it changes: a session that ends in a crash keeps it too.
void TOrvMapEditForm::StoreRecentFiles() {
  if (!FStarted || FSettingsFile.empty()) {
    return;
  }
  std::error_code Error;
  std::filesystem::create_directories(FSettingsFile.parent_path(), Error);
  try {
    TIniFile File(FSettingsFile);
    File.SetAutoUpdate(false);
    WriteRecentFiles(File);
    File.UpdateFile();
  } catch (const std::exception &E) {
    // Said once more, with a box, when the settings are written at the end.
    PostStatus(ErrorText(E));
  }
}

// Builds the menu part anew from FRecentFiles. Before SetModules has made the separator there is
// no menu to fill, and only the old entries are dropped.
void TOrvMapEditForm::RebuildRecentMenu() {
  for (QAction *A : FRecentActions) {
    FMapMenu->removeAction(A);
    A->setObjectName(QString());
    // This may run inside the triggered signal of one of these very actions, through OpenRecent,
    // so the deletion waits for the event loop. The name is cleared before, since the new action
    // takes the same one at once.
    A->deleteLater();
  }
  FRecentActions.clear();
  if (!FRecentSeparator) {
    return;
  }
  FRecentSeparator->setVisible(!FRecentFiles.isEmpty());
  for (int I = 0; I < FRecentFiles.size(); ++I) {
    const QString File = FRecentFiles[I];
    auto *A = new QAction(QStringLiteral("&%1 %2").arg(I + 1).arg(File), FMapMenu);
    A->setObjectName(QStringLiteral("Recent%1").arg(I + 1));
    // The path is copied into the handler, so the entry still opens its own file after the list
    // has been reordered.
    connect(A, &QAction::triggered, this, [this, File] { OpenRecent(File); });
    FMapMenu->addAction(A);
    FRecentActions.push_back(A);
  }
}

void TOrvMapEditForm::OpenRecent(const QString &File) {
  if (!CloseQuery()) {
    return;
  }
  if (!OpenMap(QStringToPath(File))) {
    std::error_code Error;
    // Only an entry whose file cannot be found is removed. A file that is there but could not be
    // read stays in the list, and OpenMap has shown why.
    if (!std::filesystem::exists(QStringToPath(File), Error)) {
      FRecentFiles.removeAll(File);
      RebuildRecentMenu();
      StoreRecentFiles();
    }
  }
}

// Joins the stored list with what is already in FRecentFiles. Empty keys are skipped, so a gap in
// the numbering does not end the list.
void TOrvMapEditForm::ReadRecentFiles(TIniFile &File) {
  QStringList Files;
  for (int I = 1; I <= kRecentCount; ++I) {
    const std::string Key = "File" + std::to_string(I);
    const std::filesystem::path Path = File.ReadPath(kRecent, Key, {});
    if (!Path.empty()) {
      Files << PathToQString(Path);
    }
  }
  // Maps opened during start-up come first.
  for (const QString &F : FRecentFiles) {
    // A map opened at the start and also stored keeps only its place at the front.
    Files.removeAll(F);
  }
  FRecentFiles += Files;
  while (FRecentFiles.size() > kRecentCount) {
    FRecentFiles.removeLast();
  }
  RebuildRecentMenu();
}

// The section is emptied first; otherwise a list that has become shorter would leave old numbered
// entries behind. Writing the file out is left to the caller.
void TOrvMapEditForm::WriteRecentFiles(TIniFile &File) {
  File.EraseSection(kRecent);
  for (int I = 0; I < FRecentFiles.size(); ++I) {
    File.WritePath(kRecent, "File" + std::to_string(I + 1), QStringToPath(FRecentFiles[I]));
  }
}

// Changes the SRC folder while a map is open. A cancelled dialog changes nothing; otherwise all
// that was drawn from the old folder's chips has to be made again.
void TOrvMapEditForm::SrcDir1Execute() {
  TSRCDirForm Dialog(this, TSRCDirUse::Settings);
  Dialog.SetToolName(QString::fromUtf8(kApplicationTitle));
  Dialog.EE1()->setText(PathToQString(FMapModule->SRCDir()));
  if (!Dialog.Execute()) {
    return;
  }
  const std::filesystem::path Folder = AbsoluteFolder(Dialog.Path());
  FMapModule->SetSRCDir(Folder);
  std::error_code Error;
  std::filesystem::create_directories(FSettingsFile.parent_path(), Error);
  try {
    TIniFile File(FSettingsFile);
    File.WritePath(kProject, "SRCDir", Folder);
  } catch (const std::exception &E) {
    // The new folder is in use by now and stays so for this session, even if it could not be
    // stored.
    ShowError(E);
  }
  FillGenres(true);
  GenreClick();
  // The order matters: first the map's pictures with the new chips, then the overview made from
  // them, and only then the drawing on the screen.
  FMapUndo->RebuildPictures();
  FOverview->Rebuild();
  FEditModule->RedrawMap();
  // The unit markers are part of the composed picture, so rebuilding it has removed them and the
  // scene has to put them back.
  if (OnUnitLayer()) {
    SceneChange();
  }
}

} // namespace orv
