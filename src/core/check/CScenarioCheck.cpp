/*
 * Gathers a scenario's data names, maps and event routines, then compares them and reports each
 * mismatch as a TScenarioProblem. Load must run first: it fills the members that the checks read
 * and keeps the read failures in FLoadProblems. Problems then starts from those failures, adds the
 * findings on map cells, routines and file pairs, and sorts the whole. The placement checks can
 * also be called directly, with placements that come from no file. LimitProblems works on a sorted
 * list and shortens it per file, and CountProblems still counts what was left out.
 */
#include "core/check/CScenarioCheck.h"

#include "core/events/COrv.h"
#include "core/events/COrvEventFiles.h"
#include "core/events/COrvPrintEvent.h"
#include "core/platform/Cp932.h"
#include "core/platform/Errors.h"
#include "core/platform/SrcPath.h"
#include "core/srcdata/CItem.h"
#include "core/srcdata/CPilot.h"
#include "core/srcdata/CUnit.h"
#include "core/srcdata/SRCDataCache.h"
#include "core/text/NCommonSRC.h"
#include "core/text/StringList.h"
#include "core/text/TextEncoding.h"
#include "core/text/TextReader.h"

#include <algorithm>
#include <map>
#include <set>
#include <system_error>
#include <tuple>

namespace orv {

namespace fs = std::filesystem;

namespace {

const std::string kPilotWord = Sjis(u8"パイロット");
const std::string kUnitWord = Sjis(u8"ユニット");
const std::string kItemWord = Sjis(u8"アイテム");
const std::string kOpenQuote = Sjis(u8"「");
const std::string kCloseQuote = Sjis(u8"」");

std::string Quoted(std::string_view S) { return kOpenQuote + std::string(S) + kCloseQuote; }

std::string Num(int64_t N) { return std::to_string(N); }

// A map or event file's name as the routines' labels write it, letter case folded.
std::string NameKey(std::string_view Name) {
  std::string key(Name);
  for (size_t i = 0; i < key.size(); ++i) {
    const auto b = static_cast<unsigned char>(key[i]);
    // Half-width katakana (A1 to DF) are single bytes, so the byte after one is still folded. The
    // second byte of a two-byte character is stepped over, as it may look like a capital letter.
    if (b >= 0x80 && i + 1 < key.size() && ((b >= 0x81 && b <= 0x9F) || b >= 0xE0)) {
      ++i;
      continue;
    }
    if (b >= 'A' && b <= 'Z')
      key[i] = static_cast<char>(b - 'A' + 'a');
  }
  return key;
}

std::string StemSjis(const fs::path &File) { return PathToSjisForDisplay(File.stem()); }

std::string LowerAscii(std::string S) {
  std::transform(S.begin(), S.end(), S.begin(), [](unsigned char c) {
    return static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
  });
  return S;
}

// Ext is given in lower case with its dot, as ".map"; only the file's own extension is folded.
bool HasExtension(const fs::path &File, std::string_view Ext) {
  return LowerAscii(File.extension().string()) == Ext;
}

// The files of a kind under Folder and its sub-folders, by path; folders that do not list are
// passed over.
std::vector<fs::path> FilesUnder(const fs::path &Folder, std::string_view Ext) {
  std::vector<fs::path> files;
  std::error_code ec;
  fs::recursive_directory_iterator it(Folder, fs::directory_options::skip_permission_denied, ec);
  for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    // A separate error code: a failed type query passes over this one entry, while an error in ec
    // would end the whole walk.
    std::error_code typeError;
    if (HasExtension(it->path(), Ext) && it->is_regular_file(typeError))
      files.push_back(it->path());
  }
  // Directory order is unspecified. Sorting makes the results repeatable, and decides which of two
  // maps of one name FindMap returns.
  std::sort(files.begin(), files.end());
  return files;
}

// Leaves line, cell, map and scene at their empty defaults; callers set the ones that apply.
TScenarioProblem Problem(TProblemSeverity Severity, TProblemKind Kind, const fs::path &File,
                         std::string Message) {
  TScenarioProblem p;
  p.Severity = Severity;
  p.Kind = Kind;
  p.File = File;
  p.Message = std::move(Message);
  return p;
}

std::string UndefinedMessage(const std::string &Word, const std::string &Name,
                             const TSRCNameIndex &Index) {
  static const std::string kUndefined = Sjis(u8"はどのデータファイルにも定義されていません");
  static const std::string kMaybe = Sjis(u8"もしかして: ");
  std::string message = Word + Quoted(Name) + kUndefined;
  // The suggestion is added only when a defined name is close enough to be a slip; otherwise the
  // message ends after the plain statement.
  if (const std::string nearest = Index.Nearest(Name); !nearest.empty())
    message += Sjis(u8"。") + kMaybe + nearest;
  return message;
}

} // namespace

