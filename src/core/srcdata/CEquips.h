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
  ORV_SRC_PROPERTY(std::string, Caption, {})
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
  ORV_SRC_PROPERTY(std::string, Attributes, {})
  ORV_SRC_PROPERTY(std::string, RuleofShow, {})
  ORV_SRC_PROPERTY(std::string, RuleOfUse, {})

public:
  void AssignTo(TPersistent *Dest) const override;
  const char *ClassName() const override { return "TSRCEquip"; }

  // False when a message was appended; fields that converted keep their values. FaultAt, when
  // given, receives the byte offset in Line of the first item at fault.
  bool LoadFromLine(std::string_view Line, std::string &Msg, size_t *FaultAt = nullptr);
  std::string SaveToLine() const;
};

// One ability line: name, effects, range, uses, energy, morale and attributes.
class TSRCAbility : public TPersistent {
  ORV_SRC_PROPERTY(std::string, Caption, {})
  ORV_SRC_PROPERTY(std::string, Effects, {})
  ORV_SRC_PROPERTY(int32_t, MaxRange, 0)
  ORV_SRC_PROPERTY(int32_t, Bullets, 0)
  ORV_SRC_PROPERTY(int32_t, UseEnergy, 0)
  ORV_SRC_PROPERTY(int32_t, NeedMind, 0)
  ORV_SRC_PROPERTY(std::string, Attributes, {})
  ORV_SRC_PROPERTY(std::string, RuleofShow, {})
  ORV_SRC_PROPERTY(std::string, RuleOfUse, {})

public:
  void AssignTo(TPersistent *Dest) const override;
  const char *ClassName() const override { return "TSRCAbility"; }

  // False when a message was appended; the entry is then left as it was.
  bool LoadFromLine(std::string_view Line, std::string &Msg, size_t *FaultAt = nullptr);
  std::string SaveToLine() const;
};

// An owning, ordered list of entries of one class.
template <class TEntry> class TSRCEntryList : public TPersistent {
public:
  TSRCEntryList() = default;
  TSRCEntryList(const TSRCEntryList &) = delete;
  TSRCEntryList &operator=(const TSRCEntryList &) = delete;

  int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
  TEntry *Items(int32_t Index) const { return FItems.at(static_cast<size_t>(Index)).get(); }
  TEntry *Add() {
    FItems.push_back(std::make_unique<TEntry>());
    return FItems.back().get();
  }
  // The new entry stays in the list also when its line was rejected.
  bool AddFromLine(std::string_view Line, std::string &Msg, size_t *FaultAt = nullptr) {
    return Add()->LoadFromLine(Line, Msg, FaultAt);
  }
  void Clear() { FItems.clear(); }

  void AssignTo(TPersistent *Dest) const override {
    if (auto *list = dynamic_cast<TSRCEntryList *>(Dest)) {
      if (list == this)
        return;
      list->Clear();
      for (const auto &item : FItems)
        list->Add()->Assign(item.get());
      return;
    }
    TPersistent::AssignTo(Dest);
  }

private:
  std::vector<std::unique_ptr<TEntry>> FItems;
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
