/*
 * Searches two folders for a qtbase translation and hands the installed translator to the caller.
 */
#include "ui/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QStringList>

namespace orv {

std::unique_ptr<QTranslator> InstallQtTranslations(const QLocale &Locale) {
  const QStringList Folders = {QLibraryInfo::path(QLibraryInfo::TranslationsPath),
                               QCoreApplication::applicationDirPath() +
                                   QStringLiteral("/translations")};
  auto Translator = std::make_unique<QTranslator>();
  // Both folders are tried for Locale first, so a match beside the executable beats Japanese in
  // Qt's own folder.
  for (const QLocale &Wanted : {Locale, QLocale(QLocale::Japanese, QLocale::Japan)}) {
    for (const QString &Folder : Folders) {
      // Qt's English file is empty (its texts are English already): it counts as none.
      if (Translator->load(Wanted, QStringLiteral("qtbase"), QStringLiteral("_"), Folder) &&
          !Translator->isEmpty()) {
        // Installing takes no ownership; the texts last only while the caller keeps the returned
        // pointer.
        QCoreApplication::installTranslator(Translator.get());
        return Translator;
      }
    }
  }
  return nullptr;
}

} // namespace orv