const char *SeverityName(TProblemSeverity Severity) {
  switch (Severity) {
  case psError:
    return "error";
  case psWarning:
    return "warning";
  default:
    return "notice";
  }
}

void SortProblems(std::vector<TScenarioProblem> &Problems) {
  // The sort is stable, so problems that tie on file, line, cell and severity stay in the order
  // the checks found them.
  std::stable_sort(
      Problems.begin(), Problems.end(), [](const TScenarioProblem &a, const TScenarioProblem &b) {
        // Paths compare part by part: most pairs are of one file, seen at once.
        if (a.File.native() != b.File.native() && a.File != b.File)
          return a.File < b.File;
        // Severity compares by its enum value, where psError is lowest, so errors come before
        // warnings and notices at the same place.
        return std::tie(a.Line, a.X, a.Y, a.Severity) < std::tie(b.Line, b.X, b.Y, b.Severity);
      });
}

// Relies on the problems of one file standing together, as SortProblems leaves them. A list that
// already holds pkOmitted entries may be passed again, with new problems sorted in: the old counts
// are merged, so a file ends with one summary at most.
void LimitProblems(std::vector<TScenarioProblem> &Problems) {
  static const std::string kMore = Sjis(u8"ほかに ");
  static const std::string kMoreTail = Sjis(u8" 件の問題があります。一覧はファイルごとに最初の ");
  static const std::string kLimitTail = Sjis(u8" 件までです");
  const auto limit = static_cast<size_t>(kFileMessageLimit);
  // The end of the problems of the file the problem at From belongs to.
  const auto fileEnd = [&](size_t From) {
    size_t to = From;
    // The same text first: a path compared part by part is slow over countless problems.
    while (to < Problems.size() && (Problems[to].File.native() == Problems[From].File.native() ||
                                    Problems[to].File == Problems[From].File))
      ++to;
    return to;
  };
  const bool over = std::any_of(Problems.begin(), Problems.end(),
                                [](const TScenarioProblem &p) { return p.Kind == pkOmitted; });
  bool needed = over;
  // Looks for a file over the limit before anything is built, so that the usual short list is
  // returned untouched.
  for (size_t from = 0; from < Problems.size() && !needed; from = fileEnd(from))
    needed = fileEnd(from) - from > limit;
  if (!needed)
    return;
  std::vector<TScenarioProblem> kept;
  for (size_t from = 0, to = 0; from < Problems.size(); from = to) {
    to = fileEnd(from);
    // A count made before (of problems already left out) joins the count of this file.
    TScenarioProblem more;
    more.Kind = pkOmitted;
    more.Severity = psNotice;
    // The path is copied here, and the file's end found above, before the loop below moves
    // problems out of the list; afterwards their File can no longer be relied on.
    more.File = Problems[from].File;
    bool any = false;
    size_t listed = 0;
    for (size_t i = from; i < to; ++i) {
      TScenarioProblem &p = Problems[i];
      // An earlier summary never takes one of the listed places; it always goes into the new
      // count.
      if (p.Kind != pkOmitted && listed < limit) {
        kept.push_back(std::move(p));
        ++listed;
        continue;
      }
      // Keeps the lowest line among the problems left out, an earlier summary's line included.
      if (!any || p.Line < more.Line)
        more.Line = p.Line;
      any = true;
      // The smaller enum value is the more severe. With 1200 problems whose last 200 are 1 error
      // and 199 warnings, the summary becomes an error with Omitted {1, 199, 0}, and its message
      // says 200.
      more.Severity = std::min(more.Severity, p.Severity);
      if (p.Kind == pkOmitted)
        for (int k = 0; k < 3; ++k)
          more.Omitted[k] += p.Omitted[k];
      else
        ++more.Omitted[p.Severity];
    }
    // Everything in this file was listed, so it gets no summary.
    if (!any)
      continue;
    const int64_t rest = int64_t(more.Omitted[0]) + more.Omitted[1] + more.Omitted[2];
    more.Message =
        kMore + std::to_string(rest) + kMoreTail + std::to_string(kFileMessageLimit) + kLimitTail;
    kept.push_back(std::move(more));
  }
  Problems = std::move(kept);
}

