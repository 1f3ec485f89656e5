// The main window's crash recovery: keeping the unsaved map and placements aside while the
// author works, and offering them back after an editor ended without saving.

#include "core/chips/MMap.h"
#include "core/document/COrvDocument.h"
#include "core/platform/Cp932.h"
#include "core/view/CMapUndo.h"
#include "core/view/CRecovery.h"
#include "ui/DialogService.h"
#include "ui/FMain.h"
#include "ui/MClip.h"
#include "ui/UiText.h"

#include <QDateTime>
#include <QStatusBar>
#include <QTimer>

namespace orv {

namespace {

// "village.map  2026/12/23 15:40:12  マップとユニット配置"
QString Describe(const TRecoveryWork &Work) {
  const QString Name = Work.MapFile.empty() ? U(u8"無題") : PathToQString(Work.MapFile.filename());
  const QString Time =
      QDateTime::fromSecsSinceEpoch(Work.Time).toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
  QString What = U(u8"マップとユニット配置");
  if (!Work.UnitsChanged) {
    What = U(u8"マップ");
  } else if (!Work.MapChanged) {
    What = U(u8"ユニット配置");
  }
  return Name + QStringLiteral("  ") + Time + QStringLiteral("  ") + What;
}

} // namespace

void TOrvMapEditForm::SetRecoveryFolder(const std::filesystem::path &Folder) {
  FRecovery = std::make_unique<TRecoveryStore>(Folder);
}

// Every edit asks for a copy once the author pauses; the periodic timer catches the rest.
void TOrvMapEditForm::WorkEdited() {
  CheckWork();
  FRecoveryPending = true;
  if (FQuietTimer) {
    FQuietTimer->start();
  }
}

void TOrvMapEditForm::KeepRecovery() {
  if (!FRecovery || !FMapUndo) {
    return;
  }
  FRecoveryPending = false;
  if (FQuietTimer) {
    FQuietTimer->stop();
  }
  const bool MapChanged = MapEdited();
  const bool UnitsChanged = PlacementsChanged();
  if (!MapChanged && !UnitsChanged) {
    FRecovery->Remove();
    return;
  }
  TRecoveryWork Work;
  FDocument->FillRecovery(Work);
  Work.Time = QDateTime::currentSecsSinceEpoch();
  try {
    FRecovery->Write(Work);
  } catch (const std::exception &E) {
    // The work itself is untouched; say once that its copy could not be kept.
    PostStatus(ErrorText(E));
  }
}

void TOrvMapEditForm::OfferRecovery() {
  if (!FRecovery) {
    return;
  }
  const std::vector<std::unique_ptr<TRecoveryWork>> Orphans = FRecovery->Orphans();
  if (Orphans.empty()) {
    return;
  }
  QStringList Items;
  for (const auto &Work : Orphans) {
    Items << Describe(*Work);
  }
  const int Chosen = Dialogs().ChooseWithExtra(
      this, U(u8"作業の復元"),
      U(u8"前回、保存しないまま終了した作業が残っています。復元する作業を選んでください。"
        u8"キャンセルすると、残っている作業は次回の起動時まで残ります。"),
      Items, U(u8"破棄"));
  if (Chosen == TDialogService::kChoseExtra) {
    // Only an explicit discard, asked twice, deletes the kept work.
    if (Dialogs().Ask(this, U(u8"作業の破棄"),
                      U(u8"残っている作業をすべて破棄します。破棄した作業は元に戻せません。"
                        u8"よろしいですか?"))) {
      for (const auto &Work : Orphans) {
        TRecoveryStore::Discard(Work->File);
      }
    }
    return;
  }
  if (Chosen < 0 || Chosen >= int(Orphans.size())) {
    return; // Esc, the close box, キャンセル: the work stays for the next start
  }
  // The others stay for the next start: only one map is open at a time.
  if (RestoreWork(*Orphans[size_t(Chosen)])) {
    TRecoveryStore::Discard(Orphans[size_t(Chosen)]->File);
  }
}

bool TOrvMapEditForm::RestoreWork(const TRecoveryWork &Work) {
  if (!FMapUndo || !CloseQuery()) {
    return false;
  }
  FClipModule->Cancel();
  const std::filesystem::path OldGameDir = FMapModule->GameDir();
  std::filesystem::path Scratch =
      FRecovery ? FRecovery->OwnFile() : std::filesystem::temp_directory_path() / "orv";
  Scratch.replace_extension(".restoring.map");
  try {
    LoadRecoveredMap(*FMapUndo, Work.MapBytes, Scratch, Work.MapChanged);
  } catch (const std::exception &E) {
    ShowError(E);
    return false;
  }
  FDocument->SetFileName(Work.MapFile);
  TakeMap(OldGameDir, &Work);
  // From now on this editor keeps the work.
  KeepRecovery();
  return true;
}

} // namespace orv
