#pragma once

// Qt's own texts (standard buttons, file dialogs, the overwrite question) in the user's
// language, so that a Japanese program does not show English around its own captions.

#include <QLocale>
#include <QTranslator>

#include <memory>

namespace orv {

// Loads Qt's translation for Locale, or the Japanese one when Qt has none for it, from Qt's
// translations folder or a "translations" folder beside the executable, and installs it in
// the application. Null when neither is there (Qt's English stays).
std::unique_ptr<QTranslator> InstallQtTranslations(const QLocale &Locale);

} // namespace orv
