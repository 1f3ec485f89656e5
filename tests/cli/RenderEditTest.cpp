// orv render and orv edit, run as the user runs them.

#include "core/chips/MMap.h"
#include "core/events/COrv.h"
#include "core/events/COrvPrintEvent.h"
#include "core/platform/AppInfo.h"
#include "core/render/ABitmapFilters32.h"
#include "core/view/CMapUndo.h"
#include "core/view/UnitMarkers.h"
#include "support/OrvRun.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace orv {
namespace {

using test::Orv;
using test::TOrvRun;

namespace fs = std::filesystem;

// Runs orv render and orv edit and checks their exit codes, messages, pictures and saved maps.
// Expected pictures are drawn in the test process with the core classes: TMapModule loads the
// chips from the two folders, TSRCMapUndoList draws the map with them, and SamePicture compares
// the result with the PNG. These tests therefore show that the command and the library agree, not
// that a picture equals a stored one. The edit tests write a script to a temporary folder, run it
// and compare the printed lines, which also reveal what counts as a step of the history.
fs::path Demo() { return fs::path(BundledDemoDir()); }
QString Q(const fs::path &p) { return QString::fromStdString(p.string()); }
// Most render runs pass this path without --src or --game, so the command has to find both folders
// itself to match a picture drawn with them.
QString VillageMap() { return Q(Demo() / "Scenario" / "maps" / "village.map"); }

// Binary mode keeps the line ends exactly as given. An existing file is replaced, and the stream
// is closed on return, so a command started next sees the whole text.
void WriteFile(const fs::path &file, const std::string &text) {
  std::ofstream out(file, std::ios::binary);
  out << text;
}

// The picture a map view in the same setting holds.
TABitmap Expected(const fs::path &map, int32_t layer, TDeActiveLayerMode mode, int32_t zoom = 32,
                  bool smooth = false) {
  // Declared before the view, which is given a pointer to its chips, so it is destroyed after the
  // view.
  TMapModule module;
  module.SetSRCDir(Demo() / "SRC");
  module.SetGameDir(Demo() / "Scenario");
  TSRCMapUndoList view;
  view.SetChips(&module.Chips());
  view.LoadFromFile(map);
  // Layers count from 0, so layer 3 needs a count of 4. The loop adds empty ones until the index
  // exists, and SetLayer comes after it for that reason.
  while (view.Map().Count() <= layer)
    view.AddEmptyLayer();
  view.SetLayer(layer);
  view.SetMapShower(mode);
  view.SetPictureZoom(zoom, smooth);
  return view.WholePicture();
}

::testing::AssertionResult SamePicture(const QImage &png, const TABitmap &bitmap) {
  // The sizes come first so that the loops stay inside both pictures. A PNG that failed to load is
  // a null QImage of 0 by 0 and is reported here.
  if (png.width() != bitmap.Width() || png.height() != bitmap.Height())
    return ::testing::AssertionFailure() << "size " << png.width() << "x" << png.height() << " vs "
                                         << bitmap.Width() << "x" << bitmap.Height();
  // The mask drops the alpha byte, so only red, green and blue are compared. The first differing
  // pixel ends the search and is named in the failure.
  for (int y = 0; y < png.height(); ++y)
    for (int x = 0; x < png.width(); ++x)
      if ((png.pixel(x, y) & 0xFFFFFF) != (bitmap.Pixel(x, y) & 0xFFFFFF))
        return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ")";
  return ::testing::AssertionSuccess();
}

struct RenderCase {
  const char *mode;
  int layer;
  TDeActiveLayerMode expected;
};
const RenderCase kRenders[] = {
    {"show", 0, dlmShow}, {"dark", 1, dlmDark}, {"hide", 1, dlmHide}, {"dark", 3, dlmDark}};

TEST(OrvRender, WritesTheComposedPictureOfTheDemoMaps) {
  QTemporaryDir dir;
  const QString out = dir.filePath(QStringLiteral("out.png"));
  for (const auto &c : kRenders) {
    SCOPED_TRACE(c.mode);
    const TOrvRun run = Orv({QStringLiteral("render"), QStringLiteral("--mode"),
                             QLatin1String(c.mode), QStringLiteral("--layer"),
                             QString::number(c.layer), QStringLiteral("-o"), out, VillageMap()});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    const QImage png(out);
    // The PNG header: bit depth 8, colour type 2 (RGB without alpha).
    QFile file(out);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // 26 bytes are enough: 8 of signature, 4 of chunk length, 4 of chunk type, 4 of width and 4 of
    // height put the bit depth at index 24 and the colour type at 25.
    const QByteArray header = file.read(26);
    EXPECT_EQ(header[24], 8);
    EXPECT_EQ(header[25], 2);
    EXPECT_TRUE(SamePicture(png, Expected(VillageMap().toStdString(), c.layer, c.expected)));
  }
}

TEST(OrvRender, ScalesToTheZoomAsTheEditorDoes) {
  QTemporaryDir dir;
  const QString out = dir.filePath(QStringLiteral("out.png"));
  for (const bool smooth : {false, true}) {
    // The zoom is the side of a cell in pixels, so 8 draws the map at a quarter of the full 32.
    QStringList args = {QStringLiteral("render"),
                        QStringLiteral("--zoom"),
                        QStringLiteral("8"),
                        QStringLiteral("-o"),
                        out,
                        VillageMap()};
    // Index 1 is just after the command name, so the option does not split --zoom or -o from its
    // value.
    if (smooth)
      args.insert(1, QStringLiteral("--smooth"));
    const TOrvRun run = Orv(args);
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    EXPECT_TRUE(
        SamePicture(QImage(out), Expected(VillageMap().toStdString(), 0, dlmShow, 8, smooth)));
  }
}

// Past 2,048 cells a 32-bit walk wrapped: the wide map showed wrong chips, the tall one crashed.
TEST(OrvRender, AMapPastTwoThousandCellsIsDrawnToItsFarEnd) {
  QTemporaryDir dir;
  // Two different chips are taken from the demo map, so the far cell can be told from all the
  // others.
  const auto village = ReadMapFile(VillageMap().toStdString());
  const TPoint first = village->Layers(0)->Cells(0, 0);
  TPoint other = first;
  // Walks along row 1 until a cell differs from the one at 0,0. If none did, the check of the far
  // cell would mean nothing, hence the assertion after the loop.
  for (int32_t x = 0; x < village->Width() && other == first; ++x)
    other = village->Layers(0)->Cells(x, 1);
  ASSERT_FALSE(other == first);
  for (const bool wide : {true, false}) {
    // One long row or one long column: 2100 cells give 4,200 pixels at zoom 2 and 67,200 at zoom
    // 32.
    TSRCMapData map;
    map.AddLayer();
    map.SetSize(wide ? 2100 : 1, wide ? 1 : 2100);
    map.Layers(0)->Fill(first);
    map.Layers(0)->SetCells(map.Width() - 1, map.Height() - 1, other);
    const fs::path file = fs::path(dir.path().toStdString()) / (wide ? "wide.map" : "tall.map");
    map.SaveToFile(file);
    for (const int zoom : {2, 32}) {
      SCOPED_TRACE(::testing::Message() << (wide ? "wide" : "tall") << " zoom " << zoom);
      const QString out = dir.filePath(QStringLiteral("out.png"));
      // The generated map lies outside the demo scenario, so both folders are named outright.
      const TOrvRun run =
          Orv({QStringLiteral("render"), QStringLiteral("--src"), Q(Demo() / "SRC"),
               QStringLiteral("--game"), Q(Demo() / "Scenario"), QStringLiteral("--zoom"),
               QString::number(zoom), QStringLiteral("-o"), out, Q(file)});
      ASSERT_EQ(run.code, 0) << run.err.toStdString();
      const QImage png(out);
      const TABitmap expected = Expected(file, 0, dlmShow, zoom);
      EXPECT_TRUE(SamePicture(png, expected));
      // The far cell is the other chip, not the first again.
      const QPoint last((map.Width() - 1) * zoom + zoom / 2, (map.Height() - 1) * zoom + zoom / 2);
      // The centres of the two cells are compared. For the wide map at zoom 32 the far one is at x
      // = 2099 * 32 + 16 = 67184, y = 16. Without this check the test would pass if the command
      // and the view were wrong in the same way.
      EXPECT_NE(png.pixel(last) & 0xFFFFFF, png.pixel(zoom / 2, zoom / 2) & 0xFFFFFF);
    }
  }
}

TEST(OrvRender, RefusesWhatIsNotAMapOrNotAFolder) {
  QTemporaryDir dir;
  const fs::path root = dir.path().toStdString();
  WriteFile(root / "text.map", "hello\r\n");
  WriteFile(root / "empty.map", "");
  const QString out = dir.filePath(QStringLiteral("out.png"));
  struct Case {
    QStringList args;
    int code;
    const char *message;
  };
  // Files and folders that cannot be used end with 1, options out of range and missing arguments
  // with 2. The folder cases look for the name of what was missed there, Data or SRC.exe. Layer
  // 2147483647 is the largest 32-bit signed value, and must be refused before anything is appended
  // up to it.
  const Case cases[] = {
      {{QStringLiteral("render"), QStringLiteral("-o"), out, Q(root / "text.map")},
       1,
       "SRCのマップファイルではありません"},
      {{QStringLiteral("render"), QStringLiteral("-o"), out, Q(root / "empty.map")},
       1,
       "SRCのマップファイルではありません"},
      {{QStringLiteral("render"), QStringLiteral("-o"), out, Q(root / "missing.map")},
       1,
       "missing.map"},
      {{QStringLiteral("render"), QStringLiteral("--game"), Q(root), QStringLiteral("-o"), out,
        VillageMap()},
       1,
       "Data"},
      {{QStringLiteral("render"), QStringLiteral("--src"), Q(Demo() / "Scenario"),
        QStringLiteral("-o"), out, VillageMap()},
       1,
       "SRC.exe"},
      {{QStringLiteral("render"), QStringLiteral("--zoom"), QStringLiteral("65"),
        QStringLiteral("-o"), out, VillageMap()},
       2,
       "zoom"},
      {{QStringLiteral("render"), QStringLiteral("--mode"), QStringLiteral("dim"),
        QStringLiteral("-o"), out, VillageMap()},
       2,
       "mode"},
      {{QStringLiteral("render"), QStringLiteral("--layer"), QStringLiteral("-1"),
        QStringLiteral("-o"), out, VillageMap()},
       2,
       "layer"},
      {{QStringLiteral("render"), QStringLiteral("--layer"), QStringLiteral("2147483647"),
        QStringLiteral("-o"), out, VillageMap()},
       2,
       "layer"},
      {{QStringLiteral("render"), VillageMap()}, 2, "usage"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
    const TOrvRun run = Orv(c.args);
    EXPECT_EQ(run.code, c.code);
    EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.message))) << run.err.toStdString();
    // Checked after every case, so one output path can serve them all.
    EXPECT_FALSE(QFile::exists(out));
  }
}

