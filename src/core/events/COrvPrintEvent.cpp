/*
 * Reads one map's placements out of the text of an event file and writes the edited list back into
 * it, changing only the lines the edits call for. Load fills the list and gives it a source: the
 * serial, scene and lines of each placement as read. Rewrite compares list, source and current
 * file in a TPlan, collects line changes in TLineEdits, then reads the result again and refuses it
 * if it differs from what was meant. CommitSource comes last, once the result is stored. The map
 * name must be set first, because the routines are found by it.
 */
#include "core/events/COrvPrintEvent.h"

#include "core/chips/MMap.h"
#include "core/events/COrv.h"
#include "core/events/COrvRoutine.h"
#include "core/map/CMap.h"
#include "core/platform/AtomicFile.h"
#include "core/platform/Cp932.h"
#include "core/platform/Errors.h"
#include "core/text/NCommonSRC.h"
#include "core/text/StringList.h"
#include "core/text/StringUnitLight.h"
#include "core/text/TextEncoding.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <map>
#include <unordered_map>

namespace orv {

namespace {

// Held in Shift-JIS because routine lines are put together in that encoding and converted to the
// file's own only when TLineEdits adds them.
const std::string kSceneOpen = Sjis(u8"登場[");
const std::string kResumeTest = Sjis(u8"If Args(1) <> \"再開\" Then");
const std::string kBackupHead = Sjis(u8"_LayerBackUp[");
const std::string kBackupInfo = Sjis(u8"Info(マップ,");
const std::string kBackupTail = Sjis(u8",ビットマップ名)");
const std::string kPictureTail = Sjis(u8" 32 32 背景");
const std::string kRedrawComment =
    Sjis(u8"# 他のイベントで中途半端に描画されないようにこの時点でRedrawする");

// In both coordinates of a cell this marks an empty cell; in just one of them it makes a cell that
// UpperLayerLines reports as skipped.
constexpr int32_t kNoChip = 10000;

// Splits at CR LF only, and what follows the last break is added even when empty: "a\r\nb" gives
// two lines, "a\r\n" gives "a" and an empty line, and an empty text gives one empty line.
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

// A kept line as Shift-JIS for showing.
std::string KeptLineSjis(const TOrvKeptLine &line) {
  return line.Utf8 ? Utf8ToSjis(line.Text) : line.Text;
}

bool SamePath(const std::filesystem::path &a, const std::filesystem::path &b) {
  // Bytes or lines read without a name describe nothing a later write can be sure of.
  if (a.empty() || b.empty())
    return false;
  std::error_code error;
  // Sees through links and different spellings of one existing file. It fails when a file is
  // missing, so the normalised absolute paths are compared after it.
  if (std::filesystem::equivalent(a, b, error))
    return true;
  const auto normal = [](const std::filesystem::path &p) {
    std::error_code e;
    const std::filesystem::path absolute = std::filesystem::absolute(p, e);
    return (e ? p : absolute).lexically_normal();
  };
  return normal(a) == normal(b);
}

// The LF after each line keeps the line bounds in the result, so the lines "a", "b" do not join to
// the same text as the single line "ab".
std::string Joined(const std::vector<std::string> &lines) {
  std::string out;
  for (const std::string &line : lines) {
    out += line;
    out += '\n';
  }
  return out;
}

// The length TrimLeftJ takes off is the length of the indent: for a line of 10 bytes that trims to
// 8, the first 2 bytes are returned.
std::string Indent(std::string_view line) {
  return std::string(line.substr(0, line.size() - TrimLeftJ(line).size()));
}

const std::string kMsgConflict =
    Sjis(u8"イベントファイルの次の配置は、読み込んだ後にファイルの側でも書き換えられています。");
const std::string kMsgConflictEdit = Sjis(u8"編集した配置: ");
const std::string kMsgConflictRemove = Sjis(u8"削除した配置: ");
const std::string kMsgUnverified =
    Sjis(u8"配置の行を書き換えると、ほかの行の意味まで変わってしまうため、書き込みをやめました");

std::string ConflictMessage(const std::vector<TOrvWriteConflict> &conflicts) {
  std::string text = kMsgConflict;
  for (const TOrvWriteConflict &c : conflicts)
    text += "\r\n" + (c.Removed ? kMsgConflictRemove : kMsgConflictEdit) + "[" + c.SceneID + "] " +
            c.Line;
  return text;
}

} // namespace

EEventConflict::EEventConflict(std::vector<TOrvWriteConflict> conflicts)
    : EOrvError(ConflictMessage(conflicts)), FConflicts(std::move(conflicts)) {}

const std::string kKeptLinesNotice =
    Sjis(u8"次の行はユニットの配置として読めないため、そのままの場所に残します。");

std::string KeptLineText(const TOrvKeptLine &line) {
  static const std::string kLineMark = Sjis(u8"行目");
  std::string text =
      std::to_string(line.Line) + kLineMark + " [" + line.SceneID + "]: " + KeptLineSjis(line);
  if (!line.Message.empty())
    text += " (" + line.Message + ")";
  return text;
}
// Sorting brings the placements of a scene together, so a "#" heading is due just where the key
// differs from that of the item before. Within a scene the list's order stays, through the Index
// each item was given.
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
    // The block above the heading must be read before scene and start change, since the lambda
    // uses both by reference. The last block has no heading after it and is read after the loop.
    readScene(i);
    scene = lines.Get(i).substr(1);
    start = i + 1;
  }
  readScene(lines.Count());
  return unread;
}

