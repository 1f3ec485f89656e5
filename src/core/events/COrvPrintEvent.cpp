#include "core/events/COrvPrintEvent.h"

#include "core/chips/MMap.h"
#include "core/events/COrv.h"
#include "core/map/CMap.h"
#include "core/platform/AtomicFile.h"
#include "core/platform/Cp932.h"
#include "core/text/Errors.h"
#include "core/text/NCommonSRC.h"
#include "core/text/StringList.h"
#include "core/text/StringUnitLight.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <map>

namespace orv {

namespace {

const std::string kSceneOpen = Sjis(u8"登場[");
const std::string kUpperLabelTail = Sjis(u8"_上部レイヤ描画実行:");
const std::string kResumeTest = Sjis(u8"If Args(1) <> \"再開\" Then");
const std::string kBackupHead = Sjis(u8"_LayerBackUp[");
const std::string kBackupInfo = Sjis(u8"Info(マップ,");
const std::string kBackupTail = Sjis(u8",ビットマップ名)");
const std::string kPictureTail = Sjis(u8" 32 32 背景");
const std::string kRedrawComment =
    Sjis(u8"# 他のイベントで中途半端に描画されないようにこの時点でRedrawする");

constexpr int32_t kNoChip = 10000;

bool IsReturnLine(std::string_view line) {
  static const std::string kReturn = "return";
  if (line.size() != kReturn.size())
    return false;
  return std::equal(line.begin(), line.end(), kReturn.begin(), [](char a, char b) {
    return (a >= 'A' && a <= 'Z' ? char(a - 'A' + 'a') : a) == b;
  });
}

// A line the game reads as a comment: "#" first, or nothing before a "//".
bool IsCommentLine(const std::string &trimmed) {
  return trimmed.empty() || trimmed[0] == '#' || StartsWithJ("//", trimmed);
}

// A label line of the event language: its trimmed text, less a "//" comment, ends with ":" (a
// byte no trail byte of Shift-JIS can be). A comment, or a placement line whose last field
// happens to end with ":", is none.
bool IsLabelLine(const std::string &line) {
  std::string t = TrimJ(line);
  if (IsCommentLine(t))
    return false;
  if (const int comment = PosJ("//", t); comment > 0)
    t = TrimRightJ(t.substr(0, static_cast<size_t>(comment - 1)));
  if (t.empty() || t.back() != ':')
    return false;
  const std::string word = ReadField(t);
  for (const char *placement : {"Create", "Launch", "Organize", "BossRank", "Equip"})
    if (SameTextJ(word, placement))
      return false;
  return true;
}

// The first line at or after `from` that ends a routine, or the line count. A routine whose
// "Return" is missing ends before the next label, so that the author's routines after it are
// never taken for its lines.
int32_t RoutineEnd(const TStringList &lines, int32_t from) {
  int32_t i = from;
  while (i < lines.Count() && !IsReturnLine(lines.Get(i)) && !IsLabelLine(lines.Get(i)))
    ++i;
  return i;
}

// Where the walk goes on after a routine that ended at `end`: past its "Return", or at the
// label that ended it.
int32_t AfterRoutine(const TStringList &lines, int32_t end) {
  return end < lines.Count() && IsLabelLine(lines.Get(end)) ? end - 1 : end;
}

// `s` less its last `n` characters, a two-byte character counting as one.
std::string DropLastChars(const std::string &s, int n) {
  std::vector<size_t> starts;
  for (size_t i = 0; i < s.size();) {
    starts.push_back(i);
    i += (IsLeadByte(static_cast<uint8_t>(s[i])) && i + 1 < s.size()) ? 2 : 1;
  }
  if (starts.size() <= static_cast<size_t>(n))
    return {};
  return s.substr(0, starts[starts.size() - static_cast<size_t>(n)]);
}

void AddTextLines(TStringList &lines, std::string_view text) {
  size_t start = 0;
  while (true) {
    const size_t br = text.find("\r\n", start);
    if (br == std::string_view::npos) {
      lines.Add(std::string(text.substr(start)));
      return;
    }
    lines.Add(std::string(text.substr(start, br - start)));
    start = br + 2;
  }
}

void EndWithEmptyLine(TStringList &lines) {
  if (lines.Count() > 0 && !lines.Get(lines.Count() - 1).empty())
    lines.Add("");
}

// The scene ID of a scene label (trimmed): less the prefix and the "]:".
std::string SceneOfLabel(const std::string &label, const std::string &prefix) {
  const std::string head = DropLastChars(label, 2);
  return head.size() > prefix.size() ? head.substr(prefix.size()) : "";
}

// One scene routine as it is written: its placement lines, then the lines kept from the file.
struct TSceneBlock {
  TStringList Placements;
  std::vector<std::string> Kept;
};

// The body of a scene routine. Kept lines go after the placements, unless a placement would
// then take one of them as its boss-rank or equipment line (one that stood above the Create
// it names): then they go first, where no placement can take them.
TStringList SceneBody(const TSceneBlock &block) {
  TStringList after = block.Placements;
  for (const std::string &line : block.Kept)
    after.Add(line);
  if (block.Kept.empty())
    return after;
  std::vector<int32_t> keptAt;
  for (int32_t i = 0; i < after.Count(); ++i)
    if (i >= block.Placements.Count() && !TrimJ(after.Get(i)).empty())
      keptAt.push_back(i);
  if (ReadPlacementBlock(after, [](int32_t, const TOrvCreateCommand &) {}) == keptAt)
    return after;
  TStringList before;
  for (const std::string &line : block.Kept)
    before.Add(line);
  before.AddStrings(block.Placements);
  return before;
}

} // namespace

const std::string kKeptLinesNotice = Sjis(
    u8"次の行はユニットの配置として読めないため、そのまま残し、シーンの配置の後に書き戻します。");

std::string KeptLineText(const TOrvKeptLine &line) {
  static const std::string kLineMark = Sjis(u8"行目");
  std::string text =
      std::to_string(line.Line) + kLineMark + " [" + line.SceneID + "]: " + line.Text;
  if (!line.Message.empty())
    text += " (" + line.Message + ")";
  return text;
}

void AllScenesText(const TOrvCreateCommandList &commands, TStringList &lines) {
  TStrObjectList sorted;
  for (int32_t i = 0; i < commands.Count(); ++i)
    sorted.AddCommand(*commands.Items(i));
  sorted.Sort();
  for (int32_t i = 0; i < sorted.Count(); ++i) {
    const TStrObject &object = *sorted.Items(i);
    if (i == 0 || object.Key != sorted.Items(i - 1)->Key)
      lines.Add("#" + object.Key);
    AddTextLines(lines, object.Text);
  }
}

std::vector<int32_t> ReadAllScenesText(const TStringList &lines, TOrvCreateCommandList &commands) {
  std::vector<int32_t> unread;
  std::string scene = kDefaultSceneID;
  int32_t start = 0;
  auto readScene = [&](int32_t end) {
    TStringList part;
    for (int32_t k = start; k < end; ++k)
      part.Add(lines.Get(k));
    for (const int32_t k : ReadPlacementBlock(part, [&](int32_t, const TOrvCreateCommand &c) {
           TOrvCreateCommand *added = commands.Add();
           added->Assign(&c);
           added->SetSceneID(scene);
         }))
      unread.push_back(start + k);
  };
  for (int32_t i = 0; i < lines.Count(); ++i) {
    if (lines.Get(i).empty() || lines.Get(i)[0] != '#')
      continue;
    readScene(i);
    scene = lines.Get(i).substr(1);
    start = i + 1;
  }
  readScene(lines.Count());
  return unread;
}

void SplitEventText(std::string_view bytes, TStringList &lines,
                    std::vector<std::string_view> *breaks) {
  lines.Clear();
  if (breaks != nullptr)
    breaks->clear();
  size_t start = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '\r' && bytes[i] != '\n')
      continue;
    lines.Add(std::string(bytes.substr(start, i - start)));
    const size_t breakAt = i;
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
      ++i;
    if (breaks != nullptr)
      breaks->push_back(bytes.substr(breakAt, i + 1 - breakAt));
    start = i + 1;
  }
  if (start < bytes.size()) {
    lines.Add(std::string(bytes.substr(start)));
    if (breaks != nullptr)
      breaks->push_back({});
  }
}