TEST(OrvRender, ALayerBeyondTheMapsLayersIsAppendedEmpty) {
  QTemporaryDir dir;
  const QString out = dir.filePath(QStringLiteral("out.png"));
  // Layer 255 is accepted and means a map of 256 layers. Expected() appends empty layers in the
  // same way, so the pictures match only if the command neither refuses the layer nor leaves it
  // out.
  const struct {
    const char *mode;
    int layer;
    TDeActiveLayerMode expected;
  } cases[] = {
      {"dark", 3, dlmDark}, {"hide", 5, dlmHide}, {"dark", 255, dlmDark}, {"show", 255, dlmShow}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.layer);
    const TOrvRun run = Orv({QStringLiteral("render"), QStringLiteral("--layer"),
                             QString::number(c.layer), QStringLiteral("--mode"),
                             QString::fromUtf8(c.mode), QStringLiteral("-o"), out, VillageMap()});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    EXPECT_TRUE(
        SamePicture(QImage(out), Expected(VillageMap().toStdString(), c.layer, c.expected)));
  }
}

TEST(OrvRender, AMapOutsideEveryScenarioRendersWithTheInstallationAlone) {
  QTemporaryDir dir;
  const fs::path root = dir.path().toStdString();
  // The map alone is copied, without the scenario folders around it. The test asks only that the
  // command succeeds and writes a readable picture, and does not compare pixels.
  fs::copy_file(Demo() / "Scenario" / "maps" / "village.map", root / "village.map");
  const QString out = dir.filePath(QStringLiteral("out.png"));
  const TOrvRun run =
      Orv({QStringLiteral("render"), QStringLiteral("-o"), out, Q(root / "village.map")});
  ASSERT_EQ(run.code, 0) << run.err.toStdString();
  EXPECT_FALSE(QImage(out).isNull());
}