// Splits at CR LF, lone CR and lone LF, giving one entry in breaks for each line. For "a\r\nb" the
// lines are "a" and "b" and the breaks CR LF and empty. A break at the very end adds no empty line
// after it. The breaks are views into bytes, so they hold only as long as that memory does.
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
  // Reached with text left over only when the last line has no break; its empty entry keeps breaks
  // as long as lines.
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
  // The position before the push, which Sort uses to keep list order among equal keys.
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
  // Only the stem is kept, since the labels carry the map's name without its extension.
  FMapName = PathToSjis(name.stem());
}

// Gives cells as "column,row" counted from 1 and parted by spaces: the stored cell 2,0 becomes
// "3,1". Widening to 64 bits first keeps the added 1 from overflowing.
std::string TOrvEventPrinter::SkippedCellsText() const {
  std::string text;
  for (const TSkippedCell &cell : FSkippedCells) {
    if (!text.empty())
      text += ' ';
    text += std::to_string(int64_t(cell.X) + 1) + "," + std::to_string(int64_t(cell.Y) + 1);
  }
  return text;
}

// --- Reading --------------------------------------------------------------------------------

namespace {

// The lines in the file's own encoding, the placement's line first and its attached lines after.
// The source keeps them in this form, so a later write can find the placement by exact text.
std::vector<std::string> SlotLines(const TOrvEventText &text, const TOrvPlacementSlot &slot) {
  std::vector<std::string> lines{std::string(text.Text(slot.Line))};
  for (const int32_t i : slot.Attached)
    lines.emplace_back(text.Text(i));
  return lines;
}

// The same order as SlotLines but in Shift-JIS, which RewritePlacementLines is given. Entry 0 is
// the slot's line and entry k is Attached[k - 1]; Rewrite relies on this to put each result back
// in its place.
std::vector<std::string> SlotSjisLines(const TOrvEventText &text, const TOrvPlacementSlot &slot) {
  std::vector<std::string> lines{std::string(text.Sjis(slot.Line))};
  for (const int32_t i : slot.Attached)
    lines.emplace_back(text.Sjis(i));
  return lines;
}

// The NUL parts the scene from the first line, so that the end of a scene name cannot run into the
// text and make two different placements share a key.
std::string SlotKey(const std::string &scene, const std::vector<std::string> &lines) {
  return scene + '\0' + Joined(lines);
}

void AddKeptLines(const TOrvEventText &text, const TOrvRoutine &routine,
                  TOrvCreateCommandList &list) {
  static const std::string kNoSjis = Sjis(u8"Shift-JIS で表せない文字 ");
  static const std::string kNotRead = Sjis(u8" があるため配置としては読みません");
  for (const int32_t i : routine.Unread) {
    // Line numbers shown to the user count from 1, those of the text from 0. The text is kept in
    // its own encoding together with a flag for it, and KeptLineSjis converts it only for showing.
    TOrvKeptLine line{routine.SceneID, i + 1, std::string(text.Text(i)), text.Unicode(), {}};
    if (const char32_t lost = text.Unmapped(i)) {
      char code[16];
      std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(lost));
      line.Message = kNoSjis + code + kNotRead;
    }
    list.AddKeptLine(std::move(line));
  }
}

} // namespace

void TOrvEventPrinter::LoadFromFile(const std::filesystem::path &fileName) {
  Load(TOrvEventText::FromBytes(ReadTextFileBytes(fileName)), fileName);
}

void TOrvEventPrinter::LoadFromBytes(std::string_view bytes,
                                     const std::filesystem::path &fileName) {
  Load(TOrvEventText::FromBytes(bytes), fileName);
}

// Lines carry no file name, so the source gets an empty one. SamePath refuses that, and a later
// write therefore matches by text instead of by this source.
void TOrvEventPrinter::LoadFromLines(const TStringList &lines) {
  Load(TOrvEventText::FromLines(lines), {});
}

void TOrvEventPrinter::Load(const TOrvEventText &text, const std::filesystem::path &fileName) {
  if (FCommands == nullptr)
    return;
  // The routines are found before the list is cleared, so if the search throws, the list still has
  // its old content.
  const TOrvMapRoutines routines = FindMapRoutines(text, FMapName);
  FCommands->Clear();
  auto source = std::make_shared<TOrvEventSource>();
  source->File = fileName;
  source->MapName = FMapName;
  for (const TOrvRoutine &routine : routines.Scenes) {
    for (const TOrvPlacementSlot &slot : routine.Placements) {
      TOrvCreateCommand *added = FCommands->Add();
      added->Assign(&slot.Command);
      // The serial ties the command in the list to these lines. A write uses it to tell an edited
      // placement from a new one, even after the user has changed every field.
      source->Placements.push_back({added->Serial(), routine.SceneID, SlotLines(text, slot)});
    }
    AddKeptLines(text, routine, *FCommands);
  }
  source->Reindex();
  // The source is set only after it has been filled and indexed, so the list does not point at a
  // half-built one.
  FCommands->SetSource(std::move(source));
}

// One label is enough, be it a scene routine's or the upper layer's; whether any placement stands
// below it is not looked at.
bool TOrvEventPrinter::HoldsRoutines(const TStringList &lines) const {
  const std::string upperLabel = UpperLayerLabel(FMapName);
  for (const std::string_view line : lines)
    if (SceneLabelScene(line, FMapName) || TrimViewJ(line) == upperLabel)
      return true;
  return false;
}

