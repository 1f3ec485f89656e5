#include "ui/FPrint.h"

#include "core/events/COrv.h"
#include "core/events/COrvPrintEvent.h"
#include "core/platform/AppInfo.h"
#include "core/platform/Cp932.h"
#include "core/platform/Errors.h"
#include "core/text/NCommonSRC.h"
#include "core/text/StringList.h"
#include "core/text/StringUnitLight.h"
#include "ui/DialogService.h"
#include "ui/UiText.h"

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

#include <algorithm>
#include <vector>

namespace orv {

namespace {

// Serves both as the first combo item and as the value AllScenes compares against, so both must
// use this one string.
const QString &AllScenesText() {
  static const QString Text = U(u8"全て表示");
  return Text;
}

// The lines of a scene's text that give nothing: not a placement, not blank, not a "#" line,
// and not a boss-rank or equipment line that a placement read from the text takes up.
std::vector<int32_t> LinesNotRead(const TStringList &Lines,
                                  std::vector<std::unique_ptr<TOrvCreateCommand>> &Read) {
  std::vector<int32_t> Bad;
  for (const int32_t I : ReadPlacementBlock(Lines, [&](int32_t, const TOrvCreateCommand &C) {
         // The callback receives only a reference, so each placement is copied to outlive the
         // read.
         Read.push_back(std::make_unique<TOrvCreateCommand>(C));
       })) {
    if (TrimJ(Lines.Get(I))[0] != '#') {
      Bad.push_back(I);
    }
  }
  return Bad;
}

} // namespace

QString KeptLinesWarning(const TOrvCreateCommandList &List, int MaxLines) {
  const std::vector<TOrvKeptLine> &Kept = List.KeptLines();
  if (Kept.empty()) {
    return {};
  }
  QString Text = SjisToQString(kKeptLinesNotice);
  // With 5 kept lines and MaxLines 3, three lines are shown and the closing line counts the other
  // 2; with 3 or fewer there is no closing line.
  const int Shown = std::min(MaxLines, int(Kept.size()));
  for (int I = 0; I < Shown; ++I) {
    Text += QLatin1Char('\n') + SjisToQString(KeptLineText(Kept[size_t(I)]));
  }
  if (Shown < int(Kept.size())) {
    Text += QLatin1Char('\n') + U(u8"ほか %1 行").arg(int(Kept.size()) - Shown);
  }
  return Text;
}

QString KeptLinesStatus(const TOrvCreateCommandList &List) {
  const std::vector<TOrvKeptLine> &Kept = List.KeptLines();
  if (Kept.empty()) {
    return {};
  }
  QString Text = U(u8"配置として読めない %1 行をそのままの場所に残します: ").arg(int(Kept.size())) +
                 SjisToQString(KeptLineText(Kept.front()));
  if (Kept.size() > 1) {
    Text += U(u8" ほか %1 行").arg(int(Kept.size()) - 1);
  }
  return Text;
}

TPrintForm::TPrintForm(QWidget *Parent) : QDialog(Parent) {
  setWindowTitle(U(u8"データの読み込みと書き出し"));
  setObjectName(QStringLiteral("PrintForm"));
  setFont(UiFont(TUiFontKind::Tahoma));

  Label1 = new QLabel(U(u8"シーンID"), this);
  KeptLabel = new QLabel(this);
  KeptLabel->setObjectName(QStringLiteral("KeptLabel"));
  KeptLabel->setWordWrap(true);
  // Kept lines are raw scenario text; automatic format detection could take one with tags for rich
  // text.
  KeptLabel->setTextFormat(Qt::PlainText);
  KeptLabel->hide();
  ComboBox1 = new QComboBox(this);
  ComboBox1->setEditable(true);
  ComboBox1->setInsertPolicy(QComboBox::NoInsert);
  Memo1 = new QPlainTextEdit(this);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
  // Columns of numbers ("5 7 7") must keep their spaces visible.
  Memo1->setFont(UiFont(TUiFontKind::MonoGothic));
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
  Main->addWidget(KeptLabel);
  Main->addWidget(Memo1, 1);
  resize(sizeHint().expandedTo(QSize(480, 229)));

  // This signal comes only from a choice by the user, so setting the index in code does not start
  // a scene change.
  connect(ComboBox1, &QComboBox::activated, this, [this] { ComboBox1Change(); });
  // A typed scene ID is taken when typing ends, not at every key.
  connect(ComboBox1->lineEdit(), &QLineEdit::editingFinished, this, [this] {
    // Editing can finish with the text unchanged, or after a refused change has put the old ID
    // back; neither may start another change.
    if (ComboBox1->currentText() != SjisToQString(FShownScene)) {
      ComboBox1Change();
    }
  });
  connect(Memo1, &QPlainTextEdit::textChanged, this, [this] {
    // FillMemo's own setPlainText also raises this signal and must not count as an edit.
    if (!FFilling && !Memo1->isReadOnly()) {
      FEdited = true;
    }
  });
  connect(Button1, &QPushButton::clicked, this, &TPrintForm::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TPrintForm::Button2Click);
  connect(Button3, &QPushButton::clicked, this, &TPrintForm::Button3Click);
}

TPrintForm::~TPrintForm() {
  // Hiding the dialog while it is destroyed ends the scene box's editing; by then this form is
  // no longer a TPrintForm, so the box must not call back into it.
  if (ComboBox1->lineEdit()) {
    disconnect(ComboBox1->lineEdit(), nullptr, this, nullptr);
  }
}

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
    // The first item shows all scenes, so each new list opens read-only.
    ComboBox1->setCurrentIndex(0);
  }
  const QString Kept = FCommands ? KeptLinesWarning(*FCommands, 3) : QString();
  KeptLabel->setText(Kept);
  KeptLabel->setVisible(!Kept.isEmpty());
  ComboBox1Change();
}

