#pragma once

// The SRC folder dialog: asks for the folder that holds "SRC.exe". At start-up its one button
// starts the editor when the typed folder holds it and ends the program otherwise; opened from
// the menu it has OK (only for a folder that holds it) and キャンセル, and never ends anything.

#include <QDialog>

#include <filesystem>

class QLabel;
class QLineEdit;
class QPushButton;

namespace orv {

enum class TSRCDirUse { Startup, Settings };

class TSRCDirForm : public QDialog {
  Q_OBJECT
public:
  explicit TSRCDirForm(QWidget *Parent = nullptr, TSRCDirUse Use = TSRCDirUse::Startup);

  const QString &ToolName() const { return FToolName; }
  void SetToolName(const QString &Name);

  // Checks the path, shows the dialog modally and answers whether it closed with "起動" (OK
  // from the menu). At start-up the caller ends the program when it did not.
  bool Execute();
  // The typed folder with a trailing separator.
  std::filesystem::path Path() const;

  // Whether the typed folder holds "SRC.exe" (the button then reads "起動").
  bool PathValid() const { return FValid; }

  QLineEdit *EE1() const { return FEE1; }
  // "起動" / "起動せず終了" at start-up, OK from the menu.
  QPushButton *Button1() const { return FButton1; }
  // キャンセル, from the menu only (null at start-up).
  QPushButton *Button2() const { return FButton2; }
  QLabel *Label2() const { return FLabel2; }
  // The "･･･" button: chooses "SRC.exe" in a file dialog.
  void EllipsisClick();

protected:
  void keyPressEvent(QKeyEvent *Event) override;

private:
  void CheckPath();
  void ButtonClick();

  TSRCDirUse FUse;
  QString FToolName;
  QLabel *FLabel2;
  QLineEdit *FEE1;
  QPushButton *FButton1;
  QPushButton *FButton2 = nullptr;
  bool FValid = false;
};

} // namespace orv
