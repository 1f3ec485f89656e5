/*
 * Turns TableStrToInt's optional result into a success flag and an output argument.
 */
#include "core/chips/IntText.h"

#include "core/text/IntConvert.h"

namespace orv {

bool TryTextToInt(std::string_view Text, int32_t &Value) {
  const auto value = TableStrToInt(Text);
  if (value) {
    Value = *value;
  }
  return value.has_value();
}

} // namespace orv
