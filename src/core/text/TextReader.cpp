/*
 * Builds message text in Shift-JIS by joining messages, shortening quotations and adding line
 * numbers.
 */
#include "core/text/TextReader.h"

#include "core/platform/Cp932.h"
#include "core/text/StringUnitLight.h"

namespace orv {

void AppendMessage(std::string &Msg, std::string_view Message) {
  if (!Msg.empty())
    Msg += "\r\n";
  Msg += Message;
}

std::string QuoteForMessage(std::string_view Text, size_t Chars) {
  size_t at = 0;
  // A lead byte with nothing after it counts as one byte, so at never passes the end. With Chars
  // 2, "aあb" is cut after 3 bytes.
  for (size_t n = 0; n < Chars && at < Text.size(); ++n)
    at += IsLeadByte(static_cast<unsigned char>(Text[at])) && at + 1 < Text.size() ? 2 : 1;
  return std::string(Text.substr(0, at));
}

std::string LineMessage(std::string_view Message, int64_t Line) {
  static const std::string kLineSuffix = Sjis(u8"行目)");
  std::string text(Message);
  text += "(";
  text += std::to_string(Line);
  text += kLineSuffix;
  return text;
}

} // namespace orv
