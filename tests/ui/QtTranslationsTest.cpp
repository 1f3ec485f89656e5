#include "ui/QtTranslations.h"

#include "UiTestSupport.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace orv {
namespace {

QString QtCancel() { return QCoreApplication::translate("QPlatformTheme", "Cancel"); }

TEST(QtTranslations, FollowTheLocaleAndFallBackToJapanese) {
  struct Case {
    QLocale Locale;
    const char8_t *Cancel;
  };
  const Case Cases[] = {
      {QLocale(QLocale::Japanese, QLocale::Japan), u8"キャンセル"},
      // Qt has no English translation: its texts would stay English in a Japanese program.
      {QLocale(QLocale::English, QLocale::UnitedStates), u8"キャンセル"},
      {QLocale::c(), u8"キャンセル"},
      {QLocale(QLocale::German, QLocale::Germany), u8"Abbrechen"},
  };
  ASSERT_EQ(QtCancel(), QStringLiteral("Cancel"));
  for (const Case &C : Cases) {
    const std::unique_ptr<QTranslator> Translator = InstallQtTranslations(C.Locale);
    ASSERT_NE(Translator, nullptr) << "Qt's translations are not installed";
    EXPECT_EQ(QtCancel(), test::U(C.Cancel)) << C.Locale.name().toStdString();
  }
  // A translator leaves the application when it goes.
  EXPECT_EQ(QtCancel(), QStringLiteral("Cancel"));
}

} // namespace
} // namespace orv