// A copy of the demo scenario whose village map is 40 villages high: its picture is many
// bands tall, and the zoomed one more than the zoomed picture holds at once.
struct TTallVillage {
  // Owns the folder, so the scenario copy lives as long as this object, and a test must keep the
  // object until its last run is done.
  QTemporaryDir dir;
  fs::path Scenario() const { return fs::path(dir.path().toStdString()) / "Scenario"; }
  fs::path Map() const { return Scenario() / "maps" / "village.map"; }

  TTallVillage() {
    // The demo is copied first and only the copy is changed. The event file comes along, so its
    // placements still fit the first village at the top.
    fs::copy(Demo() / "Scenario", Scenario(), fs::copy_options::recursive);
    // Read before SaveToFile below writes the tall map to the same path.
    const auto village = ReadMapFile(Map());
    const int32_t h = village->Height();
    TSRCMapData tall;
    for (int32_t i = 0; i < village->Count(); ++i)
      tall.AddLayer();
    tall.SetSize(village->Width(), h * 40);
    // y % h repeats the village downwards: with a height of 15, row 32 takes the cells of row 2.
    // The layers were all added above, so Layers(i) exists for each i.
    for (int32_t i = 0; i < village->Count(); ++i)
      for (int32_t x = 0; x < tall.Width(); ++x)
        for (int32_t y = 0; y < tall.Height(); ++y)
          tall.Layers(i)->SetCells(x, y, village->Layers(i)->Cells(x, y % h));
    tall.SaveToFile(Map());
  }

