/*
 * Copies special powers and their lists and clears a list. The maximum SP belongs to the list and
 * not to an entry, so Clear and AssignTo treat it separately from the entries, which the base
 * class handles.
 */
#include "core/srcdata/CSpecialPower.h"

namespace orv {

void TSRCPilotSpecialPower::AssignTo(TPersistent *Dest) const {
  auto *dest = dynamic_cast<TSRCPilotSpecialPower *>(Dest);
  if (!dest) {
    TPersistent::AssignTo(Dest);
    return;
  }
  dest->FTexts = FTexts;
  dest->FCost = FCost;
  dest->FPilotLevel = FPilotLevel;
}

void TSRCPilotSpecialPowerList::Clear() {
  FMaxSP = 0;
  TSRCEntryList::Clear();
}

void TSRCPilotSpecialPowerList::Assign(const TPersistent *Source) {
  if (auto *source = dynamic_cast<const TSRCPilotSpecialPowerList *>(Source))
    source->AssignTo(this);
}

void TSRCPilotSpecialPowerList::AssignTo(TPersistent *Dest) const {
  TSRCEntryList::AssignTo(Dest);
  if (auto *dest = dynamic_cast<TSRCPilotSpecialPowerList *>(Dest))
    dest->FMaxSP = FMaxSP;
}

} // namespace orv
