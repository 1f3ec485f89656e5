/*
 * Checks the error classes from both sides: the Shift_JIS bytes that what() returns, and the
 * Unicode text that ErrorText() makes of the same exception. Expected texts are written in UTF-8
 * and passed through J() to be compared with what() byte for byte. System error codes enter
 * through FileErrorReason() or through the constructors that take a path and a code, which add the
 * reason to the message.
 */
#include "core/platform/Errors.h"

#include "core/platform/Cp932.h"
#include "core/text/TextTestUtil.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace orv {
namespace {

using test::J;

TEST(Errors, MessagesAreTheJapaneseTextsInShiftJis) {
  struct Case {
    // An owned copy, because the exception in each row is a temporary that is gone once the table
    // is built; a pointer from what() would dangle in the loop.
    std::string what;
    const char8_t *expected;
  };
  const Case cases[] = {
      {EConvertError("abc").what(), u8"'abc' は整数ではありません"},
      // A 100 MB cell line is quoted by its first 80 characters only.
      {EConvertError(std::string(100000, '9') + "x").what(),
       u8"'99999999999999999999999999999999999999999999999999999999999999999999999999999999' "
       u8"は整数ではありません"},
      {EAssignError("TSRCData", "TSRCMapData").what(),
       u8"TSRCData を TSRCMapData に代入することはできません"},
      {EListError(-1).what(), u8"リストのインデックスが範囲を超えています (-1)"},
      {EFOpenError(J(u8"町.map"), J(u8"理由")).what(), u8"ファイル \"町.map\" は開けません。理由"},
      {EFCreateError("a.map", "").what(), u8"ファイル \"a.map\" を作成できません。"},
      {EWriteError(J(u8"設定.ini")).what(), u8"設定.ini に書き込めません"},
      // A "%s" inside an argument is text, not a place for the next one.
      {EFOpenError("%s", "x").what(), u8"ファイル \"%s\" は開けません。x"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(c.what, J(c.expected));
  }
}

TEST(Errors, FileReasonsAreJapaneseForTheCommonCases) {
  struct Case {
    int err;
    const char8_t *reason;
  };
  const Case cases[] = {
      {ENOENT, u8"指定されたファイルが見つかりません。"},
      {EACCES, u8"アクセスが拒否されました。"},
      {EPERM, u8"アクセスが拒否されました。"},
      {ENOSPC, u8"ディスクに十分な空き領域がありません。"},
      {EISDIR, u8"指定された名前はフォルダーです。"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(FileErrorReason(std::error_code(c.err, std::generic_category())), J(c.reason));
  }
  // Anything else is the system's own text.
  const std::error_code other(EMFILE, std::generic_category());
  EXPECT_EQ(FileErrorReason(other), other.message());
}

// With "none" absent, opening none/sub/a.map must report the folder "none", not "none/sub". In the
// last row the folder exists, so the same ENOENT gives the plain file reason.
TEST(Errors, AFileMissingWithItsFolderNamesTheFirstMissingFolder) {
  test::TempDir dir;
  const auto enoent = std::make_error_code(std::errc::no_such_file_or_directory);
  const QString missing = QString::fromStdString((dir / "none").string());
  const struct {
    std::string what;
    QString expected;
  } cases[] = {
      {EFOpenError(dir / "none" / "sub" / "a.map", enoent).what(),
       QString::fromUtf8(u8"フォルダー \"%1\" が見つかりません。").arg(missing)},
      {EFCreateError(dir / "none" / "a.map", enoent).what(),
       QString::fromUtf8(u8"フォルダー \"%1\" が見つかりません。").arg(missing)},
      {EFOpenError(dir / "a.map", enoent).what(),
       QString::fromUtf8(u8"指定されたファイルが見つかりません。")},
  };
  for (const auto &c : cases) {
    // Only the end is compared, since the message starts with the file's own path.
    EXPECT_TRUE(SjisToQString(c.what).endsWith(c.expected)) << SjisToQString(c.what).toStdString();
  }
}

TEST(Errors, FileNamesShiftJisCannotHoldSurviveInErrorText) {
  // "é" has no CP932 form, so what() can only show "?" in its place, while ErrorText() must still
  // give the real name.
  const std::filesystem::path file(std::u8string(u8"caf\u00e9.map"));
  const EFOpenError e(file, std::error_code(ENOENT, std::generic_category()));
  EXPECT_EQ(ErrorText(e), QStringLiteral("ファイル \"caf\u00e9.map\" は開けません。"
                                         "指定されたファイルが見つかりません。"));
  EXPECT_EQ(std::string(e.what()),
            J(u8"ファイル \"caf?.map\" は開けません。指定されたファイルが見つかりません。"));
  const EWriteError w(std::filesystem::path("x.ini"));
  EXPECT_EQ(ErrorText(w), QStringLiteral("x.ini に書き込めません"));
}

TEST(Errors, AllAreCoreErrors) {
  EXPECT_THROW(throw EInvalidGraphic(), EOrvError);
  // This constructor takes the code point itself, here one beyond the 16-bit range.
  EXPECT_THROW(throw EEncodingError(0x1F600), EOrvError);
  EXPECT_THROW(throw EListError(3), std::runtime_error);
}

} // namespace
} // namespace orv