  // What the editor's view shows at the zoom with the markers of every placement.
  TABitmap Picture(int32_t layer, TDeActiveLayerMode mode, int32_t zoom, bool smooth) const {
    TMapModule module;
    module.SetSRCDir(Demo() / "SRC");
    module.SetGameDir(Scenario());
    TSRCMapUndoList view;
    view.SetChips(&module.Chips());
    view.LoadFromFile(Map());
    while (view.Map().Count() <= layer)
      view.AddEmptyLayer();
    view.SetLayer(layer);
    view.SetMapShower(mode);
    view.SetPictureZoom(zoom, smooth);
    // The printer is given the map name and the list to fill before the event file is loaded into
    // it.
    TOrvCreateCommandList placements;
    TOrvEventPrinter printer;
    printer.SetMapName(Map());
    printer.SetCommands(&placements);
    printer.LoadFromFile(Scenario() / "village.eve");
    // With no placement the comparison would say nothing about markers. It is EXPECT and not
    // ASSERT because ASSERT returns without a value, which a function returning a bitmap cannot
    // do.
    EXPECT_GT(placements.Count(), 0);
    std::vector<TPoint> cells;
    for (int32_t i = 0; i < placements.Count(); ++i)
      cells.push_back({placements.Items(i)->X(), placements.Items(i)->Y()});
    TUnitMarkerPainter markers(module);
    // The first callback draws the markers of one cell, the second tells which cells of a part
    // have any. Both hold placements, cells and markers by reference, so these must live until
    // WholePicture has returned.
    view.SetOverlay(
        [&](TABitmap &cell, TPoint origin, const TCellRect &) {
          markers.DrawUnitMarkers(&placements, &cell, "", origin);
        },
        [&](const TCellRect &part) {
          // Only cells inside the part asked for are returned. A cell with two placements is
          // listed twice, as cells has one entry for each placement.
          std::vector<TPoint> in;
          for (const TPoint c : cells)
            if (part.Contains(c.X, c.Y))
              in.push_back(c);
          return in;
        });
    return view.WholePicture();
  }
};

