#pragma once

#include <string>
#include <string_view>

namespace orv::platform {

// The system's CP932 conversion, the one part of the text layer that differs by operating
// system: iconv on Linux and macOS (Cp932Iconv.cpp), MultiByteToWideChar/WideCharToMultiByte
// with code page 932 on Windows (Cp932Win32.cpp).

// Decodes CP932; every byte that does not start a valid character becomes one U+FFFD.
void AppendDecodedCp932(std::u16string &out, std::string_view bytes);

// Encodes UTF-16 into CP932, appending to out. Returns false, with bad set to the code point
// of the first character that CP932 has no form for (a lone surrogate counts as one).
bool AppendEncodedCp932(std::string &out, std::u16string_view text, char32_t &bad);

} // namespace orv::platform