// Adds to Counts without clearing it, so the caller sets the three counts to zero first, or passes
// earlier ones to go on from them.
void CountProblems(const std::vector<TScenarioProblem> &Problems, int32_t (&Counts)[3]) {
  for (const TScenarioProblem &p : Problems) {
    if (p.Kind == pkOmitted)
      for (int s = 0; s < 3; ++s)
        Counts[s] += p.Omitted[s];
    else
      ++Counts[p.Severity];
  }
}

// --- The names of the data ---

std::vector<fs::path> TSRCNames::DataFiles(const fs::path &Folder) {
  // A folder with no Data folder gives an empty list, not an error. In each data folder the files
  // come in the order of the names below, and those that do not exist are skipped.
  std::vector<fs::path> files;
  std::error_code ec;
  const fs::path data = ResolveSrcPath(Folder, "Data");
  if (!fs::is_directory(data, ec))
    return files;
  for (const fs::path &folder : ScenarioDataFolders(data))
    for (const char *name : {"Unit.txt", "Robot.txt", "Pilot.txt", "Item.txt"})
      if (const fs::path file = ResolveSrcPath(folder, name); fs::is_regular_file(file, ec))
        files.push_back(file);
  return files;
}

namespace {

// The names of a data file's records that read, block by block as its list reads them but
// holding no list: a broken file of countless blocks costs no slot for each.
template <class TRecord> void AddNames(const fs::path &File, TSRCNameIndex &Names) {
  std::string msg;
  TStringList lines;
  lines.SetText(LoadDataText(File, msg));
  PrepareDataLines(lines);
  ForEachDataBlock(lines, [&](int32_t Position, int32_t) {
    // Each block gets a fresh record and a cleared message, so nothing carries over from the block
    // before. A block that does not load adds no name, and a placement using it is then reported
    // as undefined.
    TRecord record;
    msg.clear();
    if (record.LoadFromText(lines, Position, msg))
      Names.Add(record.Name());
  });
}

} // namespace

void TSRCNames::AddFolder(const fs::path &Folder) {
  for (const fs::path &file : DataFiles(Folder)) {
    // Compared in lower case, whatever spelling the path carries. Both Unit.txt and Robot.txt fall
    // to the last branch and fill Units.
    const std::string name = LowerAscii(file.filename().string());
    // The try stands inside the loop so that one unreadable file does not keep the others from
    // being read. Names added before the failure stay.
    try {
      if (name == "pilot.txt")
        AddNames<TSRCPilot>(file, Pilots);
      else if (name == "item.txt")
        AddNames<TSRCItem>(file, Items);
      else
        AddNames<TSRCUnit>(file, Units);
    } catch (const std::exception &) {
      // Named by the data-file check, which reads every file on its own.
    }
  }
}

// --- Cells ---

