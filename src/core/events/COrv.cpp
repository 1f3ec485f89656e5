#include "core/events/COrv.h"

#include "core/platform/Cp932.h"
#include "core/platform/Errors.h"
#include "core/text/IntConvert.h"
#include "core/text/NCommonSRC.h"
#include "core/text/StringList.h"
#include "core/text/StringUnitLight.h"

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
  for (const std::string &line : lines)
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

std::vector<int32_t>
ReadPlacementBlock(const TStringList &lines,
                   const std::function<void(int32_t, const TOrvCreateCommand &)> &onPlacement,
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
  TOrvCreateCommand scratch;
  for (int32_t i = 0; i < lines.Count(); ++i) {
    if (taken[static_cast<size_t>(i)] || TrimJ(lines.Get(i)).empty())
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
    onPlacement(i, scratch);
    if (scratch.Command() == ocCreate)
      for (const int32_t j : classified.TakenBy(i))
        taken[static_cast<size_t>(j)] = true;
  }
  return unread;
}

TOrvCreateCommand::TOrvCreateCommand() = default;

TOrvCreateCommand::TOrvCreateCommand(const TOrvCreateCommand &other) : TPersistent() {
  other.AssignTo(this);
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
      const std::string &item = FEquipItems->Get(i);
      if (!TrimJ(item).empty())
        lines.Add("Equip " + key + " " + item);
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

TOrvCreateCommandList::TOrvCreateCommandList() = default;
TOrvCreateCommandList::~TOrvCreateCommandList() = default;

TOrvCreateCommand *TOrvCreateCommandList::Add() {
  FItems.push_back(std::make_unique<TOrvCreateCommand>());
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

} // namespace orv
