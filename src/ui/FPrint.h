#pragma once

// The event import/export dialog: the map's placements as scenario text, all scenes at once
// (read-only, sorted by scene) or one scene to edit. Edited text is read back into that
// scene's placements when another scene is chosen or the dialog is closed with "閉じる".
// It works on the main window's own list.

#include <QDialog>

#include <memory>
#include <string>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace orv {

class TOrvCreateCommandList;
class TStrObjectList;
class TStringList;

// The warning about the kept lines of List (lines of the scene routines read that are no
// placements and are written back as they are): the notice, then up to MaxLines of them, each
// on a line of its own. Empty when there are none.
QString KeptLinesWarning(const TOrvCreateCommandList &List, int MaxLines);
// The same in one line for the status bar: how many, and the first.
QString KeptLinesStatus(const TOrvCreateCommandList &List);

class TPrintForm : public QDialog {
  Q_OBJECT
public:
  explicit TPrintForm(QWidget *Parent = nullptr);
  ~TPrintForm() override;

  // Shows List (not owned) with all scenes.
  void SetCommands(TOrvCreateCommandList *List);
  TOrvCreateCommandList *Commands() const { return FCommands; }
  // Shows the dialog modally; true when placements were rewritten from edited text, however
  // the dialog was closed.
  bool Execute();

  bool Changed() const { return FChanged; }
  bool Edited() const { return FEdited; }
  const std::string &ShownScene() const { return FShownScene; }

  // Applies pending edits and refills the memo for the combo's scene. False when the user
  // chose to go on editing (the text stays as it is, nothing is applied).
  bool ComboBox1Change();
  void Button1Click(); // 閉じる
  void Button2Click(); // コピー
  void Button3Click(); // 元の内容に戻す

  QLabel *Label1 = nullptr;
  QLabel *KeptLabel = nullptr; // the kept lines' warning, shown only when there are some
  QComboBox *ComboBox1 = nullptr;
  QPlainTextEdit *Memo1 = nullptr;
  QPushButton *Button1 = nullptr;
  QPushButton *Button2 = nullptr;
  QPushButton *Button3 = nullptr;

protected:
  void keyPressEvent(QKeyEvent *Event) override;

private:
  bool ApplyEdits();
  void FillMemo();
  bool AllScenes() const;
  void ShowSceneText(const QString &Scene);

  TOrvCreateCommandList *FCommands = nullptr;
  std::unique_ptr<TStrObjectList> FSortList;
  bool FChanged = false;
  bool FEdited = false;
  bool FFilling = false;
  std::string FShownScene;
};

} // namespace orv
