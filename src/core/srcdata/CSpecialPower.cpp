#include "core/srcdata/CSpecialPower.h"

namespace orv {

void TSRCPilotSpecialPower::AssignTo(TPersistent *Dest) const {
  auto *dest = dynamic_cast<TSRCPilotSpecialPower *>(Dest);
  if (!dest) {
    TPersistent::AssignTo(Dest);
    return;
  }
  dest->FCaption = FCaption;
  dest->FCost = FCost;
  dest->FPilotLevel = FPilotLevel;
}

TSRCPilotSpecialPower *TSRCPilotSpecialPowerList::Add() {
  FItems.push_back(std::make_unique<TSRCPilotSpecialPower>());
  return FItems.back().get();
}

void TSRCPilotSpecialPowerList::Clear() {
  FMaxSP = 0;
  FItems.clear();
}

void TSRCPilotSpecialPowerList::Assign(const TPersistent *Source) {
  if (auto *source = dynamic_cast<const TSRCPilotSpecialPowerList *>(Source))
    source->AssignTo(this);
}

void TSRCPilotSpecialPowerList::AssignTo(TPersistent *Dest) const {
  auto *dest = dynamic_cast<TSRCPilotSpecialPowerList *>(Dest);
  if (!dest) {
    TPersistent::AssignTo(Dest);
    return;
  }
  if (dest == this)
    return;
  dest->Clear();
  dest->FMaxSP = FMaxSP;
  for (const auto &item : FItems)
    dest->Add()->Assign(item.get());
}

} // namespace orv
