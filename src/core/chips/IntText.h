#pragma once

#include <cstdint>
#include <string_view>

namespace orv {

// The chip and terrain tables' integer conversion (TableStrToInt in core/text/IntConvert.h);
// Value is left alone when the text is not an integer.
bool TryTextToInt(std::string_view Text, int32_t &Value);

} // namespace orv
