/*
 * Reads one comma-separated weapon or ability line into an entry and writes the entry back as such
 * a line. Both loaders cut the line with SplitItems, trim the items and convert the numbers
 * through a TItemReader, which appends messages to the caller's text and remembers where the first
 * fault stood. The reader must be told an item's place before converting it, since a message takes
 * the place set last. The final item is parted into attributes and two conditions. A faulty line
 * may leave a weapon entry partly filled, while an ability entry is put back.
 */
#include "core/srcdata/CEquips.h"

#include "core/platform/Cp932.h"
#include "core/text/NCommonSRC.h"
#include "core/text/StringUnitLight.h"

#include "core/text/IntConvert.h"

namespace orv {

namespace {

const std::string kWeaponMark = Sjis(u8"●");
const std::string kAbilityMark = Sjis(u8"◎");
const std::string kWeaponItemCount = Sjis(u8"武器の項目に過不足があります");
const std::string kWeaponAdaptation = Sjis(u8"武器属性のバイト数が違います");
const std::string kNotInteger = Sjis(u8")が整数ではありません");
const std::string kAbilityItemCount = Sjis(u8"アビリティの項目数に過不足(");
const std::string kAbilityItemCountEnd = Sjis(u8")があります");

const std::string kAttackPower = Sjis(u8"攻撃力");
const std::string kMinRange = Sjis(u8"最小射程");
const std::string kMaxRange = Sjis(u8"最大射程");
const std::string kHitBonus = Sjis(u8"命中率修正");
const std::string kBullets = Sjis(u8"弾数");
const std::string kUseEnergy = Sjis(u8"消費EN");
const std::string kNeedMind = Sjis(u8"必要気力");
const std::string kCritical = Sjis(u8"クリティカル率");
const std::string kRange = Sjis(u8"射程");
const std::string kUses = Sjis(u8"使用回数");

// Items at every ASCII comma (never a trail byte, so a plain split keeps to characters), each
// with the offset in Line of its first character that is not a blank.
std::vector<std::string> SplitItems(std::string_view Line, std::vector<size_t> &Starts) {
  std::vector<std::string> items;
  size_t start = 0;
  for (;;) {
    // At the last item comma is npos, so the length is far too large and substr cuts it off at the
    // end of Line. An empty line still gives one empty item.
    const size_t comma = Line.find(',', start);
    const std::string_view item = Line.substr(start, comma - start);
    size_t lead = 0;
    size_t len = 0;
    while (IsBlankAt(item, lead, &len))
      lead += len;
    // Counted from the head of Line, not of the item: "a, b" gives 0 and 3.
    Starts.push_back(start + lead);
    items.emplace_back(item);
    if (comma == std::string_view::npos)
      return items;
    start = comma + 1;
  }
}

// Converts one numeric item; "-" stands for 0 where Dash is set. Values are held as the game
// holds them, in 32 bits: only a number beyond that range is refused.
class TItemReader {
public:
  // Msg and Mark are held by reference and must outlive the reader. RemoveSpaces also drops spaces
  // inside a number, so a weapon's "1 0" reads as 10.
  TItemReader(std::string &Msg, const std::string &Mark, bool RemoveSpaces)
      : FMsg(Msg), FMark(Mark), FRemoveSpaces(RemoveSpaces) {}

  // The item the next messages concern.
  void At(size_t Item) { FItem = Item; }
  // The first item a message concerned.
  size_t FirstFault() const { return FFirstFault; }

  // A refused item gives 0 and the loader goes on, so one pass gathers the messages of all faulty
  // numbers in the line.
  int32_t Int(const std::string &Item, const std::string &Name, bool Dash = false) {
    if (Dash && Item == "-")
      return 0;
    std::string text = Item;
    if (FRemoveSpaces)
      std::erase(text, ' ');
    const TDataInt read = ReadDataFieldInt(text);
    if (read.Status == TDataIntStatus::Ok)
      return read.Value;
    Add(read.Status == TDataIntStatus::OutOfRange ? OutOfRangeMessage(Name, Item)
                                                  : ValueMessage(Name, Item, kNotInteger));
    return 0;
  }