bool TOrvEventPrinter::FileHoldsRoutines(const std::filesystem::path &fileName) const {
  // Read as a load reads it, so that a UTF-8 or UTF-16 file's labels compare as Shift-JIS.
  return HoldsRoutines(TOrvEventText::FromBytes(ReadTextFileBytes(fileName)).SjisLines());
}

// --- Writing --------------------------------------------------------------------------------

// What a write does to each placement of the file, found by comparing the list with its source
// and the file with the source.
struct TOrvEventPrinter::TPlan {
  // fKeep is the default, so a placement of the file that no matching step touches stays as the
  // author wrote it.
  enum TFate : uint8_t { fKeep, fRemove, fRewrite };
  struct TDisk {
    int32_t Routine = 0;
    int32_t Index = 0;
    TFate Fate = fKeep;
    const TOrvCreateCommand *Now = nullptr; // what a rewrite writes
    uint64_t Serial = 0;                    // the command it stands for after the write; 0: none
    int32_t Known = -1;                     // the source's placement it is
  };
  const TOrvEventText &Text;
  const TOrvMapRoutines &Routines;
  std::vector<TDisk> Disk; // every placement of the file, in file order
  // NewIn holds the commands to insert into a scene routine the file already has, by its position
  // in Scenes; NewScenes holds those whose scene needs a new routine. Both point into the live
  // list, so the list must not change while the plan is used.
  std::vector<std::vector<const TOrvCreateCommand *>> NewIn;               // per routine
  std::map<std::string, std::vector<const TOrvCreateCommand *>> NewScenes; // byte order
  // Placements whose lines the author changed or removed while the editor left them alone. The
  // file's side wins, but the old knowledge goes into the new source, so the next write still
  // recognises them.
  std::vector<TOrvKnownPlacement> Detached;
  std::vector<TOrvWriteConflict> Conflicts;

  TPlan(const TOrvEventText &text, const TOrvMapRoutines &routines)
      : Text(text), Routines(routines) {
    // Disk is filled routine by routine. Rewrite later walks it once with a single running index,
    // so this grouping must be kept.
    NewIn.resize(routines.Scenes.size());
    for (size_t r = 0; r < routines.Scenes.size(); ++r)
      for (size_t k = 0; k < routines.Scenes[r].Placements.size(); ++k)
        Disk.push_back({static_cast<int32_t>(r), static_cast<int32_t>(k)});
  }
  const TOrvRoutine &RoutineOf(const TDisk &d) const {
    return Routines.Scenes[static_cast<size_t>(d.Routine)];
  }
  const TOrvPlacementSlot &Slot(const TDisk &d) const {
    return RoutineOf(d).Placements[static_cast<size_t>(d.Index)];
  }
  // A command that says the same as the file keeps the file's lines untouched, whatever their
  // spacing or notation. The serial is recorded in either case, so the new source links the
  // command to those lines.
  void Rewrite(size_t d, const TOrvCreateCommand &now) {
    const bool same = SamePlacementText(now, Slot(Disk[d]).Command);
    Disk[d].Fate = same ? fKeep : fRewrite;
    Disk[d].Now = same ? nullptr : &now;
    Disk[d].Serial = now.Serial();
  }
  // When several routines carry the same scene, the first one takes the new placement. Only a
  // scene found in none of them is put down for a routine of its own.
  void Add(const TOrvCreateCommand &now) {
    for (size_t r = 0; r < Routines.Scenes.size(); ++r) {
      if (Routines.Scenes[r].SceneID == now.SceneID()) {
        NewIn[r].push_back(&now);
        return;
      }
    }
    NewScenes[now.SceneID()].push_back(&now);
  }
  // Without a source for the file, the list's placements take those of the file that say the
  // same, then those most like them: every other placement of the file was the editor's to go.
  void MatchByText(const TOrvCreateCommandList &list) {
    std::vector<const TOrvCreateCommand *> old, now;
    for (const TDisk &d : Disk)
      old.push_back(&Slot(d).Command);
    for (int32_t i = 0; i < list.Count(); ++i)
      now.push_back(list.Items(i));
    const std::vector<int32_t> match = MatchPlacements(old, now);
    // Everything is marked for removal first, and Rewrite then takes back those that matched. The
    // other order would remove the matches as well.
    for (TDisk &d : Disk)
      d.Fate = fRemove;
    // match[j] is the place in Disk that the j-th placement of the list takes, or negative when
    // none is left for it.
    for (size_t j = 0; j < now.size(); ++j) {
      if (match[j] >= 0)
        Rewrite(static_cast<size_t>(match[j]), *now[j]);
      else
        Add(*now[j]);
    }
  }
  void MatchBySource(const TOrvCreateCommandList &list, const TOrvEventSource &source,
                     bool overwrite);
  int32_t Locate(const TOrvEventSource &source, size_t known, const std::vector<int32_t> &atDisk,
                 const std::vector<bool> &claimed) const;
};

