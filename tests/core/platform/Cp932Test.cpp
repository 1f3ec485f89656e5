#include "core/platform/Cp932.h"

#include "core/platform/Errors.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

TEST(Cp932, ConvertsBothWays) {
  // The second byte of "表" is 0x5C, the same as a backslash, so code that looks for separators
  // byte by byte would cut the character in two.
  struct Case {
    const char8_t *utf8;
    std::string sjis;
  };
  const Case cases[] = {
      {u8"abc", "abc"},
      {u8"ア", "\x83\x41"},
      {u8"ｱ", "\xb1"},  // half-width katakana is one byte
      {u8"\\~", "\\~"}, // 0x5C and 0x7E stay backslash and tilde
      {u8"表示", "\x95\x5c\x8e\xa6"},
      {u8"　", "\x81\x40"},
      {u8"①", "\x87\x40"}, // NEC special characters
      {u8"～", "\x81\x60"},
      {u8"", ""},
  };
  for (const auto &c : cases) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(c.utf8));
    EXPECT_EQ(Sjis(c.utf8), c.sjis) << text.toStdString();
    EXPECT_EQ(QStringToSjis(text), c.sjis) << text.toStdString();
    EXPECT_EQ(SjisToQString(c.sjis), text) << text.toStdString();
  }
}

TEST(Cp932, WaveDashFromOtherSystemsMapsToTheCp932Form) {
  // Mac and some input methods type U+301C for "〜"; CP932 writes it as 0x81 0x60. The other
  // characters other systems use for a CP932 form are written as that form too, and the
  // characters of Windows' table that stand for no CP932 character have none.
  struct Case {
    char16_t c;
    const char *sjis;
  };
  const Case cases[] = {
      {0x301C, "\x81\x60"}, {0x2016, "\x81\x61"}, {0x2212, "\x81\x7c"},
      {0x00A2, "\x81\x91"}, {0x00A3, "\x81\x92"}, {0x00AC, "\x81\xca"},
      {0x2014, "\x81\x5c"}, {0x00A5, "\x5c"},     {0x203E, "\x7e"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(QStringToSjis(QStringLiteral("a") + QChar(c.c)), std::string("a") + c.sjis)
        << static_cast<int>(c.c);
  }
  for (const char16_t c : {u'\x80', u'\xF8F0', u'\xF8F3'}) {
    EXPECT_THROW(QStringToSjis(QStringLiteral("a") + QChar(c)), EEncodingError)
        << static_cast<int>(c);
  }
}

TEST(Cp932, InvalidBytesBecomeReplacementCharacters) {
  struct Case {
    std::string sjis;
    QString text;
  };
  // One literal is split because a hex escape takes all hex digits that follow, and "\x20b" would
  // be a single escape.
  const Case cases[] = {
      {"a\x80z", QStringLiteral("a\uFFFDz")},
      {"\xa0", QStringLiteral("\uFFFD")},
      {"\xfd\xfe\xff", QStringLiteral("\uFFFD\uFFFD\uFFFD")},
      {"x\x83", QStringLiteral("x\uFFFD")}, // lead byte at the end
      // A lead byte with no valid trail: the lead goes, the next byte reads on its own.
      {"\x83\x20"
       "b",
       QStringLiteral("\uFFFD b")},
      {"\x83\x41\x80\x83\x41", QStringLiteral("ア\uFFFDア")},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(SjisToQString(c.sjis), c.text) << c.sjis;
  }
}

TEST(Cp932, CharacterWithoutCp932FormIsAnErrorNamingIt) {
  const QString text = QStringLiteral("ab\U0001F600c");
  try {
    QStringToSjis(text);
    FAIL() << "no error";
  } catch (const EEncodingError &e) {
    // QString holds this character as two surrogates, but the error must give the whole code
    // point. The message is CP932 and cannot contain the character, so it names the number, and
    // ErrorText shows the character itself.
    EXPECT_EQ(e.Character(), U'\U0001F600');
    EXPECT_TRUE(SjisToQString(e.what()).contains(QStringLiteral("U+1F600")));
    EXPECT_TRUE(ErrorText(e).contains(QStringLiteral("\U0001F600")));
  }
  try {
    QStringToSjis(QStringLiteral("x\u00e9"));
    FAIL() << "no error";
  } catch (const EEncodingError &e) {
    EXPECT_EQ(e.Character(), U'\u00e9');
  }
  // A lone surrogate is no character at all.
  QString lone = QStringLiteral("a");
  lone.append(QChar(0xD800));
  EXPECT_THROW(QStringToSjis(lone), EEncodingError);
  // The surrogate pair gives one "?" and not two, so the result has five characters.
  EXPECT_EQ(QStringToSjisForDisplay(QStringLiteral("a\u00e9b\U0001F600c")), "a?b?c");
}

TEST(Cp932, LongTextRoundTrips) {
  QString text;
  // One round is 17 bytes in CP932, an odd number, so two-byte characters fall on even and odd
  // offsets and a block boundary inside one would show.
  for (int i = 0; i < 5000; ++i) {
    text += QStringLiteral("漢字かなカナｶﾅabc");
  }
  EXPECT_EQ(SjisToQString(QStringToSjis(text)), text);
}

// File names come out with the system's own separators.
TEST(Cp932, PathsConvertThroughTheFileNameEncoding) {
#ifdef _WIN32
  const char *const Shown[] = {"\\tmp\\地図\\町.map", "\\tmp\\?"};
#else
  const char *const Shown[] = {"/tmp/地図/町.map", "/tmp/?"};
#endif
  const std::filesystem::path p(std::u8string(u8"/tmp/地図/町.map"));
  const std::string sjis = PathToSjis(p);
  EXPECT_EQ(SjisToQString(sjis), QString::fromUtf8(Shown[0]));
  EXPECT_EQ(SjisToPath(sjis), p);
  EXPECT_THROW(PathToSjis(std::filesystem::path(std::u8string(u8"/tmp/\u00e9"))), EEncodingError);
  EXPECT_EQ(PathToSjisForDisplay(std::filesystem::path(std::u8string(u8"/tmp/\u00e9"))), Shown[1]);
}

TEST(ErrorText, DecodesCoreMessagesAndPassesOthers) {
  // EConvertError takes the offending text and builds the CP932 message around it; ErrorText has
  // to decode that, while a plain runtime_error passes as it is.
  EXPECT_EQ(ErrorText(EConvertError("x1")), QStringLiteral("'x1' は整数ではありません"));
  EXPECT_EQ(ErrorText(std::runtime_error("plain")), QStringLiteral("plain"));
  EXPECT_EQ(ErrorText(std::bad_alloc()), QString::fromUtf8(u8"メモリが不足しています"));
}

} // namespace
} // namespace orv
