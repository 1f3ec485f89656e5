// Reading and writing the placements of an event file: a scene may hold hundreds of
// placements, each Create line looking for its boss-rank and equipment lines after it.

#include "core/events/COrv.h"
#include "core/events/COrvPrintEvent.h"
#include "core/events/COrvRoutine.h"
#include "core/platform/Cp932.h"
#include "core/text/StringList.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <string>

namespace {

// N Creates of distinct pilots, every other one with equipment, in one scene.
void FillCommands(orv::TOrvCreateCommandList &commands, int64_t n) {
  for (int64_t i = 0; i < n; ++i) {
    orv::TOrvCreateCommand *c = commands.Add();
    c->SetUnitName("Unit" + std::to_string(i % 17));
    c->SetPilot("Pilot" + std::to_string(i));
    c->SetRank("1");
    c->SetLevel("10");
    c->SetX(static_cast<int32_t>(i % 50));
    c->SetY(static_cast<int32_t>(i / 50));
    c->SetBossRank(i % 5 == 0 ? "2" : "-1");
    if (i % 2 == 0)
      c->EquipItems().Add("Item" + std::to_string(i % 7));
    c->SetSceneID("S" + std::to_string(i % 3));
  }
}

void BM_ReadPlacements(benchmark::State &state) {
  orv::TOrvCreateCommandList commands;
  FillCommands(commands, state.range(0));
  orv::TStringList lines;
  orv::TOrvEventPrinter writer;
  writer.SetMapNameSjis("M");
  writer.SetCommands(&commands);
  writer.WriteToLines(lines);
  orv::TOrvCreateCommandList read;
  orv::TOrvEventPrinter reader;
  reader.SetMapNameSjis("M");
  reader.SetCommands(&read);
  for (auto _ : state) {
    reader.LoadFromLines(lines);
    benchmark::DoNotOptimize(read.Count());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReadPlacements)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_WritePlacements(benchmark::State &state) {
  orv::TOrvCreateCommandList commands;
  FillCommands(commands, state.range(0));
  orv::TOrvEventPrinter writer;
  writer.SetMapNameSjis("M");
  writer.SetCommands(&commands);
  for (auto _ : state) {
    orv::TStringList lines;
    writer.WriteToLines(lines);
    benchmark::DoNotOptimize(lines.Count());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_WritePlacements)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

} // namespace

namespace {

// One scene routine of N lines, most of them the author's (a Set, a Talk block, a comment), one
// placement every 100 lines, read from a file and written back with one placement moved: the
// write touches one line, and its time grows with the routine's length, not with its square.
std::string LongRoutine(int64_t n) {
  std::string bytes = "\x93o\x8F\xEA[M,A]:\r\n"; // 登場[M,A]:
  for (int64_t i = 0; i < n; ++i) {
    switch (i % 100) {
    case 0:
      bytes += "Create \x96\xA1\x95\xFB U 0 P" + std::to_string(i) + " 1 " +
               std::to_string(i % 50 + 1) + " " + std::to_string(i / 5000 + 1) + "\r\n";
      break;
    case 1:
      bytes += "Talk P\r\n";
      break;
    case 2:
      bytes += "line:\r\n";
      break;
    case 3:
      bytes += "End\r\n";
      break;
    default:
      bytes += "Set x" + std::to_string(i) + " 1\r\n";
    }
  }
  return bytes + "Return\r\n";
}

void BM_WriteRoutineWithKeptLines(benchmark::State &state) {
  const std::string bytes = LongRoutine(state.range(0));
  for (auto _ : state) {
    orv::TOrvCreateCommandList list;
    orv::TOrvEventPrinter printer;
    printer.SetMapNameSjis("M");
    printer.SetCommands(&list);
    printer.LoadFromBytes(bytes, "a.eve");
    list.Items(list.Count() / 2)->SetX(60);
    benchmark::DoNotOptimize(printer.WriteToBytes(bytes, "a.eve").size());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_WriteRoutineWithKeptLines)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);

// A scene routine of the map made of one-field lines ("a", then CR LF): what the event file's
// lines and the routines found in it hold per input byte once read, and in all for 50 MB.
void BM_EventFileMemoryPerInputByte(benchmark::State &state) {
  const size_t bytes = size_t(state.range(0)) << 20;
  std::string file = orv::Sjis(u8"登場[M,S]:") + "\r\n";
  file.reserve(bytes + 64);
  while (file.size() < bytes)
    file += "a\r\n";
  file += "Return\r\n";
  double held = 0;
  for (auto _ : state) {
    // Large blocks are mapped on their own (hblkhd), the rest comes from the heap (uordblks).
    const auto inUse = [] { return mallinfo2().uordblks + mallinfo2().hblkhd; };
    const size_t before = inUse();
    const orv::TOrvEventText text = orv::TOrvEventText::FromBytes(file);
    const orv::TOrvMapRoutines routines = orv::FindMapRoutines(text, "M");
    held = double(inUse() - before);
    benchmark::DoNotOptimize(routines.Scenes.size());
  }
  state.counters["held_bytes_per_input_byte"] = held / double(bytes);
  state.counters["held_MB"] = held / double(1 << 20);
}
BENCHMARK(BM_EventFileMemoryPerInputByte)->Arg(50)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