TChipCheck::TStatus TChipCheck::StatusOf(TPoint Cell) {
  // The terrain ID takes the high 32 bits and the chip number the low 32. The cast to uint32_t
  // keeps a negative number from spreading its sign over the upper half: the cell (3, -1) gives
  // 00000003FFFFFFFF.
  const uint64_t key = uint64_t(uint32_t(Cell.X)) << 32 | uint32_t(Cell.Y);
  if (const auto found = FStatus.find(key); found != FStatus.end())
    return found->second;
  TStatus status = csOk;
  const int32_t genre = FChips.IndexOfID(Cell.X);
  if (genre < 0)
    status = csNoTerrain;
  else if (Cell.Y != EmptyCell.Y && FChips.ChipFile(genre, Cell.Y).empty())
    status = csNoChip;
  FStatus.emplace(key, status);
  return status;
}

void TChipCheck::CheckMap(const TSRCMapData &Map, const fs::path &File, const std::string &MapName,
                          std::vector<TScenarioProblem> &Problems) {
  static const std::string kNoTerrain = Sjis(u8"地形ID ");
  static const std::string kNoTerrainTail = Sjis(u8" はどの Terrain.txt にもありません");
  static const std::string kNoChip = Sjis(u8"チップ ");
  static const std::string kNoChipTail = Sjis(u8" の画像ファイルがありません");
  static const std::string kLayer = Sjis(u8"レイヤ");
  static const std::string kCells = Sjis(u8"セル。白く描かれます)");
  // Without a terrain table every cell that is not empty would be reported.
  if (!Usable())
    return;
  struct TFound {
    TPoint Cell;
    TPoint First;
    int64_t Count = 0;
  };
  for (int32_t l = 0; l < Map.Count(); ++l) {
    const TSRCMapLayer &layer = *Map.Layers(l);
    std::vector<TFound> found; // in the order first met
    // Starting from the empty cell with no entry lets the empty cells at the start of a layer pass
    // on the first comparison.
    TPoint last = EmptyCell;
    TFound *lastFound = nullptr;
    for (int32_t x = 0; x < layer.Width(); ++x) {
      for (int32_t y = 0; y < layer.Height(); ++y) {
        const TPoint cell = layer.Cells(x, y);
        // Neighbouring cells mostly hold the same chip: one comparison instead of a lookup.
        if (cell == last) {
          if (lastFound != nullptr)
            ++lastFound->Count;
          continue;
        }
        // Set before the status is tested, so that runs of good or empty cells take the short way
        // too. For bad A and good B, the column A, A, B, A counts A as 1, then 2 by the
        // comparison, drops the entry at B, and finds it again for 3.
        last = cell;
        lastFound = nullptr;
        if (cell.X == EmptyCell.X || StatusOf(cell) == csOk)
          continue;
        auto it = std::find_if(found.begin(), found.end(),
                               [&](const TFound &f) { return f.Cell == cell; });
        if (it == found.end())
          it = found.insert(found.end(), {cell, {x, y}, 0});
        // Taken after the insertion, which may move the vector's elements. A new insertion happens
        // only once the cell has changed and this pointer has been reset, so a stale one is never
        // used.
        lastFound = &*it;
        ++lastFound->Count;
      }
    }
    for (const TFound &f : found) {
      const bool noTerrain = StatusOf(f.Cell) == csNoTerrain;
      std::string message = noTerrain ? kNoTerrain + Num(f.Cell.X) + kNoTerrainTail
                                      : kNoChip + Num(f.Cell.X) + "," + Num(f.Cell.Y) + kNoChipTail;
      message += " (" + kLayer + Num(l + 1) + ", " + Num(f.Count) + kCells;
      TScenarioProblem p =
          Problem(psWarning, noTerrain ? pkTerrain : pkChip, File, std::move(message));
      // Cells are counted from 0 in the map and from 1 in a problem, where 0 means no cell.
      p.X = f.First.X + 1;
      p.Y = f.First.Y + 1;
      p.Text = Num(f.Cell.X) + "," + Num(f.Cell.Y);
      p.MapName = MapName;
      Problems.push_back(std::move(p));
    }
  }
}

// --- The scenario ---

