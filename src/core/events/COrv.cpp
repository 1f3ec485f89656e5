#include "core/events/COrv.h"

#include "core/platform/Cp932.h"
#include "core/platform/Errors.h"
#include "core/text/IntConvert.h"
#include "core/text/NCommonSRC.h"
#include "core/text/StringList.h"
#include "core/text/StringUnitLight.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <optional>
#include <unordered_map>

namespace orv {

const std::string kDefaultSceneID = Sjis(u8"デフォルト");

namespace {

const std::string kCampFriend = Sjis(u8"味方");
const std::string kCampNPC = Sjis(u8"ＮＰＣ");
const std::string kCampEnemy = Sjis(u8"敵");
const std::string kCampNeutral = Sjis(u8"中立");
const std::string kNoAnimation = Sjis(u8"アニメ非表示");
const std::string kNoReload = Sjis(u8"非同期");
const std::string kOvercrowd = Sjis(u8"密集");
const std::string kMsgMark = Sjis(u8"○");
const std::string kMsgBadCamp = Sjis(u8"所属の指定が間違っています");
const std::string kMsgNotNumber = Sjis(u8")が数値ではありません。");
const std::string kMsgBadCommand = Sjis(u8"対応していないコマンドでユニットを製造しようとしました");

bool SameText(std::string_view a, std::string_view b) {
  return a.size() == b.size() && (a.empty() || SameTextJ(a, b));
}

// A blank the field reader would stop at: one on a character boundary (a byte after the first
// byte of a character belongs to that character), the full-width space included.
bool HasBlank(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    if (IsBlankAt(s, i))
      return true;
    i += IsLeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size() ? 2 : 1;
  }
  return false;
}

// Whether the field reader takes `written` back as `value`, leaving the next field alone (it
// reads each field from the rest of the line with the blanks in front taken off).
bool ReadsBackAs(const std::string &written, const std::string &value) {
  std::string rest = TrimLeftJ(written + " x");
  return ReadField(rest) == value && rest == "x";
}

// A field as written: bare when that reads back, else enclosed in the preferred way (quotes for
// names, brackets for ranks and levels) or the other. A name that holds a blank would be cut in
// two when read back; an empty one, or one that begins with a quote or a bracket, would take
// the fields after it.
std::string FieldText(const std::string &s, bool brackets) {
  if (ReadsBackAs(s, s))
    return s;
  const std::string quoted = '"' + s + '"';
  const std::string bracketed = '(' + s + ')';
  const std::string &preferred = brackets ? bracketed : quoted;
  const std::string &other = brackets ? quoted : bracketed;
  if (ReadsBackAs(preferred, s))
    return preferred;
  if (ReadsBackAs(other, s))
    return other;
  return HasBlank(s) ? preferred : s; // no form reads back: keep the plain rule
}

std::string NameField(const std::string &s) { return FieldText(s, false); }

// The ID at the end of a Create line is read as the rest of the line: quoted, it keeps its
// blanks and enclosing quotes, and a last byte that opens a two-byte character does not take
// the blank after it.
bool NeedsQuotesAsLastField(std::string_view s) {
  return HasBlank(s) || ByteTypeAt(s, static_cast<int>(s.size())) == mbLeadByte ||
         (s.size() >= 2 && s.front() == '"' && s.back() == '"');
}

std::string Bracketed(const std::string &s) { return " " + FieldText(s, true) + " "; }

void AddMessage(std::string &msg, bool &ok, const std::string &text) {
  ok = false;
  if (!msg.empty())
    msg += "\r\n";
  msg += kMsgMark + text;
}

std::string AnimeText(TOrvAnimeOption anime) {
  switch (anime) {
  case oaoNoAnimation:
    return " " + kNoAnimation;
  case oaoNoReload:
    return " " + kNoReload;
  default:
    return {};
  }
}

const std::string &CampWord(TOrvCamp camp) {
  switch (camp) {
  case ocpNPC:
    return kCampNPC;
  case ocpEnemy:
    return kCampEnemy;
  case ocpNeutral:
    return kCampNeutral;
  default:
    return kCampFriend;
  }
}

// Calls take(j) for every boss-rank and equipment line after the Create at `index` that names
// `key`, up to the next Create with that key: those lines belong to the nearest Create above.
template <class LineAt, class Take>
void ForEachTaken(int32_t count, int32_t index, std::string_view key, LineAt lineAt, Take take) {
  for (int32_t i = index + 1; i < count; ++i) {
    const TOrvPlacementLines::TLine &line = lineAt(i);
    if (line.Kind == TOrvPlacementLines::plOther || !SamePlacementKey(line.Key, key))
      continue;
    if (line.Kind == TOrvPlacementLines::plCreate)
      return;
    take(i, line);
  }
}

} // namespace