TStrObjectList::TStrObjectList() = default;
TStrObjectList::~TStrObjectList() = default;

void TStrObjectList::Clear() { FItems.clear(); }

void TStrObjectList::AddCommand(const TOrvCreateCommand &command) {
  auto item = std::make_unique<TStrObject>();
  item->Key = command.SceneID();
  item->Index = Count();
  item->Text = command.AsText();
  FItems.push_back(std::move(item));
}

void TStrObjectList::Sort() {
  std::stable_sort(FItems.begin(), FItems.end(), [](const auto &a, const auto &b) {
    if (a->Key != b->Key)
      return a->Key < b->Key; // std::string compares bytes as unsigned char
    return a->Index < b->Index;
  });
}

TOrvEventPrinter::TOrvEventPrinter() = default;
TOrvEventPrinter::~TOrvEventPrinter() = default;

void TOrvEventPrinter::SetMapName(const std::filesystem::path &fileName) {
  std::filesystem::path name = fileName.filename();
  // A name typed or stored the Windows way still loses its folder.
  const auto &native = name.native();
  const auto slash = native.find_last_of(static_cast<std::filesystem::path::value_type>('\\'));
  if (slash != std::filesystem::path::string_type::npos)
    name = native.substr(slash + 1);
  FMapName = PathToSjis(name.stem());
}

