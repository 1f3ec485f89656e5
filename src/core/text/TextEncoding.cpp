/*
 * Turns the bytes of a data file into Shift-JIS text, converting those that pass as UTF-8 and
 * leaving others in the encoding they came in. IsUtf8Text makes that choice for both
 * DecodeDataText overloads and for LoadDataText, which look only at the bytes before the first
 * NUL. Converted text goes through UTF-16, where each character without a Shift-JIS form is
 * replaced and noted with its line. LoadDataText turns those notes into messages, and
 * LoadDataLines hands its shared text to a line list.
 */
#include "core/text/TextEncoding.h"

#include "core/platform/Cp932.h"
#include "core/text/StringList.h"
#include "core/text/TextReader.h"

#include <QString>
#include <QStringDecoder>

#include <cstdio>

namespace orv {
namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

const std::string kFullWidthQuestion = Sjis(u8"？");

// The cast matters where char is signed: a byte such as 0x81 would be negative there and never
// exceed 0x7F.
bool HasHighByte(std::string_view Bytes) {
  for (const char c : Bytes) {
    if (static_cast<unsigned char>(c) > 0x7F)
      return true;
  }
  return false;
}

// Without a NUL, find gives npos and substr keeps everything.
std::string_view BeforeNul(std::string_view Bytes) { return Bytes.substr(0, Bytes.find('\0')); }

QString DecodeUtf8(std::string_view Utf8, bool *Failed = nullptr) {
  if (Utf8.starts_with(kBom))
    Utf8.remove_prefix(kBom.size());
  QStringDecoder decoder(QStringDecoder::Utf8,
                         QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
  // Decoding runs when the result is converted to QString, so hasError means something only after
  // this line.
  QString text = decoder.decode(QByteArrayView(Utf8.data(), qsizetype(Utf8.size())));
  if (Failed)
    *Failed = decoder.hasError();
  return text;
}

// Counts the line breaks of Text from Done up to At, a CR LF pair as one.
class TLineCounter {
public:
  explicit TLineCounter(std::u16string_view Text) : FText(Text) {}
  // Resumes where the last call stopped, so At must not go down between calls nor exceed the
  // text's length. In "a\r\nb" the CR at 1 is skipped because an LF follows, the LF at 2 counts,
  // and LineAt(3) gives 2.
  int32_t LineAt(size_t At) {
    for (; FDone < At; ++FDone) {
      const char16_t c = FText[FDone];
      if (c == u'\n' || (c == u'\r' && (FDone + 1 >= FText.size() || FText[FDone + 1] != u'\n')))
        ++FLine;
    }
    return FLine;
  }

private:
  std::u16string_view FText;
  size_t FDone = 0;
  int32_t FLine = 1;
};

} // namespace

bool IsUtf8Text(std::string_view Bytes) {
  if (Bytes.starts_with(kBom))
    return true;
  if (!HasHighByte(Bytes))
    return false;
  bool failed = false;
  DecodeUtf8(Bytes, &failed);
  return !failed;
}

std::string Utf8ToSjis(std::string_view Utf8, std::vector<TUnmappable> *Unmapped) {
  const QString text = DecodeUtf8(Utf8);
  // The view borrows the buffer of text, which must stay alive and unchanged until the conversion
  // returns.
  const std::u16string_view wide(reinterpret_cast<const char16_t *>(text.utf16()),
                                 static_cast<size_t>(text.size()));
  TLineCounter lines(wide);
  return WideToSjisReplacing(wide, kFullWidthQuestion, [&](size_t At, char32_t Code) {
    if (Unmapped)
      Unmapped->push_back({lines.LineAt(At), Code});
  });
}

std::string SjisToUtf8(std::string_view Sjis) { return SjisToQString(Sjis).toStdString(); }

TDecodedText DecodeDataText(std::string_view Bytes) {
  Bytes = BeforeNul(Bytes);
  TDecodedText decoded;
  if (!IsUtf8Text(Bytes)) {
    decoded.Text = std::string(Bytes);
    return decoded;
  }
  decoded.WasUtf8 = true;
  decoded.Text = Utf8ToSjis(Bytes, &decoded.Unmapped);
  return decoded;
}

TDecodedText DecodeDataText(std::string &&Bytes) {
  if (IsUtf8Text(BeforeNul(Bytes)))
    return DecodeDataText(std::string_view(Bytes));
  // Shift-JIS is kept as it was read: a copy would hold the file twice.
  Bytes.resize(BeforeNul(Bytes).size());
  TDecodedText decoded;
  decoded.Text = std::move(Bytes);
  return decoded;
}

std::string UnmappableMessage(const TUnmappable &Char) {
  char code[16];
  // Pads to at least four digits: 0xE9 gives U+00E9, 0x1F600 gives U+1F600.
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(Char.Code));
  static const std::string kBefore = Sjis(u8"Shift-JIS で表せない文字 ");
  static const std::string kAfter = Sjis(u8" を「？」として読みました");
  return LineMessage(kBefore + code + kAfter, Char.Line);
}

std::shared_ptr<const std::string> LoadDataText(const std::filesystem::path &File,
                                                std::string &Msg) {
  std::string bytes = ReadTextFileBytes(File);
  // Shift-JIS is kept as it was read: a copy would hold the file twice.
  if (!IsUtf8Text(BeforeNul(bytes)))
    return std::make_shared<const std::string>(std::move(bytes));
  TDecodedText decoded = DecodeDataText(bytes);
  // Frees the file's buffer before the messages are built; clear() could keep the capacity.
  std::string().swap(bytes);
  for (const TUnmappable &c : decoded.Unmapped)
    AppendMessage(Msg, UnmappableMessage(c));
  return std::make_shared<const std::string>(std::move(decoded.Text));
}

void LoadDataLines(TStringList &Lines, const std::filesystem::path &File, std::string &Msg) {
  Lines.SetText(LoadDataText(File, Msg));
}

} // namespace orv