bool SamePlacementKey(std::string_view a, std::string_view b) { return SameText(a, b); }

namespace {

// A key with its letters folded as SamePlacementKey ignores them: equal exactly when the keys
// are the same placement key.
std::string FoldedKey(std::string_view key) {
  std::string folded(key);
  for (size_t i = 0; i < folded.size();) {
    const auto c = static_cast<unsigned char>(folded[i]);
    if (IsLeadByte(c) && i + 1 < folded.size()) {
      const auto trail = static_cast<unsigned char>(folded[i + 1]);
      if (c == 0x82 && trail >= 0x81 && trail <= 0x9A) // full-width a-z onto A-Z
        folded[i + 1] = static_cast<char>(trail - 0x21);
      i += 2;
    } else {
      if (c >= 'a' && c <= 'z')
        folded[i] = static_cast<char>(c - 'a' + 'A');
      ++i;
    }
  }
  return folded;
}

} // namespace

TOrvPlacementLines::TOrvPlacementLines(const TStringList &lines) {
  FLines.reserve(static_cast<size_t>(lines.Count()));
  for (const std::string_view line : lines)
    FLines.push_back(Classify(line));
}

TOrvPlacementLines::TLine TOrvPlacementLines::Classify(std::string_view text) {
  TLine line;
  std::string t = TrimJ(text);
  if (StartsTextJ("BossRank", t) || StartsTextJ("Equip", t)) {
    line.Kind = StartsTextJ("BossRank", t) ? plBossRank : plEquip;
    ReadField(t);
    line.Key = ReadField(t);
    line.Rest = std::move(t);
  } else if (SameText(ReadField(t), "Create")) {
    // The key as the reader takes it, so that the search for a Create's lines stops where the
    // reader would attach them to the next one.
    TOrvCreateCommand create;
    std::string msg;
    bool ok = true;
    create.ReadCreateFields(t, msg, ok);
    line.Kind = plCreate;
    line.Key = create.PlacementKey();
  }
  return line;
}

const std::vector<int32_t> &TOrvPlacementLines::TakenBy(int32_t index) const {
  if (!FTakenFound) {
    // A line belongs to the nearest Create above it with the same key.
    FTaken.assign(FLines.size(), {});
    std::unordered_map<std::string, int32_t> lastCreate;
    for (int32_t i = 0; i < Count(); ++i) {
      const TLine &line = FLines[static_cast<size_t>(i)];
      if (line.Kind == plOther)
        continue;
      const std::string key = FoldedKey(line.Key);
      if (line.Kind == plCreate) {
        lastCreate[key] = i;
      } else if (auto found = lastCreate.find(key); found != lastCreate.end()) {
        FTaken[static_cast<size_t>(found->second)].push_back(i);
      }
    }
    FTakenFound = true;
  }
  return FTaken[static_cast<size_t>(index)];
}

void TOrvPlacementLines::Ignore(int32_t index) {
  TLine &line = FLines[static_cast<size_t>(index)];
  if (line.Kind != plCreate)
    line.Kind = plOther;
  FTakenFound = false;
}

std::vector<int32_t> ReadPlacementSlots(
    const TStringList &lines,
    const std::function<void(int32_t, const std::vector<int32_t> &, const TOrvCreateCommand &)>
        &onPlacement,
    const std::vector<bool> *unreadable) {
  TOrvPlacementLines classified(lines);
  auto isUnreadable = [&](int32_t i) {
    return unreadable != nullptr && static_cast<size_t>(i) < unreadable->size() &&
           (*unreadable)[static_cast<size_t>(i)];
  };
  for (int32_t i = 0; i < lines.Count(); ++i)
    if (isUnreadable(i))
      classified.Ignore(i);
  std::vector<bool> taken(static_cast<size_t>(lines.Count()), false);
  std::vector<int32_t> unread;
  static const std::vector<int32_t> kNone;
  TOrvCreateCommand scratch;
  for (int32_t i = 0; i < lines.Count(); ++i) {
    if (taken[static_cast<size_t>(i)] || TrimViewJ(lines.Get(i)).empty())
      continue;
    if (isUnreadable(i)) {
      unread.push_back(i);
      continue;
    }
    std::string msg;
    if (!scratch.LoadFromText(lines, i, msg, classified)) {
      unread.push_back(i);
      continue;
    }
    const std::vector<int32_t> &own = scratch.Command() == ocCreate ? classified.TakenBy(i) : kNone;
    onPlacement(i, own, scratch);
    for (const int32_t j : own)
      taken[static_cast<size_t>(j)] = true;
  }
  return unread;
}

