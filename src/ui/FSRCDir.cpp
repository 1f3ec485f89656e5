#include "ui/FSRCDir.h"

#include "core/platform/Cp932.h"
#include "core/platform/SrcPath.h"
#include "ui/DialogService.h"

#include <QAction>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

#include <system_error>

namespace orv {

namespace {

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
  for (int I = 0; I < 3; ++I) {
    Canvas.drawEllipse(QPoint(4 + I * 6, 11), 1, 1);
  }
  return QIcon(Picture);
}

} // namespace

TSRCDirForm::TSRCDirForm(QWidget *Parent) : QDialog(Parent) {
  setObjectName(QStringLiteral("SRCDirForm"));
  setWindowTitle(QString::fromUtf8(u8"SRCのパスの設定"));
  QFont Font(QString::fromUtf8(u8"ＭＳ Ｐゴシック"));
  Font.setPixelSize(12);
  setFont(Font);
  resize(496, 138);
  setMinimumSize(496, 138);

  auto *Label1 = new QLabel(QString::fromUtf8(u8"[SRC.exeのパスを設定する必要があります]"), this);
  Label1->move(4, 8);
  FLabel2 = new QLabel(this);
  FLabel2->move(4, 32);
  auto *Label3 = new QLabel(
      QString::fromUtf8(
          u8"次回以降起動時はSRCを移動または削除しない限り、このダイアログは表示されません。"),
      this);
  Label3->move(4, 48);
  auto *Label4 = new QLabel(
      QString::fromUtf8(u8"下の･･･を選ぶか直接パスを入力して、SRCのある場所を指定してください。"),
      this);
  Label4->move(4, 72);
  FLabel5 = new QLabel(QString::fromUtf8(u8"パスが正常だと起動ボタンに変わります→"), this);
  FLabel5->adjustSize();

  FEE1 = new QLineEdit(this);
  auto *Ellipsis = new QAction(EllipsisIcon(), QString::fromUtf8(u8"･･･"), FEE1);
  Ellipsis->setObjectName(QStringLiteral("EllipsisButton"));
  FEE1->addAction(Ellipsis, QLineEdit::TrailingPosition);
  connect(Ellipsis, &QAction::triggered, this, &TSRCDirForm::EllipsisClick);
  connect(FEE1, &QLineEdit::textChanged, this, &TSRCDirForm::CheckPath);

  FButton1 = new QPushButton(QString::fromUtf8(u8"起動せず終了"), this);
  FButton1->setAutoDefault(false);
  connect(FButton1, &QPushButton::clicked, this, &TSRCDirForm::ButtonClick);

  if (QScreen *Screen = QGuiApplication::primaryScreen()) {
    move(Screen->availableGeometry().center() - rect().center());
  }
  CheckPath();
}

void TSRCDirForm::SetToolName(const QString &Name) {
  FToolName = Name;
  FLabel2->setText(Name + QString::fromUtf8(u8"はSRC.exeの存在する") +
                   QString::fromUtf8(u8"パスがないと動きません。(SRCBeta.exeではダメです)"));
  FLabel2->adjustSize();
}

std::filesystem::path TSRCDirForm::Path() const {
  return QStringToPath(WithTrailingSeparator(FEE1->text()));
}

void TSRCDirForm::CheckPath() {
  FValid = false;
  if (!FEE1->text().isEmpty()) {
    std::error_code Error;
    const std::filesystem::path Exe = ResolveSrcPath(Path(), "SRC.exe");
    FValid = std::filesystem::is_regular_file(Exe, Error);
  }
  if (FValid) {
    FButton1->setText(QString::fromUtf8(u8"起動"));
    FButton1->setDefault(true);
  } else {
    FButton1->setText(QString::fromUtf8(u8"起動せず終了"));
    FButton1->setDefault(false);
  }
}

void TSRCDirForm::ButtonClick() {
  if (FValid) {
    accept();
  } else {
    reject();
  }
}

void TSRCDirForm::EllipsisClick() {
  const QString File = Dialogs().OpenFile(this, QString::fromUtf8(u8"SRCの存在ディレクトリの設定"),
                                          QStringLiteral("SRC.exe (SRC.exe)"), QString());
  if (!File.isEmpty()) {
    FEE1->setText(WithTrailingSeparator(QFileInfo(File).absolutePath()));
  }
}

// Esc presses the button only while it ends the program; Enter only while it starts.
void TSRCDirForm::keyPressEvent(QKeyEvent *Event) {
  const int Key = Event->key();
  if (Key == Qt::Key_Escape) {
    if (!FValid) {
      reject();
    }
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

void TSRCDirForm::resizeEvent(QResizeEvent *Event) {
  QDialog::resizeEvent(Event);
  const int W = width();
  const int H = height();
  FEE1->setGeometry(4, 88, W - 6, 20);
  FButton1->setGeometry(W - 95, H - 26, 95, 25);
  FLabel5->move(FButton1->x() - FLabel5->width() - 4, H - 18);
}

bool TSRCDirForm::Execute() {
  CheckPath();
  return exec() == QDialog::Accepted;
}

} // namespace orv
