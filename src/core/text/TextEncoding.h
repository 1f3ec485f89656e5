#pragma once

// Data files written for the newer game engines are often UTF-8. They are turned into the
// internal Shift-JIS once, as they are read, so everything after reading sees one encoding.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace orv {

class TStringList;

// A character of a UTF-8 text that Shift-JIS has no form for: its line (from 1, counting
// every CR LF, lone CR and lone LF) and its code point.
struct TUnmappable {
  int32_t Line = 0;
  char32_t Code = 0;
  bool operator==(const TUnmappable &) const = default;
};

// A file's text is UTF-8 when it starts with the UTF-8 byte-order mark, or when it is valid
// UTF-8 and holds a byte above 0x7F (pure ASCII reads the same either way).
bool IsUtf8Text(std::string_view Bytes);

// UTF-8 to Shift-JIS (a leading byte-order mark dropped, an ill-formed sequence read as
// U+FFFD). A character Shift-JIS cannot hold becomes "？" and is listed in Unmapped.
std::string Utf8ToSjis(std::string_view Utf8, std::vector<TUnmappable> *Unmapped = nullptr);
// Shift-JIS to UTF-8; a byte that starts no character becomes U+FFFD.
std::string SjisToUtf8(std::string_view Sjis);

// The bytes of a data file as Shift-JIS text: UTF-8 (by IsUtf8Text) is converted, anything
// else is taken as Shift-JIS already. A NUL byte ends the text, as it ends a line list.
struct TDecodedText {
  std::string Text;
  bool WasUtf8 = false;
  std::vector<TUnmappable> Unmapped;
};
TDecodedText DecodeDataText(std::string_view Bytes);
// The same taking over bytes that need no conversion.
TDecodedText DecodeDataText(std::string &&Bytes);

// "Shift-JIS で表せない文字 U+1F600 を「？」として読みました(N行目)".
std::string UnmappableMessage(const TUnmappable &Char);

// The text of a data file through DecodeDataText, appending one UnmappableMessage per
// unmappable character to Msg; the line list can share it (TStringList::SetText). Throws
// EFOpenError as TStringList::LoadFromFile does.
std::shared_ptr<const std::string> LoadDataText(const std::filesystem::path &File,
                                                std::string &Msg);
// Loads a data file into Lines through DecodeDataText, appending one UnmappableMessage per
// unmappable character to Msg. Throws EFOpenError as TStringList::LoadFromFile does.
void LoadDataLines(TStringList &Lines, const std::filesystem::path &File, std::string &Msg);

} // namespace orv