void TOrvEventPrinter::TPlan::MatchBySource(const TOrvCreateCommandList &list,
                                            const TOrvEventSource &source, bool overwrite) {
  // Each placement the source knows is found in the file by its lines (the n-th of equal ones
  // being the n-th): one the author changed or removed is found nowhere.
  std::unordered_map<std::string, std::deque<size_t>> byLines;
  // Each key holds a queue of Disk positions in file order. If equal lines stand at positions 2
  // and 5, the first known placement with those lines takes 2 and the second takes 5.
  for (size_t d = 0; d < Disk.size(); ++d)
    byLines[SlotKey(RoutineOf(Disk[d]).SceneID, SlotLines(Text, Slot(Disk[d])))].push_back(d);
  // For each known placement its position in Disk, or -1 when its lines are no longer in the file
  // as they were read.
  std::vector<int32_t> atDisk(source.Placements.size(), -1);
  for (size_t k = 0; k < source.Placements.size(); ++k) {
    const TOrvKnownPlacement &known = source.Placements[k];
    const auto found = byLines.find(SlotKey(known.SceneID, known.Lines));
    if (found == byLines.end() || found->second.empty())
      continue;
    atDisk[k] = static_cast<int32_t>(found->second.front());
    Disk[found->second.front()].Known = static_cast<int32_t>(k);
    found->second.pop_front();
  }
  // One flag per known placement and one per file placement, so that neither is used twice. What
  // stays unclaimed among the known ones after the list has been walked is what the editor
  // removed.
  std::vector<bool> claimedKnown(source.Placements.size(), false);
  std::vector<bool> claimedDisk(Disk.size(), false);
  struct TPending {
    size_t Known;
    const TOrvCreateCommand *Now; // nullptr: removed
  };
  // Conflicts wait until the whole list and all removals have been handled, because Locate must
  // know which file placements are already taken.
  std::vector<TPending> conflicts;
  for (int32_t i = 0; i < list.Count(); ++i) {
    const TOrvCreateCommand &c = *list.Items(i);
    const int32_t k = source.IndexOf(c.Serial());
    // A serial the source does not know belongs to a placement made since the file was read, and a
    // second use of a known serial is treated the same way.
    if (k < 0 || claimedKnown[static_cast<size_t>(k)]) {
      Add(c);
      continue;
    }
    claimedKnown[static_cast<size_t>(k)] = true;
    const TOrvKnownPlacement &known = source.Placements[static_cast<size_t>(k)];
    if (const int32_t d = atDisk[static_cast<size_t>(k)]; d >= 0) {
      claimedDisk[static_cast<size_t>(d)] = true;
      // A changed scene means another routine, so the old lines go and the command is added to the
      // new scene instead of being rewritten in place.
      if (c.SceneID() == known.SceneID) {
        Rewrite(static_cast<size_t>(d), c);
      } else {
        Disk[static_cast<size_t>(d)].Fate = fRemove;
        Add(c);
      }
      continue;
    }
    // The author changed or removed its lines in the file: only a change of the editor's own
    // goes over them.
    TStringList lines;
    for (const std::string &line : known.Lines)
      lines.Add(Text.Unicode() ? Utf8ToSjis(line) : line);
    // The command as it was read is rebuilt from the source's lines, to tell whether the editor
    // changed it. The scene comes from the routine's label and not from these lines, so it is set
    // separately.
    TOrvCreateCommand base;
    std::string msg;
    base.LoadFromText(lines, 0, msg);
    base.SetSceneID(known.SceneID);
    if (SamePlacementText(c, base))
      Detached.push_back(known);
    else
      conflicts.push_back({static_cast<size_t>(k), &c});
  }
  for (size_t k = 0; k < source.Placements.size(); ++k) {
    if (claimedKnown[k])
      continue;
    // A placement gone from the list is dropped where its lines still stand unchanged. If they are
    // not there and Locate finds no likely successor, the author removed it as well and there is
    // nothing to do.
    if (atDisk[k] >= 0) {
      Disk[static_cast<size_t>(atDisk[k])].Fate = fRemove;
      claimedDisk[static_cast<size_t>(atDisk[k])] = true;
    } else if (Locate(source, k, atDisk, claimedDisk) >= 0) {
      conflicts.push_back({k, nullptr}); // removed here, changed there
    }
  }
  for (const TPending &p : conflicts) {
    const TOrvKnownPlacement &known = source.Placements[p.Known];
    const int32_t d = Locate(source, p.Known, atDisk, claimedDisk);
    // Without overwriting, each conflict is only noted, so that the exception Rewrite throws can
    // name them all at once.
    if (!overwrite) {
      const std::string line = known.Lines.empty() ? std::string() : known.Lines.front();
      Conflicts.push_back({known.SceneID, Text.Unicode() ? Utf8ToSjis(line) : line, !p.Now});
      continue;
    }
    // When overwriting, the editor's version takes the located placement, and claiming it keeps a
    // later conflict from taking it too. An edited placement with no clear place is added as a new
    // one; a removed one then needs nothing.
    if (d >= 0) {
      claimedDisk[static_cast<size_t>(d)] = true;
      if (p.Now)
        Rewrite(static_cast<size_t>(d), *p.Now);
      else
        Disk[static_cast<size_t>(d)].Fate = fRemove;
    } else if (p.Now) {
      Add(*p.Now);
    }
  }
}

