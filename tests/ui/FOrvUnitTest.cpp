/*
 * Drives the unit placement dialog through its own controls and checks the TOrvCreateCommand it
 * gives back. The fixture gives each test a fresh form over a scratch copy of a scenario. Values
 * enter through SetPlacement or the controls, Run executes the dialog modally and presses a
 * button, and Placement() is read afterwards, so many tests are round trips. Placement fields and
 * data files hold Shift-JIS bytes while widgets hold QString, so a text often appears in both
 * forms. Questions and error messages go to Answers, which scripts the replies and records the
 * texts.
 */
#include "ui/FOrvUnit.h"

#include "UiTestSupport.h"
#include "UnitLayerTestSupport.h"
#include "core/events/COrv.h"
#include "core/events/COrvFields.h"
#include "core/text/StringList.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>

namespace orv {
namespace {

using test::RunModal;
using test::U;

// Gives the Shift-JIS bytes that placement fields, scene lists and data files hold; comparing such
// a field with a widget's text needs a conversion first.
std::string S(const char8_t *Utf8) { return Sjis(Utf8); }

// Copies the entries in list order, so comparing the result checks order and count too. The text
// typed in the edit field is not part of it.
QStringList Items(const QComboBox *Box) {
  QStringList Result;
  for (int I = 0; I < Box->count(); ++I) {
    Result << Box->itemText(I);
  }
  return Result;
}

// The match is exact. A missing folder fails the test, but ASSERT leaves only this helper and the
// caller runs on. Choosing the folder that is already current sends no change signal, which is why
// tests that want a refill go to another folder and back.
void ChooseFolder(QComboBox *Box, const QString &Name) {
  const int Index = Box->findText(Name);
  ASSERT_GE(Index, 0) << Name.toStdString();
  Box->setCurrentIndex(Index);
}

// Members are destroyed in reverse order, so Form goes first, while the scratch folder it reads
// and the scripted answers still exist. Keep Form declared last.
class OrvUnitFormTest : public ::testing::Test {
protected:
  void SetUp() override {
    Form.SetGameDir(Scenario());
    TStringList Scenes;
    Scenes.Add(S(u8"デフォルト"));
    Scenes.Add(S(u8"敵襲"));
    Form.SetSceneIDs(Scenes);
    // A placement needs its unit and pilot; the dialog keeps these from use to use.
    Form.ComboBox2->setEditText(U(u8"ケイ"));
    Form.ComboBox3->setEditText(U(u8"ガンファイター"));
  }
  // Runs the dialog, doing Actions inside it, then pressing Button (unless null).
  bool Run(const std::function<void()> &Actions, QPushButton *Button) {
    // Returns what Execute returns: true after OK (Button2) or a confirmed deletion, false after
    // cancel (Button3). With a null Button, Actions has to close the dialog itself. State that
    // exists only while the window is shown, such as isVisible, must be captured inside Actions.
    return RunModal(
        Form,
        [=] {
          Actions();
          if (Button) {
            Button->click();
          }
        },
        [this] { return Form.Execute(); });
  }

