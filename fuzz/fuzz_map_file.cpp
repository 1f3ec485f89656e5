// The map file reader: any bytes read or fail with the core's error; a map that reads is
// written and read back to the same cells.

#include "FuzzSupport.h"

#include "core/map/CMap.h"
#include "core/platform/Errors.h"
#include "core/text/StringList.h"

using namespace orv;

namespace {

bool SameCells(const TSRCMapData &a, const TSRCMapData &b) {
  if (a.Count() != b.Count())
    return false;
  for (int32_t i = 0; i < a.Count(); ++i) {
    const TSRCMapLayer &la = *a.Layers(i);
    const TSRCMapLayer &lb = *b.Layers(i);
    if (la.Width() != lb.Width() || la.Height() != lb.Height())
      return false;
    for (int32_t x = 0; x < la.Width(); ++x)
      for (int32_t y = 0; y < la.Height(); ++y)
        if (la.Cells(x, y) != lb.Cells(x, y))
          return false;
  }
  return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  TStringList lines;
  lines.SetText(fuzz::Bytes(data, size));
  TSRCMapData map;
  try {
    map.LoadFromLines(lines);
  } catch (const EOrvError &) {
    return 0;
  }
  if (map.Count() == 0)
    return 0;
  TStringList written;
  map.SaveToLines(written, map.Count());
  TSRCMapData again;
  again.LoadFromLines(written); // what the writer wrote must read without an error
  ORV_FUZZ_CHECK(SameCells(map, again));
  ORV_FUZZ_CHECK(again.OldFormat() == map.OldFormat());
  return 0;
}