TScenarioCheck::TScenarioCheck() = default;
TScenarioCheck::~TScenarioCheck() = default;

// May be called again: what an earlier load read is dropped first. Pointers that FindMap or Maps
// gave out before do not survive it.
void TScenarioCheck::Load(const fs::path &GameDir, const fs::path &SRCDir) {
  FNames = TSRCNames();
  FMaps.clear();
  FEvents.clear();
  FLoadProblems.clear();
  // An empty SRCDir leaves the module's folder as it is. That is why the names below are read from
  // FModule.SRCDir() and not from the parameter.
  if (!SRCDir.empty())
    FModule.SetSRCDir(SRCDir);
  FModule.SetGameDir(GameDir);
  // The scenario's names go in before the installation's. Nearest settles ties for the name added
  // first, so a suggestion prefers the scenario's own.
  if (!GameDir.empty())
    FNames.AddFolder(GameDir);
  if (!FModule.SRCDir().empty())
    FNames.AddFolder(FModule.SRCDir());
  LoadMaps(GameDir, FLoadProblems);
  LoadEvents(GameDir, FLoadProblems);
}

void TScenarioCheck::LoadMaps(const fs::path &GameDir, std::vector<TScenarioProblem> &Problems) {
  static const std::string kUnreadable = Sjis(u8"マップを読めません: ");
  for (const fs::path &file : FilesUnder(GameDir, ".map")) {
    try {
      // The map is read before the entry is added, so a failed read leaves no entry with a null
      // Map, and the later checks use the pointer without testing it.
      FMaps.push_back({file, StemSjis(file), ReadMapFile(file)});
    } catch (const std::exception &e) {
      Problems.push_back(Problem(psError, pkUnreadable, file, kUnreadable + e.what()));
    }
  }
}

void TScenarioCheck::LoadEvents(const fs::path &GameDir, std::vector<TScenarioProblem> &Problems) {
  static const std::string kUnreadable = Sjis(u8"イベントファイルを読めません: ");
  static const std::string kTooLarge = Sjis(u8"大きすぎるため調べません");
  for (const fs::path &file : FilesUnder(GameDir, ".eve")) {
    std::error_code ec;
    // The size is tested before reading, so that a huge file costs no memory; it gets a notice,
    // and none of its routines are checked.
    if (fs::file_size(file, ec) > kMaxSearchedEventFile) {
      Problems.push_back(Problem(psNotice, pkUnreadable, file, kTooLarge));
      continue;
    }
    try {
      FEvents.push_back(ReadCheckEventFile(file));
    } catch (const std::exception &e) {
      Problems.push_back(Problem(psError, pkUnreadable, file, kUnreadable + e.what()));
    }
  }
}

// Returns the first match in path order, so of two maps with one name in different sub-folders the
// same one is found each time. The pointer holds until the next Load.
const TCheckedMap *TScenarioCheck::FindMap(std::string_view Name) const {
  const std::string key = NameKey(Name);
  for (const TCheckedMap &map : FMaps)
    if (NameKey(map.Name) == key)
      return &map;
  return nullptr;
}