std::vector<int32_t>
ReadPlacementBlock(const TStringList &lines,
                   const std::function<void(int32_t, const TOrvCreateCommand &)> &onPlacement,
                   const std::vector<bool> *unreadable) {
  return ReadPlacementSlots(
      lines,
      [&](int32_t i, const std::vector<int32_t> &, const TOrvCreateCommand &c) {
        onPlacement(i, c);
      },
      unreadable);
}

TOrvCreateCommand::TOrvCreateCommand() = default;

TOrvCreateCommand::TOrvCreateCommand(const TOrvCreateCommand &other)
    : TPersistent(), FSerial(other.FSerial) {
  other.AssignTo(this);
}

uint64_t TOrvCreateCommand::NewSerial() {
  static std::atomic<uint64_t> next{1};
  return next++;
}

std::string TOrvCreateCommand::CommandLineText() const {
  TStringList lines;
  SaveToText(lines);
  return std::string(lines.Count() > 0 ? lines.Get(0) : std::string_view());
}

bool SamePlacementText(const TOrvCreateCommand &a, const TOrvCreateCommand &b) {
  return a.SceneID() == b.SceneID() && a.AsText() == b.AsText();
}

TOrvCreateCommand &TOrvCreateCommand::operator=(const TOrvCreateCommand &other) {
  if (this != &other)
    other.AssignTo(this);
  return *this;
}

TOrvCreateCommand::~TOrvCreateCommand() = default;

void TOrvCreateCommand::AssignTo(TPersistent *destination) const {
  auto *dest = dynamic_cast<TOrvCreateCommand *>(destination);
  if (dest == nullptr) {
    TPersistent::AssignTo(destination);
    return;
  }
  if (dest == this)
    return;
  dest->FCommand = FCommand;
  dest->FX = FX;
  dest->FY = FY;
  dest->FCamp = FCamp;
  dest->FAnime = FAnime;
  dest->FOvercrowd = FOvercrowd;
  dest->FSceneID = FSceneID;
  dest->FPilot = FPilot;
  dest->FUnitName = FUnitName;
  dest->FUnitID = FUnitID;
  dest->SetEquipItems(FEquipItems.get());
  dest->FRank = FRank;
  dest->FLevel = FLevel;
  dest->FBossRank = FBossRank;
}

TStringList &TOrvCreateCommand::EquipItems() {
  if (!FEquipItems)
    FEquipItems = std::make_unique<TStringList>();
  return *FEquipItems;
}

void TOrvCreateCommand::SetEquipItems(const TStringList *value) {
  if (value == nullptr) {
    FEquipItems.reset();
    return;
  }
  if (value == FEquipItems.get())
    return;
  TStringList &items = EquipItems();
  items.Clear();
  for (int32_t i = 0; i < value->Count(); ++i)
    items.Add(value->Get(i));
}

void TOrvCreateCommand::SaveToText(TStringList &lines) const {
  const std::string col = std::to_string(static_cast<int64_t>(FX) + 1);
  const std::string row = std::to_string(static_cast<int64_t>(FY) + 1);
  switch (FCommand) {
  case ocLaunch:
    lines.Add("Launch " + NameField(FUnitID.empty() ? FUnitName : FUnitID) + " " + col + " " + row +
              AnimeText(FAnime));
    return;
  case ocOrganize:
    lines.Add("Organize " + FieldText(FRank, true) + " " + col + " " + row +
              (FOvercrowd ? " " + kOvercrowd : "") + AnimeText(FAnime));
    return;
  default:
    break;
  }
  std::string line = "Create " + CampWord(FCamp) + " " + NameField(FUnitName) + Bracketed(FRank) +
                     NameField(FPilot) + Bracketed(FLevel) + col + " " + row;
  if (!FUnitID.empty())
    line += NeedsQuotesAsLastField(FUnitID) ? " \"" + FUnitID + "\"" : " " + FUnitID;
  lines.Add(line + AnimeText(FAnime));
  const std::string key = NameField(FUnitID.empty() ? FPilot : FUnitID);
  if (FBossRank != "-1" && !FBossRank.empty())
    lines.Add("BossRank " + key + " " + FBossRank);
  if (FEquipItems) {
    for (int32_t i = 0; i < FEquipItems->Count(); ++i) {
      const std::string_view item = FEquipItems->Get(i);
      if (!TrimViewJ(item).empty())
        lines.Add("Equip " + key + " " + std::string(item));
    }
  }
}

std::string TOrvCreateCommand::AsText() const {
  TStringList lines;
  SaveToText(lines);
  std::string text;
  for (int32_t i = 0; i < lines.Count(); ++i) {
    if (i > 0)
      text += "\r\n";
    text += lines.Get(i);
  }
  return text;
}

