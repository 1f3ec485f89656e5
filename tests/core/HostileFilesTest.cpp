// Hostile files: a map whose size line is huge, a Terrain.txt of megabytes of garbage, pictures
// that claim 60000 by 60000 pixels. Each gives a clear error (or error records) and the peak
// memory of the process grows by a bounded amount, far below what the claims would take.

#include "core/chips/CMapChipBMP.h"
#include "core/chips/CTerrain.h"
#include "core/map/CMap.h"
#include "core/platform/Cp932.h"
#include "core/platform/Errors.h"
#include "core/render/ABitmap.h"
#include "core/text/StringList.h"
#include "support/SaveFailures.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>
#include <sys/resource.h>

namespace orv {
namespace {

// How far the process's peak resident size grew while Fn ran, in MiB. Every test runs in a
// process of its own, so the peak before is the test's start.
template <class Fn> long PeakGrowthMiB(Fn &&fn) {
  rusage before{};
  ::getrusage(RUSAGE_SELF, &before);
  fn();
  rusage after{};
  ::getrusage(RUSAGE_SELF, &after);
  return (after.ru_maxrss - before.ru_maxrss) / 1024;
}

#if defined(__SANITIZE_ADDRESS__)
#define ORV_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORV_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef ORV_ADDRESS_SANITIZER
#define ORV_ADDRESS_SANITIZER 0
#endif

// The address sanitizer keeps freed memory in quarantine (256 MiB) and pads every allocation.
constexpr long kBoundMiB = 64 + (ORV_ADDRESS_SANITIZER ? 512 : 0);

std::filesystem::path Folder(const QTemporaryDir &dir) { return QStringToPath(dir.path()); }

TEST(HostileFiles, HugeMapSizeLinesFailBeforeAnythingIsAllocated) {
  const char *kSizes[] = {"2147483647,2147483647", "40000,40000", "1,2147483647",
                          "65536,65536",           "-5,3",        "99999999999,1"};
  for (const char *size : kSizes) {
    TStringList lines;
    lines.Add("\"MapData\"");
    lines.Add("20100");
    lines.Add(size);
    for (int i = 0; i < 10; ++i)
      lines.Add("0,0");
    TSRCMapData map;
    std::string message;
    const long growth = PeakGrowthMiB([&] {
      try {
        map.LoadFromLines(lines);
        ADD_FAILURE() << size << ": read";
      } catch (const EOrvError &e) {
        message = e.what();
      }
    });
    EXPECT_FALSE(message.empty()) << size;
    EXPECT_LT(growth, kBoundMiB) << size;
    // The same through the clipboard form of a block.
    TSRCMapLayer block;
    EXPECT_LT(PeakGrowthMiB([&] {
                EXPECT_FALSE(block.ReadSizedText(std::string(size) + "\r\n0,0\r\n0,0\r\n"));
              }),
              kBoundMiB)
        << size;
    EXPECT_EQ(block.Width(), 0) << size;
  }
}

TEST(HostileFiles, MegabytesOfGarbageTerrainReadAsErrorRecords) {
  QTemporaryDir dir;
  std::mt19937 rng(9);
  std::string random(8 << 20, '\0');
  for (char &c : random)
    c = static_cast<char>(rng() % 255 + 1); // no NUL: that would end the text
  const struct {
    const char *name;
    std::string bytes;
  } kFiles[] = {
      {"random bytes", random},
      {"one line of 8 MiB", std::string(8 << 20, 'a')},
      {"joined lines",
       [] {
         std::string s;
         for (int i = 0; i < (1 << 20); ++i)
           s += "1 _\r\n";
         return s;
       }()},
  };
  for (const auto &f : kFiles) {
    const auto file = Folder(dir) / "Terrain.txt";
    test::WriteAllBytes(file, f.bytes);
    TSRCTerrainList terrains;
    const long growth = PeakGrowthMiB([&] { terrains.LoadFromFile(file); });
    int errors = 0;
    for (int32_t i = 0; i < terrains.Count(); ++i)
      if (terrains.ErrorData(i) != nullptr)
        ++errors;
    EXPECT_GT(errors, 0) << f.name; // what did not read is kept as error records to report
    // The file is held a few times over (its lines, the error records), never more.
    EXPECT_LT(growth, kBoundMiB + 16 * 8) << f.name;
  }
}

std::string Put32(std::string s, uint32_t v) {
  for (int i = 0; i < 4; ++i)
    s += static_cast<char>((v >> (8 * i)) & 0xFF);
  return s;
}

std::string BmpClaiming(uint32_t w, uint32_t h) {
  std::string s = "BM";
  s = Put32(s, 54 + 64);
  s = Put32(s, 0);
  s = Put32(s, 54);
  s = Put32(s, 40);
  s = Put32(s, w);
  s = Put32(s, h);
  s += std::string("\x01\x00\x18\x00", 4); // one plane, 24 bits
  for (int i = 0; i < 6; ++i)
    s = Put32(s, 0);
  return s + std::string(64, '\x55');
}

uint32_t Crc32(std::string_view bytes) {
  uint32_t crc = 0xFFFFFFFFu;
  for (const char b : bytes) {
    crc ^= static_cast<uint8_t>(b);
    for (int k = 0; k < 8; ++k)
      crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// A PNG whose header claims the size: the encoder writes a small picture, the size fields of
// its IHDR chunk are then overwritten and the chunk's check sum made to match again.
std::string PngClaiming(uint32_t w, uint32_t h) {
  QImage image(4, 4, QImage::Format_RGB32);
  image.fill(Qt::red);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  std::string s(bytes.constData(), size_t(bytes.size()));
  auto put = [&s](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
      s[at + size_t(i)] = static_cast<char>((v >> (24 - 8 * i)) & 0xFF);
  };
  put(16, w);
  put(20, h);
  put(29, Crc32(std::string_view(s).substr(12, 17))); // over "IHDR" and its 13 bytes
  return s;
}

TEST(HostileFiles, PicturesClaiming60000By60000AreRefusedByTheChipLoader) {
  QTemporaryDir dir;
  const struct {
    const char *name;
    std::string bytes;
  } kPictures[] = {
      {"BMP", BmpClaiming(60000, 60000)},
      {"BMP, rows stored top down", BmpClaiming(60000, uint32_t(-60000))},
      {"PNG", PngClaiming(60000, 60000)},
  };
  for (const auto &p : kPictures) {
    const auto file = Folder(dir) / "plain0000.bmp";
    test::WriteAllBytes(file, p.bytes);
    TSRCLandBitmaps cache;
    const long growth = PeakGrowthMiB([&] {
      EXPECT_THROW(cache.Add(0, file), EInvalidGraphic) << p.name;
      TABitmap bitmap;
      EXPECT_THROW(bitmap.LoadFromData(p.bytes), EInvalidGraphic) << p.name;
      EXPECT_FALSE(bitmap.HasPixels()) << p.name;
    });
    EXPECT_EQ(cache.Count(), 0) << p.name;
    EXPECT_LT(growth, kBoundMiB) << p.name;
  }
}

} // namespace
} // namespace orv