TEST(OrvRender, AMapOfManyBandsGivesTheWholePictureWithItsMarkers) {
  const TTallVillage village;
  const QString out = village.dir.filePath(QStringLiteral("out.png"));
  // One case at full size without scaling and one enlarged and smoothed, 44 pixels to a cell
  // instead of 32.
  const struct {
    const char *mode;
    int layer;
    TDeActiveLayerMode expected;
    int zoom;
    bool smooth;
  } cases[] = {{"dark", 1, dlmDark, 32, false}, {"show", 0, dlmShow, 44, true}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.zoom);
    QStringList args = {QStringLiteral("render"),
                        QStringLiteral("--mode"),
                        QString::fromUtf8(c.mode),
                        QStringLiteral("--layer"),
                        QString::number(c.layer),
                        QStringLiteral("--zoom"),
                        QString::number(c.zoom),
                        QStringLiteral("--units"),
                        Q(village.Scenario() / "village.eve"),
                        QStringLiteral("-o"),
                        out,
                        Q(village.Map())};
    if (c.smooth)
      args.insert(1, QStringLiteral("--smooth"));
    // No --src or --game is given, so the folders have to be found from the map inside the copied
    // scenario.
    const TOrvRun run = Orv(args);
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    EXPECT_TRUE(SamePicture(QImage(out), village.Picture(c.layer, c.expected, c.zoom, c.smooth)));
  }
}

// --- orv edit ---

struct TScript {
  QTemporaryDir dir;
  fs::path Root() const { return dir.path().toStdString(); }
  // The file name is fixed, so a second call replaces the first script. That is fine once the run
  // that read it has ended.
  QString Write(const std::string &text) {
    WriteFile(Root() / "script.txt", text);
    return Q(Root() / "script.txt");
  }
};

TEST(OrvEdit, DrivesTheHistoryAndPrintsItsState) {
  TScript s;
  // The pen takes x y pairs, and its four points, one of them repeated, make a single step: count
  // 1. The rect is given from 4,4 back to 2,2 and still covers 3,3. The fill at 10,10 spreads to
  // the corner 19,14. After "layer 1" the undo takes back the resize, which shows that appending a
  // layer is not a step of the history.
  const QString script = s.Write("# a new map\n"
                                 "\n"
                                 "pen 0,1 0 0 1 0 1 0 2 0\n"
                                 "print count\n"
                                 "print cell 0 2 0\n"
                                 "rect 3,2 4 4 2 2\n"
                                 "print cell 0 3 3\n"
                                 "undo\n"
                                 "print cell 0 3 3\n"
                                 "print pointer\n"
                                 "redo\n"
                                 "fill 5,0 10 10\n"
                                 "print cell 0 19 14\n"
                                 "resize 22 16 6,0\n"
                                 "print size\n"
                                 "layer 1\n"
                                 "print cell 1 21 15\n"
                                 "undo\n"
                                 "print size\n"
                                 "print modified\n"
                                 "save " +
                                 s.Root().string() +
                                 "/out.map\n"
                                 "print modified\n");
  // The "-" in place of a map starts from a new one, 20 by 15 with a single layer.
  const TOrvRun run = Orv({QStringLiteral("edit"), QStringLiteral("-"), script});
  ASSERT_EQ(run.code, 0) << run.err.toStdString();
  EXPECT_EQ(run.out.toStdString(), "count 1\n"
                                   "cell 0 2 0 0 1\n"
                                   "cell 0 3 3 3 2\n"
                                   "cell 0 3 3 0 0\n"
                                   "pointer 1\n"
                                   "cell 0 19 14 5 0\n"
                                   "size 22 16\n"
                                   "cell 1 21 15 10000 10000\n"
                                   "size 20 15\n"
                                   "modified true\n"
                                   "modified false\n");
  std::ifstream saved(s.Root() / "out.map", std::ios::binary);
  std::string first;
  std::getline(saved, first);
  // getline stops at the LF and leaves the CR, which shows that the saved lines end in CR LF.
  EXPECT_EQ(first, "\"MapData\"\r");
}

