#pragma once

// Pilot records of Pilot.txt: name, sex, adaptation, pilot abilities, statistics, special
// powers, picture and music, optional special abilities, weapons and abilities, comment.

#include "core/srcdata/CEquips.h"
#include "core/srcdata/CPilotAbility.h"
#include "core/srcdata/CSpecialPower.h"
#include "core/srcdata/CUnitAbility.h"
#include "core/srcdata/SRCReader.h"
#include "core/text/CQerl3List.h"
#include "core/text/StringList.h"

#include <cstdint>
#include <memory>
#include <string>

namespace orv {

enum TSRCCharactorSex { SCSMale, SCSFeMale, SCSNoSex };

class TSRCPilot : public TSRCData {
  ORV_SRC_TEXT(Name, 0)
  ORV_SRC_TEXT(OmissionName, 1)
  ORV_SRC_TEXT(Syllabary, 2)
  ORV_SRC_PROPERTY(TSRCCharactorSex, Sex, SCSMale)
  ORV_SRC_TEXT(UnitType, 3)
  ORV_SRC_PROPERTY(uint8_t, AirMove, 1)
  ORV_SRC_PROPERTY(uint8_t, LandMove, 1)
  ORV_SRC_PROPERTY(uint8_t, WaterMove, 1)
  ORV_SRC_PROPERTY(uint8_t, SpaceMove, 1)
  ORV_SRC_PROPERTY(int32_t, Exp, 0)
  ORV_SRC_PROPERTY(int32_t, Sword, 100)
  ORV_SRC_PROPERTY(int32_t, Arrow, 100)
  ORV_SRC_PROPERTY(int32_t, Hit, 100)
  ORV_SRC_PROPERTY(int32_t, Evasion, 100)
  ORV_SRC_PROPERTY(int32_t, Capability, 100)
  ORV_SRC_PROPERTY(int32_t, Reaction, 100)
  ORV_SRC_PROPERTY(uint8_t, Charactor, 2)
  ORV_SRC_TEXT(PilotGraphic, 4)
  ORV_SRC_TEXT(TurnMusic, 5)

public:
  TSRCPilot();
  ~TSRCPilot() override;

  TSRCPilotAbilityList &PilotAbility() { return FPilotAbility; }
  const TSRCPilotAbilityList &PilotAbility() const { return FPilotAbility; }
  void SetPilotAbility(const TSRCPilotAbilityList &Value) { FPilotAbility.Assign(&Value); }
  TSRCPilotSpecialPowerList &SpecialPowers() { return FSpecialPowers; }
  const TSRCPilotSpecialPowerList &SpecialPowers() const { return FSpecialPowers; }
  void SetSpecialPowers(const TSRCPilotSpecialPowerList &Value) { FSpecialPowers.Assign(&Value); }
  TSRCEquipList &Equips() { return FEquips; }
  const TSRCEquipList &Equips() const { return FEquips; }
  void SetEquips(const TSRCEquipList &Value) { FEquips.Assign(&Value); }
  TSRCAbilityList &Abilities() { return FAbilities; }
  const TSRCAbilityList &Abilities() const { return FAbilities; }
  void SetAbilities(const TSRCAbilityList &Value) { FAbilities.Assign(&Value); }
  TSRCUnitAbilityList &UnitAbilities() { return FUnitAbilities; }
  const TSRCUnitAbilityList &UnitAbilities() const { return FUnitAbilities; }
  void SetUnitAbilities(const TSRCUnitAbilityList &Value) { FUnitAbilities.Assign(&Value); }
  // Made when first written: most records have no comment.
  // Kept among the record's texts: most records have none, and a few lines cost little there.
  TStringList Comment() const { return SplitJoinedLines(FTexts.Get(6)); }
  void SetComment(const TStringList &Value) { FTexts.Set(6, JoinLines(Value)); }

  // The four rank letters of air, land, water and space.
  std::string TerrainMove() const;
  void SetTerrainMove(std::string_view Value);

  // A pilot copies into a pilot or into an error record; other destinations are left alone.
  void AssignTo(TPersistent *Dest) const override;
  const char *ClassName() const override { return "TSRCPilot"; }

  void SaveToText(TStringList &Lines) const override;
  // Never raises for malformed content: a false result leaves the record as it was.
  bool LoadFromText(const TStringList &Lines, int32_t Index, std::string &Msg) override;

private:
  void ReadNames(TSRCRecordCursor &Cursor);
  void ReadPilotAbilities(TSRCRecordCursor &Cursor);
  void ReadSpecialPowers(TSRCRecordCursor &Cursor);
  void ReadSections(TSRCRecordCursor &Cursor);

  TSRCPilotAbilityList FPilotAbility;
  TSRCPilotSpecialPowerList FSpecialPowers;
  TSRCEquipList FEquips;
  TSRCAbilityList FAbilities;
  TSRCUnitAbilityList FUnitAbilities;

private:
  TPackedTexts<7> FTexts;
};

class TSRCPilotList : public TSRCDataList {
public:
  TSRCData *CreateData(int32_t Index) override;
  const char *ClassName() const override { return "TSRCPilotList"; }
  // The pilot in slot Index, or null for an empty slot or an error record.
  TSRCPilot *Data(int32_t Index) const;
};

} // namespace orv
