/*
 * Tests the Qt message filter by making real warnings and reading what reaches stderr. A PNG built
 * in memory sets off a libpng warning, and a direct qWarning() adds a second one. The same load
 * runs without the filter, with it, and with ORV_VERBOSE set; the handler found at the start is
 * put back after each use of the filter, as it is state of the whole process.
 */
#include "core/platform/QtMessages.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QtGlobal>

#include <cstdlib>
#include <string>
#include <zlib.h>

namespace orv {
namespace {

// A 1 by 1 PNG whose text chunk has a wrong checksum: it loads, and libpng warns through Qt.
QByteArray PngWithABrokenTextChunk() {
  // Lays out one PNG chunk: big-endian length, type, data, CRC. The length counts the data alone,
  // so 13 bytes give 00 00 00 0D, but the CRC covers type and data.
  auto chunk = [](const char *type, const QByteArray &data, bool breakCrc) {
    QByteArray out;
    const quint32 size = static_cast<quint32>(data.size());
    for (int shift = 24; shift >= 0; shift -= 8)
      out += static_cast<char>((size >> shift) & 0xFF);
    const QByteArray body = QByteArray(type, 4) + data;
    out += body;
    quint32 crc = static_cast<quint32>(
        ::crc32(0, reinterpret_cast<const Bytef *>(body.constData()), uInt(body.size())));
    if (breakCrc)
      crc ^= 1;
    for (int shift = 24; shift >= 0; shift -= 8)
      out += static_cast<char>((crc >> shift) & 0xFF);
    return out;
  };
  // The explicit lengths keep the zero bytes, at which a plain C string would end. One RGB pixel
  // of 8 bits per channel needs a row of 4 bytes: the filter type and three samples.
  const QByteArray ihdr("\0\0\0\1\0\0\0\1\x08\x02\0\0\0", 13);
  const QByteArray pixels("\0\0\0\0", 4);
  QByteArray idat(64, '\0');
  uLongf size = uLongf(idat.size());
  ::compress(reinterpret_cast<Bytef *>(idat.data()), &size,
             reinterpret_cast<const Bytef *>(pixels.constData()), uLong(pixels.size()));
  // compress() has set size to the bytes it really wrote; the rest of the buffer must not enter
  // the chunk.
  idat.resize(qsizetype(size));
  return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr, false) +
         chunk("tEXt", QByteArray("a\0b", 3), true) + chunk("IDAT", idat, false) +
         chunk("IEND", {}, false);
}

std::string WarningsOfALoad() {
  testing::internal::CaptureStderr();
  QImage image;
  const bool loaded = image.loadFromData(PngWithABrokenTextChunk(), "PNG");
  qWarning("a warning of Qt's own");
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(loaded);
  return err;
}

TEST(KeepQtWarningsQuiet, DropsQtWarningsUnlessAskedAndPassesCriticalMessages) {
  qunsetenv("ORV_VERBOSE");
#ifdef _WIN32
  // Qt on Windows writes to the debugger unless it has a console, as orv run from one has.
  qputenv("QT_FORCE_STDERR_LOGGING", "1");
#endif
  // Installing a handler returns the previous one, so this swap and the next read the current
  // handler and leave it in place.
  const QtMessageHandler before = qInstallMessageHandler(nullptr);
  qInstallMessageHandler(before);
  // Without the filter both warnings reach stderr: the check below has something to stop.
  const std::string loud = WarningsOfALoad();
  EXPECT_NE(loud.find("CRC"), std::string::npos) << loud;
  EXPECT_NE(loud.find("a warning of Qt's own"), std::string::npos) << loud;

  KeepQtWarningsQuiet(false);
  EXPECT_EQ(WarningsOfALoad(), "");
  testing::internal::CaptureStderr();
  qCritical("a critical message");
  EXPECT_NE(testing::internal::GetCapturedStderr().find("a critical message"), std::string::npos);
  qInstallMessageHandler(before);

  qputenv("ORV_VERBOSE", "1");
  KeepQtWarningsQuiet(false);
  EXPECT_NE(WarningsOfALoad().find("CRC"), std::string::npos);
  qunsetenv("ORV_VERBOSE");
  qInstallMessageHandler(before);
}

} // namespace
} // namespace orv
