#include <QApplication>
#include <QLabel>

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Tiravo Orv"));
  QLabel label(QStringLiteral("Tiravo Orv"));
  label.show();
  return app.exec();
}
