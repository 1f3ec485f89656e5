/*
 * Builds the small modal form that edits two side lengths and one flag. The controls hold the
 * state themselves: setters write into them, Execute runs the dialog, and getters read them back,
 * so values set before Execute appear as the starting choice. Cancelling does not restore
 * anything, so callers should use the getters only when Execute returned true.
 */
#include "ui/FMapSize.h"

#include "ui/UiText.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace orv {

namespace {

// Both sides share these limits. QSpinBox clamps to them, so SetWidth(10) shows 15 and Width()
// then returns 15, not 10.
constexpr int kMinSide = 15;
constexpr int kMaxSide = 999;

QSpinBox *NewSideEdit(QWidget *Parent, int Value) {
  auto *Edit = new QSpinBox(Parent);
  Edit->setRange(kMinSide, kMaxSide);
  Edit->setSingleStep(1);
  Edit->setValue(Value);
  return Edit;
}

} // namespace

TMapSizeForm::TMapSizeForm(QWidget *Parent) : QDialog(Parent) {
  setObjectName(QStringLiteral("MapSizeForm"));
  setWindowTitle(U(u8"マップの設定"));
  setFont(UiFont(TUiFontKind::Gothic));

  auto *GroupBox2 = new QGroupBox(U(u8"サイズ"), this);
  FWSE1 = NewSideEdit(GroupBox2, 20);
  FWSE2 = NewSideEdit(GroupBox2, 15);
  auto *Sides = new QHBoxLayout(GroupBox2);
  Sides->addWidget(new QLabel(U(u8"幅"), GroupBox2));
  Sides->addWidget(FWSE1, 1);
  Sides->addWidget(new QLabel(U(u8"×　高さ"), GroupBox2));
  Sides->addWidget(FWSE2, 1);

  FCheckBox1 = new QCheckBox(U(u8"旧形式で保存する"), this);

  FButton1 = new QPushButton(QStringLiteral("Ok"), this);
  // Enter triggers this button while no other button has the focus.
  FButton1->setDefault(true);
  connect(FButton1, &QPushButton::clicked, this, &QDialog::accept);
  FButton2 = new QPushButton(U(u8"キャンセル"), this);
  connect(FButton2, &QPushButton::clicked, this, &QDialog::reject);
  auto *Buttons = new QHBoxLayout;
  Buttons->addStretch();
  Buttons->addWidget(FButton1);
  Buttons->addWidget(FButton2);

  auto *Main = new QVBoxLayout(this);
  Main->addWidget(GroupBox2);
  Main->addWidget(FCheckBox1);
  Main->addLayout(Buttons);
  // Ties the window to the layout's size hint, so the user cannot resize it.
  Main->setSizeConstraint(QLayout::SetFixedSize);
}
int TMapSizeForm::Width() const { return FWSE1->value(); }
void TMapSizeForm::SetWidth(int Value) { FWSE1->setValue(Value); }
int TMapSizeForm::Height() const { return FWSE2->value(); }
void TMapSizeForm::SetHeight(int Value) { FWSE2->setValue(Value); }
bool TMapSizeForm::OldVer() const { return FCheckBox1->isChecked(); }
void TMapSizeForm::SetOldVer(bool Value) { FCheckBox1->setChecked(Value); }

bool TMapSizeForm::Execute() { return exec() == QDialog::Accepted; }

} // namespace orv
