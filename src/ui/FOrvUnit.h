#pragma once

// The unit placement dialog: the scene, command, camp and appearance of one placement, and for
// a Create its pilot and unit (offered from the scenario's data files, with their pictures),
// unit ID, level, rank, boss rank and equipment; for an Organize the number of units. Made
// once and kept, so a new placement starts from the values of the last use.

#include "core/srcdata/SRCDataCache.h"

#include <QDialog>
#include <QImage>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QWidget;

namespace orv {

class TOrvCreateCommand;
class TStringList;

// A box that shows a picture scaled into itself, or nothing.
class TPictureBox : public QWidget {
public:
  TPictureBox(int Width, int Height, QWidget *Parent = nullptr);
  void SetPicture(const QImage &Picture);
  const QImage &Picture() const { return FPicture; }

protected:
  void paintEvent(QPaintEvent *Event) override;

private:
  QImage FPicture;
};

class TOrvUnitForm : public QDialog {
  Q_OBJECT
public:
  explicit TOrvUnitForm(QWidget *Parent = nullptr);
  ~TOrvUnitForm() override;

  // Sets the scenario folder and lists its data folders; a folder without "Data" changes
  // nothing.
  void SetGameDir(const std::filesystem::path &Path);
  const std::filesystem::path &GameDir() const { return FGameDir; }
  // The scene combo's items become a copy of Items.
  void SetSceneIDs(const TStringList &Items);
  // Selects SceneID when it is not empty and listed, otherwise the first item.
  void SelectScene(const std::string &SceneID);
  // Null frees Placement; otherwise a copy of C is loaded into the controls.
  void SetPlacement(const TOrvCreateCommand *C);
  // Before Execute for a new placement: the values of the last use stay, but no placement is
  // held and the equipment and boss rank are cleared.
  void StartNewPlacement();
  // Shows the dialog modally. True after OK (Placement holds the result) or after a confirmed
  // deletion (Placement is null).
  bool Execute();
  TOrvCreateCommand *Placement() const { return FPlacement.get(); }

  const TSRCDataFileCache &DataCache() const { return FCache; }

  // Controls, by their names.
  QComboBox *ComboBox1 = nullptr; // data folder
  QComboBox *ComboBox2 = nullptr; // pilot
  QComboBox *ComboBox3 = nullptr; // unit
  QComboBox *ComboBox4 = nullptr; // item folder
  QComboBox *ComboBox5 = nullptr; // item name
  QComboBox *ComboBox6 = nullptr; // scene ID
  QRadioButton *CreateRB = nullptr;
  QRadioButton *LaunchRB = nullptr;
  QRadioButton *OrganizeRB = nullptr;
  QRadioButton *OrganizeRB2 = nullptr;
  QRadioButton *RadioButton1 = nullptr;  // 味方
  QRadioButton *RadioButton2 = nullptr;  // NPC
  QRadioButton *RadioButton4 = nullptr;  // 敵
  QRadioButton *RadioButton3 = nullptr;  // 中立
  QRadioButton *RadioButton7 = nullptr;  // 通常
  QRadioButton *RadioButton9 = nullptr;  // アニメなし
  QRadioButton *RadioButton10 = nullptr; // 画面更新なし
  QLineEdit *Edit1 = nullptr;            // unit ID
  QLineEdit *Edit2 = nullptr;            // level expression
  QLineEdit *Edit3 = nullptr;            // rank expression
  QLineEdit *Edit4 = nullptr;            // boss rank expression
  QLineEdit *Edit5 = nullptr;            // unit count expression
  QSpinBox *WSE1 = nullptr;              // level
  QSpinBox *WSE2 = nullptr;              // rank
  QSpinBox *WSE3 = nullptr;              // boss rank
  QSpinBox *WSE4 = nullptr;              // unit count
  QCheckBox *CheckBox2 = nullptr;
  QCheckBox *CheckBox3 = nullptr;
  QCheckBox *CheckBox4 = nullptr;
  QCheckBox *CheckBox6 = nullptr;
  QLabel *Label6 = nullptr;
  QLabel *Label7 = nullptr;
  QPlainTextEdit *Memo1 = nullptr;
  QPushButton *Button1 = nullptr;   // ↑追加
  QPushButton *Button2 = nullptr;   // OK
  QPushButton *Button3 = nullptr;   // キャンセル
  QPushButton *Button4 = nullptr;   // 削除
  TPictureBox *PaintBox1 = nullptr; // pilot picture
  TPictureBox *PaintBox2 = nullptr; // unit picture
  QGroupBox *GroupBox4 = nullptr;
  QGroupBox *GroupBox5 = nullptr;
  QGroupBox *GroupBox10 = nullptr;
  QGroupBox *GroupBox11 = nullptr;
  QGroupBox *GroupBox12 = nullptr;

protected:
  bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
  // How the dialog shows one field of the placement table: Load puts the placement's value in
  // the controls, Read puts the controls' value in the placement (false: refused, the dialog
  // stays open). Both empty for a field it keeps as it was (the cell, which the window sets).
  struct TFieldControl {
    std::function<void(const TOrvCreateCommand &)> Load;
    std::function<bool(TOrvCreateCommand &)> Read;
  };
  void BindFields();
  bool RefuseEmptyNames();
  int FolderIndexOf(const std::string &Unit, const std::string &Pilot);
  void CreateControls();
  QWidget *CreateDetailGroup();
  QWidget *CreateUnitGroup();
  QWidget *CreateLevelGroup();
  QWidget *CreateItemGroups();
  void CommandRBClick();
  void ApplyExpressionBoxes();
  void ComboBox1Change();
  void ComboBox2Change();
  void ComboBox3Change();
  void ComboBox4Change();
  void Button1Click();
  void Button2Click();
  void Button4Click();
  bool ReadControls(TOrvCreateCommand &Result);
  void FindPictures();
  void FindPilotPicture();
  void FindUnitPicture();
  void PickUnitOfPilot();
  std::filesystem::path DataFolder() const;
  std::vector<std::filesystem::path> DataFolders() const;
  void AddDataName(QComboBox *Box, const TSRCDataList &List, int32_t Slot, const std::string &Name,
                   std::map<QString, QString> &Lacking);
  bool RefuseLackingName(const QString &Name, const std::map<QString, QString> &Lacking);

  std::filesystem::path FGameDir;
  std::unique_ptr<TOrvCreateCommand> FPlacement;
  // By the names of the placement table, which drives loading and reading.
  std::map<std::string, TFieldControl, std::less<>> FFields;
  bool FDeleted = false;
  TSRCDataFileCache FCache;
  // The lists of the folders last chosen, and the records behind the combo items.
  std::shared_ptr<const TSRCPilotList> FPilots;
  std::shared_ptr<const TSRCUnitList> FUnits;
  std::shared_ptr<const TSRCUnitList> FRobots;
  std::shared_ptr<const TSRCItemList> FItems;
  std::vector<const TSRCPilot *> FPilotItems;
  std::vector<const TSRCUnit *> FUnitItems;
  // Offered names read with "？" for a character Shift-JIS lacks, with the data message: no
  // placement is written with them.
  std::map<QString, QString> FLackingNames;
  std::map<QString, QString> FLackingItems;
  QLabel *FArrow = nullptr;
  QLabel *FUnitLabel = nullptr;
  QLabel *FCountLabel = nullptr;
  QWidget *FCampPanel = nullptr;
};

} // namespace orv