// Where the file holds a placement the source knows but the file no longer has as it was: the
// one placement the source does not know between the known neighbours of the same scene.
int32_t TOrvEventPrinter::TPlan::Locate(const TOrvEventSource &source, size_t known,
                                        const std::vector<int32_t> &atDisk,
                                        const std::vector<bool> &claimed) const {
  const std::string &scene = source.Placements[known].SceneID;
  // The nearest earlier placement of the scene that is still in the file bounds the search from
  // above, and the nearest later one bounds it from below. If known placements 0 and 2 stand at
  // positions 0 and 2 and placement 1 is lost, only position 1 is looked at. With no neighbour on
  // a side, the search runs to that end of Disk.
  int32_t after = -1;
  for (size_t k = known; k-- > 0;) {
    if (source.Placements[k].SceneID == scene && atDisk[k] >= 0) {
      after = atDisk[k];
      break;
    }
  }
  int32_t before = static_cast<int32_t>(Disk.size());
  for (size_t k = known + 1; k < source.Placements.size(); ++k) {
    if (source.Placements[k].SceneID == scene && atDisk[k] >= 0) {
      before = atDisk[k];
      break;
    }
  }
  int32_t found = -1;
  for (int32_t d = after + 1; d < before; ++d) {
    const TDisk &disk = Disk[static_cast<size_t>(d)];
    if (disk.Known >= 0 || claimed[static_cast<size_t>(d)] || RoutineOf(disk).SceneID != scene)
      continue;
    if (found >= 0)
      return -1; // more than one: none is surely it
    found = d;
  }
  return found;
}

namespace {

// The rewritten file: each line of the old kept, dropped or replaced, and lines inserted.
class TLineEdits {
public:
  // Edits are recorded against the line numbers of the old text, so they do not shift one another
  // and can come in any order. The text is held by reference and must outlive the calls that read
  // it.
  explicit TLineEdits(TOrvEventText &text)
      : FText(text), FLineBreak(text.LineBreak()), FDrop(static_cast<size_t>(text.Count()), false) {
  }

  void Drop(int32_t line) { FDrop[static_cast<size_t>(line)] = true; }
  bool Dropped(int32_t line) const { return FDrop[static_cast<size_t>(line)]; }
  // The first lines all get the file's usual break and the last keeps the old line's own. An empty
  // list makes the line vanish.
  void Replace(int32_t line, std::vector<std::string> sjis) { FReplace[line] = std::move(sjis); }
  // Lines inserted before the same line come out in the order of the calls, and they come out even
  // when that line itself is dropped.
  void InsertBefore(int32_t line, std::string sjis) { FBefore[line].push_back(std::move(sjis)); }
  void Append(std::string sjis) { FAppend.push_back(std::move(sjis)); }
  // Whether the file as rewritten so far ends with an empty line (or is empty).
  bool EndsEmpty() const {
    if (!FAppend.empty())
      return FAppend.back().empty();
    if (!Before(FText.Count()).empty())
      return Before(FText.Count()).back().empty();
    // Walks back to the last line that will still be there, trying at each step what is inserted
    // after a line before the line itself. If the last routine is dropped and a blank line stood
    // above it, the answer is true and no second blank line is added.
    for (int32_t i = FText.Count(); i-- > 0;) {
      if (!Before(i + 1).empty())
        return Before(i + 1).back().empty();
      if (const auto r = FReplace.find(i); r != FReplace.end()) {
        if (!r->second.empty())
          return r->second.back().empty();
      } else if (!Dropped(i)) {
        return FText.Sjis(i).empty();
      }
    }
    return Before(0).empty() || Before(0).back().empty();
  }
  // Looks only at the recorded edits and not at the text, so it may still be called after the text
  // has been moved away.
  bool Changed() const {
    if (!FReplace.empty() || !FAppend.empty() || !FBefore.empty())
      return true;
    return std::find(FDrop.begin(), FDrop.end(), true) != FDrop.end();
  }

  // The rewritten text; the lines kept are moved out of the old one, which is done with then.
  TOrvEventText TakeResult() {
    TOrvEventText out = FText.EmptyLike();
    out.Reserve(static_cast<size_t>(FText.Count()));
    const std::string &lineBreak = FLineBreak;
    // Has to be read before the loop, because the loop moves the old lines out.
    const bool endedWithBreak = FText.Count() > 0 && !FText.Break(FText.Count() - 1).empty();
    auto addNew = [&](const std::string &sjis, std::string_view own) {
      Push(out, TOrvEventLine{FText.FromSjis(sjis), std::string(own), {}, 0}, sjis);
    };
    static const std::string kNone;
    for (int32_t i = 0; i < FText.Count(); ++i) {
      // Insertions come before the test for dropped lines, so a new placement survives when the
      // line it was anchored to goes.
      for (const std::string &line : Before(i))
        addNew(line, lineBreak);
      if (Dropped(i))
        continue;
      const auto r = FReplace.find(i);
      if (r == FReplace.end()) {
        // A kept line is passed with its own text and break, and the empty Shift-JIS argument
        // makes Push leave its conversion alone.
        Push(out, FText.Line(i), kNone);
        continue;
      }
      for (size_t k = 0; k < r->second.size(); ++k)
        addNew(r->second[k], k + 1 == r->second.size() ? FText.Break(i) : lineBreak);
    }
    for (const std::string &line : Before(FText.Count()))
      addNew(line, lineBreak);
    for (const std::string &line : FAppend)
      addNew(line, lineBreak);
    if (out.Count() > 0 && out.Break(out.Count() - 1).empty() && endedWithBreak)
      out.SetBreak(out.Count() - 1, lineBreak); // the file ended with a break and still does
    return out;
  }

private:
  const std::vector<std::string> &Before(int32_t line) const {
    static const std::vector<std::string> kNone;
    const auto found = FBefore.find(line);
    return found != FBefore.end() ? found->second : kNone;
  }
  void Push(TOrvEventText &out, TOrvEventLine line, const std::string &sjis) const {
    if (out.Count() > 0) {
      const int32_t last = out.Count() - 1;
      // Only a last line lacks a break; one that lines follow now gets one.
      if (out.Break(last).empty())
        out.SetBreak(last, FLineBreak);
      // An empty line ended by LF right after a lone CR would read as one CR LF: the empty line
      // would be gone and the line before it would change its break.
      if (line.Text.empty() && line.Break == "\n" && out.Break(last) == "\r")
        line.Break = "\r\n";
    }
    // Concerns new lines of a Unicode file. The given Shift-JIS text is kept when the UTF-8 line
    // converts back to exactly it without loss; otherwise the converted form is stored, so that
    // the check after writing sees the line as a fresh read would.
    if (FText.Unicode() && line.SjisText.empty() && !sjis.empty()) {
      line.SjisText = sjis;
      std::vector<TUnmappable> lost;
      if (Utf8ToSjis(line.Text, &lost) != sjis || !lost.empty())
        line.SjisText = Utf8ToSjis(line.Text);
    }
    out.Add(line);
  }

