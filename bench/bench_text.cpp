#include "core/platform/Cp932.h"
#include "core/platform/Errors.h"
#include "core/platform/SrcPath.h"
#include "core/text/CQerl3List.h"
#include "core/text/NCommonSRC.h"
#include "core/text/StringList.h"
#include "core/text/StringUnitLight.h"
#include "core/text/TextEncoding.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

// A data-file-like text: Japanese names, numbers and blanks, 10 000 lines.
std::string SampleText() {
  // Static, so the conversion to Shift JIS is done once.
  static const std::string line =
      orv::Sjis(u8"ガンダム, ＲＸ－７８－２, 1, 2, 陸, 5, S, 3000, 120, 強化パーツ　Ａ // 備考");
  std::string text;
  for (int i = 0; i < 10000; ++i) {
    text += line;
    text += "\r\n";
  }
  return text;
}

void BM_SjisToQString(benchmark::State &state) {
  const std::string text = SampleText();
  for (auto _ : state) {
    benchmark::DoNotOptimize(orv::SjisToQString(text));
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_SjisToQString);

void BM_QStringToSjis(benchmark::State &state) {
  const QString text = orv::SjisToQString(SampleText());
  for (auto _ : state) {
    benchmark::DoNotOptimize(orv::QStringToSjis(text));
  }
  // size() counts UTF-16 units, hence the 2 for bytes. The rate is thus in bytes of UTF-16, while
  // BM_SjisToQString counts bytes of Shift JIS.
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()) * 2);
}
BENCHMARK(BM_QStringToSjis);

