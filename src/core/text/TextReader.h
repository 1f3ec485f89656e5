#pragma once

// What every reader of a text file shares, defined once: the message appender and the
// "(N行目)" message form.

#include <cstdint>
#include <string>
#include <string_view>

namespace orv {

// Appends Message to Msg as a line of its own (CR LF before it when Msg is not empty).
void AppendMessage(std::string &Msg, std::string_view Message);

// Text cut to its first Chars characters (a two-byte character counts once), for quoting a
// line or a value in a message: a 100 MB line must not make a 100 MB message.
std::string QuoteForMessage(std::string_view Text, size_t Chars = 80);

// Message + "(" + Line + "行目)".
std::string LineMessage(std::string_view Message, int64_t Line);

} // namespace orv
