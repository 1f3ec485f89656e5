// The sized text form of a layer (the clipboard and block files): a text that reads gives a
// layer whose own sized text reads back to the same cells; one that does not read leaves the
// layer as it was.

#include "FuzzSupport.h"

#include "core/map/CMap.h"

using namespace orv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  TSRCMapLayer layer;
  layer.SetSize(1, 2);
  layer.Fill(TPoint{7, -3});
  const std::string before = layer.SizedText();
  if (!layer.ReadSizedText(fuzz::Bytes(data, size))) {
    ORV_FUZZ_CHECK(layer.SizedText() == before);
    return 0;
  }
  const std::string text = layer.SizedText();
  TSRCMapLayer again;
  ORV_FUZZ_CHECK(again.ReadSizedText(text));
  ORV_FUZZ_CHECK(again.SizedText() == text);
  return 0;
}
