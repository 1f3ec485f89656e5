/*
 * Drives the dialog that shows placements as event text and lets the lines of one scene be edited.
 * The fixture fills a list and hands it to the form, which changes that same list; Listed reads it
 * back for comparison. Edits are applied when another scene is chosen, on Button1 and on Esc,
 * while Button3 restores the text and reject() drops it. Execute returns true only if the list
 * changed. Lines that do not read lead to a question first, and characters without a Shift-JIS
 * form are refused.
 */
#include "ui/FPrint.h"

#include "UiTestSupport.h"
#include "UnitLayerTestSupport.h"
#include "core/events/COrv.h"
#include "core/text/StringList.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace orv {
namespace {

using test::RunModal;
using test::U;

std::string S(const char8_t *Utf8) { return Sjis(Utf8); }

// "scene<TAB>text" of every placement, in list order.
QStringList Listed(const TOrvCreateCommandList &List) {
  QStringList Result;
  for (int32_t I = 0; I < List.Count(); ++I) {
    // One entry can span several lines: a Create with equipment gives its "Equip" line after a
    // CRLF within the same text.
    Result << SjisToQString(List[I]->SceneID()) + QLatin1Char('\t') +
                  SjisToQString(List[I]->AsText());
  }
  return Result;
}

// Builds the placement with the reader of event lines. The line does not name its scene, so that
// is set separately. The list keeps the object that Add returns.
void AddPlacement(TOrvCreateCommandList &List, const char8_t *Scene, const char8_t *Line) {
  TStringList Lines;
  Lines.Add(S(Line));
  TOrvCreateCommand *C = List.Add();
  std::string Msg;
  ASSERT_TRUE(C->LoadFromText(Lines, 0, Msg)) << Msg;
  C->SetSceneID(S(Scene));
}

// The form works on List by pointer, so List is declared before it and outlives it.
class PrintFormTest : public ::testing::Test {
protected:
  // The two "増援" placements stand apart in the list, with "デフォルト" between them, so the grouping by
  // scene in the shown text is not just the list order.
  void SetUp() override {
    AddPlacement(List, u8"増援", u8"Launch A 1 1");
    AddPlacement(List, u8"デフォルト", u8"Create 味方 U 0 P 5 3 4");
    AddPlacement(List, u8"増援", u8"Organize 2 6 10 密集");
    Form.SetCommands(&List);
  }
  // Picks a listed scene as the user does.
  void Choose(const QString &Scene) {
    const int Index = Form.ComboBox1->findText(Scene);
    ASSERT_GE(Index, 0);
    Form.ComboBox1->setCurrentIndex(Index);
    // QComboBox sends activated only for a choice by the user, not for setCurrentIndex, so it is
    // sent by hand.
    emit Form.ComboBox1->activated(Index);
  }
  void Type(const QString &Scene) {
    Form.ComboBox1->setEditText(Scene);
    // Likewise, setting the text in code does not send editingFinished; this stands for leaving
    // the field.
    emit Form.ComboBox1->lineEdit()->editingFinished();
  }
  // Presses no button itself, so Actions has to close the dialog.
  bool Run(const std::function<void()> &Actions) {
    return RunModal(Form, Actions, [this] { return Form.Execute(); });
  }

  test::TScriptedDialogs Answers;
  TOrvCreateCommandList List;
  TPrintForm Form;
};

TEST_F(PrintFormTest, AllScenesAreShownSortedAndCannotBeEdited) {
  EXPECT_EQ(Form.ComboBox1->currentText(), U(u8"全て表示"));
  EXPECT_TRUE(Form.Memo1->isReadOnly());
  // The view of all scenes puts a "#" heading before each group and keeps the list order within
  // it. A single scene, as chosen below, has no heading and can be edited.
  EXPECT_EQ(Form.Memo1->toPlainText(), U(u8"#デフォルト\nCreate 味方 U 0 P 5 3 4\n"
                                         u8"#増援\nLaunch A 1 1\nOrganize 2 6 10 密集"));
  Form.Button2->click();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), Form.Memo1->toPlainText());

  Choose(U(u8"増援"));
  EXPECT_FALSE(Form.Memo1->isReadOnly());
  EXPECT_EQ(Form.Memo1->toPlainText(), U(u8"Launch A 1 1\nOrganize 2 6 10 密集"));
}