TEST(OrvEdit, PastesABlockFileWithAnyLineEnds) {
  TScript s;
  // The block is 2 by 1, with cells 3,4 and 5,6, and its lines end in LF alone.
  WriteFile(s.Root() / "block.txt", "2,1\n3,4\n5,6\n");
  // Pasted at x = -1, the cell 3,4 falls off the left edge and 5,6 lands on 0,0. Lowering maxundo
  // to 1 must still keep the paste, the latest step, so the undo brings back 0 0.
  const QString script = s.Write("paste -1 0 " + (s.Root() / "block.txt").string() +
                                 "\nprint cell 0 0 0\nmaxundo 1\nundo\nprint cell 0 0 0\n");
  const TOrvRun run = Orv({QStringLiteral("edit"), QStringLiteral("-"), script});
  ASSERT_EQ(run.code, 0) << run.err.toStdString();
  EXPECT_EQ(run.out.toStdString(), "cell 0 0 0 5 6\ncell 0 0 0 0 0\n");
}

#ifndef _WIN32
// A map changed or removed on disk while the script ran (another program saved or deleted it)
// is not saved over unless --force says so, and a forced save leaves the map as the script made
// it through its later saves. The script waits on a FIFO so that the test can change the map.
TEST(OrvEdit, ASaveOverAMapChangedOnDiskIsRefusedUnlessForced) {
  // A null message marks the forced cases, which must succeed.
  const struct {
    bool removed;
    bool force;
    const char *message;
  } cases[] = {
      {false, false, "changed on disk since it was loaded"},
      {false, true, nullptr},
      {true, false, "was removed on disk since it was loaded"},
      {true, true, nullptr},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.removed ? "removed" : "changed") + (c.force ? ", forced" : ""));
    TScript s;
    const fs::path map = s.Root() / "m.map";
    const fs::path fifo = s.Root() / "block.fifo";
    fs::copy_file(fs::path(ORV_FIXTURES_DIR) / "maps" / "layered.map", map);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The paste comes before the first save, so the script is held between loading the map and
    // saving it. The second pen and save check that the map is still the script's own after a
    // forced save.
    const QString script = s.Write("pen 7,7 0 0\npaste 0 0 " + fifo.string() + "\nsave " +
                                   map.string() + "\npen 6,6 1 1\nsave " + map.string() + "\n");
    QProcess orv;
    QStringList args{QStringLiteral("edit")};
    if (c.force)
      args << QStringLiteral("--force");
    // Started through QProcess because the test has to act while the command is running, whereas
    // Orv() hands back a finished run.
    orv.start(QStringLiteral(ORV_CLI_PATH), args << Q(map) << script);
    ASSERT_TRUE(orv.waitForStarted());
    // Opening the FIFO waits until the script, past its load, opens it for the block: then
    // another program saves or removes the map.
    const std::string outside = "\"MapData\"\r\n20100\r\n1,1\r\n9,9\r\n";
    {
      std::ofstream block(fifo, std::ios::binary);
      // The map is changed before a byte of the block is written, so the paste cannot end, and the
      // save cannot begin, until the change is made.
      if (c.removed)
        fs::remove(map);
      else
        WriteFile(map, outside);
      block << "1,1\r\n2,2\r\n";
    }
    // The block stream was closed at the end of the scope above. That gives the command the end of
    // its block; waiting with the stream open would leave both sides waiting.
    ASSERT_TRUE(orv.waitForFinished(60000));
    const QString err = QString::fromUtf8(orv.readAllStandardError());
    std::ifstream in(map, std::ios::binary);
    const std::string now((std::istreambuf_iterator<char>(in)), {});
    if (c.force) {
      EXPECT_EQ(orv.exitCode(), 0) << err.toStdString();
      EXPECT_NE(now, outside);
      TSRCMapUndoList saved;
      saved.LoadFromFile(map);
      // The map written from outside is only 1 by 1, so cell 1,1 can come only from the script's
      // map. Its value 6,6 is from the second pen, which shows that the later save went through
      // without a new refusal.
      EXPECT_EQ(saved.Map().Layers(0)->Cells(1, 1), (TPoint{6, 6})) << "the second save";
    } else {
      EXPECT_EQ(orv.exitCode(), 1);
      EXPECT_TRUE(err.contains(QString::fromUtf8(c.message))) << err.toStdString();
      // A refused save must not bring a removed map back, and a changed one must keep the other
      // program's bytes.
      EXPECT_EQ(fs::exists(map), !c.removed);
      if (!c.removed) {
        EXPECT_EQ(now, outside);
      }
    }
  }
}
#endif

