#include "core/events/COrvPrintEvent.h"

#include "core/chips/MMap.h"
#include "core/events/COrv.h"
#include "core/map/CMap.h"
#include "core/platform/AtomicFile.h"
#include "core/platform/Cp932.h"
#include "core/platform/Errors.h"
#include "core/text/NCommonSRC.h"
#include "core/text/StringList.h"
#include "core/text/StringUnitLight.h"
#include "core/text/TextEncoding.h"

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

// The scene ID of a scene label (trimmed): less the prefix and the "]:".
std::string SceneOfLabel(const std::string &label, const std::string &prefix) {
  const std::string head = DropLastChars(label, 2);
  return head.size() > prefix.size() ? head.substr(prefix.size()) : "";
}

// A kept line as Shift-JIS for reading, and whether Shift-JIS can hold it at all.
std::string KeptLineSjis(const TOrvKeptLine &line, bool *unmappable = nullptr) {
  std::vector<TUnmappable> lost;
  std::string sjis = line.Utf8 ? Utf8ToSjis(line.Text, &lost) : line.Text;
  if (unmappable != nullptr)
    *unmappable = !lost.empty();
  return sjis;
}

bool SameKeptLine(const TOrvKeptLine &a, const TOrvKeptLine &b) {
  if (a.Utf8 == b.Utf8)
    return a.Text == b.Text;
  return (a.Utf8 ? a.Text : SjisToUtf8(a.Text)) == (b.Utf8 ? b.Text : SjisToUtf8(b.Text));
}

// One scene routine as it is written: its placement lines, then the lines kept from the file.
struct TSceneBlock {
  TStringList Placements;
  std::vector<TOrvKeptLine> Kept;
};

// Whether the kept lines of a scene routine go before its placements. They go after them,
// unless a placement would then take one of them as its boss-rank or equipment line (one that
// stood above the Create it names): then they go first, where no placement can take them.
bool KeptLinesFirst(const TSceneBlock &block) {
  if (block.Kept.empty())
    return false;
  TStringList after = block.Placements;
  std::vector<bool> unreadable(static_cast<size_t>(after.Count()), false);
  std::vector<int32_t> keptAt;
  for (const TOrvKeptLine &line : block.Kept) {
    bool unmappable = false;
    const std::string sjis = KeptLineSjis(line, &unmappable);
    if (!TrimJ(sjis).empty())
      keptAt.push_back(after.Count());
    after.Add(sjis);
    unreadable.push_back(unmappable);
  }
  return ReadPlacementBlock(
             after, [](int32_t, const TOrvCreateCommand &) {}, &unreadable) != keptAt;
}

} // namespace

const std::string kKeptLinesNotice = Sjis(
    u8"次の行はユニットの配置として読めないため、そのまま残し、シーンの配置の後に書き戻します。");