std::string TOrvEventPrinter::SkippedCellsText() const {
  std::string text;
  for (const TSkippedCell &cell : FSkippedCells) {
    if (!text.empty())
      text += ' ';
    text += std::to_string(int64_t(cell.X) + 1) + "," + std::to_string(int64_t(cell.Y) + 1);
  }
  return text;
}

// The original lines a rewrite keeps (positions, in order), then the lines it appends.
struct TOrvEventPrinter::TRewrite {
  std::vector<int32_t> Kept;
  TStringList Added;
};

// Calls onRoutine(label position, end, scene ID) for the scene routine of this map that starts
// at line i, if one does, and moves i onto the last line the walk has done with.
template <class OnRoutine>
bool TOrvEventPrinter::ForEachSceneRoutine(const TStringList &lines, int32_t &i,
                                           OnRoutine onRoutine) const {
  const std::string prefix = kSceneOpen + FMapName + ",";
  const std::string label = TrimJ(lines.Get(i));
  if (!StartsTextJ(prefix, label))
    return false;
  const int32_t end = RoutineEnd(lines, i + 1);
  onRoutine(i, end, SceneOfLabel(label, prefix));
  i = AfterRoutine(lines, end);
  return true;
}

namespace {

// The kept lines of one routine (lines from + 1 to end of `lines`).
void KeepRoutineLines(const TStringList &lines, int32_t from, int32_t end,
                      const std::string &sceneID, TOrvCreateCommandList *placements,
                      std::vector<TOrvKeptLine> &kept) {
  TStringList routine;
  for (int32_t k = from + 1; k < end; ++k)
    routine.Add(lines.Get(k));
  const std::vector<int32_t> unread =
      ReadPlacementBlock(routine, [&](int32_t, const TOrvCreateCommand &c) {
        if (placements == nullptr)
          return;
        TOrvCreateCommand *added = placements->Add();
        added->Assign(&c);
        added->SetSceneID(sceneID);
      });
  for (const int32_t k : unread)
    kept.push_back({sceneID, from + 1 + k + 1, routine.Get(k), false, {}});
}

} // namespace

void TOrvEventPrinter::LoadFromFile(const std::filesystem::path &fileName) {
  LoadFromBytes(ReadFileBytes(fileName));
}

void TOrvEventPrinter::LoadFromBytes(std::string_view bytes) {
  TStringList lines;
  SplitEventText(bytes, lines);
  LoadFromLines(lines);
}

void TOrvEventPrinter::LoadFromLines(const TStringList &lines) {
  if (FCommands == nullptr)
    return;
  FCommands->Clear();
  std::vector<TOrvKeptLine> kept;
  for (int32_t i = 0; i < lines.Count(); ++i)
    ForEachSceneRoutine(lines, i, [&](int32_t label, int32_t end, const std::string &scene) {
      KeepRoutineLines(lines, label, end, scene, FCommands, kept);
    });
  for (TOrvKeptLine &line : kept)
    FCommands->AddKeptLine(std::move(line));
}

bool TOrvEventPrinter::HoldsRoutines(const TStringList &lines) const {
  const std::string scenePrefix = kSceneOpen + FMapName + ",";
  const std::string upperLabel = FMapName + kUpperLabelTail;
  for (int32_t i = 0; i < lines.Count(); ++i) {
    const std::string t = TrimJ(lines.Get(i));
    if (StartsTextJ(scenePrefix, t) || t == upperLabel)
      return true;
  }
  return false;
}

