#pragma once

#include <cstdint>
#include <string_view>

namespace orv {

// The integer conversion data files are read with: leading blanks and tabs, an optional sign,
// then decimal digits (or "$" / "0x" and hexadecimal digits) up to the end of the text, and a
// value that fits 32 bits. Anything else is not an integer.
bool TryTextToInt(std::string_view Text, int32_t &Value);

} // namespace orv