  // Asks holds the replies to yes/no questions in the order they are used up; Questions and Errors
  // collect the texts that were shown.
  test::TScriptedDialogs Answers;
  std::filesystem::path Scenario() const { return Copy.Root / "Scenario"; }
  // Several tests rewrite data files below its Root, so a copy must not be shared between tests.
  test::TScratch Copy;
  TOrvUnitForm Form;
};

// The enemy folder is offered for pilots and units but not for items, so the two folder boxes are
// compared separately. Each choice must replace the lists of the folder before, not add to them.
TEST_F(OrvUnitFormTest, ListsDataFoldersAndFillsNamesOfTheChosenFolder) {
  EXPECT_EQ(Items(Form.ComboBox1), (QStringList{QStringLiteral("Data"), U(u8"敵")}));
  EXPECT_EQ(Items(Form.ComboBox4), (QStringList{QStringLiteral("Data")}));

  ChooseFolder(Form.ComboBox1, QStringLiteral("Data"));
  EXPECT_EQ(Items(Form.ComboBox2),
            (QStringList{U(u8"ケイ・アサギ"), U(u8"ミナ・ハヤセ"), U(u8"ドク")}));
  // Unit.txt's units come before Robot.txt's.
  ASSERT_GE(Form.ComboBox3->count(), 2);
  EXPECT_EQ(Form.ComboBox3->itemText(0), U(u8"戦闘ヘリ"));
  EXPECT_EQ(Form.ComboBox3->itemText(1), U(u8"ガンファイター"));

  // The enemy folder holds "robot.txt" in lower case.
  ChooseFolder(Form.ComboBox1, U(u8"敵"));
  EXPECT_EQ(Items(Form.ComboBox2), (QStringList{U(u8"一般兵"), U(u8"ガルバ将軍")}));
  EXPECT_EQ(Items(Form.ComboBox3), (QStringList{U(u8"ザコメカ"), U(u8"ボスメカ")}));

  ChooseFolder(Form.ComboBox4, QStringLiteral("Data"));
  EXPECT_TRUE(Items(Form.ComboBox5).contains(U(u8"ブースター")));
  // The name stands between two full-width spaces, which must be trimmed, and the second press
  // adds a text of blanks only. One clean line after two presses shows that both are handled.
  Form.ComboBox5->setEditText(U(u8"　リペアキット　"));
  Form.Button1->click();
  Form.ComboBox5->setEditText(QStringLiteral("  "));
  Form.Button1->click();
  EXPECT_EQ(Form.Memo1->toPlainText(), U(u8"リペアキット"));
}

// One typed pilot and the unit text expected after it. The folder is chosen first because that
// choice refills the pilot and unit lists.
struct PilotCase {
  const char8_t *Folder;
  // Need not be a listed pilot: "ミナ・ハヤセ(水着)" and "戦闘" are not among the three pilots of the Data
  // folder, so the rules have to work from the typed text.
  const char8_t *Pilot;
  const char8_t *Unit; // the unit picked, or the text left alone
};
// The rows run in turn on one form, so the third and fourth also cover a move to the enemy folder
// and back.
const PilotCase kPilots[] = {
    {u8"Data", u8"ミナ・ハヤセ", u8"ブレードナイト"}, // "ミナ・ハヤセ専用" in the unit class
    {u8"Data", u8"ミナ・ハヤセ(水着)", u8"ブレードナイト"}, // the bracketed suffix is left out
    {u8"敵", u8"ガルバ将軍", u8"ボスメカ"},
    {u8"Data", u8"戦闘", u8"戦闘ヘリ"},    // a unit name that begins with the pilot's
    {u8"Data", u8"ドク", u8"(untouched)"}, // no rule finds a unit
};

TEST_F(OrvUnitFormTest, ChoosingAPilotPicksItsUnit) {
  for (const PilotCase &C : kPilots) {
    ChooseFolder(Form.ComboBox1, U(C.Folder));
    // Set after the folder change, so that a refill cannot disturb it, and before the pilot, so
    // that whatever replaces it comes from the pilot rule. For "ドク" the marker must survive.
    Form.ComboBox3->setEditText(QStringLiteral("(untouched)"));
    Form.ComboBox2->setEditText(U(C.Pilot));
    EXPECT_EQ(Form.ComboBox3->currentText(), U(C.Unit))
        << Form.ComboBox2->currentText().toStdString();
  }
}

TEST_F(OrvUnitFormTest, PicturesComeFromSubFoldersAndNeverFromOutside) {
  ChooseFolder(Form.ComboBox1, QStringLiteral("Data"));
  // This one edit fills both boxes: the pilot picks "ブレードナイト" as its unit, and PaintBox2 follows
  // the unit text while PaintBox1 shows the pilot.
  Form.ComboBox2->setEditText(U(u8"ミナ・ハヤセ"));
  // "ロボット\bladeknight.bmp" in the unit record, the pilot's "mina.bmp".
  EXPECT_FALSE(Form.PaintBox1->Picture().isNull());
  EXPECT_FALSE(Form.PaintBox2->Picture().isNull());
  // Pictures are looked for in every data folder, whatever folder is chosen.
  Form.ComboBox3->setEditText(U(u8"ボスメカ"));
  EXPECT_FALSE(Form.PaintBox2->Picture().isNull());
  Form.ComboBox3->setEditText(U(u8"存在しない"));
  // A unit without a record must clear the box; otherwise the picture of "ボスメカ" would stay beside
  // the wrong name.
  EXPECT_TRUE(Form.PaintBox2->Picture().isNull());

  // A graphic name that climbs out of Bitmap\Unit\ draws nothing, though the file exists.
  const std::filesystem::path Robot = Scenario() / "Data" / "Robot.txt";
  std::string Bytes;
  {
    // Binary mode keeps the Shift-JIS bytes and line ends as they are, so only the graphic name
    // differs when the file is written back.
    std::ifstream In(Robot, std::ios::binary);
    Bytes.assign(std::istreambuf_iterator<char>(In), {});
  }
  const std::string From = S(u8"ロボット\\bladeknight.bmp");
  // Without this guard a missing name would make replace throw std::out_of_range instead of giving
  // a readable failure.
  ASSERT_NE(Bytes.find(From), std::string::npos);
  // Joined to Bitmap\Unit\, the new name leads to Bitmap\Pilot\mina.bmp, so an empty picture means
  // a refusal and not a missing file.
  Bytes.replace(Bytes.find(From), From.size(), "..\\Pilot\\mina.bmp");
  // The temporary stream closes at the end of this statement, so the new bytes are on disk before
  // the next edit makes the dialog look at the file.
  std::ofstream(Robot, std::ios::binary) << Bytes;
  // This unit had a picture earlier in the test, so the check fails as well if the dialog still
  // uses the record it read before the rewrite.
  Form.ComboBox3->setEditText(U(u8"ブレードナイト"));
  EXPECT_TRUE(Form.PaintBox2->Picture().isNull());
}

TEST_F(OrvUnitFormTest, DataFilesAreReadOnceUntilTheyChange) {
  ChooseFolder(Form.ComboBox1, QStringLiteral("Data"));
  Form.ComboBox2->setEditText(U(u8"ミナ・ハヤセ"));
  // The baseline is taken after a folder and a pilot were chosen, so the first reads of the Data
  // folder's files are not counted.
  const int32_t Reads = Form.DataCache().Reads();
  for (const char8_t *Pilot : {u8"ケイ・アサギ", u8"ドク", u8"ミナ・ハヤセ"}) {
    Form.ComboBox2->setEditText(U(Pilot));
  }
  ChooseFolder(Form.ComboBox1, U(u8"敵"));
  ChooseFolder(Form.ComboBox1, QStringLiteral("Data"));
  Form.repaint();
  // The enemy folder's files are new; nothing else is read again.
  EXPECT_LE(Form.DataCache().Reads(), Reads + 2);
  // Both folders have been visited by now, so another round trip must add no read at all.
  const int32_t Settled = Form.DataCache().Reads();
  ChooseFolder(Form.ComboBox1, U(u8"敵"));
  ChooseFolder(Form.ComboBox1, QStringLiteral("Data"));
  EXPECT_EQ(Form.DataCache().Reads(), Settled);

  // Two more bytes change the file without adding a record. Exactly one further read is expected,
  // which shows that a change to one file does not discard the others.
  std::ofstream(Scenario() / "Data" / "Pilot.txt", std::ios::binary | std::ios::app) << "\r\n";
  ChooseFolder(Form.ComboBox1, U(u8"敵"));
  ChooseFolder(Form.ComboBox1, QStringLiteral("Data"));
  EXPECT_EQ(Form.DataCache().Reads(), Settled + 1);
}

TEST_F(OrvUnitFormTest, EachOpeningOffersTheRecordsTheDataFilesHoldThen) {
  ChooseFolder(Form.ComboBox1, QStringLiteral("Data"));
  QStringList Before;
  // The list is captured while the dialog is open, because opening is what refreshes it.
  // Cancelling makes Run return false, hence ASSERT_FALSE.
  ASSERT_FALSE(Run([&] { Before = Items(Form.ComboBox2); }, Form.Button3));
  // Makes sure the name is really new, or the final comparison would prove nothing. Its first
  // character belongs to the Windows code page 932 extensions, so it also tries the conversion in
  // both directions.
  ASSERT_FALSE(Before.contains(U(u8"髙橋ユウ")));

  // The author adds a pilot while the editor runs, with the same folder still chosen.
  std::ofstream(Scenario() / "Data" / "Pilot.txt", std::ios::binary | std::ios::app)
      << S(u8"\r\n髙橋ユウ\r\nユウ, たかはしゆう, 女性, ロボット, AABA, 150\r\n特殊能力なし\r\n"
           u8"120, 130, 140, 130, 140, 150, 普通\r\nＳＰ, 50, 集中, 1\r\nmina.bmp, mina.mid\r\n");
  QStringList After;
  ASSERT_FALSE(Run([&] { After = Items(Form.ComboBox2); }, Form.Button3));
  // The record was appended to the file, so its name must come last, with the earlier names
  // unchanged and none listed twice.
  EXPECT_EQ(After, Before + QStringList{U(u8"髙橋ユウ")});
}

TEST_F(OrvUnitFormTest, OkGivesThePlacementOfTheControls) {
  ASSERT_TRUE(Run(
      [this] {
        // This scene is not in the list given by SetUp; a typed scene name is accepted as it
        // stands.
        Form.ComboBox6->setEditText(U(u8"新しい場面"));
        Form.RadioButton4->setChecked(true);
        Form.RadioButton9->setChecked(true);
        Form.ComboBox2->setEditText(U(u8"ガルバ将軍"));
        Form.ComboBox3->setEditText(U(u8"ボスメカ"));
        // Makes the level come from the text in Edit2, so "Lv + 2" is kept as typed. CheckBox3
        // stays unticked, so the rank is taken from the spin edit WSE2 and becomes "3".
        Form.CheckBox2->setChecked(true);
        Form.Edit2->setText(QStringLiteral("Lv + 2"));
        Form.WSE2->setValue(3);
        // The middle line holds only blanks and must not become an item: three lines in the box
        // give two items.
        Form.Memo1->setPlainText(U(u8"ブースター\n  \nハンドガン"));
      },
      Form.Button2));
  const TOrvCreateCommand *P = Form.Placement();
  ASSERT_NE(P, nullptr);
  EXPECT_EQ(P->SceneID(), S(u8"新しい場面"));
  EXPECT_EQ(P->Command(), ocCreate);
  EXPECT_EQ(P->Camp(), ocpEnemy);
  EXPECT_EQ(P->Anime(), oaoNoAnimation);
  EXPECT_EQ(P->Pilot(), S(u8"ガルバ将軍"));
  EXPECT_EQ(P->UnitName(), S(u8"ボスメカ"));
  EXPECT_EQ(P->Level(), "Lv + 2");
  EXPECT_EQ(P->Rank(), "3");
  EXPECT_EQ(P->BossRank(), "-1"); // boss rank left unchecked
  ASSERT_NE(P->EquipItemsOrNull(), nullptr);
  EXPECT_EQ(P->EquipItemsOrNull()->Text(), S(u8"ブースター\r\nハンドガン\r\n"));
}

// Both buttons give the same command and differ only in the overcrowd flag. The crowded one runs
// first, so the second pass also shows that the flag is cleared again.
TEST_F(OrvUnitFormTest, OrganizeButtonsSetOvercrowd) {
  for (const bool Dense : {true, false}) {
    ASSERT_TRUE(Run(
        [&] {
          (Dense ? Form.OrganizeRB2 : Form.OrganizeRB)->click();
          // An Organize has no rank of its own; its unit count travels in the Rank field, so 4
          // here comes back as "4".
          Form.WSE4->setValue(4);
        },
        Form.Button2));
    ASSERT_NE(Form.Placement(), nullptr);
    EXPECT_EQ(Form.Placement()->Command(), ocOrganize);
    EXPECT_EQ(Form.Placement()->Overcrowd(), Dense);
    EXPECT_EQ(Form.Placement()->Rank(), "4");
  }
}

TEST_F(OrvUnitFormTest, EditedPlacementComesBackUnchangedAndIsTheNextStart) {
  TOrvCreateCommand C;
  C.SetSceneID(S(u8"敵襲"));
  C.SetCommand(ocCreate);
  C.SetCamp(ocpNeutral);
  C.SetAnime(oaoNoReload);
  C.SetPilot(S(u8"一般兵"));
  C.SetUnitName(S(u8"ザコメカ"));
  C.SetUnitID("z1");
  C.SetLevel("1000"); // more than the spin edit holds: kept as text, not cut to 999
  C.SetRank("2");
  // Not a number, so two boxes are ticked: CheckBox6 because there is a boss rank at all,
  // CheckBox4 because it is text. The plain rank "2" fits its spin edit and leaves CheckBox3
  // unticked.
  C.SetBossRank("Rank");
  C.SetX(4);
  C.SetY(7);
  C.EquipItems().Add(S(u8"リペアキット"));
  Form.SetPlacement(&C);
  EXPECT_EQ(Form.ComboBox6->currentText(), U(u8"敵襲"));
  EXPECT_TRUE(Form.CheckBox2->isChecked());
  EXPECT_FALSE(Form.CheckBox3->isChecked());
  EXPECT_TRUE(Form.CheckBox6->isChecked());
  EXPECT_TRUE(Form.CheckBox4->isChecked());

  ASSERT_TRUE(Run([] {}, Form.Button2));
  ASSERT_NE(Form.Placement(), nullptr);
  EXPECT_EQ(Form.Placement()->AsText(), C.AsText());
  // AsText does not contain the scene, so it needs a comparison of its own.
  EXPECT_EQ(Form.Placement()->SceneID(), C.SceneID());

  // A new placement starts with the values of the last use.
  ASSERT_TRUE(Run([] {}, Form.Button2));
  EXPECT_EQ(Form.Placement()->AsText(), C.AsText());
}

// Every field of the placement table lives in the dialog's controls: a placement loaded and
// then left (the next new one starts from the controls) comes back field by field, all but
// the cell, which the window gives, and the boss rank, which a new placement clears.
TEST_F(OrvUnitFormTest, EveryShownFieldOfThePlacementTableLivesInTheControls) {
  // Level and rank are expressions here, so they go through the text fields; the copy below uses
  // plain numbers and goes through the spin edits. Together they cover both ways a value can be
  // held.
  TOrvCreateCommand Typed;
  Typed.SetSceneID(S(u8"敵襲"));
  Typed.SetCommand(ocCreate);
  Typed.SetCamp(ocpNPC);
  Typed.SetAnime(oaoNoAnimation);
  Typed.SetPilot(S(u8"一般兵"));
  Typed.SetUnitName(S(u8"ザコメカ"));
  Typed.SetUnitID("z1");
  Typed.SetLevel("Lv + 1");
  Typed.SetRank("Rank * 2");
  // Set in all three placements, so that a boss rank which wrongly survives StartNewPlacement
  // differs from the default and is noticed.
  Typed.SetBossRank("2");
  TOrvCreateCommand Spun = Typed;
  Spun.SetCommand(ocLaunch);
  Spun.SetCamp(ocpNeutral);
  Spun.SetAnime(oaoNoReload);
  Spun.SetLevel("12");
  Spun.SetRank("3");
  // Still carries the pilot, unit, ID and level of Typed. An Organize does not show these, so they
  // must come back as defaults and not leak out of the controls.
  TOrvCreateCommand Organized = Typed;
  Organized.SetCommand(ocOrganize);
  Organized.SetOvercrowd(true);
  Organized.SetRank("4");
  for (const TOrvCreateCommand *C : {&Typed, &Spun, &Organized}) {
    Form.SetPlacement(C);
    // Drops the loaded placement, so OK has only the controls to build from. Without this call a
    // field missing from the dialog could be carried over from the loaded placement and pass
    // unseen.
    Form.StartNewPlacement();
    ASSERT_TRUE(Run([] {}, Form.Button2)) << C->AsText();
    ASSERT_NE(Form.Placement(), nullptr);
    const TOrvCreateCommand Fresh;
    // Going through the table covers a field added later without a change here: if the dialog does
    // not hold it, a value that differs from the default fails. Give such a field a value above,
    // or the check is empty.
    for (const TOrvPlacementField &Field : PlacementFields()) {
      const std::string_view Name = Field.Name;
      // An Organize shows only its command, camp, looks, scene and unit count.
      const bool Shown =
          Name != "x" && Name != "y" && Name != "bossrank" &&
          (C->Command() != ocOrganize || Name == "command" || Name == "camp" || Name == "anime" ||
           Name == "overcrowd" || Name == "scene" || Name == "rank");
      EXPECT_EQ(Field.Get(*Form.Placement()), Shown ? Field.Get(*C) : Field.Get(Fresh))
          << Field.Name << " of " << C->AsText();
    }
  }
}

TEST_F(OrvUnitFormTest, LaunchKeepsTheUnitNameOfTheHiddenCombo) {
  ASSERT_TRUE(Run(
      [this] {
        ChooseFolder(Form.ComboBox1, QStringLiteral("Data"));
        // The unit is never typed: choosing the pilot fills ComboBox3, and the Launch button then
        // hides that box. The placement must still take its text.
        Form.ComboBox2->setEditText(U(u8"ミナ・ハヤセ"));
        Form.LaunchRB->click();
        // Checked inside Run because a child of a window that is not shown reports itself
        // invisible anyway.
        EXPECT_FALSE(Form.ComboBox3->isVisible());
        EXPECT_FALSE(Form.GroupBox5->isVisible());
      },
      Form.Button2));
  EXPECT_EQ(Form.Placement()->Command(), ocLaunch);
  EXPECT_EQ(Form.Placement()->UnitName(), S(u8"ブレードナイト"));
  // A Launch line has no pilot in it, although one is still entered in the dialog.
  EXPECT_EQ(Form.Placement()->AsText(), S(u8"Launch ブレードナイト 1 1"));
}

TEST_F(OrvUnitFormTest, DeletingAsksAndCancellingKeepsTheDialogOpen) {
  TOrvCreateCommand C;
  C.SetPilot("P");
  Form.SetPlacement(&C);
  // The first press of Button4 is answered with no and must leave the dialog open; the second is
  // answered with yes and closes it.
  Answers.Asks = {false, true};
  bool StayedOpen = false;
  // No closing button is passed, since the confirmed deletion ends the dialog. It returns true
  // just as OK does, so a caller tells a deletion from a placement by the null Placement().
  ASSERT_TRUE(Run(
      [&] {
        Form.Button4->click();
        StayedOpen = Form.isVisible();
        Form.Button4->click();
      },
      nullptr));
  EXPECT_TRUE(StayedOpen);
  EXPECT_EQ(Answers.Questions,
            (QStringList{U(u8"本当に削除しますか？"), U(u8"本当に削除しますか？")}));
  EXPECT_EQ(Form.Placement(), nullptr);

  EXPECT_FALSE(Run([] {}, Form.Button3)); // cancelled
}

TEST_F(OrvUnitFormTest, TextsWithoutAShiftJisFormAreRefused) {
  TOrvCreateCommand C;
  C.SetPilot("P");
  Form.SetPlacement(&C);
  bool StayedOpen = false;
  EXPECT_FALSE(Run(
      [&] {
        // Shift-JIS has neither of the last two characters, and the message may name either of
        // them, so the check below accepts both.
        Form.Edit1->setText(QStringLiteral("id\u00E9\uD55C"));
        Form.Button2->click();
        StayedOpen = Form.isVisible();
      },
      Form.Button3));
  EXPECT_TRUE(StayedOpen);
  ASSERT_EQ(Answers.Errors.size(), 1);
  EXPECT_TRUE(Answers.Errors[0].contains(QChar(0x00E9)) ||
              Answers.Errors[0].contains(QChar(0xD55C)))
      << Answers.Errors[0].toStdString();
  // The refused text must not have reached the loaded placement, not even in part.
  EXPECT_EQ(Form.Placement()->UnitID(), "");
}

// A UTF-8 data file may name a pilot with a character Shift-JIS lacks: the name reads with
// "？" in its place, is offered marked with the data message, and no placement is written
// with it, since no data file holds that name.
TEST_F(OrvUnitFormTest, NamesWithACharacterShiftJisLacksAreMarkedAndRefused) {
  // Opening without append empties the file first, so the folder then holds exactly these two
  // pilots, now in UTF-8.
  std::ofstream(Scenario() / "Data" / std::filesystem::path(u8"敵") / "Pilot.txt", std::ios::binary)
      << reinterpret_cast<const char *>(
             u8"𠮷田\r\n𠮷田, 男性, 汎用, AABA, 1\r\n特殊能力なし\r\n"
             u8"1, 1, 1, 1, 1, 1, 普通\r\nＳＰなし\r\na.bmp, a.mid\r\n\r\n"
             u8"山田\r\n山田, 男性, 汎用, AABA, 1\r\n特殊能力なし\r\n"
             u8"1, 1, 1, 1, 1, 1, 普通\r\nＳＰなし\r\nb.bmp, b.mid\r\n");
  bool StayedOpen = false;
  EXPECT_FALSE(Run(
      [&] {
        ChooseFolder(Form.ComboBox1, U(u8"敵"));
        ASSERT_EQ(Items(Form.ComboBox2), (QStringList{U(u8"？田"), U(u8"山田")}));
        // The mark gives the code point of the lost character, because the replaced name alone no
        // longer tells which one it was.
        EXPECT_TRUE(Form.ComboBox2->itemData(0, Qt::ToolTipRole)
                        .toString()
                        .contains(QStringLiteral("U+20BB7")));
        EXPECT_FALSE(Form.ComboBox2->itemData(1, Qt::ToolTipRole).isValid());
        Form.ComboBox2->setCurrentIndex(0);
        Form.ComboBox3->setEditText(U(u8"ボスメカ"));
        // OK is pressed here and must be refused; Run then presses Button3, so its false result
        // comes from the cancel.
        Form.Button2->click();
        StayedOpen = Form.isVisible();
      },
      Form.Button3));
  EXPECT_TRUE(StayedOpen);
  ASSERT_EQ(Answers.Errors.size(), 1);
  EXPECT_TRUE(Answers.Errors[0].contains(U(u8"？田"))) << Answers.Errors[0].toStdString();
  EXPECT_EQ(Form.Placement(), nullptr);
  // The other name of the file is written as usual.
  ASSERT_TRUE(Run(
      [&] {
        ChooseFolder(Form.ComboBox1, U(u8"敵"));
        Form.ComboBox2->setCurrentIndex(1);
        Form.ComboBox3->setEditText(U(u8"ボスメカ"));
      },
      Form.Button2));
  ASSERT_NE(Form.Placement(), nullptr);
  EXPECT_EQ(Form.Placement()->Pilot(), S(u8"山田"));
}

} // namespace
} // namespace orv