bool TOrvEventPrinter::FileHoldsRoutines(const std::filesystem::path &fileName) const {
  TStringList lines;
  SplitEventText(ReadFileBytes(fileName), lines);
  return HoldsRoutines(lines);
}

void TOrvEventPrinter::SaveToFile(const std::filesystem::path &fileName) {
  std::error_code ec;
  const bool exists = std::filesystem::exists(fileName, ec);
  if (ec)
    throw EFOpenError(fileName, ec);
  WriteFileAtomically(fileName, WriteToBytes(exists ? ReadFileBytes(fileName) : std::string()));
}

std::string TOrvEventPrinter::WriteToBytes(std::string_view bytes) {
  TStringList lines;
  std::vector<std::string_view> breaks;
  SplitEventText(bytes, lines, &breaks);
  const TRewrite rewrite = Rewrite(lines);
  // The break the file uses: that of its first line the editor does not own (so that writing
  // again picks the same), else its first, else CR LF.
  std::string_view lineBreak = "\r\n";
  auto found = std::find_if(rewrite.Kept.begin(), rewrite.Kept.end(),
                            [&](int32_t k) { return !breaks[static_cast<size_t>(k)].empty(); });
  if (found != rewrite.Kept.end())
    lineBreak = breaks[static_cast<size_t>(*found)];
  else if (!breaks.empty() && !breaks.front().empty())
    lineBreak = breaks.front();
  std::string out;
  auto add = [&](const std::string &line, std::string_view lineEnd) {
    // An empty line ended by LF right after a lone CR would read as one CR LF: the empty line
    // would be gone and the line before it would change its break.
    if (line.empty() && lineEnd == "\n" && !out.empty() && out.back() == '\r')
      lineEnd = "\r\n";
    out += line;
    out += lineEnd;
  };
  for (const int32_t k : rewrite.Kept) {
    // Only a last line can lack a break; it needs one when lines follow it now.
    const std::string_view own = breaks[static_cast<size_t>(k)];
    add(lines.Get(k), own.empty() && !rewrite.Added.Empty() ? lineBreak : own);
  }
  for (const std::string &line : rewrite.Added)
    add(line, lineBreak);
  return out;
}

void TOrvEventPrinter::WriteToLines(TStringList &lines) {
  const TRewrite rewrite = Rewrite(lines);
  TStringList out;
  out.Reserve(static_cast<int32_t>(rewrite.Kept.size()) + rewrite.Added.Count());
  for (const int32_t k : rewrite.Kept)
    out.Add(lines.Get(k));
  out.AddStrings(rewrite.Added);
  lines = std::move(out);
}

TOrvEventPrinter::TRewrite TOrvEventPrinter::Rewrite(const TStringList &lines) {
  FLayersWritten = false;
  FSkippedCells.clear();
  TRewrite rewrite;
  std::vector<TOrvKeptLine> fileKept;
  rewrite.Kept = RemoveOldRoutines(lines, fileKept);
  TStringList out;
  for (const int32_t k : rewrite.Kept)
    out.Add(lines.Get(k));
  const int32_t keptCount = out.Count();
  WriteScenes(out, fileKept);
  WriteUpperLayer(out);
  for (int32_t i = keptCount; i < out.Count(); ++i)
    rewrite.Added.Add(out.Get(i));
  return rewrite;
}

