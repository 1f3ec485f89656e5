#pragma once

// The SRC folder dialog: asks for the folder that holds "SRC.exe". Its one button starts the
// editor when the typed folder holds it and ends the program otherwise.

#include <QDialog>

#include <filesystem>

class QLabel;
class QLineEdit;
class QPushButton;

namespace orv {

class TSRCDirForm : public QDialog {
  Q_OBJECT
public:
  explicit TSRCDirForm(QWidget *Parent = nullptr);

  const QString &ToolName() const { return FToolName; }
  void SetToolName(const QString &Name);

  // Checks the path, shows the dialog modally and answers whether it closed with "起動".
  // When it did not, the caller ends the program.
  bool Execute();
  // The typed folder with a trailing separator.
  std::filesystem::path Path() const;

  // Whether the typed folder holds "SRC.exe" (the button then reads "起動").
  bool PathValid() const { return FValid; }

  QLineEdit *EE1() const { return FEE1; }
  QPushButton *Button1() const { return FButton1; }
  QLabel *Label2() const { return FLabel2; }
  // The "･･･" button: chooses "SRC.exe" in a file dialog.
  void EllipsisClick();

protected:
  void keyPressEvent(QKeyEvent *Event) override;
  void resizeEvent(QResizeEvent *Event) override;

private:
  void CheckPath();
  void ButtonClick();

  QString FToolName;
  QLabel *FLabel2;
  QLabel *FLabel5;
  QLineEdit *FEE1;
  QPushButton *FButton1;
  bool FValid = false;
};

} // namespace orv