TEST_F(PrintFormTest, EditsAreAppliedOnASceneChangeAndTheResultIsTrue) {
  const QStringList Before = Listed(List);
  EXPECT_TRUE(Run([&] {
    Choose(U(u8"増援"));
    // Six lines give two placements: the note and the empty line are skipped, and "Equip Q E"
    // joins the Create of pilot Q above it.
    Form.Memo1->setPlainText(U(u8"Launch B 2 2\n# a note\n\nCreate 敵 Z 0 Q 3 9 9\nEquip Q E"));
    Choose(U(u8"デフォルト"));
    // Read while the dialog is still open, which shows that the scene change applied the edit and
    // not the closing.
    EXPECT_EQ(Listed(List),
              (QStringList{U(u8"デフォルト\tCreate 味方 U 0 P 5 3 4"), U(u8"増援\tLaunch B 2 2"),
                           U(u8"増援\tCreate 敵 Z 0 Q 3 9 9\r\nEquip Q E")}));
    Form.close(); // not "閉じる": still reported, since the list did change
  }));
  EXPECT_NE(Listed(List), Before);
}

TEST_F(PrintFormTest, ATypedSceneTakesTheTypedLinesOnClose) {
  EXPECT_TRUE(Run([&] {
    Type(QStringLiteral("new"));
    EXPECT_FALSE(Form.Memo1->isReadOnly());
    EXPECT_TRUE(Form.Memo1->toPlainText().isEmpty());
    Form.Memo1->setPlainText(QStringLiteral("Launch N 3 3"));
    Form.Button1->click();
  }));
  EXPECT_EQ(Listed(List).last(), QStringLiteral("new\tLaunch N 3 3"));
}

TEST_F(PrintFormTest, EscClosesAsCloseDoesApplyingTheEdits) {
  EXPECT_TRUE(Run([&] {
    Choose(U(u8"デフォルト"));
    Form.Memo1->setPlainText(QStringLiteral("Launch E 2 2"));
    QKeyEvent Esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // sendEvent delivers the key before it returns, so an event on the stack is enough.
    QApplication::sendEvent(&Form, &Esc);
  }));
  EXPECT_TRUE(Listed(List).contains(U(u8"デフォルト\tLaunch E 2 2")));
}

TEST_F(PrintFormTest, ClearingASceneDeletesItsPlacements) {
  EXPECT_TRUE(Run([&] {
    Choose(U(u8"増援"));
    // An empty text is a valid edit, not a missing one: both placements of the scene go, and the
    // other scene stays.
    Form.Memo1->clear();
    Form.Button1->click();
  }));
  EXPECT_EQ(Listed(List), (QStringList{U(u8"デフォルト\tCreate 味方 U 0 P 5 3 4")}));
}

TEST_F(PrintFormTest, RestoringAndClosingWithoutEditsChangeNothing) {
  const QStringList Before = Listed(List);
  EXPECT_FALSE(Run([&] {
    Choose(U(u8"増援"));
    Form.Memo1->setPlainText(QStringLiteral("Launch X 1 1"));
    // Puts back the text of the list, so the scene change that follows finds nothing to apply.
    Form.Button3->click();
    EXPECT_EQ(Form.Memo1->toPlainText(), U(u8"Launch A 1 1\nOrganize 2 6 10 密集"));
    Choose(U(u8"デフォルト"));
    Form.Button1->click();
  }));
  EXPECT_EQ(Listed(List), Before);

  // Edits are dropped when the window is closed another way.
  EXPECT_FALSE(Run([&] {
    Choose(U(u8"増援"));
    Form.Memo1->setPlainText(QStringLiteral("Launch X 1 1"));
    Form.reject();
  }));
  EXPECT_EQ(Listed(List), Before);
  // Handing over the list again must not apply the text left in the box.
  Form.SetCommands(&List);
  EXPECT_EQ(Listed(List), Before);
}

