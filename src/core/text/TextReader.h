#pragma once

// What every reader of a text file shares, defined once: the message appender and the
// "(N行目)" message form.

#include <cstdint>
#include <string>
#include <string_view>

namespace orv {

// Appends Message to Msg as a line of its own (CR LF before it when Msg is not empty).
void AppendMessage(std::string &Msg, std::string_view Message);

// Message + "(" + Line + "行目)".
std::string LineMessage(std::string_view Message, int64_t Line);

} // namespace orv
