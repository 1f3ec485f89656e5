#include "ui/FPrint.h"

#include "core/events/COrv.h"
#include "core/events/COrvPrintEvent.h"
#include "core/platform/AppInfo.h"
#include "core/platform/Cp932.h"
#include "core/text/Errors.h"
#include "core/text/NCommonSRC.h"
#include "core/text/StringList.h"
#include "core/text/StringUnitLight.h"
#include "ui/DialogService.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <vector>

namespace orv {

namespace {

QString U(const char8_t *Utf8) { return QString::fromUtf8(reinterpret_cast<const char *>(Utf8)); }

const QString &AllScenesText() {
  static const QString Text = U(u8"全て表示");
  return Text;
}

bool SameKey(std::string_view A, std::string_view B) {
  return A.size() == B.size() && (A.empty() || SameTextJ(A, B));
}

// The lines of a scene's text that give nothing: not a placement, not blank, not a "#" line,
// and not a boss-rank or equipment line that a placement read from the text takes up.
std::vector<int32_t> LinesNotRead(const TStringList &Lines, const TOrvPlacementLines &Kinds,
                                  std::vector<bool> &Read) {
  const int32_t Count = Lines.Count();
  Read.assign(size_t(Count), false);
  std::vector<bool> TakenUp(size_t(Count), false);
  std::vector<int32_t> Bad;
  TOrvCreateCommand Scratch;
  for (int32_t I = 0; I < Count; ++I) {
    const std::string Line = TrimJ(Lines.Get(I));
    if (Line.empty() || Line[0] == '#') {
      continue;
    }
    std::string Msg;
    if (Scratch.LoadFromText(Lines, I, Msg, Kinds)) {
      Read[size_t(I)] = true;
      if (Kinds.Get(I).Kind == TOrvPlacementLines::plCreate) {
        const std::string &Key = Kinds.Get(I).Key;
        for (int32_t J = I + 1; J < Count; ++J) {
          const TOrvPlacementLines::TLine &L = Kinds.Get(J);
          if (L.Kind == TOrvPlacementLines::plCreate && SameKey(L.Key, Key)) {
            break;
          }
          if ((L.Kind == TOrvPlacementLines::plBossRank && SameKey(L.Key, Key)) ||
              (L.Kind == TOrvPlacementLines::plEquip && L.Key == Key)) {
            TakenUp[size_t(J)] = true;
          }
        }
      }
    } else if (!TakenUp[size_t(I)]) {
      Bad.push_back(I);
    }
  }
  return Bad;
}

} // namespace

TPrintForm::TPrintForm(QWidget *Parent) : QDialog(Parent) {
  setWindowTitle(U(u8"データの読み込みと書き出し"));
  setObjectName(QStringLiteral("PrintForm"));
  QFont Font(QStringLiteral("Tahoma"));
  Font.setPixelSize(11);
  setFont(Font);
  resize(480, 229);

  Label1 = new QLabel(U(u8"シーンID"), this);
  ComboBox1 = new QComboBox(this);
  ComboBox1->setEditable(true);
  ComboBox1->setInsertPolicy(QComboBox::NoInsert);
  Memo1 = new QPlainTextEdit(this);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
  Button1 = new QPushButton(U(u8"閉じる"), this);
  Button2 = new QPushButton(U(u8"コピー"), this);
  Button3 = new QPushButton(U(u8"元の内容に戻す"), this);
  Button1->setDefault(true);

  auto *Top = new QHBoxLayout;
  Top->addWidget(Label1);
  Top->addWidget(ComboBox1, 1);
  Top->addWidget(Button3);
  Top->addWidget(Button2);
  Top->addWidget(Button1);
  auto *Main = new QVBoxLayout(this);
  Main->addLayout(Top);
  Main->addWidget(Memo1, 1);

  connect(ComboBox1, &QComboBox::activated, this, [this] { ComboBox1Change(); });
  // A typed scene ID is taken when typing ends, not at every key.
  connect(ComboBox1->lineEdit(), &QLineEdit::editingFinished, this, [this] {
    if (ComboBox1->currentText() != SjisToQString(FShownScene)) {
      ComboBox1Change();
    }
  });
  connect(Memo1, &QPlainTextEdit::textChanged, this, [this] {
    if (!FFilling && !Memo1->isReadOnly()) {
      FEdited = true;
    }
  });
  connect(Button1, &QPushButton::clicked, this, &TPrintForm::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TPrintForm::Button2Click);
  connect(Button3, &QPushButton::clicked, this, &TPrintForm::Button3Click);
}

TPrintForm::~TPrintForm() = default;

void TPrintForm::SetCommands(TOrvCreateCommandList *List) {
  FCommands = List;
  if (!FSortList) {
    FSortList = std::make_unique<TStrObjectList>();
  }
  // Edits left from a showing closed without "閉じる" belong to no list any more.
  FEdited = false;
  TStringList Scenes;
  if (FCommands) {
    FCommands->GetSceneIDs(Scenes);
  }
  {
    const QSignalBlocker Block(ComboBox1);
    ComboBox1->clear();
    ComboBox1->addItem(AllScenesText());
    for (int32_t I = 0; I < Scenes.Count(); ++I) {
      ComboBox1->addItem(SjisToQString(Scenes.Get(I)));
    }
    ComboBox1->setCurrentIndex(0);
  }
  ComboBox1Change();
}

bool TPrintForm::Execute() {
  if (!FSortList) {
    FSortList = std::make_unique<TStrObjectList>();
  }
  FChanged = false;
  FEdited = false;
  exec();
  FSortList.reset();
  // A scene change may have applied edits before the window was closed another way: the
  // caller must still see that its list changed.
  return FChanged;
}

bool TPrintForm::AllScenes() const { return ComboBox1->currentText() == AllScenesText(); }

void TPrintForm::ShowSceneText(const QString &Scene) {
  const QSignalBlocker Block(ComboBox1);
  const int Found = ComboBox1->findText(Scene, Qt::MatchExactly);
  if (Found >= 0) {
    ComboBox1->setCurrentIndex(Found);
  }
  ComboBox1->setEditText(Scene);
}

bool TPrintForm::ComboBox1Change() {
  const QString Shown = SjisToQString(FShownScene);
  // A scene ID with no Shift-JIS form could not be written into an event file.
  try {
    QStringToSjis(ComboBox1->currentText());
  } catch (const EEncodingError &E) {
    Dialogs().Error(this, ErrorText(E));
    ShowSceneText(Shown);
    return false;
  }
  if (FEdited && !ApplyEdits()) {
    ShowSceneText(Shown);
    return false;
  }
  FillMemo();
  return true;
}

bool TPrintForm::ApplyEdits() {
  if (!FCommands) {
    FEdited = false;
    return true;
  }
  TStringList Lines;
  try {
    for (const QString &Line : Memo1->toPlainText().split(QLatin1Char('\n'))) {
      Lines.Add(QStringToSjis(Line));
    }
  } catch (const EEncodingError &E) {
    Dialogs().Error(this, ErrorText(E));
    return false;
  }
  const TOrvPlacementLines Kinds(Lines);
  std::vector<bool> Read;
  const std::vector<int32_t> Bad = LinesNotRead(Lines, Kinds, Read);
  if (!Bad.empty()) {
    QString Text = U(u8"次の行はユニットの配置として読み込めません。") + QStringLiteral("\r\n");
    for (const int32_t I : Bad) {
      Text += QStringLiteral("%1").arg(I + 1) + U(u8"行目: ") + SjisToQString(Lines.Get(I)) +
              QStringLiteral("\r\n");
    }
    Text += U(u8"読み込めた行だけを反映しますか？（キャンセルで編集に戻ります）");
    if (!Dialogs().Ask(this, QString::fromUtf8(kApplicationTitle), Text)) {
      return false;
    }
  }
  for (int32_t I = FCommands->Count() - 1; I >= 0; --I) {
    if (FCommands->Items(I)->SceneID() == FShownScene) {
      FCommands->Delete(I);
    }
  }
  TOrvCreateCommand Scratch;
  for (int32_t I = 0; I < Lines.Count(); ++I) {
    if (!Read[size_t(I)]) {
      continue;
    }
    std::string Msg;
    if (Scratch.LoadFromText(Lines, I, Msg, Kinds)) {
      Scratch.SetSceneID(FShownScene);
      FCommands->Add()->Assign(&Scratch);
    }
  }
  FChanged = true;
  FEdited = false;
  return true;
}

void TPrintForm::FillMemo() {
  const std::string Scene = QStringToSjis(ComboBox1->currentText());
  QStringList Text;
  if (FCommands && !AllScenes()) {
    for (int32_t I = 0; I < FCommands->Count(); ++I) {
      const TOrvCreateCommand &C = *FCommands->Items(I);
      if (C.SceneID() == Scene) {
        TStringList Lines;
        C.SaveToText(Lines);
        for (int32_t K = 0; K < Lines.Count(); ++K) {
          Text << SjisToQString(Lines.Get(K));
        }
      }
    }
  } else if (FCommands) {
    TStrObjectList Local;
    TStrObjectList &Sorted = FSortList ? *FSortList : Local;
    for (int32_t I = 0; I < FCommands->Count(); ++I) {
      Sorted.AddCommand(*FCommands->Items(I));
    }
    Sorted.Sort();
    for (int32_t I = 0; I < Sorted.Count(); ++I) {
      const TStrObject &O = *Sorted.Items(I);
      if (I == 0 || O.Key != Sorted.Items(I - 1)->Key) {
        Text << QStringLiteral("#") + SjisToQString(O.Key);
      }
      Text << SjisToQString(O.Text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    }
    Sorted.Clear();
  }
  FFilling = true;
  Memo1->setUpdatesEnabled(false);
  Memo1->setReadOnly(AllScenes());
  Memo1->setPlainText(Text.join(QLatin1Char('\n')));
  Memo1->setUpdatesEnabled(true);
  FFilling = false;
  FShownScene = Scene;
  FEdited = false;
}

void TPrintForm::Button1Click() {
  if (!ComboBox1Change()) {
    return;
  }
  done(FChanged ? QDialog::Accepted : QDialog::Rejected);
}

void TPrintForm::Button2Click() { QGuiApplication::clipboard()->setText(Memo1->toPlainText()); }

void TPrintForm::Button3Click() {
  FEdited = false;
  ComboBox1Change();
}

void TPrintForm::keyPressEvent(QKeyEvent *Event) {
  // Esc is "閉じる", which applies pending edits.
  if (Event->key() == Qt::Key_Escape && Event->modifiers() == Qt::NoModifier) {
    Button1Click();
    return;
  }
  QDialog::keyPressEvent(Event);
}

} // namespace orv