  TOrvEventText &FText;
  std::string FLineBreak;
  std::vector<bool> FDrop;
  std::unordered_map<int32_t, std::vector<std::string>> FReplace;
  // The lines inserted before each line (Count() for the end), only where there are any: a
  // list for every line of a large file would cost more than its lines.
  std::unordered_map<int32_t, std::vector<std::string>> FBefore;
  std::vector<std::string> FAppend;
};

// What the rewritten file must give when read again, one entry per placement in file order. Serial
// 0 marks a placement of the file that no command of the list stands for.
struct TExpected {
  std::string SceneID;
  std::string Text;
  uint64_t Serial = 0;
};

// Removes a whole routine the editor emptied, with the empty line after it.
void DropRoutine(const TOrvEventText &text, const TOrvRoutine &routine, TLineEdits &edits) {
  for (int32_t i = routine.Label; i < routine.Stop(); ++i)
    edits.Drop(i);
  if (routine.Stop() < text.Count() && text.Sjis(routine.Stop()).empty())
    edits.Drop(routine.Stop());
}

} // namespace

// Builds the routine that paints the map's second layer, in Shift-JIS. The result is empty without
// a map, a second layer, chip data or a paintable cell, and in a write with a map set, an empty
// result makes Rewrite drop the upper-layer routines the file has.
std::vector<std::string> TOrvEventPrinter::UpperLayerLines() {
  std::vector<std::string> lines;
  if (FMap == nullptr || FMap->Count() < 2 || FMapModule == nullptr || FMapModule->SRCDir().empty())
    return lines;
  const TSRCMapLayer &layer = *FMap->Layers(1);
  // Painting lines are collected apart because all backup lines must come first, inside the If
  // block that opens the routine.
  std::vector<std::string> paints;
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
      // The label and the If are added with the first paintable cell, so an empty lines still
      // means that there is nothing to paint.
      if (lines.empty()) {
        lines.push_back(UpperLayerLabel(FMapName));
        lines.push_back(kResumeTest);
      }
      // Commands count cells from 1 but pixels from 0: cell x 3, y 0 is column 4, row 1 and is
      // painted at 96, 0. The product is taken in 64 bits so that it cannot overflow.
      const std::string col = std::to_string(x + 1);
      const std::string row = std::to_string(y + 1);
      const std::string backup = kBackupHead + FMapName + "," + col + "," + row + "]";
      lines.push_back(backup + " = " + kBackupInfo + col + "," + row + kBackupTail);
      const std::string px = std::to_string(static_cast<int64_t>(x) * 32);
      const std::string py = std::to_string(static_cast<int64_t>(y) * 32);
      // Three lines per cell, in this order: the terrain changes, the saved ground picture is put
      // back, and the chip is painted over it. The saved name must be taken before ChangeTerrain,
      // which is why the backups precede all of these.
      paints.push_back("ChangeTerrain " + col + " " + row + " " + caption + " " +
                       std::to_string(cell.Y));
      paints.push_back("PaintPicture " + backup + " " + px + " " + py + kPictureTail);
      paints.push_back("PaintPicture " + file + " " + px + " " + py + kPictureTail);
    }
  }
  if (lines.empty())
    return lines;
  // Closing the If here leaves the painting outside it, so a resumed run skips the backups but
  // paints again from the names saved earlier.
  lines.push_back("EndIf");
  lines.insert(lines.end(), paints.begin(), paints.end());
  lines.push_back(kRedrawComment);
  lines.push_back("Redraw");
  lines.push_back("Return");
  FLayersWritten = true;
  return lines;
}

