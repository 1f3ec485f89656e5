#pragma once

// The map settings dialog: the map's width and height and the choice of the old file form.

#include <QDialog>

class QCheckBox;
class QPushButton;
class QSpinBox;

namespace orv {

class TMapSizeForm : public QDialog {
  Q_OBJECT
public:
  explicit TMapSizeForm(QWidget *Parent = nullptr);

  int Width() const;
  void SetWidth(int Value);
  int Height() const;
  void SetHeight(int Value);
  bool OldVer() const;
  void SetOldVer(bool Value);

  // Shows the dialog modally; true when it closed with OK.
  bool Execute();

  QSpinBox *WSE1() const { return FWSE1; }
  QSpinBox *WSE2() const { return FWSE2; }
  QCheckBox *CheckBox1() const { return FCheckBox1; }
  QPushButton *Button1() const { return FButton1; }
  QPushButton *Button2() const { return FButton2; }

private:
  QSpinBox *FWSE1;
  QSpinBox *FWSE2;
  QCheckBox *FCheckBox1;
  QPushButton *FButton1;
  QPushButton *FButton2;
};

} // namespace orv
