#include "ui/FMain.h"
#include "ui/OrvEditor.h"

#include "core/platform/AppInfo.h"

#include <QApplication>

int main(int argc, char *argv[]) {
  QApplication App(argc, argv);
  QApplication::setApplicationName(QString::fromUtf8(orv::kApplicationTitle));
  QApplication::setOrganizationName(QStringLiteral("TiravoOrv"));
  orv::TOrvEditor Editor;
  QStringList Args = QApplication::arguments();
  Args.removeFirst();
  int Result = 0;
  if (Editor.Startup(Args, orv::DefaultSettingsFile())) {
    Editor.MainForm()->show();
    Result = App.exec();
  }
  Editor.Shutdown();
  return Result;
}
