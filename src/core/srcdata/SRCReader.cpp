/*
 * Holds the shared tools for reading data records: number conversion, splitting of comma-separated
 * fields, and a cursor that walks the lines of a text and collects messages.
 * SkipBlankAndCommentLines finds a record and sets the end of its block; Take then hands out its
 * lines, and ReadComment leaves the block for what follows it. The cursor remembers the line last
 * read apart from its position, so a message about a field still names the right line after the
 * cursor has moved on. Faults do not stop the reading; they add a message and turn the result
 * false.
 */
#include "core/srcdata/SRCReader.h"

#include "core/platform/Cp932.h"
#include "core/text/CQerl3List.h"
#include "core/text/IntConvert.h"
#include "core/text/NCommonSRC.h"
#include "core/text/StringList.h"

#include <charconv>
#include <cstdio>
#include <functional>

namespace orv {

namespace {

const std::string kTruncated = Sjis(u8"項目が途切れています");
const std::string kNotNumber = Sjis(u8"が数値ではありません。");
const std::string kNotNumberParen = Sjis(u8")が数値ではありません。");
const std::string kOutOfRange = Sjis(u8")は範囲外です");

bool IsDigit(char C) { return C >= '0' && C <= '9'; }

} // namespace

std::optional<int32_t> SrcStrToInt(std::string_view S) { return DataFieldStrToInt(S); }

// The opening bracket is added here but the closing one is not: Suffix has to begin with it, as
// kNotNumberParen and kOutOfRange do.
std::string ValueMessage(std::string_view Name, std::string_view Value, std::string_view Suffix) {
  std::string message(Name);
  message += "(";
  message += QuoteForMessage(Value);
  message += Suffix;
  return message;
}

std::string OutOfRangeMessage(std::string_view Name, std::string_view Value) {
  return ValueMessage(Name, Value, kOutOfRange);
}

std::optional<double> SrcStrToFloat(std::string_view S) {
  std::string_view t = TrimControlsViewJ(S);
  bool negative = false;
  // from_chars takes no leading "+", so the sign is removed here and put back at the end. Only one
  // is removed: "+-1" then fails for want of digits.
  if (!t.empty() && (t[0] == '+' || t[0] == '-')) {
    negative = t[0] == '-';
    t.remove_prefix(1);
  }
  // Checked by hand: from_chars alone would also take "inf", "nan" and hexadecimal forms.
  size_t i = 0;
  size_t digits = 0;
  while (i < t.size() && IsDigit(t[i]))
    ++i, ++digits;
  if (i < t.size() && t[i] == '.') {
    ++i;
    while (i < t.size() && IsDigit(t[i]))
      ++i, ++digits;
  }
  // "5." and ".5" pass, while "." and the empty text stop here.
  if (digits == 0)
    return std::nullopt;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-'))
      ++i;
    size_t expDigits = 0;
    while (i < t.size() && IsDigit(t[i]))
      ++i, ++expDigits;
    if (expDigits == 0)
      return std::nullopt;
  }
  if (i != t.size())
    return std::nullopt;
  double value = 0;
  const auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
  // A value too large for a double, such as "1e999", has the right form but fails here.
  if (ec != std::errc() || ptr != t.data() + t.size())
    return std::nullopt;
  return negative ? -value : value;
}

std::string SrcFloatToStr(double Value) {
  char buffer[64];
  // With 15 significant digits 0.1 + 0.2 is written "0.3". Values from 1e15 up take the exponent
  // form, so 1e15 comes out as "1e+15" and is rewritten below as "1E15".
  const auto [ptr, ec] =
      std::to_chars(buffer, buffer + sizeof buffer, Value, std::chars_format::general, 15);
  if (ec != std::errc())
    return "0";
  std::string text(buffer, ptr);
  // "1e-07" is written "1E-7", as the platform's float formatting has it.
  const size_t e = text.find('e');
  if (e != std::string::npos) {
    std::string mantissa = text.substr(0, e);
    std::string exponent = text.substr(e + 1);
    std::string sign;
    if (!exponent.empty() && (exponent[0] == '+' || exponent[0] == '-')) {
      if (exponent[0] == '-')
        sign = "-";
      exponent.erase(0, 1);
    }
    while (exponent.size() > 1 && exponent[0] == '0')
      exponent.erase(0, 1);
    text = mantissa + "E" + sign + exponent;
  }
  return text;
}

// The field is a view into the text and not a copy, which is what lets ErrorIn work out the line
// it stands on. A comma at the very end leaves an empty rest, just as a last field without a comma
// does.
std::string_view TFieldCursor::Next() {
  const size_t comma = FRest.find(',');
  std::string_view field = FRest.substr(0, comma);
  FRest = comma == std::string_view::npos ? std::string_view() : FRest.substr(comma + 1);
  return field;
}

