// orv render: the picture the editor shows of a map, as a PNG file.

#include "cli/MapViewTool.h"
#include "cli/OrvCommand.h"
#include "core/events/COrv.h"
#include "core/events/COrvPrintEvent.h"
#include "core/platform/Cp932.h"
#include "core/view/MapPicture.h"
#include "core/view/UnitMarkers.h"

#include <QCommandLineParser>

#include <algorithm>
#include <limits>
#include <memory>

namespace orv::cli {

namespace {

// The picture and its source are addressed in 32-bit pixels.
void CheckStreamedSize(const TSRCMapData &Map, int32_t Zoom) {
  // Cells allowed on a side, from the larger of the two cell sizes so that both the source and the
  // scaled picture fit. The division rounds down: if 64 is the larger, 2147483647 / 64 gives
  // 33554431 cells, and one more would pass the 32-bit range.
  const int64_t side = std::numeric_limits<int32_t>::max() / std::max(Zoom, kChipSize);
  if (Map.Width() > side || Map.Height() > side)
    throw EMapSizeError(Map.Width(), Map.Height());
}

// Works in stages: options, folders, map, placements, then the picture. Option errors return
// before any file is read, and the output is written only after the map and placements have
// loaded. Each try block reports under the name of the file its stage is about.
int RunRender(const QStringList &args) {
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Writes the picture the editor shows of MAP."));
  AddFolderOptions(parser);
  parser.addOption({QStringLiteral("layer"), QStringLiteral("Active layer (default 0)."),
                    QStringLiteral("N"), QStringLiteral("0")});
  parser.addOption({QStringLiteral("mode"),
                    QStringLiteral("How the other layers show: show, dark or hide (default show)."),
                    QStringLiteral("MODE"), QStringLiteral("show")});
  parser.addOption({QStringLiteral("zoom"),
                    QStringLiteral("Pixels per cell, 2 to 64 (default 32)."), QStringLiteral("Z"),
                    QStringLiteral("32")});
  parser.addOption({QStringLiteral("smooth"), QStringLiteral("Scale with the bilinear stretch.")});
  parser.addOption({{QStringLiteral("o"), QStringLiteral("output")},
                    QStringLiteral("The PNG file to write."),
                    QStringLiteral("OUT.png")});
  parser.addOption({QStringLiteral("units"),
                    QStringLiteral("Draw the markers of the map's placements read from EVE."),
                    QStringLiteral("EVE")});
  parser.addOption({QStringLiteral("scene"),
                    QStringLiteral("With --units: only the placements of this scene."),
                    QStringLiteral("ID")});
  parser.addPositionalArgument(QStringLiteral("MAP"), QStringLiteral("The map file."));
  const TUsage usage{QStringLiteral("orv render [--src SRCDIR] [--game GAMEDIR] [--layer N] "
                                    "[--mode show|dark|hide] [--zoom Z] [--smooth] "
                                    "[--units EVE [--scene ID]] -o OUT.png MAP"),
                     1, 1};
  if (const auto exit = ParseCommandLine(parser, args, usage))
    return *exit;
  // The parser treats every option as optional, so the required one is checked by hand.
  if (!parser.isSet(QStringLiteral("o")))
    return UsageError(QStringLiteral("-o OUT.png is required"), usage);
  if (parser.isSet(QStringLiteral("scene")) && !parser.isSet(QStringLiteral("units")))
    return UsageError(QStringLiteral("--scene needs --units EVE"), usage);
  bool ok = false;
  const int layer = parser.value(QStringLiteral("layer")).toInt(&ok);
  // Only the program's own limit is tested here, since the map is not read yet. A number beyond
  // the map's layers is accepted and brought down to its layer count later.
  if (!ok || layer < 0 || layer >= kMaxLayerCount) {
    return UsageError(QStringLiteral("--layer: not a layer number: %1")
                          .arg(parser.value(QStringLiteral("layer"))),
                      usage);
  }
  const std::optional<TDeActiveLayerMode> mode = ParseMode(parser.value(QStringLiteral("mode")));
  if (!mode) {
    return UsageError(QStringLiteral("--mode: expected show, dark or hide: %1")
                          .arg(parser.value(QStringLiteral("mode"))),
                      usage);
  }
  // The same ok is used again; toInt sets it anew on each call. At zoom 32 a side of 20 cells
  // takes 640 pixels.
  const int zoom = parser.value(QStringLiteral("zoom")).toInt(&ok);
  if (!ok || zoom < 2 || zoom > 64) {
    return UsageError(
        QStringLiteral("--zoom: expected 2 to 64: %1").arg(parser.value(QStringLiteral("zoom"))),
        usage);
  }

  TMapViewTool tool;
  if (!tool.SetUpFolders(parser))
    return kExitFailure;
  const QString mapName = parser.positionalArguments().first();
  const std::filesystem::path mapFile = QStringToPath(mapName);
  std::unique_ptr<TSRCMapData> map;
  try {
    tool.FollowMap(mapFile);
    map = ReadMapFile(mapFile);
    // Checked as soon as the map's size is known, before chips are loaded or pixels are computed.
    // The exception is reported under the map's name.
    CheckStreamedSize(*map, zoom);
  } catch (const std::exception &e) {
    PrintError(mapName, ErrorText(e));
    return kExitFailure;
  }
  // Declared outside the block because the drawing below refers to both. Without --units the list
  // stays empty; an empty scene stands for all scenes.
  TOrvCreateCommandList placements;
  std::string scene;
  if (parser.isSet(QStringLiteral("units"))) {
    const QString eve = parser.value(QStringLiteral("units"));
    try {
      // Scene IDs in the placements are Shift-JIS, so the option is converted once and can then be
      // compared byte for byte.
      scene = QStringToSjis(parser.value(QStringLiteral("scene")));
      TOrvEventPrinter printer;
      printer.SetMapName(mapFile);
      // The printer fills the caller's list through this pointer, so the placements remain after
      // the printer is gone. The map name and the list are set before the load.
      printer.SetCommands(&placements);
      printer.LoadFromFile(QStringToPath(eve));
    } catch (const std::exception &e) {
      PrintError(eve, ErrorText(e));
      return kExitFailure;
    }
  }
  const QString outName = parser.value(QStringLiteral("o"));
  try {
    // The view appends empty layers up to the active one; empty layers draw nothing, so one
    // on top made active gives the same picture without the others.
    const int32_t active = std::min(layer, map->Count());
    // With 3 layers and --layer 7, active is min(7, 3) = 3, equal to the count, so one empty layer
    // is added at index 3. With --layer 1 nothing is added. The change is to the map in memory
    // only; the map file is not written.
    if (active == map->Count())
      map->AddLayer()->Fill(EmptyCell);
    CMapChip::TSRCMapChipList &chips = tool.Module().Chips();
    // The source below draws through a pointer to this list, which belongs to the tool, so the
    // tool must outlive the source.
    chips.LoadChipBitmaps(*map);
    const bool smooth = parser.isSet(QStringLiteral("smooth"));
    // Composed at the zoom, as the editor shows it.
    TMapPictureSource source(*map, &chips, *mode, active, zoom, smooth);
    TUnitMarkerPainter markers(tool.Module());
    if (parser.isSet(QStringLiteral("units"))) {
      // The cells that have something to draw over them. Two placements on one cell give two
      // entries, and positions are passed on without a range check.
      std::vector<TPoint> cells;
      for (int32_t i = 0; i < placements.Count(); ++i)
        if (scene.empty() || placements.Items(i)->SceneID() == scene)
          cells.push_back(TPoint{placements.Items(i)->X(), placements.Items(i)->Y()});
      // The callback holds markers, placements and scene by reference, so they must live until
      // WritePngStream returns. It passes the same scene that chose the cells, which keeps the
      // marked cells and the drawn markers in agreement.
      source.SetOnDrawOver(cells, [&](TABitmap &cell, TPoint origin) {
        markers.DrawUnitMarkers(&placements, &cell, scene, origin);
      });
    }
    // The source is built first and read during this call, so drawing errors surface here as well
    // as write errors, and both are reported under the output name.
    WritePngStream(source, source.PictureWidth(), source.PictureHeight(), smooth,
                   QStringToPath(outName));
  } catch (const std::exception &e) {
    PrintError(outName, ErrorText(e));
    return kExitFailure;
  }
  return kExitOk;
}

} // namespace

ORV_COMMAND("render", "write the picture of a map as the editor shows it (PNG)", RunRender);

} // namespace orv::cli
