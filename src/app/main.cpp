#include "ui/AppIcon.h"
#include "ui/FMain.h"
#include "ui/OrvApplication.h"
#include "ui/OrvEditor.h"
#include "ui/QtTranslations.h"

#include "core/platform/AppInfo.h"
#include "core/platform/QtMessages.h"

#include <QApplication>
#include <QPixmap>
#include <QTimer>

#include <cstdio>
#include <cstring>

namespace {

const char kUsage[] =
    "Usage: tiravo-orv [--src SRCDIR] [MAP]\n"
    "The map editor for SRC scenarios.\n\n"
    "  --src SRCDIR   use this SRC installation for this run, without storing it\n"
    "  --verbose      show Qt's own warnings, such as those of image plugins\n"
    "                 (or set ORV_VERBOSE=1)\n"
    "  -h, --help     show this help\n"
    "  -v, --version  show the version\n";

// --help and --version answer before the application object exists, so they need no display.
bool AnswersWithoutWindow(int argc, char *argv[], int &Exit) {
  for (int I = 1; I < argc; ++I) {
    if (std::strcmp(argv[I], "--version") == 0 || std::strcmp(argv[I], "-v") == 0) {
      std::printf("tiravo-orv %s\n", orv::ApplicationVersion());
      Exit = 0;
      return true;
    }
    if (std::strcmp(argv[I], "--help") == 0 || std::strcmp(argv[I], "-h") == 0) {
      std::fputs(kUsage, stdout);
      Exit = 0;
      return true;
    }
  }
  return false;
}

bool VerboseAsked(int argc, char *argv[]) {
  for (int I = 1; I < argc; ++I) {
    if (std::strcmp(argv[I], "--verbose") == 0)
      return true;
  }
  return false;
}

} // namespace

int main(int argc, char *argv[]) {
  if (int Exit = 0; AnswersWithoutWindow(argc, argv, Exit))
    return Exit;
  // Before the application object, whose own start may warn.
  orv::KeepQtWarningsQuiet(VerboseAsked(argc, argv));
  orv::TOrvApplication App(argc, argv);
  QApplication::setApplicationName(QString::fromUtf8(orv::kApplicationTitle));
  QApplication::setApplicationVersion(QString::fromUtf8(orv::ApplicationVersion()));
  QApplication::setOrganizationName(QStringLiteral("TiravoOrv"));
  QApplication::setWindowIcon(orv::AppIcon());
  // Lets the desktop match the window to its desktop entry and icon.
  QGuiApplication::setDesktopFileName(QStringLiteral("org.tiravo.orv"));
  const auto Translator = orv::InstallQtTranslations(QLocale::system());
  QStringList Args = QApplication::arguments();
  Args.removeFirst();
  Args.removeAll(QStringLiteral("--verbose"));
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
    if (Screenshot.isEmpty()) {
      // Work an editor left unsaved when it ended abnormally is offered once the window is up.
      QTimer::singleShot(0, Form, [Form] { Form->OfferRecovery(); });
    } else {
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
