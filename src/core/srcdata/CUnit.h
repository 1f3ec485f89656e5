#pragma once

// Unit records of Unit.txt and Robot.txt: name, class, movement, size, special abilities,
// HP and armour, adaptation, graphic, weapons and abilities, and the comment that follows.

#include "core/srcdata/CEquips.h"
#include "core/srcdata/CUnitAbility.h"
#include "core/srcdata/SRCReader.h"
#include "core/text/CQerl3List.h"
#include "core/text/StringList.h"

#include <cstdint>
#include <memory>
#include <string>

namespace orv {

class TSRCUnit : public TSRCData {
  ORV_SRC_TEXT(Name, 0)
  ORV_SRC_TEXT(OmissionName, 1)
  ORV_SRC_TEXT(Syllabary, 2)
  ORV_SRC_TEXT(UnitClass, 3)
  ORV_SRC_PROPERTY(int32_t, PilotNum, 1)
  ORV_SRC_PROPERTY(bool, PilotChange, false)
  ORV_SRC_PROPERTY(int32_t, MaximumItems, 0)
  ORV_SRC_PROPERTY(bool, AirAdjustment, false)
  ORV_SRC_PROPERTY(bool, LandAdjustment, true)
  ORV_SRC_PROPERTY(bool, WaterAdjustment, false)
  ORV_SRC_PROPERTY(bool, EarthAdjustment, false)
  ORV_SRC_PROPERTY(bool, SpaceAdjustment, false)
  ORV_SRC_PROPERTY(int32_t, Move, 4)
  ORV_SRC_PROPERTY(uint8_t, Size, 3)
  ORV_SRC_PROPERTY(int32_t, RepairExpense, 1000)
  ORV_SRC_PROPERTY(int32_t, Exp, 70)
  ORV_SRC_PROPERTY(int32_t, MaxHP, 1000)
  ORV_SRC_PROPERTY(int32_t, MaxMP, 100)
  ORV_SRC_PROPERTY(int32_t, Defence, 1000)
  ORV_SRC_PROPERTY(int32_t, Speed, 60)
  ORV_SRC_PROPERTY(uint8_t, AirMove, 2)
  ORV_SRC_PROPERTY(uint8_t, LandMove, 1)
  ORV_SRC_PROPERTY(uint8_t, WaterMove, 2)
  ORV_SRC_PROPERTY(uint8_t, SpaceMove, 2)
  ORV_SRC_TEXT(UnitGraphic, 4)

public:
  TSRCUnit();
  ~TSRCUnit() override;

  TSRCUnitAbilityList &UnitAbility() { return FUnitAbility; }
  const TSRCUnitAbilityList &UnitAbility() const { return FUnitAbility; }
  void SetUnitAbility(const TSRCUnitAbilityList &Value) { FUnitAbility.Assign(&Value); }
  TSRCEquipList &Weapon() { return FWeapon; }
  const TSRCEquipList &Weapon() const { return FWeapon; }
  void SetWeapon(const TSRCEquipList &Value) { FWeapon.Assign(&Value); }
  TSRCAbilityList &Ability() { return FAbility; }
  const TSRCAbilityList &Ability() const { return FAbility; }
  void SetAbility(const TSRCAbilityList &Value) { FAbility.Assign(&Value); }
  // Made when first written: most records have no comment.
  // Kept among the record's texts: most records have none, and a few lines cost little there.
  TStringList Comment() const { return SplitJoinedLines(FTexts.Get(5)); }
  void SetComment(const TStringList &Value) { FTexts.Set(5, JoinLines(Value)); }

  // A unit copies into a unit or into an error record; other destinations are left alone.
  void AssignTo(TPersistent *Dest) const override;
  const char *ClassName() const override { return "TSRCUnit"; }

  void SaveToText(TStringList &Lines) const override;
  // Never raises for malformed content: a false result leaves the record as it was.
  bool LoadFromText(const TStringList &Lines, int32_t Index, std::string &Msg) override;

private:
  void ReadClassLines(TSRCRecordCursor &Cursor);
  void ReadStatusLines(TSRCRecordCursor &Cursor);
  void ReadEntries(TSRCRecordCursor &Cursor);

  TSRCUnitAbilityList FUnitAbility;
  TSRCEquipList FWeapon;
  TSRCAbilityList FAbility;

private:
  TPackedTexts<6> FTexts;
};

class TSRCUnitList : public TSRCDataList {
public:
  TSRCData *CreateData(int32_t Index) override;
  const char *ClassName() const override { return "TSRCUnitList"; }
  // The unit in slot Index, or null for an empty slot or an error record.
  TSRCUnit *Data(int32_t Index) const;
};

// Reads the special-ability block that a unit or item header line opens: "特殊能力なし",
// "特殊能力" with entry lines up to the line whose first field is an integer, or a header that
// carries the entries after its first field. An entry that reports is followed by Summary
// naming the stored line the entry stands on.
void ReadUnitAbilityBlock(TSRCRecordCursor &Cursor, TSRCUnitAbilityList &List,
                          std::string_view Summary);

} // namespace orv