// Works on the text alone and stores nothing. It throws when there are conflicts or when the
// result does not read back as meant, so the caller must store the result first and call
// CommitSource after. stands is false when there is no file yet, and newSource is filled only when
// there is a list.
TOrvEventText TOrvEventPrinter::Rewrite(TOrvEventText text, const std::filesystem::path &fileName,
                                        bool stands, std::shared_ptr<TOrvEventSource> &newSource) {
  FLayersWritten = false;
  FSkippedCells.clear();
  FUnknownPlacements = 0;
  const TOrvMapRoutines routines = FindMapRoutines(text, FMapName);
  TLineEdits edits(text);
  std::vector<TExpected> expected;
  if (FCommands != nullptr) {
    // A placement that shares its serial with one before it (or has none) is a new one.
    std::unordered_map<uint64_t, bool> seen;
    for (int32_t i = 0; i < FCommands->Count(); ++i) {
      TOrvCreateCommand &c = *FCommands->Items(i);
      // The first holder of a serial keeps it and with it the lines in the file; a later one gets
      // a fresh serial and is written as a new placement.
      if (c.Serial() == 0 || !seen.emplace(c.Serial(), true).second)
        c.SetSerial(TOrvCreateCommand::NewSerial());
    }
    TPlan plan(text, routines);
    const std::shared_ptr<TOrvEventSource> &source = FCommands->Source();
    // Against a removed file the source would read as every placement removed by the author.
    const bool known =
        stands && source && source->MapName == FMapName && SamePath(source->File, fileName);
    if (known)
      plan.MatchBySource(*FCommands, *source, FOverwriteConflicts);
    else
      plan.MatchByText(*FCommands);
    if (!plan.Conflicts.empty())
      throw EEventConflict(plan.Conflicts);
    // Counts the placements the author added since the file was read. They are kept. Without a
    // matching source nothing can be told about them, and the count stays 0.
    for (const TPlan::TDisk &d : plan.Disk)
      FUnknownPlacements += known && d.Known < 0 ? 1 : 0;

    std::vector<bool> emptied(routines.Scenes.size(), false);
    for (size_t r = 0; r < routines.Scenes.size(); ++r) {
      const TOrvRoutine &routine = routines.Scenes[r];
      // A routine that had no placements to begin with is not a candidate, nor is one that is
      // about to receive new ones.
      bool allGone = !routine.Placements.empty() && plan.NewIn[r].empty();
      for (const TPlan::TDisk &d : plan.Disk)
        allGone = allGone && (static_cast<size_t>(d.Routine) != r || d.Fate == TPlan::fRemove);
      if (!allGone)
        continue;
      // A routine left with nothing but blank lines goes as a whole; one that keeps a line of
      // the author's stays, label and Return included.
      bool blank = true;
      for (int32_t i = routine.BodyBegin(); i < routine.End && blank; ++i)
        blank = routine.RoleOf(i) == olrPlacement || routine.RoleOf(i) == olrAttached ||
                TrimViewJ(text.Sjis(i)).empty();
      emptied[r] = blank;
    }
    size_t at = 0;
    for (size_t r = 0; r < routines.Scenes.size(); ++r) {
      const TOrvRoutine &routine = routines.Scenes[r];
      // The loop below still runs for such a routine, to move the index past its placements. They
      // are all removed, so nothing is expected from them.
      if (emptied[r]) {
        DropRoutine(text, routine, edits);
      }
      std::string indent;
      for (; at < plan.Disk.size() && static_cast<size_t>(plan.Disk[at].Routine) == r; ++at) {
        const TPlan::TDisk &d = plan.Disk[at];
        const TOrvPlacementSlot &slot = plan.Slot(d);
        // Taken from removed placements too, so a placement inserted into the routine gets the
        // indent of the last one that stood there, even when that one goes.
        indent = Indent(text.Sjis(slot.Line));
        if (d.Fate == TPlan::fRemove) {
          edits.Drop(slot.Line);
          for (const int32_t i : slot.Attached)
            edits.Drop(i);
          continue;
        }
        if (d.Fate == TPlan::fRewrite) {
          const std::vector<std::string> old = SlotSjisLines(text, slot);
          const std::vector<std::vector<std::string>> lines =
              RewritePlacementLines(old, slot.Command, *d.Now);
          for (size_t k = 0; k < lines.size(); ++k) {
            const int32_t line = k == 0 ? slot.Line : slot.Attached[k - 1];
            // An unchanged line is not recorded as replaced. It keeps its bytes and break, and a
            // write in which no line changes hands back the text as it was.
            if (lines[k].size() == 1 && lines[k][0] == old[k])
              continue;
            edits.Replace(line, lines[k]);
          }
        }
        // Entries must be added in the order a reader will meet them: first those that stay in the
        // routine, then those inserted into it.
        expected.push_back({routine.SceneID, (d.Now ? *d.Now : slot.Command).AsText(), d.Serial});
      }
      const int32_t insertAt = PlacementInsertionLine(text, routine);
      for (const TOrvCreateCommand *c : plan.NewIn[r]) {
        TStringList lines;
        c->SaveToText(lines);
        for (const std::string_view line : lines)
          edits.InsertBefore(insertAt, indent + std::string(line));
        expected.push_back({routine.SceneID, c->AsText(), c->Serial()});
      }
    }
    bool first = true;
    for (const auto &[scene, commands] : plan.NewScenes) {
      // One blank line goes before each new routine, except where the file is empty or already
      // ends with one.
      if (!first || !edits.EndsEmpty())
        edits.Append("");
      first = false;
      edits.Append(kSceneOpen + FMapName + "," + scene + "]:");
      for (const TOrvCreateCommand *c : commands) {
        TStringList lines;
        c->SaveToText(lines);
        for (const std::string_view line : lines)
          edits.Append(std::string(line));
        expected.push_back({scene, c->AsText(), c->Serial()});
      }
      edits.Append("Return");
    }
    newSource = std::make_shared<TOrvEventSource>();
    newSource->File = fileName;
    newSource->MapName = FMapName;
    // These come back first, since their lines are not in the file and the check below cannot find
    // them again.
    newSource->Placements = std::move(plan.Detached);
  }
  if (FMap != nullptr) {
    const std::vector<std::string> upper = UpperLayerLines();
    bool placed = false;
    for (const TOrvRoutine &routine : routines.UpperLayers) {
      std::vector<std::string> old;
      for (int32_t i = routine.Label; i < routine.Stop(); ++i)
        old.emplace_back(text.Sjis(i));
      // The first upper-layer routine of the file takes the new text and any further ones are
      // dropped. With nothing to paint they all go.
      if (!placed && !upper.empty()) {
        placed = true;
        // An identical routine is left alone but counts as placed, so no second copy is appended
        // at the end.
        if (old == upper)
          continue;
        // The label line is replaced by the whole new routine and the remaining old lines are
        // dropped, which keeps the routine where it stood.
        for (int32_t i = routine.Label + 1; i < routine.Stop(); ++i)
          edits.Drop(i);
        edits.Replace(routine.Label, upper);
        continue;
      }
      DropRoutine(text, routine, edits);
    }
    if (!placed && !upper.empty()) {
      if (!edits.EndsEmpty())
        edits.Append("");
      for (const std::string &line : upper)
        edits.Append(line);
    }
  }
  TOrvEventText out = edits.Changed() ? edits.TakeResult() : std::move(text);
  text = TOrvEventText(); // what the lines were moved out of goes before the file is read again
  if (FCommands == nullptr)
    return out;
  // The file as written must read as the placements the editor meant, each where it stands.
  // Read again whenever a line moved: an upper-layer routine rewritten before a scene routine
  // moves its lines too.
  const TOrvMapRoutines written = edits.Changed() ? FindMapRoutines(out, FMapName) : routines;
  size_t k = 0;
  for (const TOrvRoutine &routine : written.Scenes) {
    for (const TOrvPlacementSlot &slot : routine.Placements) {
      // Removing or changing a line can alter how its neighbours read, so scene, text and order
      // must all match. Throwing here happens before SaveToFile has touched the file.
      if (k >= expected.size() || expected[k].SceneID != routine.SceneID ||
          expected[k].Text != slot.Command.AsText()) {
        throw EOrvError(kMsgUnverified);
      }
      // A placement without a serial is left out of the source, so the next write again sees it as
      // the author's own and keeps it.
      if (expected[k].Serial != 0)
        newSource->Placements.push_back(
            {expected[k].Serial, routine.SceneID, SlotLines(out, slot)});
      ++k;
    }
  }
  // Fewer placements were read than were meant to be written, so some got lost in the text.
  if (k != expected.size()) {
    throw EOrvError(kMsgUnverified);
  }
  newSource->Reindex();
  return out;
}