void BM_SetText(benchmark::State &state) {
  const std::string text = SampleText();
  for (auto _ : state) {
    // A new list for each pass, so its allocation and release are timed too.
    orv::TStringList list;
    list.SetText(text);
    benchmark::DoNotOptimize(list.Count());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_SetText);

// The sample holds no "zz", so the search can't stop early at a match. The argument is passed on
// as the last parameter of PosJ.
void BM_PosJMissOnLongLine(benchmark::State &state) {
  const std::string text = SampleText();
  for (auto _ : state) {
    benchmark::DoNotOptimize(orv::PosJ("zz", text, state.range(0) != 0));
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_PosJMissOnLongLine)->Arg(0)->Arg(1);

void BM_PreprocessAndReadFields(benchmark::State &state) {
  orv::TStringList source;
  source.SetText(SampleText());
  for (auto _ : state) {
    orv::TStringList lines = source;
    orv::PreprocessLines(lines);
    int fields = 0;
    for (int i = 0; i < lines.Count(); ++i) {
      std::string rest(lines[i]);
      while (!rest.empty()) {
        orv::ReadField(rest);
        ++fields;
      }
    }
    benchmark::DoNotOptimize(fields);
  }
}
BENCHMARK(BM_PreprocessAndReadFields);

} // namespace

namespace {

// A chip folder of 3000 files; lookups written in other letter case, as data files do.
class ChipFolder {
public:
  ChipFolder() {
    // The process ID keeps processes running at the same time apart. Within one process both
    // benchmarks' folders have this same path, and the second constructor writes the same files
    // again.
    Path = std::filesystem::temp_directory_path() /
           ("orv-bench-srcpath-" + std::to_string(::getpid()));
    std::filesystem::create_directories(Path / "Bitmap" / "Map");
    for (int i = 0; i < 3000; ++i) {
      std::ofstream(Path / "Bitmap" / "Map" / ("plain" + std::to_string(i) + ".bmp")) << "x";
    }
    // Installed chip folders are old; listings of folders changed just now are not cached.
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
  }
  ~ChipFolder() {
    // With an error code a failed removal doesn't throw, which in a destructor would end the
    // program.
    std::error_code ec;
    std::filesystem::remove_all(Path, ec);
  }
  std::filesystem::path Path;
};

void BM_ResolveSrcPath(benchmark::State &state) {
  // The library may call this function several times while it settles the number of passes. Being
  // static, the folder and its wait of 2.5 seconds are needed only once here, outside the timed
  // loop.
  static ChipFolder folder;
  const bool exact = state.range(0) != 0;
  int i = 0;
  for (auto _ : state) {
    // With argument 0 the first name is BITMAP\map\Plain0.BMP for the file Bitmap/Map/plain0.bmp.
    // After plain2999 the names start again at 0. Building the name is timed in both cases.
    const std::string name = (exact ? "Bitmap\\Map\\plain" : "BITMAP\\map\\Plain") +
                             std::to_string(i++ % 3000) + (exact ? ".bmp" : ".BMP");
    benchmark::DoNotOptimize(orv::ResolveSrcPath(folder.Path, name));
  }
}
BENCHMARK(BM_ResolveSrcPath)->Arg(1)->Arg(0);

// The folder has no file whose name starts with "none", so every lookup here is a miss.
void BM_ResolveSrcPathMissing(benchmark::State &state) {
  static ChipFolder folder;
  int i = 0;
  for (auto _ : state) {
    const std::string name = "Bitmap\\Map\\none" + std::to_string(i++ % 3000) + ".bmp";
    benchmark::DoNotOptimize(orv::ResolveSrcPathInside(folder.Path, name));
  }
}
BENCHMARK(BM_ResolveSrcPathMissing);

} // namespace

namespace {

// A data file of one-field lines ("a" or "0,0", then CR LF): the most lines, and so the most
// line overhead, per input byte. What the read and prepared lines hold per input byte, and in
// all for 50 MB, which with the program's own must stay within 300 MB (/usr/bin/time -v on
// "orv check" gives the whole peak).
void BM_DataLinesMemoryPerInputByte(benchmark::State &state) {
  const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                     ("orv-bench-lines-" + std::to_string(::getpid()) + ".txt");
  const size_t bytes = size_t(state.range(0)) << 20;
  const std::string line = state.range(1) == 0 ? "a\r\n" : "0,0\r\n";
  {
    std::ofstream out(file, std::ios::binary);
    std::string piece;
    for (int i = 0; i < 4096; ++i)
      piece += line;
    for (size_t written = 0; written < bytes; written += piece.size())
      out << piece;
  }
  double held = 0;
  for (auto _ : state) {
    // Large blocks are mapped on their own (hblkhd), the rest comes from the heap (uordblks).
    const auto inUse = [] { return mallinfo2().uordblks + mallinfo2().hblkhd; };
    const size_t before = inUse();
    orv::TStringList lines;
    std::string msg;
    orv::LoadDataLines(lines, file, msg);
    orv::PrepareDataLines(lines);
    held = double(inUse() - before);
    benchmark::DoNotOptimize(lines.Count());
  }
  std::filesystem::remove(file);
  state.SetLabel(state.range(1) == 0 ? "a lines" : "0,0 lines");
  state.counters["held_bytes_per_input_byte"] = held / double(bytes);
  state.counters["held_MB"] = held / double(1 << 20);
  state.counters["goal_MB"] = 300;
}
BENCHMARK(BM_DataLinesMemoryPerInputByte)
    ->ArgNames({"MB", "kind"})
    ->Args({50, 0})
    ->Args({50, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// A file of one line far beyond the longest a reader keeps (a sparse file: its bytes are NULs,
// no line break): refused once the limit is read, not after the whole file.
void BM_RefuseOneHugeLine(benchmark::State &state) {
  const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                     ("orv-bench-huge-" + std::to_string(::getpid()) + ".txt");
  { std::ofstream(file, std::ios::binary) << "x"; }
  std::filesystem::resize_file(file, uintmax_t(state.range(0)) << 20);
  for (auto _ : state) {
    try {
      orv::TStringList lines;
      lines.LoadFromFile(file);
      state.SkipWithError("the huge line was read");
    } catch (const orv::EFileContentError &) {
    }
  }
  std::filesystem::remove(file);
}
BENCHMARK(BM_RefuseOneHugeLine)->Arg(1024)->Unit(benchmark::kMillisecond);

} // namespace
