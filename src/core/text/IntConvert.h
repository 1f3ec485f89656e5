#pragma once

// The integer conversion every reader uses, and the named forms of the few texts that are
// written differently. All give no value for anything else, never a partial number.
//
// The platform conversion (`PlatformStrToInt`):
//   - optional leading spaces (code 32 only; a tab or a full-width space is no blank here);
//   - an optional "+" or "-" (one sign only: "+-5" fails);
//   - decimal digits, or a hexadecimal number after "$", "x", "X", "0x" or "0X" ("-$10" is -16);
//   - nothing after the digits (a trailing blank fails), and at least one digit;
//   - a value in the signed 32-bit range, hexadecimal ones as well ("$80000000" fails,
//     "-$80000000" is the smallest value).
// Only ASCII digits count: full-width digits fail.

#include <cstdint>
#include <optional>
#include <string_view>

namespace orv {

std::optional<int32_t> PlatformStrToInt(std::string_view S);

// The platform conversion without the hexadecimal forms: leading spaces, a sign, decimal digits.
std::optional<int32_t> DecimalStrToInt(std::string_view S);

// A data-file item: blanks (codes up to 32 and the full-width space) before and after the
// number pass, the rest is the platform conversion.
std::optional<int32_t> DataFieldStrToInt(std::string_view S);

// A data-file item read as DataFieldStrToInt reads it, telling a number beyond the signed
// 32-bit range (which the game cannot hold either) from a text that is no number.
enum class TDataIntStatus { Ok, OutOfRange, NotNumber };
struct TDataInt {
  TDataIntStatus Status = TDataIntStatus::NotNumber;
  int32_t Value = 0;
};
TDataInt ReadDataFieldInt(std::string_view S);

// A number of a map's text: bytes of code up to 32 at both ends pass, then decimal only
// (a map holds no hexadecimal numbers).
std::optional<int32_t> MapCellStrToInt(std::string_view S);

// A settings value as the settings file holds it: "0x" or "0X" with up to 32 bits of
// hexadecimal digits (read as the bit pattern, so "0xFFFFFFFF" is -1), or a signed decimal
// number; no blanks.
std::optional<int32_t> SettingsStrToInt(std::string_view S);

// A number of the chip and terrain tables: leading spaces and tabs pass, and the hexadecimal
// forms are "$", "0x" and "0X" only (a lone "x3" is no number there); otherwise the platform
// conversion.
std::optional<int32_t> TableStrToInt(std::string_view S);

// A placement field of an event command: a signed decimal number as the commands write it,
// no blanks.
std::optional<int32_t> PlacementStrToInt(std::string_view S);

} // namespace orv
