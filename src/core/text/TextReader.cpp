#include "core/text/TextReader.h"

#include "core/platform/Cp932.h"

namespace orv {

void AppendMessage(std::string &Msg, std::string_view Message) {
  if (!Msg.empty())
    Msg += "\r\n";
  Msg += Message;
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
