// The main window on the unit layer: the scene bar, placing units and the event files.

#include "core/events/COrv.h"
#include "core/platform/Cp932.h"
#include "core/text/StringList.h"
#include "core/view/CMapUndo.h"
#include "ui/FMain.h"
#include "ui/MMapEdit.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace orv {

void TOrvMapEditForm::RefillScenes(const TStringList *List) {
  const QSignalBlocker Block(FComboBox1);
  const QString Remembered = FComboBox1->currentText();
  TStringList Scenes;
  if (List) {
    for (int32_t I = 0; I < List->Count(); ++I) {
      Scenes.Add(List->Get(I));
    }
  } else {
    FPlacements->GetSceneIDs(Scenes);
  }
  FComboBox1->clear();
  FComboBox1->addItem(QString::fromUtf8(u8"全て表示"));
  for (int32_t I = 0; I < Scenes.Count(); ++I) {
    FComboBox1->addItem(SjisToQString(Scenes.Get(I)));
  }
  const int Found = Remembered.isEmpty() ? -1 : FComboBox1->findText(Remembered);
  FComboBox1->setCurrentIndex(Found > 0 ? Found : 0);
}

void TOrvMapEditForm::SceneChange() {
  FMapUndo->SetMapShower(dlmShow);
  FEditModule->RedrawMap();
}

void TOrvMapEditForm::EnterUnitLayer() {
  RefillScenes();
  SceneChange();
}

void TOrvMapEditForm::UnitMapDown(Qt::MouseButton, int X, int Y) {
  if (Rect1->isChecked()) {
    return;
  }
  const int32_t Zoom = FEditModule->ZoomPixel();
  FPickedCell = TPoint{X / Zoom, Y / Zoom};
}

void TOrvMapEditForm::UnitMapUp(Qt::MouseButton, int, int) {}

void TOrvMapEditForm::ScenarioFolderFound(const std::filesystem::path &) {}

void TOrvMapEditForm::LoadPlacements(const std::filesystem::path &) {}

void TOrvMapEditForm::Print1Execute() {}

void TOrvMapEditForm::LoadPrint1Execute() {}

void TOrvMapEditForm::SavePrint1Execute() {}

} // namespace orv
