// A genre's SelectConfig.txt arrangement: any bytes read into a list of chip numbers.

#include "FuzzSupport.h"

#include "core/chips/CMapChip.h"
#include "core/chips/CMapChipList.h"

using namespace orv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const auto file = fuzz::WriteScratch("SelectConfig.txt", fuzz::Bytes(data, size));
  CMapChipList::TSRCMapChipLocalList custom;
  CMapChipList::ReadSelectConfig(file, custom);
  return 0;
}