void TOrvCreateCommand::ReadCoordinates(std::string &s, std::string &msg, bool &ok) {
  for (int axis = 0; axis < 2; ++axis) {
    const std::string field = ReadField(s);
    std::optional<int32_t> value = PlacementStrToInt(field);
    if (!value) {
      AddMessage(msg, ok, (axis == 0 ? "X(" : "Y(") + field + kMsgNotNumber);
      value = 0;
    }
    // Written counted from 1; a column of INT32_MIN has no place on any map either way.
    const int32_t cell = *value == INT32_MIN ? INT32_MIN : *value - 1;
    (axis == 0 ? FX : FY) = cell;
  }
}

void TOrvCreateCommand::ReadAnimeOption(std::string &s) {
  if (ContainsJ(kNoAnimation, s))
    FAnime = oaoNoAnimation;
  else if (ContainsJ(kNoReload, s))
    FAnime = oaoNoReload;
  // What stays becomes the ID, which is written back before the option word: take out every
  // occurrence of both words, also those that taking out one of them brings together, so that
  // the text written reads back the same.
  while (ContainsJ(kNoAnimation, s) || ContainsJ(kNoReload, s)) {
    s = ReplaceAllJ(s, kNoAnimation, "");
    s = ReplaceAllJ(s, kNoReload, "");
  }
}

template <class LineAt>
void TOrvCreateCommand::CollectBossLines(int32_t count, int32_t index, LineAt lineAt) {
  const std::string key = PlacementKey();
  ForEachTaken(count, index, key, lineAt,
               [&](int32_t, const TOrvPlacementLines::TLine &line) { TakeBossLine(line); });
}

// The last boss-rank line wins; equipment lines add up in order.
void TOrvCreateCommand::TakeBossLine(const TOrvPlacementLines::TLine &line) {
  if (line.Kind == TOrvPlacementLines::plBossRank)
    FBossRank = line.Rest;
  else
    EquipItems().Add(line.Rest);
}

void TOrvCreateCommand::ReadCreateFields(std::string &s, std::string &msg, bool &ok) {
  FCommand = ocCreate;
  const std::string camp = ReadField(s);
  if (SameText(camp, kCampFriend))
    FCamp = ocpFriend;
  else if (SameText(camp, kCampNPC))
    FCamp = ocpNPC;
  else if (SameText(camp, kCampEnemy))
    FCamp = ocpEnemy;
  else if (SameText(camp, kCampNeutral))
    FCamp = ocpNeutral;
  else
    AddMessage(msg, ok, kMsgBadCamp);
  FUnitName = ReadField(s);
  FRank = ReadField(s);
  FPilot = ReadField(s);
  FLevel = ReadField(s);
  ReadCoordinates(s, msg, ok);
  ReadAnimeOption(s);
  FUnitID = TrimJ(s);
  // The writer quotes an ID that holds a blank; take it back without the quotes.
  if (FUnitID.size() >= 2 && FUnitID.front() == '"' && FUnitID.back() == '"')
    FUnitID = FUnitID.substr(1, FUnitID.size() - 2);
}

void TOrvCreateCommand::ReadCreate(std::string &s, const TStringList &lines, int32_t index,
                                   std::string &msg, bool &ok,
                                   const TOrvPlacementLines *classified) {
  ReadCreateFields(s, msg, ok);
  FBossRank = "-1";
  EquipItems().Clear();
  // Boss-rank and equipment lines belong to the nearest Create line above them that has the
  // same key, so placements sharing a pilot never collect each other's lines.
  if (classified != nullptr) {
    for (const int32_t i : classified->TakenBy(index))
      TakeBossLine(classified->Get(i));
  } else {
    TOrvPlacementLines::TLine line;
    CollectBossLines(lines.Count(), index, [&](int32_t i) -> const TOrvPlacementLines::TLine & {
      line = TOrvPlacementLines::Classify(lines.Get(i));
      return line;
    });
  }
}

bool TOrvCreateCommand::LoadFromText(const TStringList &lines, int32_t index, std::string &msg) {
  return Read(lines, index, msg, nullptr);
}

bool TOrvCreateCommand::LoadFromText(const TStringList &lines, int32_t index, std::string &msg,
                                     const TOrvPlacementLines &classified) {
  return Read(lines, index, msg, &classified);
}