std::string KeptLineText(const TOrvKeptLine &line) {
  static const std::string kLineMark = Sjis(u8"行目");
  std::string text =
      std::to_string(line.Line) + kLineMark + " [" + line.SceneID + "]: " + KeptLineSjis(line);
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

// An event file's lines: as Shift-JIS, which the routines are read from, and as the file
// holds them (for a UTF-8 file; a Shift-JIS file holds the Shift-JIS lines).
struct TOrvEventPrinter::TEventLines {
  TStringList Sjis;
  std::vector<std::string> Raw;
  std::vector<std::string_view> Breaks;
  std::vector<bool> Unmappable;        // lines that hold a character Shift-JIS cannot
  std::vector<char32_t> FirstUnmapped; // that character, per line
  bool Utf8 = false;
  bool Bom = false;

  const std::string &InFile(int32_t i) const {
    return Utf8 ? Raw[static_cast<size_t>(i)] : Sjis.Get(i);
  }
};

// The original lines a rewrite keeps (positions, in order), then the lines it appends, in the
// file's encoding.
struct TOrvEventPrinter::TRewrite {
  std::vector<int32_t> Kept;
  std::vector<std::string> Added;
  bool Utf8 = false;
  bool LastEmpty = true; // no lines, or the last one is empty

  void Add(const std::string &sjis) {
    Added.push_back(Utf8 ? SjisToUtf8(sjis) : sjis);
    LastEmpty = sjis.empty();
  }
  // A Shift-JIS file cannot take a line of a UTF-8 file that Shift-JIS has no form for.
  void AddKept(const TOrvKeptLine &line) {
    if (line.Utf8 == Utf8) {
      Added.push_back(line.Text);
    } else if (Utf8) {
      Added.push_back(SjisToUtf8(line.Text));
    } else {
      std::vector<TUnmappable> lost;
      Added.push_back(Utf8ToSjis(line.Text, &lost));
      if (!lost.empty())
        throw EEncodingError(lost.front().Code);
    }
    LastEmpty = Added.back().empty();
  }
  void EndWithEmptyLine() {
    if (!LastEmpty)
      Add("");
  }
};

namespace {

const std::string_view kUtf8Bom = "\xEF\xBB\xBF";

} // namespace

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

// The kept lines of one routine (lines from + 1 to end); its placements go to `placements`.
void TOrvEventPrinter::KeepRoutineLines(const TEventLines &text, int32_t from, int32_t end,
                                        const std::string &sceneID,
                                        TOrvCreateCommandList *placements,
                                        std::vector<TOrvKeptLine> &kept) {
  static const std::string kNoSjis = Sjis(u8"Shift-JIS で表せない文字 ");
  static const std::string kNotRead = Sjis(u8" があるため配置としては読みません");
  TStringList routine;
  std::vector<bool> unreadable;
  for (int32_t k = from + 1; k < end; ++k) {
    routine.Add(text.Sjis.Get(k));
    unreadable.push_back(text.Unmappable.empty() ? false : text.Unmappable[static_cast<size_t>(k)]);
  }
  const std::vector<int32_t> unread = ReadPlacementBlock(
      routine,
      [&](int32_t, const TOrvCreateCommand &c) {
        if (placements == nullptr)
          return;
        TOrvCreateCommand *added = placements->Add();
        added->Assign(&c);
        added->SetSceneID(sceneID);
      },
      &unreadable);
  for (const int32_t k : unread) {
    const int32_t at = from + 1 + k;
    TOrvKeptLine line{sceneID, at + 1, text.InFile(at), text.Utf8, {}};
    if (unreadable[static_cast<size_t>(k)]) {
      char code[16];
      std::snprintf(code, sizeof code, "U+%04X",
                    static_cast<unsigned>(text.FirstUnmapped[static_cast<size_t>(at)]));
      line.Message = kNoSjis + code + kNotRead;
    }
    kept.push_back(std::move(line));
  }
}

TOrvEventPrinter::TEventLines TOrvEventPrinter::SplitFile(std::string_view bytes) {
  TEventLines text;
  text.Utf8 = IsUtf8Text(bytes);
  text.Bom = bytes.substr(0, kUtf8Bom.size()) == kUtf8Bom;
  if (text.Bom)
    bytes.remove_prefix(kUtf8Bom.size());
  SplitEventText(bytes, text.Sjis, &text.Breaks);
  if (!text.Utf8)
    return text;
  text.Raw = text.Sjis.Lines();
  text.Unmappable.assign(text.Raw.size(), false);
  text.FirstUnmapped.assign(text.Raw.size(), 0);
  for (size_t i = 0; i < text.Raw.size(); ++i) {
    std::vector<TUnmappable> lost;
    text.Sjis[static_cast<int32_t>(i)] = Utf8ToSjis(text.Raw[i], &lost);
    if (!lost.empty()) {
      text.Unmappable[i] = true;
      text.FirstUnmapped[i] = lost.front().Code;
    }
  }
  return text;
}

void TOrvEventPrinter::LoadFromFile(const std::filesystem::path &fileName) {
  LoadFromBytes(ReadTextFileBytes(fileName));
}

void TOrvEventPrinter::LoadFromBytes(std::string_view bytes) { Load(SplitFile(bytes)); }

void TOrvEventPrinter::LoadFromLines(const TStringList &lines) {
  TEventLines text;
  text.Sjis = lines;
  Load(text);
}

void TOrvEventPrinter::Load(const TEventLines &text) {
  if (FCommands == nullptr)
    return;
  FCommands->Clear();
  std::vector<TOrvKeptLine> kept;
  for (int32_t i = 0; i < text.Sjis.Count(); ++i)
    ForEachSceneRoutine(text.Sjis, i, [&](int32_t label, int32_t end, const std::string &scene) {
      KeepRoutineLines(text, label, end, scene, FCommands, kept);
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
  // Read as a load reads it, so that a UTF-8 file's labels compare as Shift-JIS.
  return HoldsRoutines(SplitFile(ReadTextFileBytes(fileName)).Sjis);
}

void TOrvEventPrinter::SaveToFile(const std::filesystem::path &fileName) {
  std::error_code ec;
  const bool exists = std::filesystem::exists(fileName, ec);
  if (ec)
    throw EFOpenError(fileName, ec);
  WriteFileAtomically(fileName, WriteToBytes(exists ? ReadTextFileBytes(fileName) : std::string()));
}

std::string TOrvEventPrinter::WriteToBytes(std::string_view bytes) {
  const TEventLines text = SplitFile(bytes);
  const TRewrite rewrite = Rewrite(text);
  const std::vector<std::string_view> &breaks = text.Breaks;
  // The break the file uses: that of its first line the editor does not own (so that writing
  // again picks the same), else its first, else CR LF.
  std::string_view lineBreak = "\r\n";
  auto found = std::find_if(rewrite.Kept.begin(), rewrite.Kept.end(),
                            [&](int32_t k) { return !breaks[static_cast<size_t>(k)].empty(); });
  if (found != rewrite.Kept.end())
    lineBreak = breaks[static_cast<size_t>(*found)];
  else if (!breaks.empty() && !breaks.front().empty())
    lineBreak = breaks.front();
  std::string out(text.Bom ? kUtf8Bom : std::string_view());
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
    add(text.InFile(k), own.empty() && !rewrite.Added.empty() ? lineBreak : own);
  }
  for (const std::string &line : rewrite.Added)
    add(line, lineBreak);
  return out;
}

void TOrvEventPrinter::WriteToLines(TStringList &lines) {
  TEventLines text;
  text.Sjis = lines;
  const TRewrite rewrite = Rewrite(text);
  TStringList out;
  out.Reserve(static_cast<int32_t>(rewrite.Kept.size() + rewrite.Added.size()));
  for (const int32_t k : rewrite.Kept)
    out.Add(lines.Get(k));
  for (const std::string &line : rewrite.Added)
    out.Add(line);
  lines = std::move(out);
}

TOrvEventPrinter::TRewrite TOrvEventPrinter::Rewrite(const TEventLines &text) {
  FLayersWritten = false;
  FSkippedCells.clear();
  TRewrite rewrite;
  rewrite.Utf8 = text.Utf8;
  std::vector<TOrvKeptLine> fileKept;
  rewrite.Kept = RemoveOldRoutines(text, fileKept);
  rewrite.LastEmpty = rewrite.Kept.empty() || text.Sjis.Get(rewrite.Kept.back()).empty();
  WriteScenes(rewrite, fileKept);
  WriteUpperLayer(rewrite);
  return rewrite;
}

std::vector<int32_t> TOrvEventPrinter::RemoveOldRoutines(const TEventLines &text,
                                                         std::vector<TOrvKeptLine> &kept) const {
  const TStringList &lines = text.Sjis;
  const std::string upperLabel = FMapName + kUpperLabelTail;
  std::vector<int32_t> stay;
  for (int32_t i = 0; i < lines.Count(); ++i) {
    bool owned =
        FCommands != nullptr &&
        ForEachSceneRoutine(lines, i, [&](int32_t label, int32_t end, const std::string &scene) {
          KeepRoutineLines(text, label, end, scene, nullptr, kept);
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
void TOrvEventPrinter::WriteScenes(TRewrite &out, const std::vector<TOrvKeptLine> &fileKept) const {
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
    scenes[line.SceneID].Kept.push_back(line);
  std::map<std::string, std::vector<bool>> matched; // the list's kept lines a file line matched
  for (const auto &[scene, block] : scenes)
    matched[scene].assign(block.Kept.size(), false);
  for (const TOrvKeptLine &line : fileKept) {
    TSceneBlock &block = scenes[line.SceneID];
    std::vector<bool> &used = matched[line.SceneID];
    bool found = false;
    for (size_t k = 0; k < used.size() && !found; ++k) {
      found = !used[k] && SameKeptLine(block.Kept[k], line);
      if (found)
        used[k] = true;
    }
    if (!found)
      block.Kept.push_back(line);
  }
  bool first = true;
  for (const auto &[scene, block] : scenes) {
    if (first)
      out.EndWithEmptyLine();
    else
      out.Add("");
    first = false;
    out.Add(kSceneOpen + FMapName + "," + scene + "]:");
    const bool keptFirst = KeptLinesFirst(block);
    if (keptFirst)
      for (const TOrvKeptLine &line : block.Kept)
        out.AddKept(line);
    for (const std::string &line : block.Placements)
      out.Add(line);
    if (!keptFirst)
      for (const TOrvKeptLine &line : block.Kept)
        out.AddKept(line);
    out.Add("Return");
  }
}

void TOrvEventPrinter::WriteUpperLayer(TRewrite &lines) {
  if (FMap == nullptr || FMap->Count() < 2 || FMapModule == nullptr || FMapModule->SRCDir().empty())
    return;
  lines.EndWithEmptyLine();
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
