// One placement line (with the boss-rank and equipment lines after it): a line that reads is
// written, read and written again to the same text.

#include "FuzzSupport.h"

#include "core/events/COrv.h"
#include "core/text/StringList.h"

using namespace orv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  TStringList lines;
  lines.SetText(fuzz::Bytes(data, size));
  if (lines.Count() == 0)
    return 0;
  TOrvCreateCommand command;
  std::string msg;
  if (!command.LoadFromText(lines, 0, msg))
    return 0;
  const std::string text = command.AsText();
  TStringList written;
  command.SaveToText(written);
  TOrvCreateCommand again;
  std::string msg2;
  ORV_FUZZ_CHECK(again.LoadFromText(written, 0, msg2));
  ORV_FUZZ_CHECK(again.AsText() == text);
  return 0;
}
