/*
 * Prepares the map module and document that a command works with, and writes a picture out as a
 * PNG. AddFolderOptions must run before the command line is parsed, because SetUpFolders asks the
 * parser for both folder options. SetUpFolders then settles the SRC folder and whether the
 * scenario folder is fixed, and FollowMap reads that flag before each map is loaded. SelectLayer
 * and WritePngStream keep no state here and report failure by throwing.
 */
#include "cli/MapViewTool.h"

#include "cli/OrvCommand.h"
#include "core/platform/AppInfo.h"
#include "core/platform/Cp932.h"
#include "core/platform/Errors.h"
#include "core/platform/ScenarioFolder.h"
#include "core/render/PictureStream.h"
#include "core/render/PngWriter.h"

namespace orv::cli {

namespace {

const QString kSrcOption = QStringLiteral("src");
const QString kGameOption = QStringLiteral("game");

} // namespace

void AddFolderOptions(QCommandLineParser &Parser) {
  Parser.addOption({kSrcOption,
                    QStringLiteral("SRC installation folder (default: the bundled demo)."),
                    QStringLiteral("SRCDIR")});
  Parser.addOption({kGameOption,
                    QStringLiteral("Scenario folder (default: the nearest folder at or above the "
                                   "map's folder that holds Data)."),
                    QStringLiteral("GAMEDIR")});
}

// FModule is declared before FDocument and so is destroyed after it: the chips whose address the
// view receives here outlive the document.
TMapViewTool::TMapViewTool() {
  FModule.SetOnLoadError([](const std::filesystem::path &FileName, const std::string &Message) {
    PrintError(PathToQString(FileName), SjisToQString(Message));
  });
  FDocument.View().SetChips(&FModule.Chips());
}

bool TMapViewTool::SetUpFolders(const QCommandLineParser &Parser) {
  const QString src =
      Parser.isSet(kSrcOption) ? Parser.value(kSrcOption) : PathToQString(DemoDir() / "SRC");
  FModule.SetSRCDir(QStringToPath(src));
  // A folder the module does not accept shows only as an empty SRCDir() after the call, so this
  // test must follow SetSRCDir.
  if (FModule.SRCDir().empty()) {
    PrintError(src, QStringLiteral("SRCのフォルダではありません (SRC.exe がありません)"));
    return false;
  }
  if (Parser.isSet(kGameOption)) {
    const QString game = Parser.value(kGameOption);
    const std::filesystem::path path = QStringToPath(game);
    // Tested before the module receives it, so a refused folder changes neither the module nor
    // FGameFixed.
    if (!HoldsDataFolder(path)) {
      PrintError(game, QStringLiteral("シナリオのフォルダではありません (Data がありません)"));
      return false;
    }
    FModule.SetGameDir(path);
    FGameFixed = true;
  }
  return true;
}

void TMapViewTool::FollowMap(const std::filesystem::path &MapFile) {
  if (FGameFixed)
    return;
  // As the main window: a map outside every scenario keeps the folder the
  // module had.
  if (std::optional<std::filesystem::path> folder = FindScenarioFolder(MapFile))
    FModule.SetGameDir(*folder);
}

// The match is exact and minds case: "Dark" gives nothing, and the caller has to deal with that.
std::optional<TDeActiveLayerMode> ParseMode(const QString &Word) {
  if (Word == QLatin1String("show"))
    return dlmShow;
  if (Word == QLatin1String("dark"))
    return dlmDark;
  if (Word == QLatin1String("hide"))
    return dlmHide;
  return std::nullopt;
}

// N counts from 0, so choosing layer 2 of a one-layer map appends two layers. The limit is tested
// first, so a refused number leaves the map as it was.
void SelectLayer(TSRCMapUndoList &View, int32_t N) {
  if (N >= kMaxLayerCount)
    throw ELayerCountError(N);
  while (View.Map().Count() <= N)
    View.AddEmptyLayer();
  View.SetLayer(N);
}

void WritePngStream(TPictureSource &Source, int32_t Width, int32_t Height, bool Smooth,
                    const std::filesystem::path &FileName) {
  static const std::string kEmpty = Sjis(u8"画像が空です");
  // Tested before the writer is created, so an empty picture throws without the output file being
  // involved.
  if (Width <= 0 || Height <= 0 || Source.PictureWidth() <= 0 || Source.PictureHeight() <= 0)
    throw EOrvError(kEmpty);
  TPngWriter writer(FileName, Width, Height);
  StreamZoomedPicture(Source, Smooth, Width, Height,
                      [&writer](const TABitmap &Rows, int32_t First, int32_t Count) {
                        writer.WriteRows(Rows, First, Count);
                      });
  // Reached only once every band has been drawn and written; an exception on the way skips it and
  // destroys the writer unfinished.
  writer.Finish();
}

} // namespace orv::cli
