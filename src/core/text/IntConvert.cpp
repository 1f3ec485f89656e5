/*
 * Turns number texts into 32-bit integers through one shared path. The public readers settle the
 * blanks and forms peculiar to their own text, SignedNumber takes off the sign and a hexadecimal
 * prefix, and Magnitude reads the digits against a limit. A hexadecimal settings value goes
 * straight to Magnitude, as it is a bit pattern without a sign. No state is kept between calls.
 */
#include "core/text/IntConvert.h"

#include "core/text/NCommonSRC.h"

namespace orv {

namespace {

int DigitValue(char C, int Base) {
  if (C >= '0' && C <= '9')
    return C - '0';
  if (Base == 16 && C >= 'a' && C <= 'f')
    return C - 'a' + 10;
  if (Base == 16 && C >= 'A' && C <= 'F')
    return C - 'A' + 10;
  return -1;
}

// Digits of Base filling all of S, below or at Limit; a number above Limit sets Beyond.
std::optional<uint64_t> Magnitude(std::string_view S, int Base, uint64_t Limit,
                                  bool *Beyond = nullptr) {
  // Without this a lone "-" or a bare "$" would read as 0.
  if (S.empty())
    return std::nullopt;
  uint64_t value = 0;
  bool over = false;
  for (const char c : S) {
    const int digit = DigitValue(c, Base);
    if (digit < 0)
      return std::nullopt;
    // Once above the limit the value stays there: the rest only has to be digits.
    if (!over)
      value = value * static_cast<uint64_t>(Base) + static_cast<uint64_t>(digit);
    // Tested after each digit, so the value multiplied next is at most Limit; with the 32-bit
    // limits used here, 64 bits cannot overflow.
    over = over || value > Limit;
  }
  // Reached only when all of S was digits: "99999999999z" has already failed above and leaves
  // Beyond alone.
  if (over) {
    if (Beyond)
      *Beyond = true;
    return std::nullopt;
  }
  return value;
}

std::optional<int32_t> SignedNumber(std::string_view S, bool Hex, bool *Beyond = nullptr) {
  while (!S.empty() && S.front() == ' ')
    S.remove_prefix(1);
  bool negative = false;
  if (!S.empty() && (S.front() == '+' || S.front() == '-')) {
    negative = S.front() == '-';
    S.remove_prefix(1);
  }
  int base = 10;
  if (Hex && !S.empty() && (S.front() == '$' || S.front() == 'x' || S.front() == 'X')) {
    base = 16;
    S.remove_prefix(1);
  } else if (Hex && S.size() >= 2 && S[0] == '0' && (S[1] == 'x' || S[1] == 'X')) {
    base = 16;
    S.remove_prefix(2);
  }
  // Kept as a magnitude so that the smallest value, whose magnitude is one more, still fits.
  const auto value =
      Magnitude(S, base, negative ? uint64_t{2147483648} : uint64_t{2147483647}, Beyond);
  if (!value)
    return std::nullopt;
  // Negated in 64 bits, because 2147483648 has no positive int32_t form.
  return static_cast<int32_t>(negative ? -static_cast<int64_t>(*value)
                                       : static_cast<int64_t>(*value));
}

} // namespace

std::optional<int32_t> PlatformStrToInt(std::string_view S) { return SignedNumber(S, true); }

std::optional<int32_t> DecimalStrToInt(std::string_view S) { return SignedNumber(S, false); }

std::optional<int32_t> DataFieldStrToInt(std::string_view S) {
  return PlatformStrToInt(TrimViewJ(S));
}

TDataInt ReadDataFieldInt(std::string_view S) {
  bool beyond = false;
  if (const auto value = SignedNumber(TrimViewJ(S), true, &beyond))
    return {TDataIntStatus::Ok, *value};
  return {beyond ? TDataIntStatus::OutOfRange : TDataIntStatus::NotNumber, 0};
}

std::optional<int32_t> MapCellStrToInt(std::string_view S) {
  return DecimalStrToInt(TrimControlsViewJ(S));
}

std::optional<int32_t> SettingsStrToInt(std::string_view S) {
  // DecimalStrToInt would skip leading spaces, so they are refused first.
  if (S.empty() || S.front() == ' ')
    return std::nullopt;
  // A bare "0x" or a signed "-0x10" falls through to the decimal reading and fails at the "x".
  if (S.size() > 2 && S[0] == '0' && (S[1] == 'x' || S[1] == 'X')) {
    const auto bits = Magnitude(S.substr(2), 16, uint64_t{0xFFFFFFFF});
    if (!bits)
      return std::nullopt;
    return static_cast<int32_t>(static_cast<uint32_t>(*bits));
  }
  return DecimalStrToInt(S);
}

std::optional<int32_t> TableStrToInt(std::string_view S) {
  while (!S.empty() && (S.front() == ' ' || S.front() == '\t'))
    S.remove_prefix(1);
  // Looks past one sign, so "-x3" is refused like "x3", while "0x3" shows its "0" here and passes.
  const size_t afterSign = !S.empty() && (S.front() == '+' || S.front() == '-') ? 1 : 0;
  if (afterSign < S.size() && (S[afterSign] == 'x' || S[afterSign] == 'X'))
    return std::nullopt;
  return PlatformStrToInt(S);
}

std::optional<int32_t> PlacementStrToInt(std::string_view S) {
  if (!S.empty() && S.front() == ' ')
    return std::nullopt;
  return DecimalStrToInt(S);
}

} // namespace orv
