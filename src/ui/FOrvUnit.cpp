/*
 * Runs the modal dialog that edits one placement command, built entirely in code without a form
 * file. A table of load and read functions, keyed by field name, carries values between the
 * TOrvCreateCommand and the controls: SetPlacement runs the loads, and OK runs the reads through
 * ReadControls. The chosen command decides which controls are visible and which fields are written
 * back. SetGameDir must name a scenario before the folder combos, name lists and pictures have
 * content. Edits go to a local copy and reach FPlacement only when every check has passed, so
 * Cancel leaves the stored placement as it was.
 */
#include "ui/FOrvUnit.h"

#include "core/events/COrv.h"
#include "core/events/COrvFields.h"
#include "core/platform/AppInfo.h"
#include "core/platform/Cp932.h"
#include "core/platform/Errors.h"
#include "core/platform/SrcPath.h"
#include "core/render/ABitmap.h"
#include "core/text/NCommonSRC.h"
#include "core/text/StringList.h"
#include "core/text/StringUnitLight.h"
#include "ui/DialogService.h"
#include "ui/UiText.h"

#include <QBrush>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include <optional>
#include <stdexcept>
#include <system_error>

namespace orv {

namespace {

// Upper bound shared by the four spin edits. SpinValue leaves larger numbers to the expression
// edit: "999" fits a spin edit, "1000" does not.
constexpr int kSpinMaximum = 999;

// The range is set before the value because QSpinBox clamps a value to its current range, which is
// 0 to 99 by default.
QSpinBox *SpinEdit(int Minimum, QWidget *Parent) {
  auto *Spin = new QSpinBox(Parent);
  Spin->setRange(Minimum, kSpinMaximum);
  Spin->setSingleStep(1);
  Spin->setValue(Minimum);
  return Spin;
}

QComboBox *Combo(bool Editable, QWidget *Parent) {
  auto *Box = new QComboBox(Parent);
  Box->setEditable(Editable);
  if (Editable) {
    // Qt's default policy adds typed text to the list on Enter. Such a row would have no record in
    // FPilotItems or FUnitItems, whose positions must match the rows of their combos.
    Box->setInsertPolicy(QComboBox::NoInsert);
  }
  return Box;
}

// The value a spin edit can show for Text: a decimal integer in its range whose written form
// is Text itself. Anything else ("1000", "+5", "$10", an expression) stays a text, so that
// loading and saving a placement never changes what it holds.
std::optional<int> SpinValue(const std::string &Text, const QSpinBox *Spin) {
  bool Ok = false;
  const QString Q = QString::fromLatin1(Text.data(), int(Text.size()));
  const int Value = Q.toInt(&Ok);
  // Writing the number back and comparing catches forms that parse but would be saved differently:
  // "007" parses as 7, is written as "7", and so stays a text. The lower bound matters too: "0" is
  // refused for the level, whose spin edit starts at 1, but accepted for the rank, which starts at
  // 0.
  if (!Ok || QString::number(Value) != Q || Value < Spin->minimum() || Value > Spin->maximum()) {
    return std::nullopt;
  }
  return Value;
}

// Loads one number row: the spin edit when the text is a number it can show, else the
// expression edit with its "式で定義" box checked.
// Check null: the box is another field's (an Organize's level shares it with the unit count).
void LoadNumber(const std::string &Text, QSpinBox *Spin, QLineEdit *Edit, QCheckBox *Check) {
  // Only the control that will be shown receives the text. In the other branch the spin edit keeps
  // its former number, which is not saved as long as the box stays checked.
  if (const std::optional<int> Value = SpinValue(Text, Spin)) {
    Spin->setValue(*Value);
    Edit->clear();
    if (Check) {
      Check->setChecked(false);
    }
  } else {
    if (Check) {
      Check->setChecked(true);
    }
    Edit->setText(SjisToQString(Text));
  }
}

// A picture file under Folder (a sub-folder of the scenario's Bitmap folder); names that would
// leave it draw nothing.
QImage LoadPicture(const std::filesystem::path &Folder, const std::string &Graphic) {
  // Every failure ends in a null image, which the picture box shows as empty: a path that does not
  // resolve inside Folder, a missing file, or a load that throws EOrvError. The error_code form of
  // is_regular_file keeps a failed file query from throwing out of a text-change handler.
  const std::optional<std::filesystem::path> Path = ResolveSrcPathInside(Folder, Graphic);
  std::error_code Error;
  if (!Path || !std::filesystem::is_regular_file(*Path, Error)) {
    return {};
  }
  TABitmap Picture;
  try {
    Picture.LoadFromFile(*Path);
  } catch (const EOrvError &) {
    return {};
  }
  return Picture.ToQImage();
}

} // namespace

// --- Picture box ----------------------------------------------------------------------------

TPictureBox::TPictureBox(int Width, int Height, QWidget *Parent) : QWidget(Parent) {
  // The fixed size keeps the layout steady when pictures come and go, since paintEvent fits the
  // picture to the box rather than the box to the picture.
  setFixedSize(Width, Height);
}

// A null image is valid input and empties the box. The repaint is only scheduled here; paintEvent
// draws from the kept copy, also when the window is uncovered later.
void TPictureBox::SetPicture(const QImage &Picture) {
  FPicture = Picture;
  update();
}

void TPictureBox::paintEvent(QPaintEvent *) {
  if (FPicture.isNull()) {
    return;
  }
  QPainter Canvas(this);
  // Drawing into rect() stretches the image to the whole box without keeping its proportions, so a
  // 32 by 32 picture fills a 64 by 64 box.
  Canvas.drawImage(rect(), FPicture);
}

// --- Creation ---------------------------------------------------------------------------------

TOrvUnitForm::TOrvUnitForm(QWidget *Parent) : QDialog(Parent) {
  setWindowTitle(U(u8"配置するユニットの設定"));
  setObjectName(QStringLiteral("OrvUnitForm"));
  setFont(UiFont(TUiFontKind::Gothic));
  // The order matters: BindFields stores control pointers in its functions, so the controls must
  // exist first, and the event filters below are installed on children found in the finished tree.
  CreateControls();
  BindFields();
  // Checking a radio button in code emits no clicked signal, so the initial Create layout has to
  // be applied by hand. It must come before the size is taken below, because hidden controls do
  // not count in a layout's size hint.
  CommandRBClick();
  // Enter in a single-line field is that field's own key, never the dialog's OK.
  for (QLineEdit *Edit : findChildren<QLineEdit *>()) {
    // The search goes through all descendants, so it also reaches the line edits Qt creates inside
    // the editable combos. That is how eventFilter gets to see the item box's keys.
    Edit->installEventFilter(this);
  }
  for (QAbstractSpinBox *Spin : findChildren<QAbstractSpinBox *>()) {
    Spin->installEventFilter(this);
  }
  // Sized for the Create layout, the fullest one, whatever the screen (adjustSize would stop at
  // two thirds of it); the layout keeps it from shrinking below what the shown controls need.
  layout()->setSizeConstraint(QLayout::SetMinimumSize);
  resize(sizeHint());
}

TOrvUnitForm::~TOrvUnitForm() = default;

// Returning true swallows Enter, so it does not travel up to the dialog and press the default OK
// button. The item list is a QPlainTextEdit without this filter, so Enter still starts a new line
// there.
bool TOrvUnitForm::eventFilter(QObject *Watched, QEvent *Event) {
  if (Event->type() == QEvent::KeyPress) {
    const int Key = static_cast<QKeyEvent *>(Event)->key();
    if (Key == Qt::Key_Return || Key == Qt::Key_Enter) {
      if (Watched == ComboBox5->lineEdit()) {
        Button1Click(); // the item box adds its item
      } else if (auto *Spin = qobject_cast<QAbstractSpinBox *>(Watched)) {
        // Commits the typed digits to the spin edit's value, which the swallowed key would
        // otherwise have done.
        Spin->interpretText();
      }
      return true;
    }
  }
  return QDialog::eventFilter(Watched, Event);
}

void TOrvUnitForm::CreateControls() {
  auto *Left = new QVBoxLayout;
  Left->addWidget(CreateDetailGroup());
  Left->addWidget(CreateUnitGroup());
  // The group methods only create, place and connect controls; which of them are visible is
  // decided later in CommandRBClick and ApplyExpressionBoxes.
  Left->addWidget(CreateLevelGroup());
  Left->addStretch();

  auto *Right = new QVBoxLayout;
  Right->addWidget(CreateItemGroups(), 1);
  auto *Buttons = new QHBoxLayout;
  Button2 = new QPushButton(QStringLiteral("OK"), this);
  Button3 = new QPushButton(U(u8"キャンセル"), this);
  Button4 = new QPushButton(U(u8"削除"), this);
  Button2->setDefault(true);
  Buttons->addWidget(Button2);
  Buttons->addWidget(Button3);
  Buttons->addWidget(Button4);
  Right->addLayout(Buttons);

  auto *Main = new QHBoxLayout(this);
  Main->addLayout(Left, 3);
  Main->addLayout(Right, 2);

  connect(Button2, &QPushButton::clicked, this, &TOrvUnitForm::Button2Click);
  // Cancel needs no undo step: FPlacement is written only by SetPlacement, Button2Click and
  // Button4Click, not while the user types.
  connect(Button3, &QPushButton::clicked, this, &QDialog::reject);
  connect(Button4, &QPushButton::clicked, this, &TOrvUnitForm::Button4Click);
}

QWidget *TOrvUnitForm::CreateDetailGroup() {
  auto *Group = new QGroupBox(U(u8"出撃キャラクターの詳細"), this);
  auto *Grid = new QGridLayout(Group);
  ComboBox6 = Combo(true, Group);
  Grid->addWidget(new QLabel(U(u8"シーンID"), Group), 0, 0);
  Grid->addWidget(ComboBox6, 0, 1, 1, 4);

  CreateRB = new QRadioButton(QStringLiteral("Create"), Group);
  LaunchRB = new QRadioButton(QStringLiteral("Launch"), Group);
  OrganizeRB = new QRadioButton(QStringLiteral("Organize"), Group);
  OrganizeRB2 = new QRadioButton(U(u8"Organize(密集)"), Group);
  // Radio buttons with the same parent exclude one another. The commands and the animations both
  // sit directly in Group, so each set needs its own QButtonGroup, or choosing an animation would
  // uncheck the command.
  auto *Commands = new QButtonGroup(Group);
  int Column = 1;
  for (QRadioButton *B : {CreateRB, LaunchRB, OrganizeRB, OrganizeRB2}) {
    Commands->addButton(B);
    Grid->addWidget(B, 1, Column++);
    // clicked fires for the user's choice but not for setChecked. Code that checks a command
    // button itself must therefore call CommandRBClick afterwards, as SetPlacement does.
    connect(B, &QRadioButton::clicked, this, &TOrvUnitForm::CommandRBClick);
  }
  Grid->addWidget(new QLabel(U(u8"出撃手段"), Group), 1, 0);
  CreateRB->setChecked(true);

  // The camp buttons need no QButtonGroup because this panel is their own parent, which already
  // makes them exclusive. The panel also lets CommandRBClick hide the whole row at once.
  FCampPanel = new QWidget(Group); // Panel4
  auto *Camps = new QHBoxLayout(FCampPanel);
  Camps->setContentsMargins(0, 0, 0, 0);
  Camps->addWidget(new QLabel(U(u8"所属陣営"), FCampPanel));
  RadioButton1 = new QRadioButton(U(u8"味方"), FCampPanel);
  RadioButton2 = new QRadioButton(QStringLiteral("NPC"), FCampPanel);
  RadioButton4 = new QRadioButton(U(u8"敵"), FCampPanel);
  RadioButton3 = new QRadioButton(U(u8"中立"), FCampPanel);
  // RadioButton4 comes before RadioButton3 on purpose: enemy is shown before neutral, the same
  // order as the Camps array in BindFields.
  for (QRadioButton *B : {RadioButton1, RadioButton2, RadioButton4, RadioButton3}) {
    Camps->addWidget(B);
  }
  RadioButton1->setChecked(true);
  Grid->addWidget(FCampPanel, 2, 0, 1, 5);

  RadioButton7 = new QRadioButton(U(u8"通常"), Group);
  RadioButton9 = new QRadioButton(U(u8"アニメなし"), Group);
  RadioButton10 = new QRadioButton(U(u8"画面更新なし"), Group);
  auto *Animes = new QButtonGroup(Group);
  Grid->addWidget(new QLabel(U(u8"出撃アニメ"), Group), 3, 0);
  Column = 1;
  for (QRadioButton *B : {RadioButton7, RadioButton9, RadioButton10}) {
    Animes->addButton(B);
    Grid->addWidget(B, 3, Column++);
  }
  RadioButton7->setChecked(true);
  return Group;
}

QWidget *TOrvUnitForm::CreateUnitGroup() {
  GroupBox4 = new QGroupBox(U(u8"ユニットの設定"), this);
  auto *Grid = new QGridLayout(GroupBox4);
  // The folder combo is not editable because each row carries its folder path as item data, which
  // typed text would lack. Pilot and unit are editable, so a placement can hold names that the
  // chosen folder does not define.
  ComboBox1 = Combo(false, GroupBox4);
  ComboBox2 = Combo(true, GroupBox4);
  ComboBox3 = Combo(true, GroupBox4);
  Edit1 = new QLineEdit(GroupBox4);
  FUnitLabel = new QLabel(U(u8"ユニット"), GroupBox4);
  Grid->addWidget(new QLabel(U(u8"フォルダ"), GroupBox4), 0, 0);
  Grid->addWidget(ComboBox1, 0, 1);
  Grid->addWidget(new QLabel(U(u8"パイロット"), GroupBox4), 1, 0);
  Grid->addWidget(ComboBox2, 1, 1);
  Grid->addWidget(FUnitLabel, 2, 0);
  Grid->addWidget(ComboBox3, 2, 1);
  Grid->addWidget(new QLabel(U(u8"ユニットID"), GroupBox4), 3, 0);
  Grid->addWidget(Edit1, 3, 1);
  PaintBox1 = new TPictureBox(64, 64, GroupBox4);
  FArrow = new QLabel(U(u8"＞"), GroupBox4);
  PaintBox2 = new TPictureBox(32, 32, GroupBox4);
  auto *Pictures = new QHBoxLayout;
  Pictures->addWidget(PaintBox1);
  Pictures->addWidget(FArrow);
  Pictures->addWidget(PaintBox2);
  Grid->addLayout(Pictures, 0, 2, 4, 1);

  connect(ComboBox1, &QComboBox::currentIndexChanged, this, &TOrvUnitForm::ComboBox1Change);
  // currentTextChanged covers both typing and picking from the list, so the pictures and the unit
  // suggestion follow each keystroke. Code that refills these combos must block their signals for
  // the same reason.
  connect(ComboBox2, &QComboBox::currentTextChanged, this, &TOrvUnitForm::ComboBox2Change);
  connect(ComboBox3, &QComboBox::currentTextChanged, this, &TOrvUnitForm::ComboBox3Change);
  return GroupBox4;
}

QWidget *TOrvUnitForm::CreateLevelGroup() {
  GroupBox5 = new QGroupBox(U(u8"レベルの設定"), this);
  auto *Grid = new QGridLayout(GroupBox5);
  Label6 = new QLabel(U(u8"レベル"), GroupBox5);
  CheckBox2 = new QCheckBox(U(u8"式で定義"), GroupBox5);
  // Two pairs share this row and CheckBox2: Edit2 and WSE1 hold the level, Edit5 and WSE4 hold an
  // Organize's unit count. ApplyExpressionBoxes shows at most one of the four.
  Edit2 = new QLineEdit(GroupBox5);
  WSE1 = SpinEdit(1, GroupBox5);
  Edit5 = new QLineEdit(GroupBox5);
  WSE4 = SpinEdit(1, GroupBox5);
  FCountLabel = new QLabel(U(u8"人"), GroupBox5);
  auto *First = new QHBoxLayout;
  for (QWidget *W : std::initializer_list<QWidget *>{Edit2, WSE1, Edit5, WSE4, FCountLabel}) {
    First->addWidget(W);
  }
  Grid->addWidget(Label6, 0, 0);
  Grid->addWidget(CheckBox2, 0, 1);
  Grid->addLayout(First, 0, 2);

  Label7 = new QLabel(U(u8"ランク"), GroupBox5);
  CheckBox3 = new QCheckBox(U(u8"式で定義"), GroupBox5);
  Edit3 = new QLineEdit(GroupBox5);
  // Rank and boss rank may be 0, whereas the level and the unit count above start at 1.
  WSE2 = SpinEdit(0, GroupBox5);
  auto *Second = new QHBoxLayout;
  Second->addWidget(Edit3);
  Second->addWidget(WSE2);
  Grid->addWidget(Label7, 1, 0);
  Grid->addWidget(CheckBox3, 1, 1);
  Grid->addLayout(Second, 1, 2);

  CheckBox6 = new QCheckBox(U(u8"ボスランク"), GroupBox5);
  CheckBox4 = new QCheckBox(U(u8"式で定義"), GroupBox5);
  Edit4 = new QLineEdit(GroupBox5);
  WSE3 = SpinEdit(0, GroupBox5);
  auto *Third = new QHBoxLayout;
  Third->addWidget(Edit4);
  Third->addWidget(WSE3);
  Grid->addWidget(CheckBox6, 2, 0);
  Grid->addWidget(CheckBox4, 2, 1);
  Grid->addLayout(Third, 2, 2);

  for (QCheckBox *B : {CheckBox2, CheckBox3, CheckBox4, CheckBox6}) {
    // toggled, unlike clicked, also fires for setChecked, so the right control of each pair
    // appears when LoadNumber sets a box. It fires only on a change, which is why CommandRBClick
    // still applies the boxes itself.
    connect(B, &QCheckBox::toggled, this, &TOrvUnitForm::ApplyExpressionBoxes);
  }
  return GroupBox5;
}

QWidget *TOrvUnitForm::CreateItemGroups() {
  auto *Column = new QWidget(this);
  auto *Layout = new QVBoxLayout(Column);
  Layout->setContentsMargins(0, 0, 0, 0);
  GroupBox10 = new QGroupBox(U(u8"所持品"), Column);
  // Holds one item per line. SetPlacement joins the equipment with line feeds, and ReadControls
  // splits the text at the same character.
  Memo1 = new QPlainTextEdit(GroupBox10);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  (new QVBoxLayout(GroupBox10))->addWidget(Memo1);
  GroupBox11 = new QGroupBox(U(u8"所属フォルダ"), Column);
  ComboBox4 = Combo(false, GroupBox11);
  (new QVBoxLayout(GroupBox11))->addWidget(ComboBox4);
  GroupBox12 = new QGroupBox(U(u8"アイテム名"), Column);
  ComboBox5 = Combo(true, GroupBox12);
  Button1 = new QPushButton(U(u8"↑追加"), GroupBox12);
  auto *Row = new QHBoxLayout(GroupBox12);
  Row->addWidget(ComboBox5, 1);
  Row->addWidget(Button1);
  Layout->addWidget(GroupBox10, 1);
  Layout->addWidget(GroupBox11);
  Layout->addWidget(GroupBox12);

  connect(ComboBox4, &QComboBox::currentIndexChanged, this, &TOrvUnitForm::ComboBox4Change);
  connect(Button1, &QPushButton::clicked, this, &TOrvUnitForm::Button1Click);
  return Column;
}

// --- Layout by command ------------------------------------------------------------------------

void TOrvUnitForm::CommandRBClick() {
  const bool Create = CreateRB->isChecked();
  const bool Launch = LaunchRB->isChecked();
  // Create shows every group, Launch drops the level group, and both Organize forms drop the unit
  // and item groups. Hiding leaves the values in place, so switching from Create to Organize and
  // back loses nothing typed.
  GroupBox5->setVisible(!Launch);
  Label6->setText(Create ? U(u8"レベル") : U(u8"ユニット数"));
  FCountLabel->setVisible(!Create);
  for (QWidget *W : std::initializer_list<QWidget *>{Label7, CheckBox3, CheckBox6}) {
    W->setVisible(Create);
  }
  GroupBox4->setVisible(Create || Launch);
  for (QWidget *W : std::initializer_list<QWidget *>{FUnitLabel, ComboBox3, PaintBox2, FArrow}) {
    W->setVisible(Create);
  }
  FCampPanel->setVisible(Create);
  for (QWidget *W : std::initializer_list<QWidget *>{GroupBox10, GroupBox11, GroupBox12}) {
    W->setVisible(Create);
  }
  // Has to run after the command is known: the number edits and spin edits depend on the command
  // and on the boxes together, and this method does not touch them itself.
  ApplyExpressionBoxes();
}

// Each number has an expression edit and a spin edit, and its box picks one. With Create and
// CheckBox2 checked, Edit2 shows while WSE1, Edit5 and WSE4 hide; with Organize and the box clear,
// only WSE4 of that row shows. For a Launch all conditions are false.
void TOrvUnitForm::ApplyExpressionBoxes() {
  const bool Create = CreateRB->isChecked();
  const bool Organize = OrganizeRB->isChecked() || OrganizeRB2->isChecked();
  const bool Level = CheckBox2->isChecked();
  Edit2->setVisible(Create && Level);
  WSE1->setVisible(Create && !Level);
  Edit5->setVisible(Organize && Level);
  WSE4->setVisible(Organize && !Level);
  Edit3->setVisible(Create && CheckBox3->isChecked());
  WSE2->setVisible(Create && !CheckBox3->isChecked());
  // The boss rank depends on two boxes: CheckBox6 says whether there is one, and only then does
  // CheckBox4 choose between expression and number.
  const bool Boss = Create && CheckBox6->isChecked();
  CheckBox4->setVisible(Boss);
  Edit4->setVisible(Boss && CheckBox4->isChecked());
  WSE3->setVisible(Boss && !CheckBox4->isChecked());
}

// --- Scenario folder and data files -----------------------------------------------------------

std::vector<std::filesystem::path> TOrvUnitForm::DataFolders() const {
  // Before SetGameDir has accepted a folder there is nothing to search, so the picture lookups run
  // over an empty list and clear their boxes.
  if (FGameDir.empty()) {
    return {};
  }
  return ScenarioDataFolders(ResolveSrcPath(FGameDir, "Data"));
}

void TOrvUnitForm::SetGameDir(const std::filesystem::path &Path) {
  const std::filesystem::path Data = ResolveSrcPath(Path, "Data");
  std::error_code Error;
  // A path without a Data folder is refused before anything changes, so the former scenario and
  // its lists stay in use.
  if (Path.empty() || !std::filesystem::is_directory(Data, Error)) {
    return;
  }
  // Appending an empty component ends the path with a separator.
  FGameDir = Path / "";
  FCache.Clear();
  {
    // Qt makes the first row added to an empty combo current. Unblocked, that would run
    // ComboBox1Change or ComboBox4Change halfway through the fill and load files of a folder
    // nobody chose.
    const QSignalBlocker Block1(ComboBox1);
    const QSignalBlocker Block4(ComboBox4);
    const QSignalBlocker Block2(ComboBox2);
    const QSignalBlocker Block3(ComboBox3);
    ComboBox1->clear();
    ComboBox4->clear();
    // The names of the folder before are no pilots or units of this one.
    ComboBox2->clear();
    ComboBox3->clear();
    ComboBox2->clearEditText();
    ComboBox3->clearEditText();
    for (const std::filesystem::path &Folder : DataFolders()) {
      // The Data folder itself is listed under the fixed name "Data"; other folders show their
      // last path component.
      const QString Name =
          Folder == Data ? QStringLiteral("Data") : PathToQString(Folder.filename());
      const QString Where = PathToQString(Folder);
      std::error_code E;
      auto Holds = [&](const char *File) {
        return std::filesystem::is_regular_file(ResolveSrcPath(Folder, File), E);
      };
      // A folder is offered only if it has something for its combo: a pilot, unit or robot file
      // here, an item file below. The same folder can appear in both combos, in one of them or in
      // neither.
      if (Holds("Pilot.txt") || Holds("Unit.txt") || Holds("Robot.txt")) {
        ComboBox1->addItem(Name, Where);
      }
      if (Holds("Item.txt")) {
        ComboBox4->addItem(Name, Where);
      }
    }
    // Undoes Qt's automatic choice of the first row, so that the user's first pick is a real
    // change and emits its signal.
    ComboBox1->setCurrentIndex(-1);
    ComboBox4->setCurrentIndex(-1);
  }
  // The blocked signals kept the change handlers from running, so the state they maintain is
  // dropped here. FPilotItems and FUnitItems point into records of these lists and must not
  // outlast them.
  FPilots.reset();
  FUnits.reset();
  FRobots.reset();
  FItems.reset();
  FPilotItems.clear();
  FUnitItems.clear();
  // The name boxes were emptied with their signals blocked, so the pictures of the former scenario
  // are cleared by this call.
  FindPictures();
}

std::filesystem::path TOrvUnitForm::DataFolder() const {
  // With no row chosen the item data is empty and so is the path; ComboBox1Change checks the index
  // before it uses the result.
  return QStringToPath(ComboBox1->currentData().toString());
}

void TOrvUnitForm::ComboBox1Change() {
  const std::filesystem::path Folder = DataFolder();
  const bool Chosen = ComboBox1->currentIndex() >= 0;
  // These members keep the lists alive for as long as FPilotItems and FUnitItems point into them.
  // Replacing them makes the old pointers invalid, so both vectors are refilled before this method
  // returns.
  FPilots = Chosen ? FCache.Pilots(ResolveSrcPath(Folder, "Pilot.txt")) : nullptr;
  FUnits = Chosen ? FCache.Units(ResolveSrcPath(Folder, "Unit.txt")) : nullptr;
  FRobots = Chosen ? FCache.Units(ResolveSrcPath(Folder, "Robot.txt")) : nullptr;
  // Refilling a combo would clear its typed text: keep the texts the user had.
  const QString Pilot = ComboBox2->currentText();
  const QString Unit = ComboBox3->currentText();
  // Without the blocks, clearing and refilling would fire ComboBox2Change, and PickUnitOfPilot
  // could replace the unit the user had typed.
  const QSignalBlocker Block2(ComboBox2);
  const QSignalBlocker Block3(ComboBox3);
  ComboBox2->clear();
  FPilotItems.clear();
  FLackingNames.clear();
  if (FPilots) {
    for (int32_t I = 0; I < FPilots->Count(); ++I) {
      if (const TSRCPilot *P = FPilots->Data(I)) {
        FPilotItems.push_back(P);
        AddDataName(ComboBox2, *FPilots, I, P->Name(), FLackingNames);
      }
    }
  }
  ComboBox3->clear();
  FUnitItems.clear();
  // Units and robots form one list, with those from Unit.txt first. PickUnitOfPilot takes the
  // first match, so on equal terms a unit from Unit.txt wins over one from Robot.txt.
  for (const auto &List : {FUnits, FRobots}) {
    if (!List) {
      continue;
    }
    for (int32_t I = 0; I < List->Count(); ++I) {
      if (const TSRCUnit *Unit = List->Data(I)) {
        FUnitItems.push_back(Unit);
        AddDataName(ComboBox3, *List, I, Unit->Name(), FLackingNames);
      }
    }
  }
  // The index is reset before the text is restored, because changing the index of an editable
  // combo overwrites its text.
  ComboBox2->setCurrentIndex(-1);
  ComboBox3->setCurrentIndex(-1);
  ComboBox2->setEditText(Pilot);
  ComboBox3->setEditText(Unit);
}

void TOrvUnitForm::ComboBox4Change() {
  const bool Chosen = ComboBox4->currentIndex() >= 0;
  FItems = Chosen ? FCache.Items(ResolveSrcPath(QStringToPath(ComboBox4->currentData().toString()),
                                                "Item.txt"))
                  : nullptr;
  // The typed item survives the refill, as in ComboBox1Change. No signal block is needed here,
  // since no handler in this dialog is connected to ComboBox5's changes.
  const QString Typed = ComboBox5->currentText();
  ComboBox5->clear();
  FLackingItems.clear();
  if (FItems) {
    for (int32_t I = 0; I < FItems->Count(); ++I) {
      if (const TSRCData *Data = FItems->Data(I)) {
        // Only TSRCItem records are offered; other record types and empty slots in the list are
        // skipped.
        if (const auto *Item = dynamic_cast<const TSRCItem *>(Data)) {
          AddDataName(ComboBox5, *FItems, I, Item->Name(), FLackingItems);
        }
      }
    }
  }
  ComboBox5->setCurrentIndex(-1);
  ComboBox5->setEditText(Typed);
}

// A name whose data line held a character Shift-JIS lacks reads with "？" in its place: it is
// offered marked, with the data message, so the author sees why it will not be written.
void TOrvUnitForm::AddDataName(QComboBox *Box, const TSRCDataList &List, int32_t Slot,
                               const std::string &Name, std::map<QString, QString> &Lacking) {
  const QString Text = SjisToQString(Name);
  Box->addItem(Text);
  const std::string Fault = List.NameFault(Slot);
  if (Fault.empty()) {
    return;
  }
  const QString Message = SjisToQString(Fault);
  // The row just added is the last one. Tooltip and colour belong to that row, while Lacking is
  // keyed by the shown text so that a typed name can be looked up as well.
  const int Index = Box->count() - 1;
  Box->setItemData(Index, Message, Qt::ToolTipRole);
  Box->setItemData(Index, QBrush(Qt::red), Qt::ForegroundRole);
  // emplace leaves an existing entry alone, so when two faulty names read alike, the first message
  // is kept.
  Lacking.emplace(Text, Message);
}

bool TOrvUnitForm::RefuseLackingName(const QString &Name,
                                     const std::map<QString, QString> &Lacking) {
  // Returns true when the name was refused and the message shown; the caller then stops. Trimming
  // lets a name match even when blanks were typed around it.
  const auto Found = Lacking.find(Name.trimmed());
  if (Found == Lacking.end()) {
    return false;
  }
  // Passing both values to one arg call fills the two places in a single pass, so a "%2" inside
  // the name would not be taken for a place holder.
  Dialogs().Error(this, U(u8"「%1」は Shift-JIS で表せない文字を「？」として読んだ名前です。"
                          u8"データファイルにない名前なので、配置を書き込めません。\n%2")
                            .arg(Found->first, Found->second));
  return true;
}

// The game cannot place a Create without its unit and pilot, nor a Launch without the unit
// (its name or its ID): the empty field is named and gets the focus.
bool TOrvUnitForm::RefuseEmptyNames() {
  const bool Create = CreateRB->isChecked();
  const auto Empty = [](const QString &Text) { return Text.trimmed().isEmpty(); };
  QWidget *Field = nullptr;
  QString Text;
  // For a Create the unit name is required even when an ID is given. For a Launch an empty name
  // passes if the ID is filled in. Text made only of blanks counts as empty. ReadControls returns
  // before this check for an Organize.
  if (Empty(ComboBox3->currentText()) && (Create || Empty(Edit1->text()))) {
    Field = ComboBox3;
    Text =
        Create ? U(u8"ユニットを選んでください。") : U(u8"ユニットかユニットIDを入れてください。");
  } else if (Create && Empty(ComboBox2->currentText())) {
    Field = ComboBox2;
    Text = U(u8"パイロットを選んでください。");
  }
  if (!Field) {
    return false;
  }
  Dialogs().Error(this, Text);
  Field->setFocus();
  return true;
}

void TOrvUnitForm::StartNewPlacement() {
  // Passing null only forgets the stored placement. Scene, names, level and the other controls
  // keep what they last showed and serve as starting values for the new one.
  SetPlacement(nullptr);
  // Equipment and a boss rank belong to one unit: a new one starts without them.
  Memo1->clear();
  CheckBox6->setChecked(false);
  CommandRBClick();
}

// The data folder whose files hold the unit (or else the pilot), so that editing a placement
// shows its folder with the lists filled.
int TOrvUnitForm::FolderIndexOf(const std::string &Unit, const std::string &Pilot) {
  // Works for unit and pilot lists alike. A null list or an empty name matches nothing; without
  // the test for empty names, a placement lacking a pilot could match a record without a name.
  const auto Holds = [](const auto &List, const std::string &Name) {
    for (int32_t I = 0; List && !Name.empty() && I < List->Count(); ++I) {
      if (const auto *Record = List->Data(I); Record && Record->Name() == Name) {
        return true;
      }
    }
    return false;
  };
  int PilotFolder = -1;
  for (int I = 0; I < ComboBox1->count(); ++I) {
    const std::filesystem::path Folder = QStringToPath(ComboBox1->itemData(I).toString());
    if (Holds(FCache.Units(ResolveSrcPath(Folder, "Unit.txt")), Unit) ||
        Holds(FCache.Units(ResolveSrcPath(Folder, "Robot.txt")), Unit)) {
      return I;
    }
    // The first folder with the pilot is only remembered, because a later folder may still hold
    // the unit. If folder 0 has just the pilot and folder 2 the unit, the result is 2; without the
    // unit anywhere it is 0, and with neither it is -1.
    if (PilotFolder < 0 && Holds(FCache.Pilots(ResolveSrcPath(Folder, "Pilot.txt")), Pilot)) {
      PilotFolder = I;
    }
  }
  return PilotFolder;
}

void TOrvUnitForm::Button1Click() {
  std::string Item;
  try {
    // The text is converted before anything is added, so a name without a Shift-JIS form gives a
    // message and leaves the list alone. The box keeps its text, and pressing the button again
    // adds the item once more.
    Item = TrimJ(QStringToSjis(ComboBox5->currentText()));
  } catch (const EEncodingError &E) {
    Dialogs().Error(this, ErrorText(E));
    return;
  }
  if (!Item.empty()) {
    Memo1->appendPlainText(SjisToQString(Item));
  }
}

// --- Pilot, unit and pictures -----------------------------------------------------------------

void TOrvUnitForm::ComboBox2Change() {
  FindPilotPicture();
  // Comes before the unit picture, because it may put another unit into ComboBox3, and the picture
  // must show that one.
  PickUnitOfPilot();
  FindUnitPicture();
}

void TOrvUnitForm::ComboBox3Change() { FindUnitPicture(); }

// Suggests a unit for the pilot by trying four rules from the strictest to the loosest: same name,
// a unit class that contains the pilot's name followed by "専用", same nickname, and a unit name
// starting with the pilot's name. The first hit wins; with none, the unit box stays as it is. Only
// units of the folder chosen in ComboBox1 are considered.
void TOrvUnitForm::PickUnitOfPilot() {
  std::string P;
  try {
    P = TrimJ(QStringToSjis(ComboBox2->currentText()));
  } catch (const EEncodingError &) {
    return; // no data file names such a pilot
  }
  if (P.empty()) {
    return;
  }
  const int Bracket = PosJ("(", P);
  // PosJ counts from 1 and gives 0 when nothing is found. For "Ken(Young)" it returns 4 and Base
  // is "Ken"; without a bracket Base is the whole name. A name that starts with a bracket gives an
  // empty Base, which the rules below check for.
  const std::string Base = Bracket > 0 ? P.substr(0, size_t(Bracket - 1)) : P;
  const TSRCPilot *Selected = nullptr;
  const int Listed = ComboBox2->findText(ComboBox2->currentText(), Qt::MatchExactly);
  // The row number doubles as the index into FPilotItems. A typed pilot that is not in the list
  // leaves Selected null, and the nickname rule is then skipped.
  if (Listed >= 0 && size_t(Listed) < FPilotItems.size()) {
    Selected = FPilotItems[size_t(Listed)];
  }
  auto Find = [&](auto Rule) -> const TSRCUnit * {
    for (const TSRCUnit *Unit : FUnitItems) {
      if (Rule(*Unit)) {
        return Unit;
      }
    }
    return nullptr;
  };
  const TSRCUnit *Found = Find([&](const TSRCUnit &U) { return U.Name() == P; });
  if (!Found && !Base.empty()) {
    Found = Find([&](const TSRCUnit &U) { return PosJ(Base + Sjis(u8"専用"), U.UnitClass()) > 0; });
  }
  // An empty nickname would match every unit without one.
  if (!Found && Selected && !Selected->OmissionName().empty()) {
    Found = Find([&](const TSRCUnit &U) { return U.OmissionName() == Selected->OmissionName(); });
  }
  // An empty Base would be a prefix of every name and pick the first unit of the list, hence the
  // check. With Base "Ken", a unit named "KenCustom" matches.
  if (!Found && !Base.empty()) {
    Found = Find([&](const TSRCUnit &U) { return U.Name().compare(0, Base.size(), Base) == 0; });
  }
  if (Found) {
    // When this changes the text, ComboBox3Change runs and looks up the unit's picture.
    ComboBox3->setEditText(SjisToQString(Found->Name()));
  }
}

void TOrvUnitForm::FindPictures() {
  FindPilotPicture();
  FindUnitPicture();
}

void TOrvUnitForm::FindPilotPicture() {
  QImage Picture;
  std::string Name;
  try {
    Name = QStringToSjis(ComboBox2->currentText());
  } catch (const EEncodingError &) {
    Name.clear();
  }
  if (!Name.empty()) {
    // The search covers all data folders rather than only the chosen one, so a typed name finds
    // its picture even with no folder selected. The first folder that defines the name wins.
    for (const std::filesystem::path &Folder : DataFolders()) {
      const auto Pilots = FCache.Pilots(ResolveSrcPath(Folder, "Pilot.txt"));
      const TSRCPilot *Found = nullptr;
      for (int32_t I = 0; Pilots && !Found && I < Pilots->Count(); ++I) {
        const TSRCPilot *P = Pilots->Data(I);
        if (P && P->Name() == Name) {
          Found = P;
        }
      }
      if (Found) {
        Picture = LoadPicture(ResolveSrcPath(FGameDir, "Bitmap\\Pilot"), Found->PilotGraphic());
        break;
      }
    }
  }
  // Reached on every path: an empty, unknown or unconvertible name arrives here with a null image
  // and clears the former picture.
  PaintBox1->SetPicture(Picture);
}

void TOrvUnitForm::FindUnitPicture() {
  QImage Picture;
  std::string Name;
  try {
    Name = QStringToSjis(ComboBox3->currentText());
  } catch (const EEncodingError &) {
    Name.clear();
  }
  if (!Name.empty()) {
    const TSRCUnit *Found = nullptr;
    for (const std::filesystem::path &Folder : DataFolders()) {
      // Both files of one folder are tried before the next folder, so a match in Robot.txt of an
      // earlier folder wins over one in Unit.txt of a later folder.
      for (const char *File : {"Unit.txt", "Robot.txt"}) {
        const auto Units = FCache.Units(ResolveSrcPath(Folder, File));
        for (int32_t I = 0; Units && !Found && I < Units->Count(); ++I) {
          const TSRCUnit *Unit = Units->Data(I);
          if (Unit && Unit->Name() == Name) {
            Found = Unit;
          }
        }
        if (Found) {
          break;
        }
      }
      if (Found) {
        Picture = LoadPicture(ResolveSrcPath(FGameDir, "Bitmap\\Unit"), Found->UnitGraphic());
        break;
      }
    }
  }
  PaintBox2->SetPicture(Picture);
}

// --- Scenes and placements --------------------------------------------------------------------

// The scene last chosen stays in the box: refilling the list must not choose another.
void TOrvUnitForm::SetSceneIDs(const TStringList &Items) {
  const QSignalBlocker Block(ComboBox6);
  const QString Chosen = ComboBox6->currentText();
  ComboBox6->clear();
  for (int32_t I = 0; I < Items.Count(); ++I) {
    ComboBox6->addItem(SjisToQString(Items.Get(I)));
  }
  if (!Chosen.isEmpty()) {
    const int Found = ComboBox6->findText(Chosen, Qt::MatchExactly);
    // Found may be -1 when the new list lacks the former scene. The text is set after the index,
    // because changing the index replaces it, and so a scene outside the list is kept as typed.
    ComboBox6->setCurrentIndex(Found);
    ComboBox6->setEditText(Chosen);
  }
}

// Scenes that differ only in letter case are one scene of the list; the box keeps the
// placement's own spelling, so that OK leaves its scene as it was.
void TOrvUnitForm::SelectScene(const std::string &SceneID) {
  int Found = -1;
  // An empty scene skips the search, so the first item is chosen if there is one; the same happens
  // for a scene the list does not have. With items "A" and "B", scene "b" selects row 1 and the
  // box then shows "b".
  for (int I = 0; I < ComboBox6->count() && Found < 0 && !SceneID.empty(); ++I) {
    try {
      if (SameTextJ(QStringToSjis(ComboBox6->itemText(I)), SceneID)) {
        Found = I;
      }
    } catch (const EEncodingError &) {
      // an item without a Shift-JIS form names no scene of a file
    }
  }
  ComboBox6->setCurrentIndex(Found >= 0 ? Found : (ComboBox6->count() > 0 ? 0 : -1));
  if (Found >= 0) {
    ComboBox6->setEditText(SjisToQString(SceneID));
  }
}

void TOrvUnitForm::BindFields() {
  // Asks the buttons each time it is called, so the stored read functions follow the command
  // selected when OK is pressed, not the one at construction.
  const auto Organize = [this] { return OrganizeRB->isChecked() || OrganizeRB2->isChecked(); };
  const auto Number = [](QCheckBox *Check, QLineEdit *Edit, QSpinBox *Spin) {
    // The expression is returned as typed, without a syntax check; the spin edit gives plain
    // decimal text, so 7 becomes "7", the form SpinValue accepts when loading.
    return Check->isChecked() ? QStringToSjis(Edit->text())
                              : QString::number(Spin->value()).toStdString();
  };
  // A name offered with a character Shift-JIS lacks is refused, naming its data message.
  const auto Name = [this, Organize](QComboBox *Box, void (TOrvCreateCommand::*Set)(std::string)) {
    // Builds the read function for both name combos; Set selects the pilot or the unit. For an
    // Organize it succeeds without writing, so Result keeps the names it was given. False means a
    // message was shown and OK must stop.
    return [this, Organize, Box, Set](TOrvCreateCommand &Result) {
      if (Organize()) {
        return true;
      }
      if (RefuseLackingName(Box->currentText(), FLackingNames)) {
        return false;
      }
      (Result.*Set)(QStringToSjis(Box->currentText()));
      return true;
    };
  };
  // Each entry pairs a load with a read. This load checks the plain Organize button for either
  // Organize form, and the "overcrowd" entry then moves the mark if needed, so "overcrowd" has to
  // be loaded after "command".
  FFields["command"] = {[this](const TOrvCreateCommand &C) {
                          (C.Command() == ocCreate   ? CreateRB
                           : C.Command() == ocLaunch ? LaunchRB
                                                     : OrganizeRB)
                              ->setChecked(true);
                        },
                        [this](TOrvCreateCommand &Result) {
                          Result.SetCommand(CreateRB->isChecked()   ? ocCreate
                                            : LaunchRB->isChecked() ? ocLaunch
                                                                    : ocOrganize);
                          return true;
                        }};
  // These two fields have no controls. The empty entries satisfy the check at the end of this
  // method, SetPlacement and ReadControls skip them, and their values pass through in the copy
  // Button2Click makes.
  FFields["x"] = {};
  FFields["y"] = {};
  FFields["camp"] = {
      [this](const TOrvCreateCommand &C) {
        // The camp value is used as an index, so this order must follow the enum's numeric order
        // and agree with the read function below. Values above ocpNeutral fall back to friend
        // instead of reading past the array.
        QRadioButton *Camps[] = {RadioButton1, RadioButton2, RadioButton4, RadioButton3};
        Camps[C.Camp() <= ocpNeutral ? C.Camp() : ocpFriend]->setChecked(true);
      },
      [this](TOrvCreateCommand &Result) {
        Result.SetCamp(RadioButton2->isChecked()   ? ocpNPC
                       : RadioButton4->isChecked() ? ocpEnemy
                       : RadioButton3->isChecked() ? ocpNeutral
                                                   : ocpFriend);
        return true;
      }};
  FFields["anime"] = {[this](const TOrvCreateCommand &C) {
                        // Indexed by value like the camps, so the order here must follow the
                        // animation enum. Anything above oaoNoReload is shown as the normal
                        // setting.
                        QRadioButton *Animes[] = {RadioButton7, RadioButton9, RadioButton10};
                        Animes[C.Anime() <= oaoNoReload ? C.Anime() : oaoNoting]->setChecked(true);
                      },
                      [this](TOrvCreateCommand &Result) {
                        Result.SetAnime(RadioButton9->isChecked()    ? oaoNoAnimation
                                        : RadioButton10->isChecked() ? oaoNoReload
                                                                     : oaoNoting);
                        return true;
                      }};
  // Only an Organize shows it, as its second button.
  FFields["overcrowd"] = {[this](const TOrvCreateCommand &C) {
                            if (C.Command() == ocOrganize) {
                              (C.Overcrowd() ? OrganizeRB2 : OrganizeRB)->setChecked(true);
                            }
                          },
                          [this, Organize](TOrvCreateCommand &Result) {
                            if (Organize()) {
                              Result.SetOvercrowd(OrganizeRB2->isChecked());
                            }
                            return true;
                          }};
  FFields["scene"] = {[this](const TOrvCreateCommand &C) { SelectScene(C.SceneID()); },
                      [this](TOrvCreateCommand &Result) {
                        Result.SetSceneID(QStringToSjis(ComboBox6->currentText()));
                        return true;
                      }};
  FFields["pilot"] = {
      [this](const TOrvCreateCommand &C) { ComboBox2->setEditText(SjisToQString(C.Pilot())); },
      Name(ComboBox2, &TOrvCreateCommand::SetPilot)};
  FFields["unit"] = {
      [this](const TOrvCreateCommand &C) { ComboBox3->setEditText(SjisToQString(C.UnitName())); },
      Name(ComboBox3, &TOrvCreateCommand::SetUnitName)};
  FFields["unitid"] = {
      [this](const TOrvCreateCommand &C) { Edit1->setText(SjisToQString(C.UnitID())); },
      [this, Organize](TOrvCreateCommand &Result) {
        // An Organize hides the unit group, so the ID it came with is left alone rather than
        // replaced by a hidden control's text.
        if (!Organize()) {
          Result.SetUnitID(QStringToSjis(Edit1->text()));
        }
        return true;
      }};
  // An Organize's unit count is its rank, in the box it shares with the level's check.
  FFields["rank"] = {[this](const TOrvCreateCommand &C) {
                       if (C.Command() == ocOrganize) {
                         LoadNumber(C.Rank(), WSE4, Edit5, CheckBox2);
                       } else {
                         LoadNumber(C.Rank(), WSE2, Edit3, CheckBox3);
                       }
                     },
                     [this, Organize, Number](TOrvCreateCommand &Result) {
                       // Mirrors the load: for an Organize the rank field comes from the unit
                       // count controls, for other commands from the rank row.
                       Result.SetRank(Organize() ? Number(CheckBox2, Edit5, WSE4)
                                                 : Number(CheckBox3, Edit3, WSE2));
                       return true;
                     }};
  // Every placement brings its level; an Organize's unit count then takes the shared box.
  FFields["level"] = {[this](const TOrvCreateCommand &C) {
                        LoadNumber(C.Level(), WSE1, Edit2,
                                   C.Command() == ocOrganize ? nullptr : CheckBox2);
                      },
                      [this, Organize, Number](TOrvCreateCommand &Result) {
                        // The row shows an Organize's unit count, and CheckBox2 then speaks for
                        // that count, so the level is not read and stays as the placement had it.
                        if (!Organize()) {
                          Result.SetLevel(Number(CheckBox2, Edit2, WSE1));
                        }
                        return true;
                      }};
  FFields["bossrank"] = {[this](const TOrvCreateCommand &C) {
                           // "-1" stands for no boss rank: it clears the box on loading, and a
                           // cleared box writes "-1" again, so such a placement comes back
                           // unchanged.
                           if (C.BossRank() == "-1") {
                             CheckBox6->setChecked(false);
                           } else {
                             LoadNumber(C.BossRank(), WSE3, Edit4, CheckBox4);
                             CheckBox6->setChecked(true);
                           }
                         },
                         [this, Organize, Number](TOrvCreateCommand &Result) {
                           if (!Organize()) {
                             Result.SetBossRank(
                                 CheckBox6->isChecked() ? Number(CheckBox4, Edit4, WSE3) : "-1");
                           }
                           return true;
                         }};
  // A field added to the table must be given its controls (or kept) here, not dropped.
  for (const TOrvPlacementField &Field : PlacementFields()) {
    // Because a missing entry already throws during construction, SetPlacement and ReadControls
    // can use the result of FFields.find without testing it.
    if (FFields.find(Field.Name) == FFields.end()) {
      throw std::logic_error(std::string("the placement dialog has no control for the field ") +
                             Field.Name);
    }
  }
}

void TOrvUnitForm::SetPlacement(const TOrvCreateCommand *C) {
  if (!C) {
    FPlacement.reset();
    return;
  }
  if (!FPlacement) {
    FPlacement = std::make_unique<TOrvCreateCommand>();
  }
  FPlacement->Assign(C);
  // The pilot and unit combos offer the folder that defines them.
  if (const int Folder = FolderIndexOf(C->UnitName(), C->Pilot());
      Folder >= 0 && Folder != ComboBox1->currentIndex()) {
    // The direct call below does the refill; without the block the signal would do it a second
    // time.
    const QSignalBlocker Block(ComboBox1);
    ComboBox1->setCurrentIndex(Folder);
    ComboBox1Change();
  }
  // Loads run in the order of PlacementFields(), and that order matters. Setting the pilot text
  // can make PickUnitOfPilot replace the unit, so the placement's own unit must be loaded after
  // its pilot.
  for (const TOrvPlacementField &Field : PlacementFields()) {
    if (const TFieldControl &Control = FFields.find(Field.Name)->second; Control.Load) {
      Control.Load(*C);
    }
  }
  QStringList Equip;
  // A null list means the placement has no equipment; the memo is still set below, which removes
  // the former placement's items.
  if (const TStringList *Items = C->EquipItemsOrNull()) {
    for (int32_t I = 0; I < Items->Count(); ++I) {
      Equip << SjisToQString(Items->Get(I));
    }
  }
  Memo1->setPlainText(Equip.join(QLatin1Char('\n')));
  // The command button was checked in code, which emits no clicked signal, so the layout is
  // updated here.
  CommandRBClick();
}

bool TOrvUnitForm::Execute() {
  if (ComboBox6->currentText().isEmpty() && ComboBox6->count() > 0) {
    ComboBox6->setCurrentIndex(0);
  }
  // The author may have edited the data files since the last opening: the boxes are filled
  // again from the cache, which reads only the files that changed.
  if (ComboBox1->currentIndex() >= 0) {
    // Called directly because the index itself has not changed and no signal would come. Both
    // handlers keep the typed texts, so a placement set before opening is not disturbed.
    ComboBox1Change();
  }
  if (ComboBox4->currentIndex() >= 0) {
    ComboBox4Change();
  }
  // Cleared on each opening; otherwise a deletion from an earlier one would make a later Cancel
  // return true.
  FDeleted = false;
  const bool Ok = exec() == QDialog::Accepted;
  // Deleting closes the dialog through reject, so it is added here as a success. After a deletion
  // FPlacement is empty, while after OK it holds the edited placement.
  return Ok || FDeleted;
}

// Every typed text must have a Shift-JIS form: the first one that has none is named and the
// dialog stays open.
bool TOrvUnitForm::ReadControls(TOrvCreateCommand &Result) {
  try {
    for (const TOrvPlacementField &Field : PlacementFields()) {
      // A read that returns false has already shown its message. Result may be partly filled by
      // then, which does no harm because Button2Click passes a local object and drops it.
      if (const TFieldControl &Control = FFields.find(Field.Name)->second;
          Control.Read && !Control.Read(Result)) {
        return false;
      }
    }
    // An Organize carries no equipment, and it returns here before the item and name checks, whose
    // controls it hides.
    if (Result.Command() == ocOrganize) {
      Result.EquipItems().Clear();
      return true;
    }
    for (const QString &Line : Memo1->toPlainText().split(QLatin1Char('\n'))) {
      // Needs its own check because the "？" standing in for the lost character does have a
      // Shift-JIS form: the conversion below would accept the name without complaint.
      if (RefuseLackingName(Line, FLackingItems)) {
        return false;
      }
    }
    TStringList Equip;
    for (const QString &Line : Memo1->toPlainText().split(QLatin1Char('\n'))) {
      const std::string Item = QStringToSjis(Line);
      // Trimming only decides whether the line is blank. The line itself is stored as typed, with
      // any spaces around the item.
      if (!TrimJ(Item).empty()) {
        Equip.Add(Item);
      }
    }
    Result.SetEquipItems(&Equip);
    if (RefuseEmptyNames()) {
      return false;
    }
  } catch (const EEncodingError &E) {
    // Covers the conversions in the field reads as well as those of the item lines; the first
    // failure ends the read.
    Dialogs().Error(this, ErrorText(E));
    return false;
  }
  return true;
}

void TOrvUnitForm::Button2Click() {
  TOrvCreateCommand Result;
  if (FPlacement) {
    // Starting from the stored placement preserves what the reads leave out: fields without
    // controls, and those skipped for an Organize. A new placement starts from a default command
    // instead.
    Result.Assign(FPlacement.get());
  }
  if (!ReadControls(Result)) {
    return;
  }
  if (!FPlacement) {
    FPlacement = std::make_unique<TOrvCreateCommand>();
  }
  // The only place where edits reach the stored placement. By now every read and check has passed,
  // so a refused OK leaves FPlacement untouched and the dialog open.
  FPlacement->Assign(&Result);
  accept();
}

void TOrvUnitForm::Button4Click() {
  if (!Dialogs().Ask(this, QString::fromUtf8(kApplicationTitle), U(u8"本当に削除しますか？"))) {
    return;
  }
  FPlacement.reset();
  // reject alone would look like Cancel to Execute; this flag makes it return true. Answering no
  // to the question leaves both the placement and the dialog as they were.
  FDeleted = true;
  reject();
}

} // namespace orv
