#pragma once

#include <QString>

#include <exception>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace orv {

// Conversions between Shift-JIS (code page 932) bytes and Unicode. Text in the core is
// Shift-JIS; these are the only ways in and out of it.

// A UTF-8 literal in Shift-JIS. Meant for message literals, converted once:
//   static const std::string kX = Sjis(u8"...");
// Throws EEncodingError when the literal holds a character CP932 cannot.
std::string Sjis(std::u8string_view utf8);

// Decoded (UTF-16) text; each byte that starts no valid character becomes U+FFFD.
std::u16string SjisToWide(std::string_view sjis);
// Throws EEncodingError naming the first character that CP932 cannot hold.
std::string WideToSjis(std::u16string_view wide);
// Puts replacement for every character CP932 cannot hold, telling onBad (when set) the
// character's position in wide and its code point.
std::string WideToSjisReplacing(std::u16string_view wide, std::string_view replacement,
                                const std::function<void(size_t, char32_t)> &onBad = {});

QString SjisToQString(std::string_view sjis);
std::string QStringToSjis(const QString &text);
// For messages only: characters CP932 cannot hold become "?". Never use it for data.
std::string QStringToSjisForDisplay(const QString &text);

// File names, with the system's own separators. PathToSjis throws EEncodingError when the name
// holds a character CP932 cannot.
std::string PathToSjis(const std::filesystem::path &path);
std::string PathToSjisForDisplay(const std::filesystem::path &path);
std::filesystem::path SjisToPath(std::string_view sjis);
QString PathToQString(const std::filesystem::path &path);
std::filesystem::path QStringToPath(const QString &text);

// The message of an exception for the user interface and the orv tool: the Shift-JIS
// message of the core's errors decoded, other exceptions' text in the system's encoding.
QString ErrorText(const std::exception &error);

} // namespace orv