bool TOrvCreateCommand::Read(const TStringList &lines, int32_t index, std::string &msg,
                             const TOrvPlacementLines *classified) {
  bool ok = true;
  std::string s = TrimJ(lines.Get(index));
  const std::string word = ReadField(s);
  // Each line is a placement of its own: what it does not say is what a new placement holds,
  // never what the line before said.
  std::string scene = std::move(FSceneID);
  *this = TOrvCreateCommand();
  FSceneID = std::move(scene);
  if (SameText(word, "Create")) {
    ReadCreate(s, lines, index, msg, ok, classified);
  } else if (SameText(word, "Launch")) {
    FCommand = ocLaunch;
    FPilot = ReadField(s);
    FUnitName = FPilot;
    ReadCoordinates(s, msg, ok);
    ReadAnimeOption(s);
  } else if (SameText(word, "Organize")) {
    FCommand = ocOrganize;
    FRank = ReadField(s);
    ReadCoordinates(s, msg, ok);
    if (ContainsJ(kOvercrowd, s)) {
      FOvercrowd = true;
      s = ReplaceAllJ(s, kOvercrowd, "");
    }
    ReadAnimeOption(s);
    FPilot = s;
  } else {
    AddMessage(msg, ok, kMsgBadCommand);
  }
  return ok;
}

// Every list starts with a source of its own (it knows no file yet), shared with its copies, so
// that a write from a copy tells the list what the file holds.
TOrvCreateCommandList::TOrvCreateCommandList() : FSource(std::make_shared<TOrvEventSource>()) {}
TOrvCreateCommandList::~TOrvCreateCommandList() = default;

TOrvCreateCommand *TOrvCreateCommandList::Add() {
  FItems.push_back(std::make_unique<TOrvCreateCommand>());
  FItems.back()->SetSerial(TOrvCreateCommand::NewSerial());
  return FItems.back().get();
}

void TOrvCreateCommandList::Delete(int32_t index) {
  if (index < 0 || index >= Count())
    throw EListError(index);
  FItems.erase(FItems.begin() + index);
}

void TOrvCreateCommandList::Clear() {
  FItems.clear();
  FKeptLines.clear();
  FSource = std::make_shared<TOrvEventSource>();
}

void TOrvCreateCommandList::AssignTo(TPersistent *destination) const {
  if (auto *dest = dynamic_cast<TOrvCreateCommandList *>(destination))
    dest->Assign(this);
  else
    TPersistent::AssignTo(destination);
}

void TOrvCreateCommandList::Assign(const TPersistent *persistent) {
  const auto *source = dynamic_cast<const TOrvCreateCommandList *>(persistent);
  if (source == nullptr || source == this)
    return;
  std::vector<std::unique_ptr<TOrvCreateCommand>> items;
  items.reserve(source->FItems.size());
  for (const auto &item : source->FItems)
    items.push_back(std::make_unique<TOrvCreateCommand>(*item));
  FItems = std::move(items);
  FKeptLines = source->FKeptLines;
  FSource = source->FSource;
}

std::unique_ptr<TOrvCreateCommandList> TOrvCreateCommandList::Copy() const {
  auto copy = std::make_unique<TOrvCreateCommandList>();
  copy->Assign(this);
  return copy;
}

void TOrvCreateCommandList::GetSceneIDs(TStringList &items) const {
  items.Clear();
  items.Add(kDefaultSceneID);
  for (const auto &item : FItems) {
    bool listed = false;
    for (int32_t i = 0; i < items.Count() && !listed; ++i)
      listed = SameText(items.Get(i), item->SceneID());
    if (!listed)
      items.Add(item->SceneID());
  }
}

namespace {

// A field of a line as the field reader takes it: [Begin, End) its bytes, up to SepEnd the
// blanks after it.
struct TLineField {
  size_t Begin = 0;
  size_t End = 0;
  size_t SepEnd = 0;
};

std::vector<TLineField> SplitLineFields(std::string_view line) {
  std::vector<TLineField> fields;
  size_t pos = line.size() - TrimLeftJ(line).size();
  std::string rest(line.substr(pos));
  while (!rest.empty()) {
    const size_t before = rest.size();
    ReadField(rest);
    // What stays is always the line's own tail, whatever the reader did to the field.
    const size_t consumed = before - rest.size();
    const std::string_view raw = line.substr(pos, consumed);
    fields.push_back({pos, pos + TrimRightJ(raw).size(), pos + consumed});
    pos += consumed;
  }
  return fields;
}

// A line rebuilt from its fields: field i becomes texts[i] when given, the blanks between stay.
std::string JoinFields(std::string_view line, const std::vector<TLineField> &fields,
                       const std::vector<std::optional<std::string>> &texts) {
  std::string out(line.substr(0, fields.empty() ? line.size() : fields.front().Begin));
  for (size_t i = 0; i < fields.size(); ++i) {
    const TLineField &f = fields[i];
    out += texts[i] ? *texts[i] : std::string(line.substr(f.Begin, f.End - f.Begin));
    out += line.substr(f.End, f.SepEnd - f.End);
  }
  return out;
}

std::string Indent(std::string_view line) {
  return std::string(line.substr(0, line.size() - TrimLeftJ(line).size()));
}

// The option words of a rest of a command line: each occurrence of the words taken out, and the
// new option put where the first one stood (or at the end).
void ReplaceOptionFields(std::vector<std::string> &rest, TOrvAnimeOption anime) {
  const std::string word = TrimJ(AnimeText(anime));
  size_t first = rest.size();
  for (size_t i = rest.size(); i-- > 0;) {
    if (rest[i] == kNoAnimation || rest[i] == kNoReload) {
      rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(i));
      first = i;
    }
  }
  if (!word.empty())
    rest.insert(rest.begin() + static_cast<std::ptrdiff_t>(std::min(first, rest.size())), word);
}

