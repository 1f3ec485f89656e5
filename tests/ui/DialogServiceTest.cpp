/*
 * Opens the real choice dialog and answers it from inside its own modal loop. Each case queues a
 * zero-delay timer, then makes the blocking call; the timer finds the active modal dialog and acts
 * on it, and the returned number is compared with the expected one.
 */
#include "ui/DialogService.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace orv {
namespace {

// In C++20 a u8 literal is made of char8_t, so the pointer is cast to char for the UTF-8 decoder,
// which reads up to the terminating zero.
QString U(const char8_t *Utf8) { return QString::fromUtf8(reinterpret_cast<const char *>(Utf8)); }

// Compares the whole text, any & mark included; nullptr when no button matches.
QAbstractButton *ButtonCalled(QDialog &Dialog, const QString &Caption) {
  for (QAbstractButton *B : Dialog.findChildren<QAbstractButton *>()) {
    if (B->text() == Caption) {
      return B;
    }
  }
  return nullptr;
}

// The choice with an extra button, as the widgets show it: only the button itself answers
// kChoseExtra; Esc, the close box and キャンセル cancel.
TEST(WidgetDialogs, AChoiceWithAnExtraButtonCancelsOnEscAndTheCloseBox) {
  SetDialogs(nullptr);
  const struct {
    const char *how;
    std::function<void(QDialog &)> act;
    int answer;
  } kCases[] = {
      {"Esc", [](QDialog &D) { QTest::keyClick(&D, Qt::Key_Escape); }, -1},
      {"close box", [](QDialog &D) { D.close(); }, -1},
      {"cancel", [](QDialog &D) { ButtonCalled(D, U(u8"キャンセル"))->click(); }, -1},
      {"extra", [](QDialog &D) { ButtonCalled(D, U(u8"破棄"))->click(); },
       TDialogService::kChoseExtra},
      {"second item",
       [](QDialog &D) {
         D.findChild<QComboBox *>()->setCurrentIndex(1);
         ButtonCalled(D, QStringLiteral("OK"))->click();
       },
       1},
  };
  for (const auto &C : kCases) {
    SCOPED_TRACE(C.how);
    bool Acted = false;
    // Must be queued before the call below, which returns only once the dialog has closed.
    QTimer::singleShot(0, [&] {
      if (auto *D = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
        Acted = true;
        C.act(*D);
      }
    });
    const int Answer =
        Dialogs().ChooseWithExtra(nullptr, QStringLiteral("t"), QStringLiteral("q"),
                                  {QStringLiteral("a"), QStringLiteral("b")}, U(u8"破棄"));
    EXPECT_TRUE(Acted);
    EXPECT_EQ(Answer, C.answer);
  }
}

} // namespace
} // namespace orv