// Names are checked first, then the cell, then the equipment lines. The checks do not stop at the
// first fault: one placement can give an undefined unit, an undefined pilot and a bad cell at
// once.
void TScenarioCheck::CheckPlacements(const std::vector<const TCheckPlacement *> &Placements,
                                     const std::vector<const TCheckEquipLine *> &Equips,
                                     const TSRCMapData *Map, const std::string &MapName,
                                     const fs::path &File,
                                     std::vector<TScenarioProblem> &Problems) const {
  static const std::string kOutside = Sjis(u8"配置がマップの外にあります: ");
  static const std::string kMapSize = Sjis(u8" (マップは ");
  static const std::string kSameCell = Sjis(u8"同じシーンの配置が同じセルにあります (");
  static const std::string kSameCellTail = Sjis(u8"行目の配置と)");
  static const std::string kScene = Sjis(u8"シーン");
  auto add = [&](TProblemSeverity Severity, TProblemKind Kind, const TCheckPlacement &P,
                 std::string Message) {
    TScenarioProblem p = Problem(Severity, Kind, File, std::move(Message));
    p.Line = P.Line;
    // INT32_MIN becomes 0, which a problem reads as no cell; other coordinates move from counting
    // from 0 to counting from 1.
    p.X = P.Command.X() == INT32_MIN ? 0 : P.Command.X() + 1;
    p.Y = P.Command.Y() == INT32_MIN ? 0 : P.Command.Y() + 1;
    p.Text = QuoteForMessage(P.Text);
    p.MapName = MapName;
    p.SceneID = P.Command.SceneID();
    Problems.push_back(std::move(p));
  };
  // The first placement met on each cell of each scene. The scene is part of the key, so different
  // scenes may use the same cell.
  std::map<std::tuple<std::string, int32_t, int32_t>, const TCheckPlacement *> taken;
  for (const TCheckPlacement *placement : Placements) {
    const TOrvCreateCommand &c = placement->Command;
    // Only creating commands have their names looked up; the others still go through the cell
    // checks below.
    if (c.Command() == ocCreate) {
      if (!c.UnitName().empty() && !FNames.Units.Contains(c.UnitName()))
        add(psError, pkUndefinedName, *placement,
            UndefinedMessage(kUnitWord, c.UnitName(), FNames.Units));
      if (!c.Pilot().empty() && !FNames.Pilots.Contains(c.Pilot()))
        add(psError, pkUndefinedName, *placement,
            UndefinedMessage(kPilotWord, c.Pilot(), FNames.Pilots));
    }
    // On a map 20 wide, X runs from 0 to 19, so 20 is already outside.
    if (Map != nullptr &&
        (c.X() < 0 || c.Y() < 0 || c.X() >= Map->Width() || c.Y() >= Map->Height())) {
      add(psError, pkOutsideMap, *placement,
          kOutside + Num(int64_t(c.X()) + 1) + "," + Num(int64_t(c.Y()) + 1) + kMapSize +
              Num(Map->Width()) + "x" + Num(Map->Height()) + ")");
      // A placement off the map takes no cell, so two of them on one outside cell are not reported
      // as sharing it as well.
      continue;
    }
    const auto [at, fresh] = taken.emplace(std::make_tuple(c.SceneID(), c.X(), c.Y()), placement);
    if (!fresh)
      add(psWarning, pkSameCell, *placement,
          kSameCell + (at->second->Line > 0 ? Num(at->second->Line) + kSameCellTail
                                            : kScene + Quoted(c.SceneID()) + ")"));
  }
  for (const TCheckEquipLine *equip : Equips) {
    // Items are checked whether or not there is a map, as an equipment line has no cell.
    if (FNames.Items.Contains(equip->Item))
      continue;
    TScenarioProblem p = Problem(psError, pkUndefinedName, File,
                                 UndefinedMessage(kItemWord, equip->Item, FNames.Items));
    p.Line = equip->Line;
    p.Text = QuoteForMessage(equip->Text);
    p.MapName = MapName;
    Problems.push_back(std::move(p));
  }
}

void TScenarioCheck::CheckPlacements(const TOrvCreateCommandList &Placements,
                                     const TSRCMapData *Map, const std::string &MapName,
                                     const fs::path &File,
                                     std::vector<TScenarioProblem> &Problems) const {
  // Placements in hand stand on no line yet: their problems go by cell and scene.
  std::vector<TCheckPlacement> held;
  std::vector<TCheckEquipLine> equips;
  held.reserve(static_cast<size_t>(Placements.Count()));
  for (int32_t i = 0; i < Placements.Count(); ++i) {
    const TOrvCreateCommand &c = *Placements.Items(i);
    const std::string text = c.AsText();
    // The command's text may run over several lines; only the part before the first carriage
    // return is shown in messages.
    held.push_back({0, text.substr(0, text.find('\r')), c});
    if (const TStringList *items = c.EquipItemsOrNull())
      for (int32_t k = 0; k < items->Count(); ++k)
        if (const std::string item = TrimJ(items->Get(k)); !item.empty())
          equips.push_back({0, "Equip " + c.PlacementKey() + " " + item, item});
  }
  // The pointers are taken once both vectors are complete, as growing would move the elements they
  // point to. Both vectors outlive the call below, which keeps no pointer.
  std::vector<const TCheckPlacement *> placements;
  for (const TCheckPlacement &p : held)
    placements.push_back(&p);
  std::vector<const TCheckEquipLine *> equipLines;
  for (const TCheckEquipLine &e : equips)
    equipLines.push_back(&e);
  CheckPlacements(placements, equipLines, Map, MapName, File, Problems);
}

