#include "ui/FMapSize.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

namespace orv {

namespace {

constexpr int kMinSide = 15;
constexpr int kMaxSide = 999;

QSpinBox *NewSideEdit(QWidget *Parent, QRect Place, int Value) {
  auto *Edit = new QSpinBox(Parent);
  Edit->setGeometry(Place);
  Edit->setRange(kMinSide, kMaxSide);
  Edit->setSingleStep(1);
  Edit->setValue(Value);
  return Edit;
}

} // namespace

TMapSizeForm::TMapSizeForm(QWidget *Parent) : QDialog(Parent) {
  setObjectName(QStringLiteral("MapSizeForm"));
  setWindowTitle(QString::fromUtf8(u8"マップの設定"));
  QFont Font(QString::fromUtf8(u8"ＭＳ Ｐゴシック"));
  Font.setPixelSize(12);
  setFont(Font);
  setFixedSize(267, 106);

  auto *GroupBox2 = new QGroupBox(QString::fromUtf8(u8"サイズ"), this);
  GroupBox2->setGeometry(3, 4, 262, 49);
  (new QLabel(QString::fromUtf8(u8"幅"), GroupBox2))->move(16, 24);
  FWSE1 = NewSideEdit(GroupBox2, QRect(40, 20, 73, 22), 20);
  (new QLabel(QString::fromUtf8(u8"×　高さ"), GroupBox2))->move(124, 24);
  FWSE2 = NewSideEdit(GroupBox2, QRect(176, 20, 77, 22), 15);

  FCheckBox1 = new QCheckBox(QString::fromUtf8(u8"旧形式で保存する"), this);
  FCheckBox1->move(12, 60);

  FButton1 = new QPushButton(QStringLiteral("Ok"), this);
  FButton1->setGeometry(112, 80, 75, 25);
  FButton1->setDefault(true);
  connect(FButton1, &QPushButton::clicked, this, &QDialog::accept);
  FButton2 = new QPushButton(QString::fromUtf8(u8"キャンセル"), this);
  FButton2->setGeometry(192, 80, 75, 25);
  connect(FButton2, &QPushButton::clicked, this, &QDialog::reject);
}

int TMapSizeForm::Width() const { return FWSE1->value(); }
void TMapSizeForm::SetWidth(int Value) { FWSE1->setValue(Value); }
int TMapSizeForm::Height() const { return FWSE2->value(); }
void TMapSizeForm::SetHeight(int Value) { FWSE2->setValue(Value); }
bool TMapSizeForm::OldVer() const { return FCheckBox1->isChecked(); }
void TMapSizeForm::SetOldVer(bool Value) { FCheckBox1->setChecked(Value); }

bool TMapSizeForm::Execute() { return exec() == QDialog::Accepted; }

} // namespace orv
