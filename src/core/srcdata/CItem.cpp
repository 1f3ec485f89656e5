/*
 * Turns the text lines of one item record into an item and back. Loading moves a single cursor
 * through the record in a fixed order: name, class line, special abilities, modifiers, weapons,
 * abilities and comment. Each step leaves the cursor where the next one starts, so the steps
 * cannot be swapped. Everything is read into a separate item that replaces the current one only
 * when the cursor reports success. Saving writes the same order, so a change to one side needs the
 * matching change on the other.
 */
#include "core/srcdata/CItem.h"
#include "core/srcdata/SRCReader.h"

#include "core/platform/Cp932.h"
#include "core/srcdata/CUnit.h"
#include "core/text/NCommonSRC.h"
#include "core/text/StringUnitLight.h"

#include <algorithm>

namespace orv {

namespace {

const std::string kNoName = Sjis(u8"名無しのアイテム");
const std::string kNewItem = Sjis(u8"新規アイテム");
const std::string kGeneral = Sjis(u8"汎用");
const std::string kItemPlace = Sjis(u8"アイテム");
const std::string kAbilities = Sjis(u8"特殊能力");
const std::string kNoAbilities = Sjis(u8"特殊能力なし");
const std::string kUnitAbilityError = Sjis(u8"上記のエラーが特殊能力で発生しました");
const std::string kWeaponError = Sjis(u8"以上のエラーが武器で発生しました");
const std::string kAbilityError = Sjis(u8"以上のエラーがアビリティで発生しました");
const std::string kMaxHP = Sjis(u8"最大HP修正値");
const std::string kMaxEN = Sjis(u8"最大EN修正値");
const std::string kDefence = Sjis(u8"装甲修正値");
const std::string kSpeed = Sjis(u8"運動性修正値");
const std::string kMove = Sjis(u8"移動力修正値");

std::string CurrentTrimmed(const TSRCRecordCursor &Cursor) { return TrimJ(Cursor.Peek()); }

} // namespace

TSRCItem::TSRCItem()
    : FComment(std::make_unique<TStringList>()),
      FUnitAbility(std::make_unique<TSRCUnitAbilityList>()),
      FWeapon(std::make_unique<TSRCEquipList>()), FAbility(std::make_unique<TSRCAbilityList>()) {
  FName = kNewItem;
  FItemClass = kGeneral;
  FEquipPlace = kItemPlace;
}

TSRCItem::~TSRCItem() = default;

void TSRCItem::AssignTo(TPersistent *Dest) const {
  auto *dest = dynamic_cast<TSRCItem *>(Dest);
  if (!dest) {
    TSRCData::AssignTo(Dest);
    return;
  }
  // The lists and the comment are copied into the objects Dest already owns, so two items never
  // share them.
  if (dest == this)
    return;
  dest->FName = FName;
  dest->FOmissionName = FOmissionName;
  dest->FSyllabary = FSyllabary;
  dest->FItemClass = FItemClass;
  dest->FEquipPlace = FEquipPlace;
  *dest->FComment = *FComment;
  dest->FMoveBonus = FMoveBonus;
  dest->FUnitAbility->Assign(FUnitAbility.get());
  dest->FMaxHPBonus = FMaxHPBonus;
  dest->FMaxMPBonus = FMaxMPBonus;
  dest->FDefenceBonus = FDefenceBonus;
  dest->FSpeedBonus = FSpeedBonus;
  dest->FWeapon->Assign(FWeapon.get());
  dest->FAbility->Assign(FAbility.get());
}

void TSRCItem::ReadEntries(TSRCRecordCursor &Cursor) {
  std::string &msg = Cursor.Msg();
  // A blank line right after the modifiers means there are no weapons and no abilities either.
  if (Cursor.AtEnd() || CurrentTrimmed(Cursor).empty())
    return;
  for (std::string line = CurrentTrimmed(Cursor);
       !line.empty() && line != "===" && !StartsWithJ("*", line); line = CurrentTrimmed(Cursor)) {
    // AddFromLine keeps its new entry in the list even when the line is rejected, so the second
    // callback is what takes such an entry out again.
    Cursor.ReadEntryLine(
        kWeaponError,
        [&](std::string_view Line, size_t *At) { return FWeapon->AddFromLine(Line, msg, At); },
        [&] { FWeapon->DeleteLast(); });
    Cursor.Advance();
    // The loop's own step looks at the next line, so the end has to be tested before it.
    if (Cursor.AtEnd())
      return;
  }
  if (Cursor.AtEnd() || CurrentTrimmed(Cursor) != "===")
    return;
  Cursor.Advance();
  while (!Cursor.AtEnd()) {
    // No section follows the abilities, so "===" does not stop this loop as it stops the weapons;
    // it would be read as an ability line.
    const std::string line = CurrentTrimmed(Cursor);
    if (line.empty() || StartsWithJ("*", line))
      return;
    Cursor.ReadEntryLine(
        kAbilityError,
        [&](std::string_view Line, size_t *At) { return FAbility->AddFromLine(Line, msg, At); },
        [&] { FAbility->DeleteLast(); });
    Cursor.Advance();
  }
}

void TSRCItem::ReadComment(TSRCRecordCursor &Cursor) {
  // The comment may stand after blank lines, past the block.
  Cursor.LeaveBlock();
  while (!Cursor.AtEnd()) {
    const std::string line = CurrentTrimmed(Cursor);
    if (!line.empty() && !StartsWithJ("#", line))
      break;
    Cursor.Advance();
  }
  // "*" lines, and the "#" and blank lines among and after them, are the comment.
  while (!Cursor.AtEnd()) {
    const std::string line = CurrentTrimmed(Cursor);
    if (!line.empty() && !StartsWithJ("*", line) && !StartsWithJ("#", line))
      break;
    // Drops the one leading mark. The lines "*a", "#b" and a blank before the next record give
    // "a", "b" and an empty entry, which the loop below removes.
    FComment->Add(line.empty() ? std::string() : line.substr(1));
    Cursor.Step();
  }
  while (FComment->Count() > 0 && (*FComment)[FComment->Count() - 1].empty())
    FComment->Delete(FComment->Count() - 1);
}

bool TSRCItem::LoadFromText(const TStringList &Lines, int32_t Index, std::string &Msg) {
  TSRCRecordCursor c(Lines, Index, Msg);
  c.SkipBlankAndCommentLines();
  if (c.AtEnd())
    return false;

  // The entry readers append to their lists, so reading straight into this item would add to its
  // old weapons and abilities.
  TSRCItem fresh;
  fresh.FName = TrimJ(c.Take());

  std::string line(c.Take());
  // Counted before any field is cut off the line. Three commas mean a reading is present:
  // "AB,ab,X,Y" has the reading "ab", while "AB,X,Y" goes straight on to the class.
  const auto commas = std::count(line.begin(), line.end(), ',');
  fresh.FOmissionName = CutTrimmedField(line);
  if (commas == 3)
    fresh.FSyllabary = CutTrimmedField(line);
  fresh.FItemClass = CutTrimmedField(line);
  fresh.FEquipPlace = CutTrimmedField(line);

  ReadUnitAbilityBlock(c, *fresh.FUnitAbility, kUnitAbilityError);

  line = c.Take();
  fresh.FMaxHPBonus = c.IntField(CutTrimmedField(line), kMaxHP);
  fresh.FMaxMPBonus = c.IntField(CutTrimmedField(line), kMaxEN);
  fresh.FDefenceBonus = c.IntField(CutTrimmedField(line), kDefence);
  fresh.FSpeedBonus = c.IntField(CutTrimmedField(line), kSpeed);
  fresh.FMoveBonus = c.IntField(CutTrimmedField(line), kMove);

  fresh.ReadEntries(c);
  fresh.ReadComment(c);

  c.ReportOmittedFaults();
  if (c.Result())
    fresh.AssignTo(this);
  return c.Result();
}

void TSRCItem::SaveToText(TStringList &Lines) const {
  // An empty name cannot be written as it is: LoadFromText skips blank lines before the name and
  // would take the class line for it.
  Lines.Add(FName.empty() ? kNoName : FName);
  std::string line = FOmissionName + ",";
  if (!FSyllabary.empty())
    line += FSyllabary + ",";
  Lines.Add(line + FItemClass + "," + FEquipPlace);

  if (FUnitAbility->Count() == 0) {
    Lines.Add(kNoAbilities);
  } else {
    Lines.Add(kAbilities);
    for (int32_t i = 0; i < FUnitAbility->Count(); ++i)
      AddWrittenLines(Lines, FUnitAbility->Items(i)->SaveToLine());
  }
  Lines.Add(std::to_string(FMaxHPBonus) + "," + std::to_string(FMaxMPBonus) + "," +
            std::to_string(FDefenceBonus) + "," + std::to_string(FSpeedBonus) + "," +
            std::to_string(FMoveBonus));
  for (int32_t i = 0; i < FWeapon->Count(); ++i)
    Lines.Add(FWeapon->Items(i)->SaveToLine());
  // Without weapons "===" directly follows the modifiers, and ReadEntries then goes straight to
  // the abilities.
  if (FAbility->Count() > 0) {
    Lines.Add("===");
    for (int32_t i = 0; i < FAbility->Count(); ++i)
      Lines.Add(FAbility->Items(i)->SaveToLine());
  }
  for (int32_t i = 0; i < FComment->Count(); ++i) {
    const std::string_view comment = (*FComment)[i];
    // The comments "a", "b", "c" become "*a", "*b", "#c". The "*" also ends the entry lines for
    // ReadEntries, as no blank line is written in between.
    if (i < 2) {
      if (!comment.empty())
        Lines.Add("*" + std::string(comment));
    } else {
      Lines.Add(comment.empty() ? std::string() : "#" + std::string(comment));
    }
  }
  Lines.Add(std::string());
}

TSRCData *TSRCItemList::CreateData(int32_t Index) {
  return PutData(Index, std::make_unique<TSRCItem>());
}

TSRCItem *TSRCItemList::Data(int32_t Index) const {
  // The qualified call is needed: a plain Data(Index) would call this function again without end.
  return dynamic_cast<TSRCItem *>(TSRCDataList::Data(Index));
}

} // namespace orv