std::string Joined(const std::vector<std::string> &words) {
  std::string out;
  for (const std::string &w : words)
    out += (out.empty() ? "" : " ") + w;
  return out;
}

std::optional<TOrvCreateCommand> ReadLine(const std::string &line) {
  TStringList one;
  one.Add(line);
  TOrvCreateCommand read;
  std::string msg;
  if (!read.LoadFromText(one, 0, msg))
    return std::nullopt;
  return read;
}

// The command line rewritten field by field: a field whose value changed gets its new text, and
// the rest of the line (an ID, options, words the placement does not model) is rebuilt only
// when what it says changed. When that does not read back as `now`, the whole line is written
// anew.
std::string RewriteCommandLine(const std::string &line, const TOrvCreateCommand &base,
                               const TOrvCreateCommand &now) {
  const std::string canonical = Indent(line) + now.CommandLineText();
  if (base.Command() != now.Command())
    return canonical;
  const std::vector<TLineField> fields = SplitLineFields(line);
  const size_t fixed = now.Command() == ocCreate ? 8 : 4;
  if (fields.size() < fixed)
    return canonical;
  std::vector<std::optional<std::string>> texts(fields.size());
  auto set = [&](size_t i, bool changed, std::string text) {
    if (changed)
      texts[i] = std::move(text);
  };
  const std::string nowCol = std::to_string(static_cast<int64_t>(now.X()) + 1);
  const std::string nowRow = std::to_string(static_cast<int64_t>(now.Y()) + 1);
  const size_t xAt = fixed - 2;
  set(xAt, base.X() != now.X(), nowCol);
  set(xAt + 1, base.Y() != now.Y(), nowRow);
  bool restChanged = base.Anime() != now.Anime();
  if (now.Command() == ocCreate) {
    set(1, base.Camp() != now.Camp(), CampWord(now.Camp()));
    set(2, base.UnitName() != now.UnitName(), NameField(now.UnitName()));
    set(3, base.Rank() != now.Rank(), FieldText(now.Rank(), true));
    set(4, base.Pilot() != now.Pilot(), NameField(now.Pilot()));
    set(5, base.Level() != now.Level(), FieldText(now.Level(), true));
    restChanged = restChanged || base.UnitID() != now.UnitID();
  } else if (now.Command() == ocLaunch) {
    const std::string &name = now.UnitID().empty() ? now.UnitName() : now.UnitID();
    set(1, base.Pilot() != name, NameField(name));
  } else {
    set(1, base.Rank() != now.Rank(), FieldText(now.Rank(), true));
    restChanged = restChanged || base.Overcrowd() != now.Overcrowd();
  }
  std::vector<TLineField> head(fields.begin(), fields.begin() + static_cast<std::ptrdiff_t>(fixed));
  std::string out = JoinFields(line, head, texts);
  const size_t restBegin = fields.size() > fixed ? fields[fixed].Begin : line.size();
  std::string_view rest = std::string_view(line).substr(restBegin);
  if (!restChanged) {
    out += rest;
  } else {
    std::vector<std::string> words;
    for (size_t i = fixed; i < fields.size(); ++i)
      words.emplace_back(line.substr(fields[i].Begin, fields[i].End - fields[i].Begin));
    if (now.Command() == ocCreate && base.UnitID() != now.UnitID()) {
      // The ID is the rest of the line less its options: those words make way for the new ID.
      std::erase_if(words,
                    [](const std::string &w) { return w != kNoAnimation && w != kNoReload; });
      if (!now.UnitID().empty())
        words.insert(words.begin(), NeedsQuotesAsLastField(now.UnitID())
                                        ? "\"" + now.UnitID() + "\""
                                        : now.UnitID());
    }
    if (now.Command() == ocOrganize && base.Overcrowd() != now.Overcrowd()) {
      std::erase(words, kOvercrowd);
      if (now.Overcrowd())
        words.insert(words.begin(), kOvercrowd);
    }
    if (base.Anime() != now.Anime())
      ReplaceOptionFields(words, now.Anime());
    out = TrimRightJ(out);
    if (!words.empty())
      out += " " + Joined(words);
  }
  const std::optional<TOrvCreateCommand> check = ReadLine(out);
  if (!check || check->CommandLineText() != now.CommandLineText())
    return canonical;
  return out;
}

