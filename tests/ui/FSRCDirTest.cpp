/*
 * Checks the form that asks for the folder holding SRC.exe, through its edit box, its buttons and
 * the result of Execute. Text typed into EE1 or picked through the ellipsis action decides
 * PathValid, Path and the state of Button1, and the tests read these back. The fixture keeps
 * scripted file dialogs alive beside the form. Execute returns only once the form is dismissed, so
 * the tests that call it queue their key press or click on a zero-delay timer first.
 */
#include "ui/FSRCDir.h"

#include "UiTestSupport.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace orv {
namespace {

using test::Q;
using test::U;

class SRCDirForm : public ::testing::Test {
protected:
  // Declared before Form, so it is built first and destroyed last: the scripted answers are in
  // place for the form's whole life.
  test::TScriptedDialogs Dialogs;
  TSRCDirForm Form;
};

TEST_F(SRCDirForm, ButtonFollowsWhetherTheTypedFolderHoldsSrcExe) {
  Form.SetToolName(QStringLiteral("Tiravo Orv"));
  EXPECT_EQ(Form.Label2()->text(),
            U(u8"Tiravo OrvはSRC.exeの存在するパスがないと動きません。(SRCBeta.exeではダメです)"));
  EXPECT_EQ(Form.Button1()->text(), U(u8"起動せず終了"));

  // Without a trailing separator: still found, and Path adds one.
  Form.EE1()->setText(Q(test::DemoSrc()));
  EXPECT_TRUE(Form.PathValid());
  EXPECT_EQ(Form.Button1()->text(), U(u8"起動"));
  EXPECT_TRUE(Form.Button1()->isDefault());
  // Dividing a path by an empty one appends only the separator, so the expected value is the demo
  // folder with a trailing slash.
  EXPECT_EQ(Form.Path(), test::DemoSrc() / "");

  Form.EE1()->setText(Q(test::DemoDir() / "Scenario"));
  EXPECT_FALSE(Form.PathValid());
  EXPECT_EQ(Form.Button1()->text(), U(u8"起動せず終了"));
  EXPECT_FALSE(Form.Button1()->isDefault());
}

TEST_F(SRCDirForm, EllipsisButtonFillsInTheChosenFilesFolder) {
  Dialogs.Files = {Q(test::DemoSrc() / "SRC.exe")};
  QAction *Ellipsis = Form.EE1()->findChild<QAction *>(QStringLiteral("EllipsisButton"));
  ASSERT_NE(Ellipsis, nullptr);
  Ellipsis->trigger();
  EXPECT_EQ(Dialogs.Titles, QStringList{U(u8"SRCの存在ディレクトリの設定")});
  EXPECT_EQ(Form.Path(), test::DemoSrc() / "");
  EXPECT_EQ(Form.Button1()->text(), U(u8"起動"));

  // A cancelled file dialog changes nothing.
  Dialogs.Files = {QString()};
  Ellipsis->trigger();
  EXPECT_EQ(Form.Path(), test::DemoSrc() / "");
}

TEST_F(SRCDirForm, FromTheMenuItOffersOkForAFolderWithSrcExeAndCancel) {
  TSRCDirForm Menu(nullptr, TSRCDirUse::Settings);
  ASSERT_NE(Menu.Button2(), nullptr);
  EXPECT_EQ(Menu.Button1()->text(), QStringLiteral("OK"));
  EXPECT_EQ(Menu.Button2()->text(), U(u8"キャンセル"));
  EXPECT_FALSE(Menu.Button1()->isEnabled());
  Menu.EE1()->setText(Q(test::DemoSrc()));
  EXPECT_TRUE(Menu.Button1()->isEnabled());
  EXPECT_EQ(Menu.Button1()->text(), QStringLiteral("OK"));
  // Nothing in it speaks of quitting or starting.
  for (const QLabel *L : Menu.findChildren<QLabel *>()) {
    EXPECT_FALSE(L->text().contains(U(u8"起動ボタン"))) << L->text().toStdString();
  }
  EXPECT_EQ(Form.Button2(), nullptr);
}

TEST_F(SRCDirForm, ExecuteAnswersTrueOnlyForStartOrOk) {
  struct Case {
    TSRCDirUse Use;
    bool Valid;
    const char *How; // "button", "cancel", "escape", "close", "enter"
    bool Expected;
  };
  const TSRCDirUse S = TSRCDirUse::Startup;
  const TSRCDirUse M = TSRCDirUse::Settings;
  // "cancel" is paired only with M: the startup form has a null Button2, which the lambda below
  // would dereference.
  const Case Cases[] = {{S, true, "button", true},   {S, false, "button", false},
                        {S, false, "escape", false}, {S, true, "close", false},
                        {S, true, "enter", true},    {M, true, "button", true},
                        {M, true, "cancel", false},  {M, true, "escape", false},
                        {M, false, "close", false},  {M, true, "enter", true}};
  for (const Case &C : Cases) {
    TSRCDirForm Dialog(nullptr, C.Use);
    Dialog.EE1()->setText(C.Valid ? Q(test::DemoSrc()) : QStringLiteral("/nonexistent"));
    // Must be queued before Execute, whose event loop fires it. Capturing C and Dialog by
    // reference works because Execute returns within the same loop pass.
    QTimer::singleShot(0, &Dialog, [&] {
      const std::string How = C.How;
      if (How == "button") {
        Dialog.Button1()->click();
      } else if (How == "cancel") {
        Dialog.Button2()->click();
      } else if (How == "escape") {
        QTest::keyClick(&Dialog, Qt::Key_Escape);
      } else if (How == "enter") {
        QTest::keyClick(&Dialog, Qt::Key_Return);
      } else {
        Dialog.close();
      }
    });
    EXPECT_EQ(Dialog.Execute(), C.Expected)
        << C.How << " valid=" << C.Valid << " menu=" << (C.Use == M);
  }
}

TEST_F(SRCDirForm, EscapeDoesNotEndTheProgramOnceTheFolderIsValid) {
  Form.EE1()->setText(Q(test::DemoSrc()));
  // With a valid folder Escape leaves the form open, so the lambda has to click Button1 as well;
  // without that click Execute would not return.
  QTimer::singleShot(0, &Form, [&] {
    QTest::keyClick(&Form, Qt::Key_Escape);
    EXPECT_TRUE(Form.isVisible());
    Form.Button1()->click();
  });
  EXPECT_TRUE(Form.Execute());
}

} // namespace
} // namespace orv
