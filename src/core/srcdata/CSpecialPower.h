#pragma once

// Special powers ("ＳＰ" or "精神" entries) of a pilot, each with its cost and the pilot level
// from which it is available, and the pilot's maximum SP. The pilot reader takes their line
// apart itself.

#include "core/srcdata/CEquips.h"
#include "core/srcdata/SRCReader.h"
#include "core/text/CQerl3List.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace orv {

class TSRCPilotSpecialPower : public TPersistent {
public:
  TSRCPilotSpecialPower() = default;
  TSRCPilotSpecialPower(const TSRCPilotSpecialPower &) = delete;
  TSRCPilotSpecialPower(TSRCPilotSpecialPower &&) noexcept = default;
  TSRCPilotSpecialPower &operator=(TSRCPilotSpecialPower &&) noexcept = default;

  ORV_SRC_TEXT(Caption, 0)
  ORV_SRC_PROPERTY(int32_t, Cost, 0)
  ORV_SRC_PROPERTY(int32_t, PilotLevel, 0)

public:
  void AssignTo(TPersistent *Dest) const override;
  const char *ClassName() const override { return "TSRCPilotSpecialPower"; }

private:
  TPackedTexts<1> FTexts;
};

class TSRCPilotSpecialPowerList : public TSRCEntryList<TSRCPilotSpecialPower> {
  ORV_SRC_PROPERTY(int32_t, MaxSP, 0)

public:
  // Also sets MaxSP to 0.
  void Clear();

  // Copies from another list; any other source is ignored.
  void Assign(const TPersistent *Source);
  void Assign(const TPersistent &Source) { Assign(&Source); }
  void AssignTo(TPersistent *Dest) const override;
  const char *ClassName() const override { return "TSRCPilotSpecialPowerList"; }
};

} // namespace orv
