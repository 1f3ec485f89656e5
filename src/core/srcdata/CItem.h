#pragma once

// Item records of Item.txt: name, class, equipment place, special abilities, modifiers,
// weapons and abilities, and the "*" comment lines below them.

#include "core/srcdata/CEquips.h"
#include "core/srcdata/CUnitAbility.h"
#include "core/srcdata/SRCReader.h"
#include "core/text/CQerl3List.h"
#include "core/text/StringList.h"

#include <cstdint>
#include <memory>
#include <string>

namespace orv {

class TSRCItem : public TSRCData {
  ORV_SRC_PROPERTY(std::string, Name, {})
  ORV_SRC_PROPERTY(std::string, OmissionName, {})
  ORV_SRC_PROPERTY(std::string, Syllabary, {})
  ORV_SRC_PROPERTY(std::string, ItemClass, {})
  ORV_SRC_PROPERTY(std::string, EquipPlace, {})
  ORV_SRC_PROPERTY(int32_t, MoveBonus, 0)
  ORV_SRC_PROPERTY(int32_t, MaxHPBonus, 0)
  ORV_SRC_PROPERTY(int32_t, MaxMPBonus, 0)
  ORV_SRC_PROPERTY(int32_t, DefenceBonus, 0)
  ORV_SRC_PROPERTY(int32_t, SpeedBonus, 0)

public:
  TSRCItem();
  ~TSRCItem() override;

  // The comment lines without their leading "*" or "#".
  TStringList &Comment() { return *FComment; }
  const TStringList &Comment() const { return *FComment; }
  void SetComment(const TStringList &Value) { *FComment = Value; }
  TSRCUnitAbilityList &UnitAbility() { return *FUnitAbility; }
  const TSRCUnitAbilityList &UnitAbility() const { return *FUnitAbility; }
  void SetUnitAbility(const TSRCUnitAbilityList &Value) { FUnitAbility->Assign(&Value); }
  TSRCEquipList &Weapon() { return *FWeapon; }
  const TSRCEquipList &Weapon() const { return *FWeapon; }
  void SetWeapon(const TSRCEquipList &Value) { FWeapon->Assign(&Value); }
  TSRCAbilityList &Ability() { return *FAbility; }
  const TSRCAbilityList &Ability() const { return *FAbility; }
  void SetAbility(const TSRCAbilityList &Value) { FAbility->Assign(&Value); }

  // An item copies into an item or an error record; any other class is the assign error.
  void AssignTo(TPersistent *Dest) const override;
  const char *ClassName() const override { return "TSRCItem"; }

  void SaveToText(TStringList &Lines) const override;
  // Never raises for malformed content: a false result leaves the record as it was. Unlike
  // units and pilots, a text with no block at all is false.
  bool LoadFromText(const TStringList &Lines, int32_t Index, std::string &Msg) override;

private:
  void ReadEntries(TSRCRecordCursor &Cursor);
  void ReadComment(TSRCRecordCursor &Cursor);

  std::unique_ptr<TStringList> FComment;
  std::unique_ptr<TSRCUnitAbilityList> FUnitAbility;
  std::unique_ptr<TSRCEquipList> FWeapon;
  std::unique_ptr<TSRCAbilityList> FAbility;
};

class TSRCItemList : public TSRCDataList {
public:
  TSRCData *CreateData(int32_t Index) override;
  const char *ClassName() const override { return "TSRCItemList"; }
  // The item in slot Index, or null for an empty slot or an error record.
  TSRCItem *Data(int32_t Index) const;
};

} // namespace orv
