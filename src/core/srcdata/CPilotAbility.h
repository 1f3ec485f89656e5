#pragma once

// Pilot abilities: each has a first level and further level steps, each step applying from a
// pilot level on, and an explanation attached by a "=解説" entry.

#include "core/srcdata/CEquips.h"
#include "core/srcdata/SRCReader.h"
#include "core/text/CQerl3List.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace orv {

class TSRCPilotAbilityLevel : public TPersistent {
  ORV_SRC_PROPERTY(double, AbilityLevel, -1.0)
  ORV_SRC_PROPERTY(int32_t, PilotLevel, 0)

public:
  explicit TSRCPilotAbilityLevel(double Level) : FAbilityLevel(Level) {}
  TSRCPilotAbilityLevel(const TSRCPilotAbilityLevel &) = default;
  TSRCPilotAbilityLevel &operator=(const TSRCPilotAbilityLevel &) = default;

  void AssignTo(TPersistent *Dest) const override;
  const char *ClassName() const override { return "TSRCPilotAbilityLevel"; }
};

class TSRCPilotAbility : public TPersistent {
  ORV_SRC_TEXT(Caption, 0)
  ORV_SRC_TEXT(OmissionName, 1)
  ORV_SRC_TEXT(Explanation, 2)
  ORV_SRC_PROPERTY(bool, AbilityLevelNotify, false)

public:
  TSRCPilotAbility() = default;
  TSRCPilotAbility(const TSRCPilotAbility &) = delete;
  TSRCPilotAbility(TSRCPilotAbility &&) noexcept = default;
  TSRCPilotAbility &operator=(TSRCPilotAbility &&) noexcept = default;

  int32_t LevelCount() const { return static_cast<int32_t>(FLevels.size()); }
  // A step stays where it is until the next AddLevel.
  TSRCPilotAbilityLevel *Levels(int32_t Index) { return &FLevels.at(static_cast<size_t>(Index)); }
  const TSRCPilotAbilityLevel *Levels(int32_t Index) const {
    return &FLevels.at(static_cast<size_t>(Index));
  }
  // Inserts a step before the first one of a greater level, so steps stay in level order.
  TSRCPilotAbilityLevel *AddLevel(double Level);

  void AssignTo(TPersistent *Dest) const override;
  const char *ClassName() const override { return "TSRCPilotAbility"; }

  // The written form; an explanation adds a second line after CR LF.
  std::string SaveToLine() const;

private:
  std::vector<TSRCPilotAbilityLevel> FLevels;

private:
  TPackedTexts<3> FTexts;
};

// Add() gives a new ability without steps.
class TSRCPilotAbilityList : public TSRCEntryList<TSRCPilotAbility> {
public:
  // Reads one line of abilities; a line may go on with the levels of the last ability of the
  // list. False when a message was appended.
  // FaultAt, when given, receives the offset in Line of the first field at fault.
  bool AddFromLine(std::string_view Line, std::string &Msg, size_t *FaultAt = nullptr);

  // Copies from another list; any other source is ignored.
  void Assign(const TPersistent *Source);
  void Assign(const TPersistent &Source) { Assign(&Source); }
  const char *ClassName() const override { return "TSRCPilotAbilityList"; }
};

} // namespace orv
