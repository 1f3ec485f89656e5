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

// A label line of the event language: its trimmed text ends with ":" (a byte no trail byte
// of Shift-JIS can be). A placement line whose last field happens to end with ":" is none.
bool IsLabelLine(const std::string &line) {
  std::string t = TrimJ(line);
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

} // namespace

void SplitEventText(std::string_view bytes, TStringList &lines) {
  lines.Clear();
  size_t start = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '\r' && bytes[i] != '\n')
      continue;
    lines.Add(std::string(bytes.substr(start, i - start)));
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
      ++i;
    start = i + 1;
  }
  if (start < bytes.size())
    lines.Add(std::string(bytes.substr(start)));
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

void TOrvEventPrinter::LoadFromFile(const std::filesystem::path &fileName) {
  TStringList lines;
  SplitEventText(ReadFileBytes(fileName), lines);
  LoadFromLines(lines);
}

void TOrvEventPrinter::LoadFromLines(const TStringList &lines) {
  if (FCommands == nullptr)
    return;
  FCommands->Clear();
  TOrvCreateCommand scratch;
  const std::string prefix = kSceneOpen + FMapName + ",";
  for (int32_t i = 0; i < lines.Count(); ++i) {
    const std::string label = TrimJ(lines.Get(i));
    if (!StartsTextJ(prefix, label))
      continue;
    const std::string head = DropLastChars(label, 2); // less the "]:"
    const std::string sceneID = head.size() > prefix.size() ? head.substr(prefix.size()) : "";
    const int32_t end = RoutineEnd(lines, i + 1);
    TStringList routine;
    for (int32_t k = i + 1; k < end; ++k)
      routine.Add(lines.Get(k));
    const TOrvPlacementLines classified(routine);
    for (int32_t k = 0; k < routine.Count(); ++k) {
      std::string msg;
      if (!scratch.LoadFromText(routine, k, msg, classified))
        continue;
      scratch.SetSceneID(sceneID);
      FCommands->Add()->Assign(&scratch);
    }
    i = AfterRoutine(lines, end); // the loop steps past the line that ended the routine
  }
}

void TOrvEventPrinter::SaveToFile(const std::filesystem::path &fileName) {
  TStringList lines;
  std::error_code ec;
  const bool exists = std::filesystem::exists(fileName, ec);
  if (ec)
    throw EFOpenError(fileName, ec);
  if (exists)
    SplitEventText(ReadFileBytes(fileName), lines);
  WriteToLines(lines);
  std::string bytes;
  for (int32_t i = 0; i < lines.Count(); ++i) {
    bytes += lines.Get(i);
    bytes += "\r\n";
  }
  WriteFileAtomically(fileName, bytes);
}

void TOrvEventPrinter::WriteToLines(TStringList &lines) {
  FLayersWritten = false;
  FSkippedCells.clear();
  RemoveOldRoutines(lines);
  WriteScenes(lines);
  WriteUpperLayer(lines);
}

void TOrvEventPrinter::RemoveOldRoutines(TStringList &lines) const {
  const std::string scenePrefix = kSceneOpen + FMapName + ",";
  const std::string upperLabel = FMapName + kUpperLabelTail;
  TStringList kept;
  for (int32_t i = 0; i < lines.Count(); ++i) {
    const std::string t = TrimJ(lines.Get(i));
    const bool owned = (FCommands != nullptr && StartsTextJ(scenePrefix, t)) ||
                       (FMap != nullptr && t == upperLabel);
    if (!owned) {
      kept.Add(lines.Get(i));
      continue;
    }
    const int32_t end = RoutineEnd(lines, i + 1);
    i = AfterRoutine(lines, end);
    if (i == end && i + 1 < lines.Count() && lines.Get(i + 1).empty())
      ++i;
  }
  lines.Clear();
  for (int32_t i = 0; i < kept.Count(); ++i)
    lines.Add(kept.Get(i));
}

void TOrvEventPrinter::WriteScenes(TStringList &lines) const {
  if (FCommands == nullptr || FCommands->Count() == 0)
    return;
  TStrObjectList objects;
  for (int32_t i = 0; i < FCommands->Count(); ++i)
    objects.AddCommand(*FCommands->Items(i));
  objects.Sort();
  EndWithEmptyLine(lines);
  std::string scene = objects.Items(0)->Key;
  lines.Add(kSceneOpen + FMapName + "," + scene + "]:");
  for (int32_t i = 0; i < objects.Count(); ++i) {
    const TStrObject &object = *objects.Items(i);
    if (object.Key != scene) {
      scene = object.Key;
      lines.Add("Return");
      lines.Add("");
      lines.Add(kSceneOpen + FMapName + "," + scene + "]:");
    }
    AddTextLines(lines, object.Text);
  }
  lines.Add("Return");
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