std::vector<std::string> WrittenItems(const TOrvCreateCommand &c) {
  std::vector<std::string> items;
  if (const TStringList *list = c.EquipItemsOrNull())
    for (const std::string_view item : *list)
      if (!TrimViewJ(item).empty())
        items.emplace_back(item);
  return items;
}

bool HasBossRank(const TOrvCreateCommand &c) {
  return c.BossRank() != "-1" && !c.BossRank().empty();
}

// An attached line with its key field replaced.
std::string WithKey(const std::string &line, const std::string &key) {
  const std::vector<TLineField> fields = SplitLineFields(line);
  if (fields.size() < 2)
    return line;
  std::vector<std::optional<std::string>> texts(fields.size());
  texts[1] = key;
  return JoinFields(line, fields, texts);
}

} // namespace

std::vector<std::vector<std::string>> RewritePlacementLines(const std::vector<std::string> &lines,
                                                            const TOrvCreateCommand &base,
                                                            const TOrvCreateCommand &now) {
  std::vector<std::vector<std::string>> out(lines.size());
  if (lines.empty())
    return out;
  out[0].push_back(RewriteCommandLine(lines[0], base, now));
  const std::string indent = Indent(lines[0]);
  TStringList fresh;
  now.SaveToText(fresh);
  if (base.Command() != ocCreate || now.Command() != ocCreate) {
    // Another kind of command: its own lines follow the command line, and none of the old.
    for (int32_t i = 1; i < fresh.Count(); ++i)
      out[0].push_back(indent + std::string(fresh.Get(i)));
    return out;
  }
  const std::string key = NameField(now.PlacementKey());
  const bool rekey = !SamePlacementKey(base.PlacementKey(), now.PlacementKey());
  std::vector<size_t> boss, equip;
  for (size_t i = 1; i < lines.size(); ++i) {
    const TOrvPlacementLines::TLine line = TOrvPlacementLines::Classify(lines[i]);
    (line.Kind == TOrvPlacementLines::plBossRank ? boss : equip).push_back(i);
    out[i].push_back(rekey ? WithKey(lines[i], key) : lines[i]);
  }
  if (base.BossRank() != now.BossRank()) {
    if (!HasBossRank(now)) {
      for (const size_t i : boss)
        out[i].clear();
    } else if (!boss.empty()) {
      out[boss.back()] = {Indent(lines[boss.back()]) + "BossRank " + key + " " + now.BossRank()};
    } else {
      out[0].push_back(indent + "BossRank " + key + " " + now.BossRank());
    }
  }
  const std::vector<std::string> will = WrittenItems(now);
  if (WrittenItems(base) == will)
    return out;
  std::vector<std::string> was;
  for (const size_t i : equip)
    was.push_back(TOrvPlacementLines::Classify(lines[i]).Rest);
  // The items that stay first and last keep their lines; those between are rewritten in order,
  // the ones left over removed or added after the last of them.
  size_t front = 0;
  while (front < was.size() && front < will.size() && was[front] == will[front])
    ++front;
  size_t back = 0;
  while (back < was.size() - front && back < will.size() - front &&
         was[was.size() - 1 - back] == will[will.size() - 1 - back])
    ++back;
  const size_t oldMiddle = was.size() - front - back;
  const size_t newMiddle = will.size() - front - back;
  const size_t paired = std::min(oldMiddle, newMiddle);
  for (size_t k = 0; k < paired; ++k) {
    const size_t i = equip[front + k];
    out[i] = {Indent(lines[i]) + "Equip " + key + " " + will[front + k]};
  }
  for (size_t k = paired; k < oldMiddle; ++k)
    out[equip[front + k]].clear();
  if (newMiddle > paired) {
    std::vector<std::string> *after = &out[0];
    if (front + paired > 0)
      after = &out[equip[front + paired - 1]];
    else if (!boss.empty() && !out[boss.back()].empty())
      after = &out[boss.back()];
    for (size_t k = paired; k < newMiddle; ++k)
      after->push_back(indent + "Equip " + key + " " + will[front + k]);
  }
  return out;
}

const TOrvKnownPlacement *TOrvEventSource::Find(uint64_t serial) const {
  const int32_t at = IndexOf(serial);
  return at < 0 ? nullptr : &Placements[static_cast<size_t>(at)];
}

