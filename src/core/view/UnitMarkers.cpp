#include "core/view/UnitMarkers.h"

#include "core/events/COrv.h"
#include "core/platform/Errors.h"
#include "core/platform/SrcPath.h"
#include "core/render/ABitmapFilters32.h"
#include "core/srcdata/CUnit.h"

#include <algorithm>
#include <map>
#include <optional>
#include <system_error>
#include <unordered_map>

namespace orv {

namespace {

// The data folder itself first, then its sub-folders by name: the order a Windows folder
// listing gives, kept the same on every platform.
std::vector<std::filesystem::path> UnitDataFolders(const std::filesystem::path &data) {
  std::vector<std::filesystem::path> folders;
  std::error_code ec;
  if (!std::filesystem::is_directory(data, ec))
    return folders;
  for (std::filesystem::directory_iterator it(data, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code typeError;
    if (it->is_directory(typeError))
      folders.push_back(it->path());
  }
  std::sort(folders.begin(), folders.end());
  folders.insert(folders.begin(), data);
  return folders;
}

} // namespace

// Finds the unit graphics of one drawing of markers. The scenario's unit files are read once,
// on the first lookup; each picture is loaded once.
class TUnitGraphicFinder {
public:
  explicit TUnitGraphicFinder(const std::filesystem::path &gameDir) : FGameDir(gameDir) {}

  // The picture of the unit named unitName, or nothing.
  const TABitmap *Picture(const std::string &unitName) {
    const std::optional<std::string> graphic = Graphic(unitName);
    if (!graphic)
      return nullptr;
    auto [it, added] = FPictures.try_emplace(*graphic);
    if (added)
      it->second = LoadPicture(*graphic);
    return it->second ? &*it->second : nullptr;
  }

  int32_t Reads() const { return FReads; }

private:
  std::optional<std::string> Graphic(const std::string &unitName) {
    if (!FRead)
      ReadUnits();
    const auto found = FGraphics.find(unitName);
    if (found == FGraphics.end())
      return std::nullopt;
    return found->second;
  }

  void ReadUnits() {
    FRead = true;
    ++FReads;
    if (FGameDir.empty())
      return;
    for (const auto &folder : UnitDataFolders(ResolveSrcPath(FGameDir, "Data"))) {
      for (const char *file : {"Unit.txt", "Robot.txt"}) {
        const std::filesystem::path path = ResolveSrcPath(folder, file);
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec))
          continue;
        TSRCUnitList units;
        units.SetKeepErrorLines(false); // only the names and graphics that read are wanted
        try {
          units.LoadFromFile(path);
        } catch (const EOrvError &) {
          continue; // an unreadable file gives no units, as a missing one does
        }
        for (int32_t i = 0; i < units.Count(); ++i)
          if (const TSRCUnit *unit = units.Data(i))
            FGraphics.try_emplace(unit->Name(), unit->UnitGraphic()); // the first one found wins
      }
    }
  }

  // The picture stays inside Bitmap\Unit\: a name that climbs out of it draws no picture.
  std::optional<TABitmap> LoadPicture(const std::string &graphic) const {
    const std::filesystem::path folder = ResolveSrcPath(FGameDir, "Bitmap\\Unit");
    const std::optional<std::filesystem::path> path = ResolveSrcPathInside(folder, graphic);
    std::error_code ec;
    if (!path || !std::filesystem::is_regular_file(*path, ec))
      return std::nullopt;
    TABitmap picture;
    try {
      picture.LoadFromFile(*path);
    } catch (const EOrvError &) {
      return std::nullopt; // a broken picture leaves the camp marker alone
    }
    return picture;
  }

  std::filesystem::path FGameDir;
  bool FRead = false;
  int32_t FReads = 0;
  std::unordered_map<std::string, std::string> FGraphics;
  std::map<std::string, std::optional<TABitmap>> FPictures;
};

TUnitMarkerPainter::TUnitMarkerPainter(const TMapModule &Module)
    : FModule(Module), FGameDir(Module.GameDir()),
      FFinder(std::make_unique<TUnitGraphicFinder>(FGameDir)) {}

TUnitMarkerPainter::~TUnitMarkerPainter() = default;

int32_t TUnitMarkerPainter::UnitFileReads() const { return FFinder->Reads(); }

void TUnitMarkerPainter::DrawUnitMarker(const TOrvCreateCommand &Command, TABitmap &Bitmap,
                                        TPoint Origin) {
  const int64_t x = (int64_t(Command.X()) - Origin.X) * kChipSize;
  const int64_t y = (int64_t(Command.Y()) - Origin.Y) * kChipSize;
  if (x < 0 || y < 0 || x >= Bitmap.Width() || y >= Bitmap.Height())
    return;
  const int32_t camp = std::min<int32_t>(Command.Camp(), ocpNeutral);
  Bitmap.CopyRect(int32_t(x), int32_t(y), FModule.CampIcons(), camp * kChipSize, 0, kChipSize,
                  kChipSize);
  if (const TABitmap *picture = FFinder->Picture(Command.UnitName()))
    DrawTransparent(*picture, int32_t(x), int32_t(y), kChipSize, kChipSize, 0, 0, Bitmap, clWhite);
}

void TUnitMarkerPainter::DrawUnitMarkers(const TOrvCreateCommandList *Commands, TABitmap *Bitmap,
                                         std::string_view SceneID, TPoint Origin) {
  if (Commands == nullptr || Bitmap == nullptr)
    return;
  // From the last to the first, so that an earlier placement ends on top in a shared cell.
  for (int32_t i = Commands->Count() - 1; i >= 0; --i) {
    const TOrvCreateCommand &command = *Commands->Items(i);
    if (SceneID.empty() || command.SceneID() == SceneID)
      DrawUnitMarker(command, *Bitmap, Origin);
  }
}

} // namespace orv
