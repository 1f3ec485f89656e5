#include "core/platform/Errors.h"

#include "core/platform/Cp932.h"

#include <cerrno>
#include <cstdio>
#include <initializer_list>

namespace orv {
namespace {

// Replaces each "%s" or "%d" of pattern in turn with the next argument.
std::string Format(const std::string &pattern, std::initializer_list<std::string_view> args) {
  std::string out;
  auto arg = args.begin();
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '%' && i + 1 < pattern.size() &&
        (pattern[i + 1] == 's' || pattern[i + 1] == 'd') && arg != args.end()) {
      out += *arg++;
      ++i;
    } else {
      out += pattern[i];
    }
  }
  return out;
}

// At most 80 characters of a value, cut between characters (a lead byte keeps its trail byte):
// the same limit every reader's message quotes with.
std::string QuoteShort(std::string_view sjis) {
  size_t at = 0;
  for (size_t n = 0; n < 80 && at < sjis.size(); ++n) {
    const unsigned char b = static_cast<unsigned char>(sjis[at]);
    const bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    at += lead && at + 1 < sjis.size() ? 2 : 1;
  }
  return std::string(sjis.substr(0, at));
}

std::string Utf8(std::string_view sjis) { return SjisToQString(sjis).toStdString(); }

// A message naming a file: what() holds the name as far as Shift-JIS can; the UTF-8 text is
// kept as well when the name needed more.
TErrorMessage MessageForFile(const std::string &pattern, const std::filesystem::path &file,
                             std::string_view sjisReason) {
  const std::string shown = PathToSjisForDisplay(file);
  TErrorMessage m{Format(pattern, {shown, sjisReason}), {}};
  const QString exact = PathToQString(file);
  if (SjisToQString(shown) != exact) {
    const std::string utf8Pattern = Utf8(pattern);
    const std::string name = exact.toStdString();
    m.utf8 = Format(utf8Pattern, {name, Utf8(sjisReason)});
  }
  return m;
}

// A file that is missing because a folder on its way is: the reason names that folder, since
// "file not found" sends the user looking for the wrong thing.
std::string MissingReason(const std::filesystem::path &file, std::error_code reason) {
  if (reason != std::errc::no_such_file_or_directory) {
    return FileErrorReason(reason);
  }
  std::error_code ec;
  std::filesystem::path missing;
  for (std::filesystem::path at = file.parent_path(); !at.empty() && at != at.root_path();
       at = at.parent_path()) {
    if (std::filesystem::exists(at, ec) || ec) {
      break;
    }
    missing = at;
    if (at == at.parent_path()) {
      break;
    }
  }
  if (missing.empty()) {
    return FileErrorReason(reason);
  }
  static const std::string kPattern = Sjis(u8"フォルダー \"%s\" が見つかりません。");
  return Format(kPattern, {PathToSjisForDisplay(missing)});
}

const std::string &OpenPattern() {
  static const std::string k = Sjis(u8"ファイル \"%s\" は開けません。%s");
  return k;
}
const std::string &CreatePattern() {
  static const std::string k = Sjis(u8"ファイル \"%s\" を作成できません。%s");
  return k;
}
const std::string &WritePattern() {
  static const std::string k = Sjis(u8"%s に書き込めません");
  return k;
}

const std::string &ConvertPattern() {
  static const std::string k = Sjis(u8"'%s' は整数ではありません");
  return k;
}
const std::string &AssignPattern() {
  static const std::string k = Sjis(u8"%s を %s に代入することはできません");
  return k;
}
const std::string &ListPattern() {
  static const std::string k = Sjis(u8"リストのインデックスが範囲を超えています (%d)");
  return k;
}
const std::string &InvalidGraphicText() {
  static const std::string k = Sjis(u8"ビットマップ イメージは有効ではありません");
  return k;
}
const std::string &EncodingPattern() {
  static const std::string k = Sjis(u8"文字 %s は Shift-JIS で表せません");
  return k;
}

std::string CodePoint(char32_t c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(c));
  return buf;
}

} // namespace

EOrvError::EOrvError(const std::string &sjisMessage) : std::runtime_error(sjisMessage) {}

EOrvError::EOrvError(TErrorMessage message)
    : std::runtime_error(message.sjis), FUtf8Message(std::move(message.utf8)) {}

EConvertError::EConvertError(std::string_view sjisValue)
    : EOrvError(Format(ConvertPattern(), {QuoteShort(sjisValue)})) {}

EAssignError::EAssignError(std::string_view sourceClass, std::string_view destClass)
    : EOrvError(Format(AssignPattern(), {sourceClass, destClass})) {}

