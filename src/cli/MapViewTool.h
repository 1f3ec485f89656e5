#pragma once

// What orv render and orv edit share: the SRC and scenario folders, the map
// view set up with the map module's chip registry, the display mode and layer
// words, and PNG output.

#include "core/chips/MMap.h"
#include "core/document/COrvDocument.h"
#include "core/render/ABitmap.h"
#include "core/render/ZoomedPicture.h"
#include "core/view/CMapUndo.h"

#include <QCommandLineParser>
#include <QString>

#include <filesystem>
#include <optional>

namespace orv::cli {

// --src SRCDIR and --game GAMEDIR.
void AddFolderOptions(QCommandLineParser &Parser);

// The map module and the map view of one command run.
class TMapViewTool {
public:
  TMapViewTool();

  // Takes --src (default: the bundled demo installation) and --game; false
  // after printing the error (an SRC folder without "SRC.exe", a scenario
  // folder without "Data").
  bool SetUpFolders(const QCommandLineParser &Parser);
  // Before a map file is read: without --game, the map's scenario folder (the
  // nearest folder at or above it that holds "Data") becomes the module's, as
  // the main window does.
  void FollowMap(const std::filesystem::path &MapFile);

  TMapModule &Module() { return FModule; }
  // The document the command works on, as the editor's window does.
  TOrvDocument &Document() { return FDocument; }
  TSRCMapUndoList &View() { return FDocument.View(); }

private:
  TMapModule FModule;
  TOrvDocument FDocument;
  bool FGameFixed = false;
};

// "show", "dark", "hide".
std::optional<TDeActiveLayerMode> ParseMode(const QString &Word);
// Makes layer N active, appending empty layers until it exists (as the main
// window does).
void SelectLayer(TSRCMapUndoList &View, int32_t N);
// Writes Source scaled to Width by Height pixels (smoothly: with the bilinear stretch) as the
// edit module's redraw scales it, as an 8-bit RGB PNG written atomically band by band as it is
// drawn; throws the core's errors on failure.
void WritePngStream(TPictureSource &Source, int32_t Width, int32_t Height, bool Smooth,
                    const std::filesystem::path &FileName);

} // namespace orv::cli