// An existing source is changed in place rather than swapped for a new one, because lists that
// share it would otherwise go on comparing the file with outdated lines. After an undo, the
// restored list thus still knows what the file holds.
void TOrvEventPrinter::CommitSource(std::shared_ptr<TOrvEventSource> source) {
  if (FCommands == nullptr || !source)
    return;
  // The list and the copies its history keeps share what the file holds now.
  if (const std::shared_ptr<TOrvEventSource> &shared = FCommands->Source()) {
    *shared = std::move(*source);
    shared->Reindex();
  } else {
    FCommands->SetSource(std::move(source));
  }
}

void TOrvEventPrinter::SaveToFile(const std::filesystem::path &fileName) {
  std::error_code ec;
  const bool exists = std::filesystem::exists(fileName, ec);
  // A failed check is not taken for a missing file; going on would write a new file without the
  // content of the old one.
  if (ec)
    throw EFOpenError(fileName, ec);
  const std::string bytes = exists ? ReadTextFileBytes(fileName) : std::string();
  std::shared_ptr<TOrvEventSource> source;
  const std::string written =
      Rewrite(TOrvEventText::FromBytes(bytes), fileName, exists, source).ToBytes();
  // A file whose bytes would not change is left untouched, while a missing one is created even
  // when the result is empty.
  if (!exists || written != bytes)
    WriteFileAtomically(fileName, written);
  // Comes after the write, so an exception from it leaves the list with the source that still
  // describes the file on disk.
  CommitSource(std::move(source));
}

// The list counts the returned bytes as the content of fileName from here on, so the caller has to
// store them there.
std::string TOrvEventPrinter::WriteToBytes(std::string_view bytes,
                                           const std::filesystem::path &fileName) {
  std::shared_ptr<TOrvEventSource> source;
  std::string written = Rewrite(TOrvEventText::FromBytes(bytes), fileName, true, source).ToBytes();
  CommitSource(std::move(source));
  return written;
}

// With no file name the placements are matched by their text, and no conflicts can arise. The
// lines are replaced only after Rewrite has succeeded.
void TOrvEventPrinter::WriteToLines(TStringList &lines) {
  std::shared_ptr<TOrvEventSource> source;
  const TOrvEventText out = Rewrite(TOrvEventText::FromLines(lines), {}, true, source);
  lines = out.SjisLines();
  CommitSource(std::move(source));
}

} // namespace orv
