#pragma once

// The unit layer's markers: each placement is drawn as its camp's marker with the unit's own
// picture over it (white is transparent).

#include "core/chips/MMap.h"
#include "core/render/ABitmap.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>

namespace orv {

class TOrvCreateCommand;
class TOrvCreateCommandList;
class TUnitGraphicFinder;

// One painter per drawing of the markers, shared by every tile it draws: the scenario's unit
// files are read once, on the first picture it looks up, and each picture is loaded once. A
// new drawing (the unit layer entered again, another scenario folder) takes a new painter, so
// unit files changed on disk meanwhile are read again.
class TUnitMarkerPainter {
public:
  // Module gives the camp markers and the scenario folder; it outlives the painter.
  explicit TUnitMarkerPainter(const TMapModule &Module);
  ~TUnitMarkerPainter();
  TUnitMarkerPainter(const TUnitMarkerPainter &) = delete;
  TUnitMarkerPainter &operator=(const TUnitMarkerPainter &) = delete;

  // Draws one placement at its cell. Origin is the map cell at the bitmap's top left (a tile
  // or a band of the map's picture); a placement off the bitmap draws nothing.
  void DrawUnitMarker(const TOrvCreateCommand &Command, TABitmap &Bitmap, TPoint Origin = {});
  // Draws the placements of SceneID (of every scene when it is empty), last to first, so that
  // an earlier placement shows on top.
  void DrawUnitMarkers(const TOrvCreateCommandList *Commands, TABitmap *Bitmap,
                       std::string_view SceneID, TPoint Origin = {});

  // The scenario folder the painter reads from (the module's when it was made).
  const std::filesystem::path &GameDir() const { return FGameDir; }
  // How many times the unit files were read (at most once per painter).
  int32_t UnitFileReads() const;

private:
  const TMapModule &FModule;
  std::filesystem::path FGameDir;
  std::unique_ptr<TUnitGraphicFinder> FFinder;
};

} // namespace orv
