/*
 * Writes a settings file naming the demo sources and starts an editor on it, keeping both settings
 * and recovery files inside the scratch folder.
 */
#include "UiTestSupport.h"

#include "core/text/IniFile.h"
#include "ui/FMain.h"

#include <fstream>

namespace orv::test {

void WriteSettings(const std::filesystem::path &File, const std::string &Extra) {
  std::filesystem::create_directories(File.parent_path());
  {
    // The inner scope ends Ini before the append below opens the same file, so the two never work
    // on it together.
    TIniFile Ini(File);
    Ini.WritePath("Project", "SRCDir", DemoSrc() / "");
  }
  if (!Extra.empty()) {
    std::ofstream(File, std::ios::app | std::ios::binary) << Extra;
  }
}

TStartedEditor::TStartedEditor(const QStringList &Args, const std::string &ExtraSettings) {
  WriteSettings(Scratch.Settings, ExtraSettings);
  Editor = std::make_unique<TOrvEditor>();
  Editor->MainForm()->SetRecoveryFolder(Scratch.Root / "Recovery");
  Started = Editor->Startup(Args, Scratch.Settings);
}

TStartedEditor::~TStartedEditor() { Editor.reset(); }

TOrvMapEditForm *TStartedEditor::Form() const { return Editor->MainForm(); }

} // namespace orv::test