std::vector<int32_t> TOrvEventPrinter::RemoveOldRoutines(const TStringList &lines,
                                                         std::vector<TOrvKeptLine> &kept) const {
  const std::string upperLabel = FMapName + kUpperLabelTail;
  std::vector<int32_t> stay;
  for (int32_t i = 0; i < lines.Count(); ++i) {
    bool owned =
        FCommands != nullptr &&
        ForEachSceneRoutine(lines, i, [&](int32_t label, int32_t end, const std::string &scene) {
          KeepRoutineLines(lines, label, end, scene, nullptr, kept);
        });
    if (!owned && FMap != nullptr && TrimJ(lines.Get(i)) == upperLabel) {
      i = AfterRoutine(lines, RoutineEnd(lines, i + 1));
      owned = true;
    }
    if (!owned) {
      stay.push_back(i);
      continue;
    }
    // The empty line the writer puts after a routine's "Return" goes with it.
    if (i < lines.Count() && IsReturnLine(lines.Get(i)) && i + 1 < lines.Count() &&
        lines.Get(i + 1).empty())
      ++i;
  }
  return stay;
}
// The scenes in byte order of their IDs, each with its placements in list order and its kept
// lines: those of the list, then those of the file that the list does not hold already, so that
// a write never loses a line the author put into a routine, nor writes one twice.
void TOrvEventPrinter::WriteScenes(TStringList &lines,
                                   const std::vector<TOrvKeptLine> &fileKept) const {
  if (FCommands == nullptr)
    return;
  std::map<std::string, TSceneBlock> scenes; // std::string orders bytes as unsigned char
  TStrObjectList objects;
  for (int32_t i = 0; i < FCommands->Count(); ++i)
    objects.AddCommand(*FCommands->Items(i));
  objects.Sort();
  for (int32_t i = 0; i < objects.Count(); ++i)
    AddTextLines(scenes[objects.Items(i)->Key].Placements, objects.Items(i)->Text);
  for (const TOrvKeptLine &line : FCommands->KeptLines())
    scenes[line.SceneID].Kept.push_back(line.Text);
  std::map<std::string, std::vector<bool>> matched; // the list's kept lines a file line matched
  for (const auto &[scene, block] : scenes)
    matched[scene].assign(block.Kept.size(), false);
  for (const TOrvKeptLine &line : fileKept) {
    TSceneBlock &block = scenes[line.SceneID];
    std::vector<bool> &used = matched[line.SceneID];
    bool found = false;
    for (size_t k = 0; k < used.size() && !found; ++k) {
      found = !used[k] && block.Kept[k] == line.Text;
      if (found)
        used[k] = true;
    }
    if (!found)
      block.Kept.push_back(line.Text);
  }
  bool first = true;
  for (const auto &[scene, block] : scenes) {
    if (first)
      EndWithEmptyLine(lines);
    else
      lines.Add("");
    first = false;
    lines.Add(kSceneOpen + FMapName + "," + scene + "]:");
    lines.AddStrings(SceneBody(block));
    lines.Add("Return");
  }
}

void TOrvEventPrinter::WriteUpperLayer(TStringList &lines) {
  if (FMap == nullptr || FMap->Count() < 2 || FMapModule == nullptr || FMapModule->SRCDir().empty())
    return;
  EndWithEmptyLine(lines);
  const TSRCMapLayer &layer = *FMap->Layers(1);
  TStringList paints;
  bool found = false;
  for (int32_t y = 0; y < layer.Height(); ++y) {
    for (int32_t x = 0; x < layer.Width(); ++x) {
      const TPoint cell = layer.Cells(x, y);
      if (cell.X == kNoChip && cell.Y == kNoChip)
        continue;
      const std::string caption =
          cell.X == kNoChip ? std::string() : FMapModule->GenreCaption(cell.X);
      const std::string file = cell.Y == kNoChip ? std::string() : FMapModule->ChipFileName(cell);
      // No line can paint such a cell; it is named to the user instead of written half.
      if (caption.empty() || file.empty()) {
        FSkippedCells.push_back({x, y});
        continue;
      }
      if (!found) {
        lines.Add(FMapName + kUpperLabelTail);
        lines.Add(kResumeTest);
        found = true;
      }
      const std::string col = std::to_string(x + 1);
      const std::string row = std::to_string(y + 1);
      const std::string backup = kBackupHead + FMapName + "," + col + "," + row + "]";
      lines.Add(backup + " = " + kBackupInfo + col + "," + row + kBackupTail);
      const std::string px = std::to_string(static_cast<int64_t>(x) * 32);
      const std::string py = std::to_string(static_cast<int64_t>(y) * 32);
      paints.Add("ChangeTerrain " + col + " " + row + " " + caption + " " + std::to_string(cell.Y));
      paints.Add("PaintPicture " + backup + " " + px + " " + py + kPictureTail);
      paints.Add("PaintPicture " + file + " " + px + " " + py + kPictureTail);
    }
  }
  if (!found)
    return;
  lines.Add("EndIf");
  for (int32_t i = 0; i < paints.Count(); ++i)
    lines.Add(paints.Get(i));
  lines.Add(kRedrawComment);
  lines.Add("Redraw");
  lines.Add("Return");
  FLayersWritten = true;
}

} // namespace orv
