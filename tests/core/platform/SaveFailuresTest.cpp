// Every save made to fail: the map through the map view, the event file through the printer,
// the settings through the profile file; each time the old file stays as it was, the error
// carries its message, and the state still says unsaved.

#include "support/SaveFailures.h"
#include "core/events/COrv.h"
#include "core/events/COrvPrintEvent.h"
#include "core/map/CMap.h"
#include "core/platform/AtomicFile.h"
#include "core/platform/Cp932.h"
#include "core/platform/Errors.h"
#include "core/text/IniFile.h"
#include "core/view/CMapUndo.h"
#include "core/view/ViewTestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orv {
namespace {

using test::kEverySaveFailure;
using test::TFailingSave;
using test::TSaveFailure;

std::filesystem::path ScratchOf(const QTemporaryDir &dir) { return QStringToPath(dir.path()); }

// The reason the file error names for each way of failing.
QStringList Reasons(TSaveFailure kind) {
  switch (kind) {
  case TSaveFailure::ReadOnlyFolder: // permissions, or a read-only mount
    return {QString::fromUtf8(u8"アクセスが拒否されました。"),
            QString::fromUtf8(u8"読み取り専用のファイル システムです。")};
  case TSaveFailure::FolderInTheWay:
    return {QString::fromUtf8(u8"指定された名前はフォルダーです。")};
  case TSaveFailure::UnderARegularFile:
    return {QString::fromUtf8(u8"指定されたパスが見つかりません。")};
  case TSaveFailure::FullDisk:
    return {QString::fromUtf8(u8"ディスクに十分な空き領域がありません。")};
  }
  return {};
}

// "ファイル "NAME" を作成できません。REASON" with one of the reasons of that way of failing.
bool IsCreateError(const QString &text, const TFailingSave &place, TSaveFailure kind) {
  for (const QString &reason : Reasons(kind))
    if (text == QString::fromUtf8(u8"ファイル \"%1\" を作成できません。%2")
                    .arg(PathToQString(place.Target()), reason))
      return true;
  return false;
}

std::string MapBytes(int32_t width) {
  TSRCMapData map;
  map.SetSize(width, 2);
  map.AddLayer();
  TStringList lines;
  map.SaveToLines(lines, 1);
  return lines.Text();
}

TEST(SaveFailures, MapViewKeepsTheOldFileAndStaysModified) {
  test::TChipFolder chips;
  for (const TSaveFailure kind : kEverySaveFailure) {
    QTemporaryDir dir;
    TFailingSave place(kind, ScratchOf(dir), "a.map", MapBytes(3));
    TSRCMapUndoList view;
    view.SetChips(&chips.Chips());
    view.NewMap(1);
    view.PaintRect(0, 0, 4, 4, TPoint{0, 1});
    view.ChangeSize(60, 60, TPoint{0, 1}); // more than a full disk has room for
    try {
      view.SaveToFile(place.Target());
      ADD_FAILURE() << place.How() << ": no error";
    } catch (const EOrvError &e) {
      EXPECT_TRUE(IsCreateError(ErrorText(e), place, kind))
          << place.How() << ": " << ErrorText(e).toStdString();
    }
    EXPECT_TRUE(view.Modified()) << place.How();
    EXPECT_TRUE(place.Intact()) << place.How();
  }
}

TEST(SaveFailures, EventFileKeepsTheOldFileAndThePlacements) {
  const std::string old = Sjis(u8"# the author's lines\r\n登場[a,デフォルト]:\r\nReturn\r\n");
  for (const TSaveFailure kind : kEverySaveFailure) {
    QTemporaryDir dir;
    TFailingSave place(kind, ScratchOf(dir), "a.eve", old);
    TOrvCreateCommandList commands;
    for (int i = 0; i < 2000; ++i) { // more than the full disk holds
      TOrvCreateCommand *c = commands.Add();
      c->SetUnitName("U");
      c->SetPilot("P");
      c->SetRank("0");
      c->SetLevel("1");
      c->SetX(i % 50);
      c->SetSceneID(kDefaultSceneID);
    }
    TOrvEventPrinter printer;
    printer.SetMapNameSjis("a");
    printer.SetCommands(&commands);
    try {
      printer.SaveToFile(place.Target());
      ADD_FAILURE() << place.How() << ": no error";
    } catch (const EOrvError &e) {
      const QString text = ErrorText(e);
      // A folder in the way already fails the reading of the old file.
      if (kind == TSaveFailure::FolderInTheWay)
        EXPECT_TRUE(text.contains(PathToQString(place.Target()))) << text.toStdString();
      else
        EXPECT_TRUE(IsCreateError(text, place, kind)) << place.How() << ": " << text.toStdString();
    }
    EXPECT_EQ(commands.Count(), 2000) << place.How();
    EXPECT_TRUE(place.Intact()) << place.How();
  }
}

TEST(SaveFailures, SettingsKeepTheOldFileAndStayModified) {
  const std::string old = "[MapEdit]\r\nMaxUndo=5\r\n";
  for (const TSaveFailure kind : kEverySaveFailure) {
    QTemporaryDir dir;
    TFailingSave place(kind, ScratchOf(dir), "SRCQerl.ini", old);
    TIniFile ini(place.Target());
    ini.SetAutoUpdate(false);
    ini.WriteString("MapEdit", "Recent", std::string(100000, 'x')); // more than the disk holds
    try {
      ini.UpdateFile();
      ADD_FAILURE() << place.How() << ": no error";
    } catch (const EWriteError &e) {
      EXPECT_EQ(ErrorText(e),
                PathToQString(place.Target()) + QString::fromUtf8(u8" に書き込めません"))
          << place.How();
    }
    EXPECT_TRUE(ini.Modified()) << place.How();
    EXPECT_TRUE(place.Intact()) << place.How();
    // With automatic updates each write fails the same way and keeps the change in memory.
    ini.SetAutoUpdate(true);
    EXPECT_THROW(ini.WriteInteger("MapEdit", "MaxUndo", 9), EWriteError) << place.How();
    EXPECT_EQ(ini.ReadInteger("MapEdit", "MaxUndo", 0), 9) << place.How();
    EXPECT_TRUE(place.Intact()) << place.How();
  }
}

// Where no disk can be filled or folder mounted read-only, the save's own steps fail instead:
// each one leaves the old file and no temporary file, and names its reason.
TEST(SaveFailures, InjectedErrorsFailEachStepOfASave) {
  const struct {
    TAtomicFileStep Step;
    int Error;
    const char8_t *Reason;
  } kCases[] = {
      {TAtomicFileStep::Create, EACCES, u8"アクセスが拒否されました。"},
      {TAtomicFileStep::Write, ENOSPC, u8"ディスクに十分な空き領域がありません。"},
      {TAtomicFileStep::Rename, EROFS, u8"読み取り専用のファイル システムです。"},
  };
  for (const auto &c : kCases) {
    QTemporaryDir dir;
    const auto file = ScratchOf(dir) / "a.map";
    test::WriteAllBytes(file, "old");
    InjectAtomicFileError(c.Step, c.Error);
    try {
      WriteFileAtomically(file, "new");
      ADD_FAILURE() << c.Error << ": no error";
    } catch (const EFCreateError &e) {
      EXPECT_EQ(ErrorText(e), QString::fromUtf8(u8"ファイル \"%1\" を作成できません。%2")
                                  .arg(PathToQString(file), QString::fromUtf8(c.Reason)));
    }
    InjectAtomicFileError(TAtomicFileStep::None, 0);
    EXPECT_EQ(test::ReadAllBytes(file), "old") << c.Error;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(file.parent_path()),
                            std::filesystem::directory_iterator()),
              1)
        << c.Error;
    WriteFileAtomically(file, "new"); // and saving works again afterwards
    EXPECT_EQ(test::ReadAllBytes(file), "new");
  }
}

} // namespace
} // namespace orv
