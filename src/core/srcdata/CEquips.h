#pragma once

// Weapons and abilities of unit, pilot and item records: one entry per data line, its items
// separated by commas. A record with an entry line that reports a message is rejected whole.

#include "core/srcdata/SRCReader.h"
#include "core/text/CQerl3List.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace orv {

// One weapon line: name, attack power, ranges, hit modifier, ammunition, energy, morale,
// four adaptation letters, critical modifier and attributes with their conditions.
class TSRCEquip : public TPersistent {
  ORV_SRC_TEXT(Caption, 0)
  ORV_SRC_PROPERTY(int32_t, AttackPower, 0)
  ORV_SRC_PROPERTY(int32_t, MinRange, 0)
  ORV_SRC_PROPERTY(int32_t, MaxRange, 0)
  ORV_SRC_PROPERTY(int32_t, HitBonus, 0)
  ORV_SRC_PROPERTY(int32_t, Bullets, 0)
  ORV_SRC_PROPERTY(int32_t, UseEnergy, 0)
  ORV_SRC_PROPERTY(int32_t, NeedMind, 0)
  ORV_SRC_PROPERTY(uint8_t, AirAttack, 0)
  ORV_SRC_PROPERTY(uint8_t, LandAttack, 0)
  ORV_SRC_PROPERTY(uint8_t, WaterAttack, 0)
  ORV_SRC_PROPERTY(uint8_t, SpaceAttack, 0)
  ORV_SRC_PROPERTY(int32_t, CriticalBonus, 0)
  ORV_SRC_TEXT(Attributes, 1)
  ORV_SRC_TEXT(RuleofShow, 2)
  ORV_SRC_TEXT(RuleOfUse, 3)

public:
  TSRCEquip() = default;
  TSRCEquip(const TSRCEquip &) = delete;
  TSRCEquip(TSRCEquip &&) noexcept = default;
  TSRCEquip &operator=(TSRCEquip &&) noexcept = default;

  void AssignTo(TPersistent *Dest) const override;
  const char *ClassName() const override { return "TSRCEquip"; }

  // False when a message was appended; fields that converted keep their values. FaultAt, when
  // given, receives the byte offset in Line of the first item at fault.
  bool LoadFromLine(std::string_view Line, std::string &Msg, size_t *FaultAt = nullptr);
  std::string SaveToLine() const;

private:
  TPackedTexts<4> FTexts;
};

// One ability line: name, effects, range, uses, energy, morale and attributes.
class TSRCAbility : public TPersistent {
  ORV_SRC_TEXT(Caption, 0)
  ORV_SRC_TEXT(Effects, 1)
  ORV_SRC_PROPERTY(int32_t, MaxRange, 0)
  ORV_SRC_PROPERTY(int32_t, Bullets, 0)
  ORV_SRC_PROPERTY(int32_t, UseEnergy, 0)
  ORV_SRC_PROPERTY(int32_t, NeedMind, 0)
  ORV_SRC_TEXT(Attributes, 2)
  ORV_SRC_TEXT(RuleofShow, 3)
  ORV_SRC_TEXT(RuleOfUse, 4)

public:
  TSRCAbility() = default;
  TSRCAbility(const TSRCAbility &) = delete;
  TSRCAbility(TSRCAbility &&) noexcept = default;
  TSRCAbility &operator=(TSRCAbility &&) noexcept = default;

  void AssignTo(TPersistent *Dest) const override;
  const char *ClassName() const override { return "TSRCAbility"; }

  // False when a message was appended; the entry is then left as it was.
  bool LoadFromLine(std::string_view Line, std::string &Msg, size_t *FaultAt = nullptr);
  std::string SaveToLine() const;

private:
  TPackedTexts<5> FTexts;
};

// An owning, ordered list of entries of one class.
template <class TEntry> class TSRCEntryList : public TPersistent {
public:
  TSRCEntryList() = default;
  TSRCEntryList(const TSRCEntryList &) = delete;
  TSRCEntryList &operator=(const TSRCEntryList &) = delete;

  int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
  // An entry stays where it is until the next Add.
  TEntry *Items(int32_t Index) { return &FItems.at(static_cast<size_t>(Index)); }
  const TEntry *Items(int32_t Index) const { return &FItems.at(static_cast<size_t>(Index)); }
  TEntry *Add() { return &FItems.emplace_back(); }
  // The new entry stays in the list also when its line was rejected.
  bool AddFromLine(std::string_view Line, std::string &Msg, size_t *FaultAt = nullptr) {
    return Add()->LoadFromLine(Line, Msg, FaultAt);
  }
  void Clear() { FItems.clear(); }
  void DeleteLast() { FItems.pop_back(); }

  void AssignTo(TPersistent *Dest) const override {
    if (auto *list = dynamic_cast<TSRCEntryList *>(Dest)) {
      if (list == this)
        return;
      // Exactly as many as there are: a list read from a file is copied once into its record.
      list->FItems = TCompactArray<TEntry>();
      list->FItems.reserve(FItems.size());
      for (const auto &item : FItems)
        list->Add()->Assign(&item);
      return;
    }
    TPersistent::AssignTo(Dest);
  }

protected:
  TCompactArray<TEntry> FItems;
};

class TSRCEquipList : public TSRCEntryList<TSRCEquip> {
public:
  const char *ClassName() const override { return "TSRCEquipList"; }
};

class TSRCAbilityList : public TSRCEntryList<TSRCAbility> {
public:
  const char *ClassName() const override { return "TSRCAbilityList"; }
};

// Splits an attribute item into its "<...>" condition, its "(...)" condition and the rest.
void SplitAttributeItem(std::string_view Item, std::string &Attributes, std::string &RuleOfUse,
                        std::string &RuleofShow);

} // namespace orv