std::string TFieldCursor::NextTrimmed() { return TrimJ(Next()); }

std::string TFieldCursor::NextQuotedTrimmed() {
  // Neither a quote nor a comma is ever the second byte of a character.
  size_t at = 0;
  // In A="x,y",B the first stop is the quote at 2; the search goes on after its partner at 6 and
  // stops at the comma at 7. The field is A="x,y" with its quotes, and B is left.
  for (;;) {
    const size_t stop = FRest.find_first_of(",\"", at);
    if (stop == std::string_view::npos || FRest[stop] == ',') {
      at = stop;
      break;
    }
    const size_t close = FRest.find('"', stop + 1);
    if (close == std::string_view::npos) {
      at = FRest.find(',', stop + 1); // an unpaired quote holds no comma
      break;
    }
    at = close + 1;
  }
  const std::string_view field = FRest.substr(0, at);
  FRest = at == std::string_view::npos ? std::string_view() : FRest.substr(at + 1);
  return TrimJ(field);
}

TSRCRecordCursor::TSRCRecordCursor(const TStringList &Lines, int32_t Index, std::string &Msg)
    : FLines(Lines), FPos(Index < 0 ? 0 : Index), FEnd(Lines.Count()), FRead(FPos), FMsg(Msg) {}

bool TSRCRecordCursor::AtEnd() const { return FPos >= FEnd; }

// From here on a blank line no longer counts as the end.
void TSRCRecordCursor::LeaveBlock() { FEnd = FLines.Count(); }

std::string_view TSRCRecordCursor::Current() {
  // Noted before the cursor moves, so that errors raised after Take still point at this line.
  FRead = FPos;
  if (AtEnd()) {
    Error(kTruncated);
    return {};
  }
  return FLines[FPos];
}

std::string_view TSRCRecordCursor::Peek(int32_t Offset) const {
  // Widened to 64 bits so that a large Offset cannot overflow the sum.
  const int64_t at = int64_t{FPos} + Offset;
  if (at < 0 || at >= FEnd)
    return {};
  return FLines[static_cast<int>(at)];
}

// Comment lines after the current line are passed over, so the next read gets a data line or the
// end of the block.
void TSRCRecordCursor::Advance() {
  if (AtEnd())
    return;
  ++FPos;
  while (!AtEnd() && IsCommentLine(FLines[FPos]))
    ++FPos;
}

void TSRCRecordCursor::Step() {
  if (!AtEnd())
    ++FPos;
}

std::string_view TSRCRecordCursor::Take() {
  const std::string_view line = Current();
  Advance();
  return line;
}

void TSRCRecordCursor::SkipBlankAndCommentLines() {
  // The end of the previous block is lifted first; otherwise the search could not get past it to
  // the next record.
  FEnd = FLines.Count();
  while (!AtEnd() && (IsBlankLine(FLines[FPos]) || IsCommentLine(FLines[FPos])))
    Advance();
  FEnd = FPos;
  while (FEnd < FLines.Count() && !IsBlankLine(FLines[FEnd]))
    ++FEnd;
}

void TSRCRecordCursor::ReadComment(TStringList &Comment) {
  LeaveBlock();
  while (!AtEnd() && IsBlankLine(FLines[FPos]))
    Step();
  if (!AtEnd())
    ExtractCommentLines(Comment, FLines, FPos);
}

void TSRCRecordCursor::Error(std::string_view Message) {
  AppendMessage(FMsg, LineMessage(Message, FLines.PhysicalLine(std::min(FRead, FLines.Count()))));
  FResult = false;
}

// A stored line can stand for several lines of the file, so the offset of Text within it picks the
// right one. Text that is not a view into the line last read, such as a trimmed copy, gets the
// line's own number.
int32_t TSRCRecordCursor::LineOf(std::string_view Text) const {
  if (FRead < FLines.Count()) {
    const std::string_view line = FLines[FRead];
    // Text may point into other storage, and std::less_equal orders unrelated pointers where a
    // plain "<=" need not. The end of the line is included, so an empty last field is still found.
    const std::less_equal<const char *> notAfter;
    if (notAfter(line.data(), Text.data()) && notAfter(Text.data(), line.data() + line.size()))
      return FLines.PhysicalLineAt(FRead, static_cast<size_t>(Text.data() - line.data()));
  }
  return FLines.PhysicalLine(std::min(FRead, FLines.Count()));
}

void TSRCRecordCursor::ErrorIn(std::string_view Message, std::string_view Within) {
  AppendMessage(FMsg, LineMessage(Message, LineOf(Within)));
  FResult = false;
}

