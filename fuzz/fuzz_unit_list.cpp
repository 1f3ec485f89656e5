// The Unit data-file reader over any bytes: blocks that do not read become error records, and
// nothing throws, crashes or leaks. Every record that read writes itself without an error.

#include "FuzzSupport.h"

#include "core/srcdata/CUnit.h"
#include "core/text/StringList.h"
#include "core/text/TextEncoding.h"

using namespace orv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  TStringList lines;
  // As a data file is read: UTF-8 (by its mark or its bytes) is converted first.
  lines.SetText(DecodeDataText(fuzz::Bytes(data, size)).Text);
  TSRCUnitList list;
  list.LoadFromLines(lines);
  for (int32_t i = 0; i < list.Count(); ++i) {
    if (const TSRCData *record = list.Data(i))
      record->AsText();
    else if (const TSRCErrorData *error = list.ErrorData(i))
      ORV_FUZZ_CHECK(error->Lines().Count() > 0);
    list.BlockLine(i);
  }
  return 0;
}
