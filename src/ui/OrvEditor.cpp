#include "ui/OrvEditor.h"

#include "core/chips/MMap.h"
#include "core/platform/AppInfo.h"
#include "core/platform/Cp932.h"
#include "ui/FMain.h"
#include "ui/FMapSize.h"
#include "ui/FOrvUnit.h"
#include "ui/FPrint.h"
#include "ui/MClip.h"
#include "ui/MMapEdit.h"

#include <QCoreApplication>
#include <QStandardPaths>

#include <system_error>

namespace orv {

namespace {
TOrvEditor *TheEditor = nullptr;
} // namespace

std::filesystem::path DefaultSettingsFile() {
  return SettingsFileOf(ExecutableDir(), QStringToPath(QStandardPaths::writableLocation(
                                             QStandardPaths::AppConfigLocation)));
}

TCommandLine ParseCommandLine(const QStringList &Args) {
  // Made absolute now, so the folder stays the same when it is stored and read back elsewhere.
  const auto Folder = [](const QString &Arg) {
    std::error_code Error;
    const std::filesystem::path Path = QStringToPath(Arg);
    const std::filesystem::path Absolute = std::filesystem::absolute(Path, Error);
    return Error ? Path : Absolute;
  };
  TCommandLine Result;
  for (int I = 0; I < Args.size(); ++I) {
    if (Args[I] == QLatin1String("--src") && I + 1 < Args.size()) {
      Result.SrcDir = Folder(Args[++I]);
    } else if (Args[I].startsWith(QLatin1String("--src="))) {
      Result.SrcDir = Folder(Args[I].mid(6));
    } else {
      Result.MapArgs << Args[I];
    }
  }
  return Result;
}

TOrvEditor::TOrvEditor() {
  FMainForm = std::make_unique<TOrvMapEditForm>();
  FMapModule = std::make_unique<TMapModule>();
  // The dialogs belong to the main window and go with it.
  FMapSizeForm = new TMapSizeForm(FMainForm.get());
  FOrvUnitForm = new TOrvUnitForm(FMainForm.get());
  FClipModule = std::make_unique<TMapClipModule>();
  FEditModule = std::make_unique<TMapEditModule>();
  FPrintForm = new TPrintForm(FMainForm.get());
  FMainForm->SetModules(FMapModule.get(), FMapSizeForm, FEditModule.get(), FClipModule.get());
  FMainForm->SetUnitDialogs(FOrvUnitForm, FPrintForm);
  TheEditor = this;
}

TOrvEditor::~TOrvEditor() {
  Shutdown();
  // The modules let go of the window's view and boxes first; the window (and its dialogs with
  // it) goes before the map module, whose chip registry its view draws with.
  FEditModule->SetMapUndo(nullptr);
  FClipModule.reset();
  FEditModule.reset();
  FMainForm.reset();
  FMapModule.reset();
  if (TheEditor == this) {
    TheEditor = nullptr;
  }
}

TOrvEditor *TOrvEditor::Instance() { return TheEditor; }

TMapSizeForm *TOrvEditor::MapSizeForm() const { return FMapSizeForm; }
TOrvUnitForm *TOrvEditor::OrvUnitForm() const { return FOrvUnitForm; }
TPrintForm *TOrvEditor::PrintForm() const { return FPrintForm; }

std::filesystem::path DefaultRecoveryFolder() {
  const QString Data = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
  return QStringToPath(Data) / "Recovery";
}

bool TOrvEditor::Startup(const QStringList &Args, const std::filesystem::path &SettingsFile) {
  const TCommandLine Line = ParseCommandLine(Args);
  if (!FMainForm->Recovery()) {
    FMainForm->SetRecoveryFolder(DefaultRecoveryFolder());
  }
  return FMainForm->Startup(Line.MapArgs, SettingsFile, Line.SrcDir);
}

void TOrvEditor::Shutdown() {
  if (FShutDown) {
    return;
  }
  FShutDown = true;
  FMainForm->WriteSettings();
}

} // namespace orv