namespace orv {
namespace {

// In a QDialog the Enter key normally presses the default button, so each field has to handle the
// key itself. The window must still be open after four presses, and only the click on Button2
// accepts.
TEST_F(OrvUnitFormTest, EnterInAFieldDoesThatFieldsKeyAndNeverAcceptsTheDialog) {
  bool StillOpen = false;
  const bool Confirmed = Run(
      [this, &StillOpen] {
        Form.ComboBox5->setEditText(U(u8"リペアキット"));
        // The key goes to the inner line edit, where the typing of an editable combo box takes
        // place. Here Enter does what Button1 does and adds the item, once only.
        QTest::keyClick(Form.ComboBox5->lineEdit(), Qt::Key_Return);
        Form.Edit1->setText(QStringLiteral("ID1"));
        QTest::keyClick(Form.Edit1, Qt::Key_Return);
        QTest::keyClick(Form.WSE1, Qt::Key_Enter);
        QTest::keyClick(Form.ComboBox2->lineEdit(), Qt::Key_Return);
        StillOpen = Form.isVisible();
      },
      Form.Button2);
  EXPECT_TRUE(StillOpen);
  ASSERT_TRUE(Confirmed);
  ASSERT_NE(Form.Placement(), nullptr);
  ASSERT_NE(Form.Placement()->EquipItemsOrNull(), nullptr);
  EXPECT_EQ(Form.Placement()->EquipItemsOrNull()->Count(), 1) << "the item box added its item";
  EXPECT_EQ(Form.Placement()->UnitID(), "ID1");
}

TEST_F(OrvUnitFormTest, ASceneDifferingInLetterCaseIsFoundAndKeptAsItIs) {
  TStringList Scenes;
  Scenes.Add(S(u8"デフォルト"));
  Scenes.Add("Wave");
  // Replaces the list given by SetUp, so index 1 below is "Wave" and not the scene that stood
  // there before.
  Form.SetSceneIDs(Scenes);
  TOrvCreateCommand C;
  C.SetSceneID("wave");
  C.SetPilot(S(u8"ケイ"));
  C.SetUnitName(S(u8"ガンファイター"));
  Form.SetPlacement(&C);
  EXPECT_EQ(Form.ComboBox6->currentIndex(), 1);
  ASSERT_TRUE(Run([] {}, Form.Button2));
  EXPECT_EQ(Form.Placement()->SceneID(), "wave") << "OK moved it to no other scene";
}

// Rank goes to the unit count in WSE4, not to the rank field. The level is loaded too although an
// Organize does not show it, and as "7" fits the spin edit, the text option stays off.
TEST_F(OrvUnitFormTest, AnOrganizeLoadsItsLevelAndItsUnitCount) {
  TOrvCreateCommand C;
  C.SetCommand(ocOrganize);
  C.SetLevel("7");
  C.SetRank("3");
  Form.SetPlacement(&C);
  EXPECT_EQ(Form.WSE4->value(), 3);
  EXPECT_EQ(Form.WSE1->value(), 7);
  EXPECT_FALSE(Form.CheckBox2->isChecked());
}

TEST_F(OrvUnitFormTest, AnotherScenarioEmptiesThePilotAndUnitBoxes) {
  ChooseFolder(Form.ComboBox1, QStringLiteral("Data"));
  Form.ComboBox2->setEditText(U(u8"ミナ・ハヤセ"));
  // Shows that the list was filled before, so the zero counts below come from the change of
  // scenario.
  ASSERT_GT(Form.ComboBox2->count(), 0);
  test::TScratch Other;
  Form.SetGameDir(Other.Root / "Scenario");
  EXPECT_EQ(Form.ComboBox2->count(), 0);
  EXPECT_EQ(Form.ComboBox3->count(), 0);
  EXPECT_TRUE(Form.ComboBox2->currentText().isEmpty());
  EXPECT_TRUE(Form.ComboBox3->currentText().isEmpty());
}

} // namespace
} // namespace orv

