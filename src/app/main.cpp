#include "ui/FMain.h"
#include "ui/OrvEditor.h"

#include "core/platform/AppInfo.h"

#include <QApplication>
#include <QPixmap>
#include <QTimer>

int main(int argc, char *argv[]) {
  QApplication App(argc, argv);
  QApplication::setApplicationName(QString::fromUtf8(orv::kApplicationTitle));
  QApplication::setOrganizationName(QStringLiteral("TiravoOrv"));
  QStringList Args = QApplication::arguments();
  Args.removeFirst();
  // "--screenshot FILE": save a picture of the window once it is up, and quit (smoke tests).
  QString Screenshot;
  if (const qsizetype At = Args.indexOf(QStringLiteral("--screenshot")); At >= 0) {
    if (At + 1 < Args.size()) {
      Screenshot = Args[At + 1];
      Args.remove(At, 2);
    } else {
      Args.remove(At);
    }
  }
  orv::TOrvEditor Editor;
  int Result = 0;
  if (Editor.Startup(Args, orv::DefaultSettingsFile())) {
    orv::TOrvMapEditForm *Form = Editor.MainForm();
    Form->show();
    if (!Screenshot.isEmpty()) {
      QTimer::singleShot(1500, Form, [Form, Screenshot] {
        const bool Saved = Form->grab().save(Screenshot);
        QApplication::exit(Saved ? 0 : 1);
      });
    }
    Result = App.exec();
  }
  if (Screenshot.isEmpty()) {
    Editor.Shutdown();
  } else {
    Editor.SkipShutdown();
  }
  return Result;
}