TEST_F(PrintFormTest, LinesThatDoNotReadAreListedBeforeAnythingIsDeleted) {
  const QStringList Before = Listed(List);
  // Only the first line reads. The others have a misspelled command, a letter for a coordinate, a
  // boss rank for a pilot with no placement, and equipment whose Create failed.
  const QString Text =
      U(u8"Launch B 2 2\nLanch C 1 1\nCreate 敵 Z 0 Q 3 x 9\nBossRank Nobody 3\nEquip Q E");
  // The first reply goes back to editing, the second accepts the loss of the four lines.
  Answers.Asks = {false, true};
  EXPECT_TRUE(Run([&] {
    Choose(U(u8"増援"));
    Form.Memo1->setPlainText(Text);
    Form.Button1->click();
    // Back to editing: the text and the list are as they were, the dialog open.
    EXPECT_TRUE(Form.isVisible());
    EXPECT_EQ(Form.Memo1->toPlainText(), Text);
    EXPECT_EQ(Listed(List), Before);
    EXPECT_EQ(Form.ComboBox1->currentText(), U(u8"増援"));
    Form.Button1->click();
  }));
  ASSERT_EQ(Answers.Questions.size(), 2);
  const QString &Q = Answers.Questions[0];
  EXPECT_TRUE(Q.contains(U(u8"2行目: Lanch C 1 1"))) << Q.toStdString();
  EXPECT_TRUE(Q.contains(U(u8"3行目: Create 敵 Z 0 Q 3 x 9"))) << Q.toStdString();
  EXPECT_TRUE(Q.contains(U(u8"4行目: BossRank Nobody 3"))) << Q.toStdString();
  // Its Create line did not read, so the equipment line has no placement to go with.
  EXPECT_TRUE(Q.contains(U(u8"5行目: Equip Q E"))) << Q.toStdString();
  EXPECT_FALSE(Q.contains(U(u8"1行目"))) << Q.toStdString();
  // After the second reply the one readable line replaces both earlier placements of the scene.
  EXPECT_EQ(Listed(List),
            (QStringList{U(u8"デフォルト\tCreate 味方 U 0 P 5 3 4"), U(u8"増援\tLaunch B 2 2")}));
}

TEST_F(PrintFormTest, TextsWithoutAShiftJisFormAreRefused) {
  const QStringList Before = Listed(List);
  EXPECT_FALSE(Run([&] {
    Choose(U(u8"増援"));
    Form.Memo1->setPlainText(QStringLiteral("Launch \uD55C 1 1"));
    Form.Button1->click();
    EXPECT_TRUE(Form.isVisible());
    // Restores the readable text first, so the next error can only come from the typed scene name.
    Form.Button3->click();
    Type(QStringLiteral("\uD55C"));
    // The refused name is taken back and the box shows the scene chosen before.
    EXPECT_EQ(Form.ComboBox1->currentText(), U(u8"増援"));
    Form.Button1->click();
  }));
  ASSERT_EQ(Answers.Errors.size(), 2);
  for (const QString &E : Answers.Errors) {
    EXPECT_TRUE(E.contains(QChar(0xD55C))) << E.toStdString();
  }
  EXPECT_EQ(Listed(List), Before);
}

} // namespace
} // namespace orv

namespace orv {
namespace {

// The note of kept lines wraps over several lines: the dialog opens tall enough for all of it
// and its text box, not at the size it had before the note was set.
TEST_F(PrintFormTest, TheDialogOpensAtTheSizeItsContentAsksFor) {
  for (int I = 0; I < 6; ++I) {
    TOrvKeptLine Line;
    Line.SceneID = S(u8"増援");
    Line.Line = I + 1;
    // Each text is 65 characters long and ends in its own letter, so six of them give a note that
    // has to wrap.
    Line.Text = "Talk " + std::string(size_t(60), char('a' + I));
    List.AddKeptLine(Line);
  }
  // The kept lines were added after SetUp handed over the list, so it is given to the form again.
  Form.SetCommands(&List);
  QSize Shown, Hint;
  int LabelHeight = 0, LabelNeeds = 0;
  // Sizes are taken while the dialog is shown, when its layout has been applied.
  Run([&] {
    Shown = Form.size();
    Hint = Form.sizeHint();
    auto *Label = Form.findChild<QLabel *>(QStringLiteral("KeptLabel"));
    ASSERT_NE(Label, nullptr);
    ASSERT_TRUE(Label->isVisible());
    LabelHeight = Label->height();
    // The height a wrapped label needs depends on its width, so it is asked for at the width the
    // label really got.
    LabelNeeds = Label->heightForWidth(Label->width());
    Form.Button1->click();
  });
  EXPECT_GE(Shown.width(), Hint.width());
  EXPECT_GE(Shown.height(), Hint.height());
  EXPECT_GE(LabelHeight, LabelNeeds);
}

} // namespace
} // namespace orv