// Writes the routine afresh from the map as it is now and compares the two texts line by line. At
// most one problem is reported, at the first line that differs. Routine.Lines must hold at least
// the label.
void TScenarioCheck::CheckUpperLayer(const TCheckRoutine &Routine, const TCheckEventFile &File,
                                     const TCheckedMap &Map,
                                     std::vector<TScenarioProblem> &Problems) {
  static const std::string kChanged =
      Sjis(u8"上部レイヤの描画がマップの上部レイヤと合いません (イベントファイルを書いた後に"
           u8"マップが変わりました。書き直すには配置を保存します)");
  if (FModule.SRCDir().empty())
    return;
  TOrvEventPrinter printer;
  printer.SetMapNameSjis(Map.Name);
  printer.SetMap(Map.Map.get());
  printer.SetMapModule(&FModule);
  TStringList written;
  printer.WriteToLines(written);
  std::vector<std::string> expected;
  // Trimmed and with blank lines dropped, to have the same form as Routine.Lines; otherwise
  // indentation alone would count as a change.
  for (int32_t i = 0; i < written.Count(); ++i)
    if (std::string t = TrimJ(written.Get(i)); !t.empty())
      expected.push_back(std::move(t));
  // The label may spell the map name in another letter case; the lines after it must match.
  size_t i = 1;
  while (i < Routine.Lines.size() && i < expected.size() && Routine.Lines[i].second == expected[i])
    ++i;
  // Both must end together: a routine that is only the beginning of the expected text, or goes on
  // after it, has changed as well.
  if (i == Routine.Lines.size() && i == expected.size())
    return;
  // When the routine ends too early there is no differing line to show, so its last one is used:
  // with 5 matching lines of 7 expected, i is 5 and the index becomes 4. If nothing was expected,
  // the label is shown.
  const size_t at = expected.empty() ? 0 : std::min(i, Routine.Lines.size() - 1);
  TScenarioProblem p = Problem(psError, pkUpperLayer, File.File, kChanged);
  p.Line = Routine.Lines[at].first;
  p.Text = QuoteForMessage(Routine.Lines[at].second);
  p.MapName = Map.Name;
  Problems.push_back(std::move(p));
}

void TScenarioCheck::CheckRoutines(std::vector<TScenarioProblem> &Problems) {
  static const std::string kNoMap = Sjis(u8"がありません (このルーチンを書いたマップの"
                                         u8"ファイルがシナリオフォルダにありません)");
  static const std::string kMapWord = Sjis(u8"マップ");
  // Placements are grouped anew for each event file, so the same scene name in two files does not
  // make their cells clash.
  for (const TCheckEventFile &file : FEvents) {
    // The placements of one map in this file, across its scene routines, checked together so
    // that two routines of one scene share their cells.
    std::map<std::string,
             std::pair<std::vector<const TCheckPlacement *>, std::vector<const TCheckEquipLine *>>>
        byMap;
    for (const TCheckRoutine &routine : file.Routines) {
      const TCheckedMap *map = FindMap(routine.MapName);
      if (map == nullptr) {
        TScenarioProblem p =
            Problem(psError, pkNoMap, file.File, kMapWord + Quoted(routine.MapName) + kNoMap);
        p.Line = routine.Label;
        p.Text = QuoteForMessage(routine.LabelText);
        p.MapName = routine.MapName;
        Problems.push_back(std::move(p));
        // With no map there is nothing to measure against, so the missing map is the only problem
        // given for this routine, and its names are not looked up.
        continue;
      }
      if (routine.Upper) {
        CheckUpperLayer(routine, file, *map, Problems);
        continue;
      }
      // Keyed by the map's own name, not the label's spelling, so that labels differing only in
      // letter case fall into one group.
      auto &entry = byMap[map->Name];
      for (const TCheckPlacement &p : routine.Placements)
        entry.first.push_back(&p);
      for (const TCheckEquipLine &e : routine.Equips)
        entry.second.push_back(&e);
    }
    // FindMap cannot return null here, as each name in byMap was taken from a map it found. The
    // stored pointers lead into FEvents, which does not change during the checks.
    for (const auto &[name, entry] : byMap)
      CheckPlacements(entry.first, entry.second, FindMap(name)->Map.get(), name, file.File,
                      Problems);
  }
}

