#pragma once

// The editor's single-instance windows and modules, created in a fixed order (the main window
// first) and living until the program ends.

#include <QPointer>
#include <QStringList>

#include <filesystem>
#include <memory>

namespace orv {

class TMapClipModule;
class TMapEditModule;
class TMapModule;
class TMapSizeForm;
class TOrvMapEditForm;
class TOrvUnitForm;
class TPrintForm;

// The settings file: "Settings/SRCQerl.ini" beside the executable when that folder exists or
// can be created (a portable install), otherwise "SRCQerl.ini" in the per-user configuration
// folder.
std::filesystem::path DefaultSettingsFile();

// Where unsaved work is kept against a crash: "Recovery" in the per-user data folder.
std::filesystem::path DefaultRecoveryFolder();

// The command line with "--src DIR" taken out: the remaining arguments name the map.
struct TCommandLine {
  QStringList MapArgs;
  std::filesystem::path SrcDir;
};
// Args without the program name.
TCommandLine ParseCommandLine(const QStringList &Args);

class TOrvEditor {
public:
  TOrvEditor();
  ~TOrvEditor();
  TOrvEditor(const TOrvEditor &) = delete;
  TOrvEditor &operator=(const TOrvEditor &) = delete;

  // The one editor of the program, or null before it is made.
  static TOrvEditor *Instance();

  // Runs the main window's start-up; false when the program must end.
  bool Startup(const QStringList &Args, const std::filesystem::path &SettingsFile);
  // The exit steps (settings and window position), once.
  void Shutdown();
  // Ends without the exit steps, so the stored settings stay as they are (a screenshot run).
  void SkipShutdown() { FShutDown = true; }

  TOrvMapEditForm *MainForm() const { return FMainForm.get(); }
  TMapModule *MapModule() const { return FMapModule.get(); }
  TMapSizeForm *MapSizeForm() const;
  TMapClipModule *ClipModule() const { return FClipModule.get(); }
  TMapEditModule *EditModule() const { return FEditModule.get(); }
  TOrvUnitForm *OrvUnitForm() const;
  TPrintForm *PrintForm() const;

private:
  // In creation order.
  std::unique_ptr<TOrvMapEditForm> FMainForm;
  std::unique_ptr<TMapModule> FMapModule;
  QPointer<TMapSizeForm> FMapSizeForm; // owned by the main window
  QPointer<TOrvUnitForm> FOrvUnitForm; // owned by the main window
  std::unique_ptr<TMapClipModule> FClipModule;
  std::unique_ptr<TMapEditModule> FEditModule;
  QPointer<TPrintForm> FPrintForm; // owned by the main window
  bool FShutDown = false;
};

} // namespace orv
