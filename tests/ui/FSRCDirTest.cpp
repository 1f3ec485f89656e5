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

TEST_F(SRCDirForm, ExecuteAnswersTrueOnlyForStart) {
  struct Case {
    bool Valid;
    const char *How; // "button", "escape", "close"
    bool Expected;
  };
  const Case Cases[] = {{true, "button", true},
                        {false, "button", false},
                        {false, "escape", false},
                        {true, "close", false},
                        {true, "enter", true}};
  for (const Case &C : Cases) {
    TSRCDirForm Dialog;
    Dialog.EE1()->setText(C.Valid ? Q(test::DemoSrc()) : QStringLiteral("/nonexistent"));
    QTimer::singleShot(0, &Dialog, [&] {
      const std::string How = C.How;
      if (How == "button") {
        Dialog.Button1()->click();
      } else if (How == "escape") {
        QTest::keyClick(&Dialog, Qt::Key_Escape);
      } else if (How == "enter") {
        QTest::keyClick(&Dialog, Qt::Key_Return);
      } else {
        Dialog.close();
      }
    });
    EXPECT_EQ(Dialog.Execute(), C.Expected) << C.How << " valid=" << C.Valid;
  }
}

TEST_F(SRCDirForm, EscapeDoesNotEndTheProgramOnceTheFolderIsValid) {
  Form.EE1()->setText(Q(test::DemoSrc()));
  QTimer::singleShot(0, &Form, [&] {
    QTest::keyClick(&Form, Qt::Key_Escape);
    EXPECT_TRUE(Form.isVisible());
    Form.Button1()->click();
  });
  EXPECT_TRUE(Form.Execute());
}

} // namespace
} // namespace orv