namespace orv {
namespace {

// The game cannot place what names no unit (or, for a Create, no pilot): OK names the empty
// field, keeps the dialog open and writes nothing.
TEST_F(OrvUnitFormTest, OkIsRefusedWithoutTheNamesTheCommandNeeds) {
  // The table points at buttons of the fixture's form, so it is built inside the test.
  struct Case {
    QRadioButton *Command;
    const char8_t *Pilot, *Unit, *UnitID;
    const char8_t *Said; // null: accepted
  };
  // A unit ID stands in for the unit name in a Launch but not in a Create, which is refused even
  // with "ID1". A name of blanks counts as empty.
  const Case Cases[] = {
      {Form.CreateRB, u8"ケイ", u8"", u8"", u8"ユニット"},
      {Form.CreateRB, u8"ケイ", u8"  ", u8"ID1", u8"ユニット"},
      {Form.CreateRB, u8"", u8"ガンファイター", u8"", u8"パイロット"},
      {Form.CreateRB, u8"ケイ", u8"ガンファイター", u8"", nullptr},
      {Form.LaunchRB, u8"", u8"", u8"", u8"ユニット"},
      {Form.LaunchRB, u8"", u8"", u8"ID1", nullptr},
      {Form.LaunchRB, u8"", u8"ガンファイター", u8"", nullptr},
      {Form.OrganizeRB, u8"", u8"", u8"", nullptr},
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE(::testing::Message()
                 << C.Command->text().toStdString() << " pilot " << U(C.Pilot).toStdString()
                 << " unit " << U(C.Unit).toStdString());
    // Clears the placement accepted in an earlier row; otherwise the null check after a refusal
    // would see that one.
    Form.SetPlacement(nullptr);
    Answers.Errors.clear();
    bool StayedOpen = false;
    const bool Ok = Run(
        [&] {
          C.Command->click();
          Form.ComboBox2->setEditText(U(C.Pilot));
          // Set after the pilot, because a pilot's name may fill in a unit and would overwrite the
          // text under test.
          Form.ComboBox3->setEditText(U(C.Unit));
          Form.Edit1->setText(U(C.UnitID));
          Form.Button2->click();
          StayedOpen = Form.isVisible();
        },
        C.Said ? Form.Button3 : nullptr);
    if (C.Said) {
      EXPECT_FALSE(Ok);
      EXPECT_TRUE(StayedOpen);
      ASSERT_EQ(Answers.Errors.size(), 1);
      EXPECT_TRUE(Answers.Errors[0].contains(U(C.Said))) << Answers.Errors[0].toStdString();
      EXPECT_EQ(Form.Placement(), nullptr);
    } else {
      EXPECT_TRUE(Ok);
      EXPECT_TRUE(Answers.Errors.isEmpty());
      EXPECT_NE(Form.Placement(), nullptr);
    }
  }
}

// A new placement keeps the last use's choices but starts without the last unit's equipment and
// boss rank, and without its placement.
TEST_F(OrvUnitFormTest, ANewPlacementStartsWithoutEquipmentOrBossRank) {
  TOrvCreateCommand C;
  C.SetPilot(S(u8"ケイ"));
  C.SetUnitName(S(u8"ガンファイター"));
  C.SetCamp(ocpEnemy);
  C.SetBossRank("2");
  C.EquipItems().Add(S(u8"リペアキット"));
  Form.SetPlacement(&C);
  ASSERT_TRUE(Form.CheckBox6->isChecked());
  Form.StartNewPlacement();
  EXPECT_EQ(Form.Placement(), nullptr);
  EXPECT_TRUE(Form.Memo1->toPlainText().isEmpty());
  EXPECT_FALSE(Form.CheckBox6->isChecked());
  EXPECT_TRUE(Form.RadioButton4->isChecked()) << "the camp of the last use stays";
  ASSERT_TRUE(Run([] {}, Form.Button2));
  EXPECT_EQ(Form.Placement()->BossRank(), "-1");
  // A placement without equipment may have no item list at all, so null and an empty list both
  // count as none.
  EXPECT_EQ(
      Form.Placement()->EquipItemsOrNull() ? Form.Placement()->EquipItemsOrNull()->Count() : 0, 0);
}

// Editing a placement shows the data folder that holds its unit, with that folder's lists.
TEST_F(OrvUnitFormTest, EditingAPlacementShowsTheFolderOfItsUnit) {
  ASSERT_GE(Form.ComboBox1->count(), 2);
  for (const char8_t *Unit : {u8"ザコメカ", u8"戦闘ヘリ"}) {
    SCOPED_TRACE(U(Unit).toStdString());
    TOrvCreateCommand C;
    // This pilot is in the enemy folder in both passes, while "戦闘ヘリ" is in Data. The second pass
    // therefore shows that the unit decides the folder, and that a pilot missing from its list
    // keeps his name.
    C.SetPilot(S(u8"一般兵"));
    C.SetUnitName(S(Unit));
    Form.SetPlacement(&C);
    ASSERT_GE(Form.ComboBox1->currentIndex(), 0);
    EXPECT_GE(Form.ComboBox3->findText(U(Unit)), 0) << "the unit list is that folder's";
    EXPECT_EQ(Form.ComboBox3->currentText(), U(Unit));
    EXPECT_EQ(Form.ComboBox2->currentText(), U(u8"一般兵"));
  }
}

} // namespace
} // namespace orv
