#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

namespace orv {

// Base of the errors the core raises. what() is the Shift-JIS message; when the exact text
// holds characters Shift-JIS cannot (a file name on Linux, say), Utf8Message() holds it too.
// A message in Shift-JIS, with its exact UTF-8 form when Shift-JIS cannot hold all of it.
struct TErrorMessage {
  std::string sjis;
  std::string utf8;
};

class EOrvError : public std::runtime_error {
public:
  explicit EOrvError(const std::string &sjisMessage);
  explicit EOrvError(TErrorMessage message);

  // The message in UTF-8 when it differs from what() converted; empty otherwise.
  const std::string &Utf8Message() const { return FUtf8Message; }

private:
  std::string FUtf8Message;
};

// "'%s' は整数ではありません"
class EConvertError : public EOrvError {
public:
  explicit EConvertError(std::string_view sjisValue);
};

// "%s を %s に代入することはできません" (source class name, destination class name)
class EAssignError : public EOrvError {
public:
  EAssignError(std::string_view sourceClass, std::string_view destClass);
};

// "リストのインデックスが範囲を超えています (%d)"
class EListError : public EOrvError {
public:
  explicit EListError(int64_t index);
  int64_t Index() const { return FIndex; }

private:
  int64_t FIndex;
};

// "ファイル "%s" は開けません。%s" (file name, reason)
class EFOpenError : public EOrvError {
public:
  EFOpenError(std::string_view sjisFileName, std::string_view sjisReason);
  EFOpenError(const std::filesystem::path &file, std::error_code reason);
};

// "ファイル "%s" を作成できません。%s" (file name, reason)
class EFCreateError : public EOrvError {
public:
  EFCreateError(std::string_view sjisFileName, std::string_view sjisReason);
  EFCreateError(const std::filesystem::path &file, std::error_code reason);
};

// "%s に書き込めません" (file name)
class EWriteError : public EOrvError {
public:
  explicit EWriteError(std::string_view sjisFileName);
  // These two keep a Shift-JIS name from being taken for a path.
  explicit EWriteError(const std::string &sjisFileName)
      : EWriteError(std::string_view(sjisFileName)) {}
  explicit EWriteError(const char *sjisFileName) : EWriteError(std::string_view(sjisFileName)) {}
  explicit EWriteError(const std::filesystem::path &file);
};

// A fault in a file's content, placed: "ファイル "%s" の %d 行目: %s" (file, line counted from
// 1, the fault's own message), so that a message box or a tool's output says where to look.
class EFileContentError : public EOrvError {
public:
  EFileContentError(const std::filesystem::path &file, int64_t line, const std::exception &cause);
  int64_t Line() const { return FLine; }

private:
  int64_t FLine;
};

// A message naming a file: pattern's first "%s" is the file, its second the reason.
TErrorMessage FileMessage(const std::string &sjisPattern, const std::filesystem::path &file,
                          std::string_view sjisReason);

// A picture that does not load. The default message is the platform's own.
class EInvalidGraphic : public EOrvError {
public:
  EInvalidGraphic();
  explicit EInvalidGraphic(const std::string &sjisMessage);
};

// A character that has no Shift-JIS (CP932) form; the message names it by its code point.
class EEncodingError : public EOrvError {
public:
  explicit EEncodingError(char32_t character);
  char32_t Character() const { return FCharacter; }

private:
  char32_t FCharacter;
};

// Reasons of a file error that have no error number of their own.
enum class TFileError { NotARegularFile = 1 };
std::error_code MakeFileError(TFileError error);

// The reason of a file error, in Japanese for the common cases (missing file or folder,
// access denied, disk full, a folder where a file is expected), else the system's text.
std::string FileErrorReason(std::error_code reason);

} // namespace orv