EListError::EListError(int64_t index)
    : EOrvError(Format(ListPattern(), {std::to_string(index)})), FIndex(index) {}

EFOpenError::EFOpenError(std::string_view sjisFileName, std::string_view sjisReason)
    : EOrvError(Format(OpenPattern(), {sjisFileName, sjisReason})) {}

EFOpenError::EFOpenError(const std::filesystem::path &file, std::error_code reason)
    : EOrvError(MessageForFile(OpenPattern(), file, MissingReason(file, reason))) {}

EFCreateError::EFCreateError(std::string_view sjisFileName, std::string_view sjisReason)
    : EOrvError(Format(CreatePattern(), {sjisFileName, sjisReason})) {}

EFCreateError::EFCreateError(const std::filesystem::path &file, std::error_code reason)
    : EOrvError(MessageForFile(CreatePattern(), file, MissingReason(file, reason))) {}

EWriteError::EWriteError(std::string_view sjisFileName)
    : EOrvError(Format(WritePattern(), {sjisFileName})) {}

EWriteError::EWriteError(const std::filesystem::path &file)
    : EOrvError(MessageForFile(WritePattern(), file, {})) {}

TErrorMessage FileMessage(const std::string &sjisPattern, const std::filesystem::path &file,
                          std::string_view sjisReason) {
  return MessageForFile(sjisPattern, file, sjisReason);
}

EFileContentError::EFileContentError(const std::filesystem::path &file, int64_t line,
                                     const std::exception &cause)
    : EOrvError(MessageForFile(
          Format(Sjis(u8"ファイル \"%s\" の %s 行目: %s"), {"%s", std::to_string(line), "%s"}),
          file, cause.what())),
      FLine(line) {}

EInvalidGraphic::EInvalidGraphic() : EOrvError(InvalidGraphicText()) {}

EInvalidGraphic::EInvalidGraphic(const std::string &sjisMessage) : EOrvError(sjisMessage) {}

EEncodingError::EEncodingError(char32_t character)
    : EOrvError(TErrorMessage{Format(EncodingPattern(), {CodePoint(character)}),
                              [character] {
                                const char32_t c = character;
                                const bool printable =
                                    c >= 0x20 && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
                                if (!printable) {
                                  return std::string();
                                }
                                return QStringLiteral("文字 \"%1\" (%2) は Shift-JIS で表せません")
                                    .arg(QString::fromUcs4(&c, 1),
                                         QString::fromStdString(CodePoint(c)))
                                    .toStdString();
                              }()}),
      FCharacter(character) {}

namespace {

class TFileErrorCategory : public std::error_category {
public:
  const char *name() const noexcept override { return "orv file"; }
  std::string message(int value) const override {
    return value == static_cast<int>(TFileError::NotARegularFile) ? "not a regular file"
                                                                  : "file error";
  }
};

const TFileErrorCategory &FileErrorCategory() {
  static const TFileErrorCategory k;
  return k;
}

} // namespace

std::error_code MakeFileError(TFileError error) {
  return {static_cast<int>(error), FileErrorCategory()};
}

std::string FileErrorReason(std::error_code reason) {
  static const std::string kNotFound = Sjis(u8"指定されたファイルが見つかりません。");
  static const std::string kPathNotFound = Sjis(u8"指定されたパスが見つかりません。");
  static const std::string kDenied = Sjis(u8"アクセスが拒否されました。");
  static const std::string kDiskFull = Sjis(u8"ディスクに十分な空き領域がありません。");
  static const std::string kIsFolder = Sjis(u8"指定された名前はフォルダーです。");
  static const std::string kReadOnly = Sjis(u8"読み取り専用のファイル システムです。");
  static const std::string kNotRegular =
      Sjis(u8"指定された名前は通常のファイルではありません (パイプ、デバイスなど)。");
  if (reason == MakeFileError(TFileError::NotARegularFile)) {
    return kNotRegular;
  }
  if (reason.category() == std::generic_category() || reason.category() == std::system_category()) {
    switch (reason.value()) {
    case ENOENT:
      return kNotFound;
    case ENOTDIR:
      return kPathNotFound;
    case EACCES:
    case EPERM:
      return kDenied;
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
      return kDiskFull;
    case EISDIR:
      return kIsFolder;
    case EROFS:
      return kReadOnly;
    default:
      break;
    }
  }
  return QStringToSjisForDisplay(QString::fromLocal8Bit(reason.message()));
}

} // namespace orv