int32_t TOrvEventSource::IndexOf(uint64_t serial) const {
  if (FIndex.size() != Placements.size())
    const_cast<TOrvEventSource *>(this)->Reindex();
  const auto found = std::lower_bound(FIndex.begin(), FIndex.end(), std::make_pair(serial, 0));
  return found != FIndex.end() && found->first == serial ? found->second : -1;
}

void TOrvEventSource::Reindex() {
  FIndex.clear();
  FIndex.reserve(Placements.size());
  for (size_t i = 0; i < Placements.size(); ++i)
    FIndex.emplace_back(Placements[i].Serial, static_cast<int32_t>(i));
  std::sort(FIndex.begin(), FIndex.end());
}

namespace {

// The name that tells placements of one command apart: the key of a Create, the unit of a
// Launch; Organize has none.
std::string MatchKey(const TOrvCreateCommand &c) {
  switch (c.Command()) {
  case ocCreate:
    return FoldedKey(c.PlacementKey());
  case ocLaunch:
    return FoldedKey(c.UnitID().empty() ? c.UnitName() : c.UnitID());
  default:
    return {};
  }
}

} // namespace

std::vector<int32_t> MatchPlacements(const std::vector<const TOrvCreateCommand *> &old,
                                     const std::vector<const TOrvCreateCommand *> &now) {
  std::vector<int32_t> match(now.size(), -1);
  std::vector<bool> used(old.size(), false);
  // Each pass pairs, in order, what it can among those left: the same text, then the same
  // command and key, then the same command.
  const std::function<std::string(const TOrvCreateCommand &)> keys[] = {
      [](const TOrvCreateCommand &c) { return c.SceneID() + '\n' + c.AsText(); },
      [](const TOrvCreateCommand &c) {
        return c.SceneID() + '\n' + std::to_string(c.Command()) + '\n' + MatchKey(c);
      },
      [](const TOrvCreateCommand &c) { return c.SceneID() + '\n' + std::to_string(c.Command()); },
  };
  for (const auto &key : keys) {
    std::unordered_map<std::string, std::deque<int32_t>> free;
    for (size_t i = 0; i < old.size(); ++i)
      if (!used[i])
        free[key(*old[i])].push_back(static_cast<int32_t>(i));
    for (size_t j = 0; j < now.size(); ++j) {
      if (match[j] >= 0)
        continue;
      const auto found = free.find(key(*now[j]));
      if (found == free.end() || found->second.empty())
        continue;
      match[j] = found->second.front();
      found->second.pop_front();
      used[static_cast<size_t>(match[j])] = true;
    }
  }
  return match;
}

void TOrvCreateCommandList::ReplaceScene(const std::string &scene,
                                         const TOrvCreateCommandList &replacement) {
  std::vector<const TOrvCreateCommand *> old;
  for (const auto &c : FItems)
    if (c->SceneID() == scene)
      old.push_back(c.get());
  std::vector<std::unique_ptr<TOrvCreateCommand>> fresh;
  std::vector<const TOrvCreateCommand *> now;
  for (int32_t i = 0; i < replacement.Count(); ++i) {
    auto c = std::make_unique<TOrvCreateCommand>(*replacement.Items(i));
    c->SetSceneID(scene);
    now.push_back(c.get());
    fresh.push_back(std::move(c));
  }
  const std::vector<int32_t> match = MatchPlacements(old, now);
  for (size_t j = 0; j < fresh.size(); ++j)
    fresh[j]->SetSerial(match[j] >= 0 ? old[static_cast<size_t>(match[j])]->Serial()
                                      : TOrvCreateCommand::NewSerial());
  std::erase_if(FItems, [&](const auto &c) { return c->SceneID() == scene; });
  for (auto &c : fresh)
    FItems.push_back(std::move(c));
}

void TOrvCreateCommandList::ReplaceAll(const TOrvCreateCommandList &replacement) {
  std::vector<const TOrvCreateCommand *> old, now;
  for (const auto &c : FItems)
    old.push_back(c.get());
  std::vector<std::unique_ptr<TOrvCreateCommand>> fresh;
  for (int32_t i = 0; i < replacement.Count(); ++i) {
    fresh.push_back(std::make_unique<TOrvCreateCommand>(*replacement.Items(i)));
    now.push_back(fresh.back().get());
  }
  const std::vector<int32_t> match = MatchPlacements(old, now);
  for (size_t j = 0; j < fresh.size(); ++j)
    fresh[j]->SetSerial(match[j] >= 0 ? old[static_cast<size_t>(match[j])]->Serial()
                                      : TOrvCreateCommand::NewSerial());
  FItems = std::move(fresh);
}

} // namespace orv
