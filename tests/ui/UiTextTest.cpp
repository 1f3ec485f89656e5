#include "ui/UiText.h"

#include "UiTestSupport.h"
#include "ui/FPrint.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

namespace orv {
namespace {

// Whether a space, a digit and a narrow and a wide letter take the same width, as the columns of
// "5 7 7" need (fontconfig does not call the CJK monospaced families fixed-pitch).
bool Monospaced(const QFont &Font) {
  const QFontMetricsF Metrics(Font);
  const qreal Digit = Metrics.horizontalAdvance(QLatin1Char('5'));
  return Metrics.horizontalAdvance(QLatin1Char(' ')) == Digit &&
         Metrics.horizontalAdvance(QLatin1Char('i')) == Digit &&
         Metrics.horizontalAdvance(QLatin1Char('W')) == Digit;
}

// The Windows fonts the windows name come out as installed families that write Japanese, the
// monospaced one monospaced, at the desktop's size.
TEST(UiFont, WindowsFontsBecomeInstalledJapaneseFamiliesOfTheSameKind) {
  const TUiFontKind Japanese[] = {TUiFontKind::Gothic, TUiFontKind::MonoGothic};
  for (const TUiFontKind Kind : Japanese) {
    const QFontInfo Info(UiFont(Kind));
    EXPECT_TRUE(QFontDatabase::writingSystems(Info.family()).contains(QFontDatabase::Japanese))
        << Info.family().toStdString();
    EXPECT_EQ(Monospaced(UiFont(Kind)), Kind == TUiFontKind::MonoGothic)
        << Info.family().toStdString();
    EXPECT_EQ(UiFont(Kind).pointSizeF(), QApplication::font().pointSizeF());
  }
}

TEST(UiFont, EventTextIsMonospaced) {
  TPrintForm Form;
  EXPECT_TRUE(Monospaced(Form.Memo1->font()))
      << QFontInfo(Form.Memo1->font()).family().toStdString();
}

} // namespace
} // namespace orv