// Compares names only, in both directions, and gives notices, since a map may have its routines in
// an event file of another name.
void TScenarioCheck::CheckPairs(std::vector<TScenarioProblem> &Problems) const {
  static const std::string kNoEventFile =
      Sjis(u8"このマップの配置はありますが、同じ名前のイベントファイル (");
  static const std::string kNoEventFileTail = Sjis(u8".eve) がありません");
  static const std::string kNoMapFile =
      Sjis(u8"このイベントファイルにはマップのルーチンがありますが、同じ名前のマップ (");
  static const std::string kNoMapFileTail = Sjis(u8".map) がありません");
  std::set<std::string> eventNames;
  std::set<std::string> placed;
  for (const TCheckEventFile &file : FEvents) {
    eventNames.insert(NameKey(StemSjis(file.File)));
    // Only scene routines with at least one placement count, so a map that has just an upper-layer
    // routine asks for no event file.
    for (const TCheckRoutine &routine : file.Routines)
      if (!routine.Upper && !routine.Placements.empty())
        placed.insert(NameKey(routine.MapName));
  }
  // The placements may stand in any event file: if b.eve places units on map A and there is no
  // A.eve, A's map file gets the notice.
  for (const TCheckedMap &map : FMaps)
    if (placed.count(NameKey(map.Name)) != 0 && eventNames.count(NameKey(map.Name)) == 0)
      Problems.push_back(
          Problem(psNotice, pkNoEventFile, map.File, kNoEventFile + map.Name + kNoEventFileTail));
  for (const TCheckEventFile &file : FEvents) {
    const std::string stem = StemSjis(file.File);
    // A routine of the missing map itself is an error of its own already.
    const bool own = std::any_of(file.Routines.begin(), file.Routines.end(), [&](const auto &r) {
      return NameKey(r.MapName) == NameKey(stem);
    });
    // A file without routines needs no map. For s1.eve with routines only for map M2, the notice
    // appears when there is no map s1.
    if (!file.Routines.empty() && !own && FindMap(stem) == nullptr)
      Problems.push_back(
          Problem(psNotice, pkNoMapFile, file.File, kNoMapFile + stem + kNoMapFileTail));
  }
}

std::vector<TScenarioProblem> TScenarioCheck::Problems() {
  // Works on a copy of the load problems, so that calling this again does not pile up the findings
  // of the call before.
  std::vector<TScenarioProblem> problems = FLoadProblems;
  // Made anew for each call, so its remembered answers do not outlast a change to the chip list.
  // It holds a reference to the module's list.
  TChipCheck chips(FModule.Chips());
  for (const TCheckedMap &map : FMaps)
    chips.CheckMap(*map.Map, map.File, map.Name, problems);
  CheckRoutines(problems);
  CheckPairs(problems);
  // Sorted once after all checks, as they add by kind and not by file. The list is returned in
  // full; shortening it with LimitProblems is up to the caller.
  SortProblems(problems);
  return problems;
}

} // namespace orv