bool TPrintForm::Execute() {
  if (!FSortList) {
    FSortList = std::make_unique<TStrObjectList>();
  }
  FChanged = false;
  FEdited = false;
  // The size the content asks for now (a note of kept lines wraps and grows it), never less.
  QSize Wanted = sizeHint();
  if (layout() && layout()->hasHeightForWidth()) {
    Wanted.setHeight(std::max(Wanted.height(), layout()->totalHeightForWidth(Wanted.width())));
  }
  resize(size().expandedTo(Wanted));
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
  // Set after the index, which would overwrite the text; this also restores a typed ID that is not
  // among the items.
  ComboBox1->setEditText(Scene);
}

bool TPrintForm::ComboBox1Change() {
  const QString Shown = SjisToQString(FShownScene);
  // A scene ID with no Shift-JIS form could not be written into an event file.
  try {
    // Tested before the edits are applied, so a refused ID leaves both list and memo untouched.
    // FillMemo relies on this check when it converts the same text without a handler.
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
  std::vector<std::unique_ptr<TOrvCreateCommand>> Read;
  const std::vector<int32_t> Bad = LinesNotRead(Lines, Read);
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
  // The placements that still say what they said stay the ones read from the event file (and
  // an edited line the one it most likely was), so that a write changes only their lines.
  TOrvCreateCommandList Replacement;
  for (const auto &C : Read) {
    Replacement.Add()->Assign(C.get());
  }
  FCommands->ReplaceScene(FShownScene, Replacement);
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
    TStringList Lines;
    AllScenesText(*FCommands, Lines);
    for (const std::string_view Line : Lines) {
      Text << SjisToQString(Line);
    }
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
  // A refused scene ID or a return to editing keeps the dialog open.
  if (!ComboBox1Change()) {
    return;
  }
  done(FChanged ? QDialog::Accepted : QDialog::Rejected);
}

void TPrintForm::Button2Click() { QGuiApplication::clipboard()->setText(Memo1->toPlainText()); }

void TPrintForm::Button3Click() {
  // With the flag cleared, ComboBox1Change skips ApplyEdits and rebuilds the text from the list.
  // Edits already applied by a scene change are not undone.
  FEdited = false;
  ComboBox1Change();
}

void TPrintForm::keyPressEvent(QKeyEvent *Event) {
  // Esc is "閉じる", which applies pending edits.
  if (Event->key() == Qt::Key_Escape && Event->modifiers() == Qt::NoModifier) {
    // QDialog's own Esc handling would reject the dialog without applying the edits.
    Button1Click();
    return;
  }
  QDialog::keyPressEvent(Event);
}

} // namespace orv