TEST(OrvEdit, StopsAtTheFirstBadLineWithItsNumber) {
  struct Case {
    const char *line;
    const char *message;
  };
  // The new map is 20 by 15, so column 20 is already outside. Placements are numbered from 1, so 0
  // names none, and 1 names none while the list is empty. The messages are only parts of the full
  // text.
  const Case cases[] = {
      {"pen 0,1 20 0", "outside"},
      {"pen 0,1 1", "pen"},
      {"rect 0,1 0 0 5", "rect"},
      {"fill 0;1 0 0", "chip"},
      {"resize 1000 10 0,0", "999"},
      {"resize 0 10 0,0", "999"},
      {"print cell 1 0 0", "layer"},
      {"load /no/such/file.map", "file.map"},
      {"frobnicate", "frobnicate"},
      {"paste 0 0 /no/such/block.txt", "block.txt"},
      {"layer 100000", "100000"},
      {"move 1 0 0", "no placement 1"},
      {"delete 0", "no placement 0"},
      {"place S Craete x", "not a placement"},
      {"place S Create 敵 ボス 0 ガルバ 5 30 3", "outside"},
      {"events /no/such.eve", "map file"},
      {"write", "which event file"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.line);
    TScript s;
    // The bad line is the third, after a command and a blank line, so ":3: " also shows that blank
    // lines are counted. The last print must not run, which leaves exactly one "count 0" in the
    // output.
    const QString script = s.Write(std::string("print count\n\n") + c.line + "\nprint count\n");
    const TOrvRun run = Orv({QStringLiteral("edit"), QStringLiteral("-"), script});
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.out.toStdString(), "count 0\n");
    EXPECT_TRUE(run.err.startsWith(QStringLiteral("orv: ") + script + QStringLiteral(":3: ")))
        << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.message))) << run.err.toStdString();
  }
}

// Placements are edited on the same document and history as the map: undo takes back the
// latest edit of either kind.
TEST(OrvEdit, PlacesMovesAndDeletesUnitsOnTheMapsHistory) {
  TScript s;
  // The placement text counts cells from 1 and the list from 0: "3 3" is listed as 2 2, while move
  // takes 4 4 as listed. The first undo reverts the move, the second the pen, and the last one the
  // delete, so the history is shared in strict order.
  const QString script = s.Write("place S Create 敵 ボス 0 ガルバ 5 3 3\n"
                                 "pen 0,1 0 0\n"
                                 "move 1 4 4\n"
                                 "list\n"
                                 "undo\n"
                                 "list\n"
                                 "undo\n"
                                 "print cell 0 0 0\n"
                                 "delete 1\n"
                                 "list\n"
                                 "undo\n"
                                 "list\n");
  const TOrvRun run = Orv({QStringLiteral("edit"), QStringLiteral("-"), script});
  ASSERT_EQ(run.code, 0) << run.err.toStdString();
  const QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  // Three lists and one cell. The list after the delete prints nothing, so a fifth line would mean
  // that the placement was still there.
  ASSERT_EQ(lines.size(), 4) << run.out.toStdString();
  EXPECT_TRUE(lines[0].startsWith(QStringLiteral("1 S 4 4 "))) << lines[0].toStdString();
  EXPECT_TRUE(lines[1].startsWith(QStringLiteral("1 S 2 2 "))) << "the move went back";
  EXPECT_TRUE(lines[1].contains(QString::fromUtf8(u8"ガルバ")));
  EXPECT_EQ(lines[2], QStringLiteral("cell 0 0 0 0 0")) << "then the pen";
  EXPECT_TRUE(lines[3].startsWith(QStringLiteral("1 S 2 2 "))) << "the delete went back";
}

TEST(OrvEdit, LoadOfANonMapKeepsTheMapItHad) {
  TScript s;
  WriteFile(s.Root() / "text.map", "hello\r\n");
  // The load follows an edit, so the refusal is met with a changed map in memory.
  const QString script =
      s.Write("rect 1,0 0 0 1 1\nload " + (s.Root() / "text.map").string() + "\n");
  const TOrvRun run = Orv({QStringLiteral("edit"), VillageMap(), script});
  EXPECT_EQ(run.code, 1);
  EXPECT_TRUE(run.err.contains(QStringLiteral("SRCのマップファイルではありません")));
  // The same file as the starting map must be refused as well, before a script that would succeed
  // by itself.
  const TOrvRun ok =
      Orv({QStringLiteral("edit"), Q(s.Root() / "text.map"), s.Write("print count\n")});
  EXPECT_EQ(ok.code, 1);
}

