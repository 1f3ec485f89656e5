// The recovery file: any bytes either read as work or are refused, never a crash; work that
// reads is written again as a file that reads back to the same file.

#include "FuzzSupport.h"

#include "core/view/CRecovery.h"

using namespace orv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  TRecoveryWork work;
  if (!TRecoveryStore::Decode(fuzz::Bytes(data, size), work)) {
    return 0;
  }
  const std::string bytes = TRecoveryStore::Encode(work);
  TRecoveryWork again;
  ORV_FUZZ_CHECK(TRecoveryStore::Decode(bytes, again));
  ORV_FUZZ_CHECK(again.MapBytes == work.MapBytes);
  ORV_FUZZ_CHECK(again.Placements.Count() == work.Placements.Count());
  ORV_FUZZ_CHECK(TRecoveryStore::Encode(again) == bytes);
  return 0;
}
