/*
 * Drives the map size dialog through its setters and child widgets and checks what it reports
 * back. The first test uses the form without a modal run; the second lets a queued timer act as
 * the user while Execute blocks.
 */
#include "ui/FMapSize.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace orv {
namespace {

TEST(MapSizeForm, StartsAtTwentyByFifteenAndKeepsSidesWithinLimits) {
  TMapSizeForm Form;
  EXPECT_EQ(Form.windowTitle(), QString::fromUtf8(u8"マップの設定"));
  EXPECT_EQ(Form.Width(), 20);
  EXPECT_EQ(Form.Height(), 15);
  EXPECT_FALSE(Form.OldVer());
  // Each input goes to both sides: 14 and -3 are raised to 15, 1000 is cut to 999.
  const struct { int In, Out; } Cases[] = {{14, 15}, {15, 15}, {999, 999}, {1000, 999}, {-3, 15}};
  for (const auto &C : Cases) {
    Form.SetWidth(C.In);
    Form.SetHeight(C.In);
    EXPECT_EQ(Form.Width(), C.Out) << C.In;
    EXPECT_EQ(Form.Height(), C.Out) << C.In;
  }
  // Typing past the limit stops at it, as the spin edit does.
  Form.show();
  Form.WSE1()->selectAll();
  QTest::keyClicks(Form.WSE1(), QStringLiteral("5000"));
  Form.WSE1()->interpretText();
  EXPECT_LE(Form.Width(), 999);
}

TEST(MapSizeForm, ExecuteAnswersWhichButtonClosedIt) {
  for (const bool Ok : {true, false}) {
    TMapSizeForm Form;
    Form.SetWidth(40);
    Form.SetOldVer(true);
    // Queued before Execute, this fires once its event loop runs; otherwise nothing would press a
    // button and the call would never return.
    QTimer::singleShot(0, &Form, [&] {
      Form.WSE2()->setValue(30);
      (Ok ? Form.Button1() : Form.Button2())->click();
    });
    EXPECT_EQ(Form.Execute(), Ok);
    EXPECT_EQ(Form.Width(), 40);
    EXPECT_EQ(Form.Height(), 30);
    EXPECT_TRUE(Form.OldVer());
    EXPECT_EQ(Form.Button1()->text(), QStringLiteral("Ok"));
    EXPECT_EQ(Form.Button2()->text(), QString::fromUtf8(u8"キャンセル"));
    EXPECT_EQ(Form.CheckBox1()->text(), QString::fromUtf8(u8"旧形式で保存する"));
  }
}

} // namespace
} // namespace orv