  void Add(const std::string &Message) {
    AppendMessage(FMsg, FMark + Message);
    // Later faults add their messages but leave FFirstFault alone. It names the leftmost faulty
    // item because the loaders go through the items from left to right.
    if (!FFailed)
      FFirstFault = FItem;
    FFailed = true;
  }
  bool Failed() const { return FFailed; }

private:
  std::string &FMsg;
  const std::string &FMark;
  bool FRemoveSpaces;
  bool FFailed = false;
  size_t FItem = 0;
  size_t FFirstFault = 0;
};

// The span from the first Open to the first Close is cut out of Item as the condition;
// a Close missing or standing before Open cuts nothing.
std::string CutCondition(std::string &Item, std::string_view Open, std::string_view Close) {
  // PosJ counts from 1, and 0 means not found. For "AB<C>D" open is 3 and close is 5, so from is 2
  // and to is 4: "C" is returned and Item becomes "ABD".
  const int open = PosJ(Open, Item);
  if (open == 0)
    return std::string();
  const int close = PosJ(Close, Item);
  if (close == 0 || close < open)
    return std::string();
  const size_t from = static_cast<size_t>(open - 1);
  const size_t to = static_cast<size_t>(close - 1);
  std::string condition = Item.substr(from + 1, to - from - 1);
  Item.erase(from, to - from + 1);
  return condition;
}

std::string Signed(int32_t Value) {
  return Value >= 0 ? "+" + std::to_string(Value) : std::to_string(Value);
}

std::string NumberOrDash(int32_t Value, bool Dash) { return Dash ? "-" : std::to_string(Value); }

// An empty text counts as blank too. The cast matters where char is signed: a byte of a Japanese
// character would be negative there and pass for a blank.
bool IsBlankAscii(std::string_view S) {
  for (const char c : S)
    if (static_cast<unsigned char>(c) > 32)
      return false;
  return true;
}

} // namespace

// The angle brackets are cut first, so round ones inside them stay with that condition:
// "X<a(b)>(c)" gives "X", "a(b)" and "c". A condition that is not found comes out empty.
void SplitAttributeItem(std::string_view Item, std::string &Attributes, std::string &RuleOfUse,
                        std::string &RuleofShow) {
  std::string rest(Item);
  RuleOfUse = CutCondition(rest, "<", ">");
  RuleofShow = CutCondition(rest, "(", ")");
  Attributes = rest;
}

// ---- TSRCEquip ------------------------------------------------------------------------------

void TSRCEquip::AssignTo(TPersistent *Dest) const {
  // Only an entry of the same class is filled. A field added to the class must be copied here as
  // well, or list copies, and so the records loaded from text, lose it.
  auto *dest = dynamic_cast<TSRCEquip *>(Dest);
  if (!dest) {
    TPersistent::AssignTo(Dest);
    return;
  }
  dest->FTexts = FTexts;
  dest->FAttackPower = FAttackPower;
  dest->FMinRange = FMinRange;
  dest->FMaxRange = FMaxRange;
  dest->FHitBonus = FHitBonus;
  dest->FBullets = FBullets;
  dest->FUseEnergy = FUseEnergy;
  dest->FNeedMind = FNeedMind;
  dest->FAirAttack = FAirAttack;
  dest->FLandAttack = FLandAttack;
  dest->FWaterAttack = FWaterAttack;
  dest->FSpaceAttack = FSpaceAttack;
  dest->FCriticalBonus = FCriticalBonus;
}

bool TSRCEquip::LoadFromLine(std::string_view Line, std::string &Msg, size_t *FaultAt) {
  // A line ending in "," has an empty attribute item, which counts.
  std::vector<size_t> starts;
  std::vector<std::string> items = SplitItems(Line, starts);
  TItemReader reader(Msg, kWeaponMark, true);
  // Checked before any field is set, so a wrong count leaves the entry unchanged. A comma inside a
  // condition separates items too and makes the count wrong. The fault is put at 0, as it concerns
  // the whole line.
  if (items.size() != 11) {
    reader.Add(kWeaponItemCount);
    if (FaultAt)
      *FaultAt = 0;
    return false;
  }
  for (auto &item : items)
    item = TrimJ(item);
  SetCaption(items[0]);
  reader.At(starts[1]);
  FAttackPower = reader.Int(items[1], kAttackPower);
  reader.At(starts[2]);
  FMinRange = reader.Int(items[2], kMinRange);
  reader.At(starts[3]);
  FMaxRange = reader.Int(items[3], kMaxRange);
  reader.At(starts[4]);
  FHitBonus = reader.Int(items[4], kHitBonus);
  reader.At(starts[5]);
  FBullets = reader.Int(items[5], kBullets, true);
  reader.At(starts[6]);
  FUseEnergy = reader.Int(items[6], kUseEnergy, true);
  reader.At(starts[7]);
  FNeedMind = reader.Int(items[7], kNeedMind, true);
  reader.At(starts[8]);
  // One letter each for air, land, water and space, in that order. Unreadable letters leave the
  // old ranks standing, whereas a faulty number sets its field to 0.
  if (const auto ranks = ReadAdaptation(items[8])) {
    FAirAttack = static_cast<uint8_t>((*ranks)[0]);
    FLandAttack = static_cast<uint8_t>((*ranks)[1]);
    FWaterAttack = static_cast<uint8_t>((*ranks)[2]);
    FSpaceAttack = static_cast<uint8_t>((*ranks)[3]);
  } else {
    reader.Add(kWeaponAdaptation);
  }
  reader.At(starts[9]);
  FCriticalBonus = reader.Int(items[9], kCritical);
  std::string attributes, use, show;
  SplitAttributeItem(items[10], attributes, use, show);
  SetAttributes(attributes);
  SetRuleOfUse(use);
  SetRuleofShow(show);
  if (FaultAt && reader.Failed())
    *FaultAt = reader.FirstFault();
  return !reader.Failed();
}

std::string TSRCEquip::SaveToLine() const {
  std::string line = Caption();
  line += "," + std::to_string(FAttackPower);
  line += "," + std::to_string(FMinRange);
  line += "," + std::to_string(FMaxRange);
  line += "," + Signed(FHitBonus);
  line += "," + NumberOrDash(FBullets, FBullets == 0);
  // Energy below 0 is also written as "-" and so reads back as 0; ammunition and morale become "-"
  // only at exactly 0.
  line += "," + NumberOrDash(FUseEnergy, FUseEnergy <= 0);
  line += "," + NumberOrDash(FNeedMind, FNeedMind == 0);
  line += ",";
  line += RankToChar(FAirAttack);
  line += RankToChar(FLandAttack);
  line += RankToChar(FWaterAttack);
  line += RankToChar(FSpaceAttack);
  line += "," + Signed(FCriticalBonus);
  line += "," + Attributes();
  if (!IsBlankAscii(RuleOfUse()))
    line += "<" + TrimJ(RuleOfUse()) + ">";
  if (!IsBlankAscii(RuleofShow()))
    line += "(" + TrimJ(RuleofShow()) + ")";
  return line;
}

// ---- TSRCAbility ----------------------------------------------------------------------------

void TSRCAbility::AssignTo(TPersistent *Dest) const {
  auto *dest = dynamic_cast<TSRCAbility *>(Dest);
  if (!dest) {
    TPersistent::AssignTo(Dest);
    return;
  }
  dest->FTexts = FTexts;
  dest->FMaxRange = FMaxRange;
  dest->FBullets = FBullets;
  dest->FUseEnergy = FUseEnergy;
  dest->FNeedMind = FNeedMind;
}

bool TSRCAbility::LoadFromLine(std::string_view Line, std::string &Msg, size_t *FaultAt) {
  // The fields below are set while the line is still being read, so a fault in a later item needs
  // this copy to go back to.
  TSRCAbility saved;
  saved.Assign(this);
  // Unlike a weapon line, a trailing "," gives no empty last item.
  std::vector<size_t> starts;
  std::vector<std::string> items = SplitItems(Line, starts);
  // The items are not trimmed yet, so only a truly empty last item is dropped, and only one: a
  // blank after the final comma still counts as an item.
  if (!items.empty() && items.back().empty())
    items.pop_back();
  TItemReader reader(Msg, kAbilityMark, false);
  if (items.size() != 7) {
    // The message gives the difference from 7, such as -1 for six items. The signed cast keeps a
    // shortage from wrapping round to a huge number.
    reader.Add(kAbilityItemCount + std::to_string(static_cast<int64_t>(items.size()) - 7) +
               kAbilityItemCountEnd);
    if (FaultAt)
      *FaultAt = 0;
    return false;
  }
  for (auto &item : items)
    item = TrimJ(item);
  SetCaption(items[0]);
  SetEffects(items[1]);
  reader.At(starts[2]);
  FMaxRange = reader.Int(items[2], kRange, true);
  reader.At(starts[3]);
  FBullets = reader.Int(items[3], kUses, true);
  reader.At(starts[4]);
  FUseEnergy = reader.Int(items[4], kUseEnergy, true);
  reader.At(starts[5]);
  FNeedMind = reader.Int(items[5], kNeedMind, true);
  std::string attributes, use, show;
  SplitAttributeItem(items[6], attributes, use, show);
  SetAttributes(attributes);
  SetRuleOfUse(use);
  SetRuleofShow(show);
  if (reader.Failed()) {
    if (FaultAt)
      *FaultAt = reader.FirstFault();
    // The return for a wrong count needs no such restore, since no field has been set by then.
    Assign(&saved);
    return false;
  }
  return true;
}

std::string TSRCAbility::SaveToLine() const {
  std::string line = Caption();
  line += "," + Effects();
  line += "," + std::to_string(FMaxRange);
  line += "," + NumberOrDash(FBullets, FBullets == 0);
  line += "," + NumberOrDash(FUseEnergy, FUseEnergy <= 0);
  line += "," + NumberOrDash(FNeedMind, FNeedMind == 0);
  line += "," + Attributes();
  if (!RuleOfUse().empty())
    line += "<" + RuleOfUse() + ">";
  if (!RuleofShow().empty())
    line += "(" + RuleofShow() + ")";
  return line;
}

} // namespace orv