// Also makes the cursor's line the one that later errors refer to, which ErrorAtLine leaves alone.
void TSRCRecordCursor::ErrorAtCursor(std::string_view Message, size_t Offset) {
  FRead = FPos;
  ErrorAtLine(Message, FPos, Offset);
}

void TSRCRecordCursor::ErrorAtLine(std::string_view Message, int32_t Index, size_t Offset) {
  const int32_t line = Index < FLines.Count() ? FLines.PhysicalLineAt(Index, Offset)
                                              : FLines.PhysicalLine(FLines.Count());
  AppendMessage(FMsg, LineMessage(Message, line));
  FResult = false;
}

// Called after an entry's messages were added, with the length FMsg had before them. Up to
// kShownEntryFaults entries keep theirs; for later ones the text is cut back to Before, the entry
// is counted and false is returned.
bool TSRCRecordCursor::KeepEntryFault(size_t Before) {
  if (FEntryFaults < kShownEntryFaults) {
    ++FEntryFaults;
    return true;
  }
  FMsg.resize(std::min(Before, FMsg.size()));
  FResult = false;
  if (FOmittedFaults++ == 0)
    FFirstOmitted = FLines.PhysicalLine(std::min(FPos, FLines.Count()));
  return false;
}

void TSRCRecordCursor::ReportOmittedFaults() {
  if (FOmittedFaults == 0)
    return;
  static const std::string kMore = Sjis(u8"ほかに ");
  static const std::string kLines = Sjis(u8" 行の項目にエラーがあります。表示は最初の ");
  static const std::string kShown = Sjis(u8" 行までです");
  std::string message =
      kMore + std::to_string(FOmittedFaults) + kLines + std::to_string(kShownEntryFaults) + kShown;
  AppendMessage(FMsg, LineMessage(message, FFirstOmitted));
  // Back to zero, so that a second call does not report the same faults again.
  FOmittedFaults = 0;
}

// A field that does not read gives 0 and the caller goes on, so several faults can be reported in
// one pass.
int32_t TSRCRecordCursor::IntField(std::string_view Text, std::string_view Name) {
  const TDataInt read = ReadDataFieldInt(Text);
  if (read.Status == TDataIntStatus::Ok)
    return read.Value;
  if (read.Status == TDataIntStatus::OutOfRange) {
    ErrorIn(OutOfRangeMessage(Name, Text), Text);
  } else {
    std::string message(Name);
    message += kNotNumber;
    ErrorIn(message, Text);
  }
  return 0;
}

// Differs from IntField only in the message for text that is not a number, which here quotes the
// value.
int32_t TSRCRecordCursor::PilotIntField(std::string_view Text, std::string_view Name) {
  const TDataInt read = ReadDataFieldInt(Text);
  if (read.Status == TDataIntStatus::Ok)
    return read.Value;
  ErrorIn(read.Status == TDataIntStatus::OutOfRange ? OutOfRangeMessage(Name, Text)
                                                    : ValueMessage(Name, Text, kNotNumberParen),
          Text);
  return 0;
}

std::string JoinLines(const TStringList &Lines) {
  std::string text;
  for (const std::string_view line : Lines) {
    text += line;
    // The last line gets its line feed too, which tells a list of one empty line ("\n") from an
    // empty list ("").
    text += '\n';
  }
  return text;
}

// Text must be empty or end in a line feed, as JoinLines leaves it: the loop moves on by stepping
// past each line feed it finds. "a\n\n" gives "a" and an empty line.
TStringList SplitJoinedLines(std::string_view Text) {
  TStringList lines;
  for (size_t at = 0; at < Text.size();) {
    const size_t end = Text.find('\n', at);
    lines.Add(std::string(Text.substr(at, end - at)));
    at = end + 1;
  }
  return lines;
}

std::string_view TrimAsciiView(std::string_view S) { return TrimControlsViewJ(S); }

std::string TrimAscii(std::string_view S) { return std::string(TrimAsciiView(S)); }

std::string CutTrimmedField(std::string &Line) { return TrimJ(CutToken(Line, ",")); }

// Splits at CR LF, the break SaveToLine puts before an explanation: "A\r\nB" adds two lines. An
// empty Text adds one empty line.
void AddWrittenLines(TStringList &Lines, const std::string &Text) {
  size_t start = 0;
  for (;;) {
    const size_t brk = Text.find("\r\n", start);
    if (brk == std::string::npos) {
      Lines.Add(Text.substr(start));
      return;
    }
    Lines.Add(Text.substr(start, brk - start));
    start = brk + 2;
  }
}

} // namespace orv
