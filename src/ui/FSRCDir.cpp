/*
 * Asks for a folder and reports success only when it holds SRC.exe. Each change of the path field
 * runs CheckPath, which stores the result in FValid and sets the main button to match; the button
 * and the keys then act on FValid. Execute checks once more, sizes and centres the dialog and runs
 * it modally. Path is built from the field itself, so it can still be read after the dialog
 * closes.
 */
#include "ui/FSRCDir.h"

#include "core/platform/Cp932.h"
#include "core/platform/SrcPath.h"
#include "ui/DialogService.h"
#include "ui/UiText.h"

#include <QAction>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <system_error>

namespace orv {

namespace {

// Empty text stays empty, since a lone separator would mean the root folder. Either slash at the
// end counts, so "C:/SRC/" is left as it is.
QString WithTrailingSeparator(QString Text) {
  if (!Text.isEmpty() && !Text.endsWith(QLatin1Char('/')) && !Text.endsWith(QLatin1Char('\\'))) {
    Text += QChar(char16_t(std::filesystem::path::preferred_separator));
  }
  return Text;
}

// The "･･･" glyph of the ellipsis edit's button.
QIcon EllipsisIcon() {
  QPixmap Picture(20, 16);
  Picture.fill(Qt::transparent);
  QPainter Canvas(&Picture);
  Canvas.setBrush(Qt::black);
  // The dots are centred at x = 4, 10 and 16 in the 20 pixel wide picture.
  for (int I = 0; I < 3; ++I) {
    Canvas.drawEllipse(QPoint(4 + I * 6, 11), 1, 1);
  }
  return QIcon(Picture);
}

} // namespace

TSRCDirForm::TSRCDirForm(QWidget *Parent, TSRCDirUse Use) : QDialog(Parent), FUse(Use) {
  setObjectName(QStringLiteral("SRCDirForm"));
  setWindowTitle(U(u8"SRCのパスの設定"));
  setFont(UiFont(TUiFontKind::Gothic));

  auto *Main = new QVBoxLayout(this);
  Main->addWidget(new QLabel(U(u8"[SRC.exeのパスを設定する必要があります]"), this));
  FLabel2 = new QLabel(this);
  Main->addWidget(FLabel2);
  Main->addWidget(new QLabel(
      U(u8"次回以降起動時はSRCを移動または削除しない限り、このダイアログは表示されません。"),
      this));
  Main->addWidget(new QLabel(
      U(u8"下の･･･を選ぶか直接パスを入力して、SRCのある場所を指定してください。"), this));

  FEE1 = new QLineEdit(this);
  auto *Ellipsis = new QAction(EllipsisIcon(), U(u8"･･･"), FEE1);
  Ellipsis->setObjectName(QStringLiteral("EllipsisButton"));
  FEE1->addAction(Ellipsis, QLineEdit::TrailingPosition);
  connect(Ellipsis, &QAction::triggered, this, &TSRCDirForm::EllipsisClick);
  connect(FEE1, &QLineEdit::textChanged, this, &TSRCDirForm::CheckPath);
  Main->addWidget(FEE1);

  auto *Buttons = new QHBoxLayout;
  Buttons->addStretch();
  FButton1 = new QPushButton(this);
  // A push button in a QDialog is auto-default and could take Enter; CheckPath alone decides
  // whether this one is the default.
  FButton1->setAutoDefault(false);
  connect(FButton1, &QPushButton::clicked, this, &TSRCDirForm::ButtonClick);
  if (FUse == TSRCDirUse::Startup) {
    Buttons->addWidget(new QLabel(U(u8"パスが正常だと起動ボタンに変わります→"), this));
    Buttons->addWidget(FButton1);
  } else {
    FButton1->setText(QStringLiteral("OK"));
    FButton2 = new QPushButton(U(u8"キャンセル"), this);
    FButton2->setAutoDefault(false);
    connect(FButton2, &QPushButton::clicked, this, &QDialog::reject);
    Buttons->addWidget(FButton1);
    Buttons->addWidget(FButton2);
  }
  Main->addLayout(Buttons);
  Main->setSizeConstraint(QLayout::SetMinimumSize);

  // Comes last because it writes to FButton1; at start-up it also gives that button its first
  // text.
  CheckPath();
}

void TSRCDirForm::SetToolName(const QString &Name) {
  FToolName = Name;
  FLabel2->setText(Name + U(u8"はSRC.exeの存在する") +
                   U(u8"パスがないと動きません。(SRCBeta.exeではダメです)"));
}

std::filesystem::path TSRCDirForm::Path() const {
  return QStringToPath(WithTrailingSeparator(FEE1->text()));
}

void TSRCDirForm::CheckPath() {
  FValid = false;
  if (!FEE1->text().isEmpty()) {
    // With an error code, a path that cannot be examined counts as not found and is_regular_file
    // does not throw.
    std::error_code Error;
    const std::filesystem::path Exe = ResolveSrcPath(Path(), "SRC.exe");
    FValid = std::filesystem::is_regular_file(Exe, Error);
  }
  if (FUse == TSRCDirUse::Settings) {
    FButton1->setEnabled(FValid);
    FButton1->setDefault(FValid);
    return;
  }
  FButton1->setText(FValid ? U(u8"起動") : U(u8"起動せず終了"));
  FButton1->setDefault(FValid);
}

void TSRCDirForm::ButtonClick() {
  if (FValid) {
    accept();
  } else {
    // A click gets here only at start-up, as from the menu CheckPath disables the button while
    // FValid is false.
    reject();
  }
}

void TSRCDirForm::EllipsisClick() {
  const QString File = Dialogs().OpenFile(this, U(u8"SRCの存在ディレクトリの設定"),
                                          QStringLiteral("SRC.exe (SRC.exe)"), QString());
  if (!File.isEmpty()) {
    // The file name is dropped, so "/opt/src/SRC.exe" gives "/opt/src/"; setText then runs
    // CheckPath through textChanged.
    FEE1->setText(WithTrailingSeparator(QFileInfo(File).absolutePath()));
  }
}

// At start-up Esc presses the button only while it ends the program; Enter, in both uses,
// only while the folder holds "SRC.exe".
void TSRCDirForm::keyPressEvent(QKeyEvent *Event) {
  const int Key = Event->key();
  if (Key == Qt::Key_Escape) {
    if (!FValid || FUse == TSRCDirUse::Settings) {
      reject();
    }
    // Swallowed here, or QDialog would close on Esc at start-up even with a valid folder.
    return;
  }
  if (Key == Qt::Key_Return || Key == Qt::Key_Enter) {
    if (FValid) {
      accept();
    }
    return;
  }
  QDialog::keyPressEvent(Event);
}

bool TSRCDirForm::Execute() {
  // The disk may have changed since the text was last checked.
  CheckPath();
  // Centred on the desktop at the size its texts need now that the tool name is in.
  resize(sizeHint());
  if (QScreen *Screen = QGuiApplication::primaryScreen()) {
    move(Screen->availableGeometry().center() - rect().center());
  }
  return exec() == QDialog::Accepted;
}

} // namespace orv