TEST(OrvEdit, RendersInTheCurrentModeAtFullSize) {
  TScript s;
  const QString png = Q(s.Root() / "out.png");
  // The script sets no zoom and the expected picture uses the default 32, while layer and mode
  // must carry over to the render.
  const TOrvRun run = Orv({QStringLiteral("edit"), VillageMap(),
                           s.Write("layer 1\nmode dark\nrender " + png.toStdString() + "\n")});
  ASSERT_EQ(run.code, 0) << run.err.toStdString();
  EXPECT_TRUE(SamePicture(QImage(png), Expected(VillageMap().toStdString(), 1, dlmDark)));
}

TEST(OrvEdit, LayersAreAppendedUpToTheOneAskedForAndNewIsOneLayer) {
  TScript s;
  // "layer 4" fills the gap with empty layers, whose cells read 10000 10000, and leaves the map
  // unmodified. The pen then draws on layer 4, the current one. "new" drops it all: 20 by 15, no
  // steps, unmodified. It has one layer, so asking for layer 1 in the twelfth line fails.
  const TOrvRun run = Orv({QStringLiteral("edit"), VillageMap(),
                           s.Write("layer 4\n"
                                   "print cell 4 0 0\n"
                                   "print cell 2 19 14\n"
                                   "print modified\n"
                                   "pen 0,1 0 0\n"
                                   "print cell 4 0 0\n"
                                   "new\n"
                                   "print size\n"
                                   "print count\n"
                                   "print modified\n"
                                   "print cell 0 19 14\n"
                                   "print cell 1 0 0\n")});
  EXPECT_EQ(run.code, 1);
  // The lines printed before the failing one are still delivered, although the exit code is 1.
  EXPECT_EQ(run.out.toStdString(), "cell 4 0 0 10000 10000\n"
                                   "cell 2 19 14 10000 10000\n"
                                   "modified false\n"
                                   "cell 4 0 0 0 1\n"
                                   "size 20 15\n"
                                   "count 0\n"
                                   "modified false\n"
                                   "cell 0 19 14 0 0\n");
  EXPECT_TRUE(run.err.contains(QStringLiteral(":12: "))) << run.err.toStdString();
}

TEST(OrvEdit, RefusesFoldersAndScriptsItCannotUse) {
  TScript s;
  // A script that would succeed, so the folders or the script path alone cause the failure.
  const QString script = s.Write("print count\n");
  struct Case {
    QStringList args;
    const char *message;
  };
  // The first four cases pair a wrong folder with the good script. The last two give a script that
  // does not exist and a folder in place of one, and both must fail with the same message.
  const Case cases[] = {
      {{QStringLiteral("edit"), QStringLiteral("--src"), Q(Demo() / "Scenario"),
        QStringLiteral("-"), script},
       "SRC.exe"},
      {{QStringLiteral("edit"), QStringLiteral("--src"), Q(s.Root() / "missing"),
        QStringLiteral("-"), script},
       "SRC.exe"},
      {{QStringLiteral("edit"), QStringLiteral("--game"), Q(s.Root()), QStringLiteral("-"), script},
       "Data"},
      {{QStringLiteral("edit"), QStringLiteral("--game"), Q(Demo() / "SRC" / "Bitmap"),
        VillageMap(), script},
       "Data"},
      {{QStringLiteral("edit"), QStringLiteral("-"), Q(s.Root() / "missing.txt")}, "は開けません"},
      {{QStringLiteral("edit"), QStringLiteral("-"), Q(s.Root())}, "は開けません"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
    const TOrvRun run = Orv(c.args);
    EXPECT_EQ(run.code, 1);
    // Empty output shows that the folders are checked before the first line of the script runs.
    EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
    EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.message))) << run.err.toStdString();
  }
}

} // namespace
} // namespace orv
