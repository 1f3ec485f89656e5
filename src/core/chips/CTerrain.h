#pragma once

// The terrain table: one block of Data\System\Terrain.txt per terrain. Each terrain is one chip
// genre; its ID is the first half of every map cell that uses one of its chips.

#include "core/text/CQerl3List.h"

#include <cstdint>
#include <memory>
#include <string>

namespace orv {

enum TSRCTerrainType : uint8_t { TTLand, TTIndoor, TTWater, TTDeepWater, TTAir, TTSpace, TTLunar };

// The effect line that keeps a terrain's genre out of the editor's genre list.
const std::string &EditorHiddenEffect();

class TSRCTerrain : public TSRCData {
public:
  TSRCTerrain();
  ~TSRCTerrain() override;

  void AssignTo(TPersistent *Dest) const override;
  const char *ClassName() const override { return "TSRCTerrain"; }

  // ID, "name,file", "land,move,hit,damage", the effect lines, one empty line.
  void SaveToText(TStringList &Lines) const override;
  // Reads one block from Index on; a block that fails leaves the terrain unchanged.
  bool LoadFromText(const TStringList &Lines, int32_t Index, std::string &Msg) override;

  const std::string &Name() const { return FName; }
  void SetName(std::string Value) { FName = std::move(Value); }
  int32_t ID() const { return FID; }
  void SetID(int32_t Value) { FID = Value; }
  const std::string &FileName() const { return FFileName; }
  void SetFileName(std::string Value) { FFileName = std::move(Value); }
  TSRCTerrainType LandType() const { return FLandType; }
  void SetLandType(TSRCTerrainType Value) { FLandType = Value; }
  // In half units: 3 is a cost of 1.5; 0 is written and read as "-".
  int32_t MoveCost() const { return FMoveCost; }
  void SetMoveCost(int32_t Value) { FMoveCost = Value; }
  int32_t HitBonus() const { return FHitBonus; }
  void SetHitBonus(int32_t Value) { FHitBonus = Value; }
  int32_t DamageBonus() const { return FDamageBonus; }
  void SetDamageBonus(int32_t Value) { FDamageBonus = Value; }
  const TStringList &LandEffect() const { return *FLandEffect; }
  TStringList &LandEffect() { return *FLandEffect; }
  void SetLandEffect(const TStringList &Value);

  // Whether one effect line is "エディタ非表示".
  bool HiddenInEditor() const;

private:
  std::string FName;
  int32_t FID = 0;
  std::string FFileName;
  TSRCTerrainType FLandType = TTLand;
  int32_t FMoveCost = 0;
  int32_t FHitBonus = 0;
  int32_t FDamageBonus = 0;
  std::unique_ptr<TStringList> FLandEffect;
};

// The land-type word of a terrain block ("陸" for TTLand), and back (unknown words: TTLand).
const std::string &LandTypeWord(TSRCTerrainType Type);
TSRCTerrainType LandTypeFromWord(std::string_view Word);

class TSRCTerrainList : public TSRCDataList {
public:
  const char *ClassName() const override { return "TSRCTerrainList"; }
  TSRCData *CreateData(int32_t Index) override;
  // The terrain in slot Index, or null for an empty or error slot.
  TSRCTerrain *Terrains(int32_t Index) const { return dynamic_cast<TSRCTerrain *>(Data(Index)); }
};

} // namespace orv
