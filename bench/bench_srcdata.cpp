// Reading unit and pilot files: the placement dialog and the unit markers read every unit
// file of a scenario afresh, so a large Robot.txt must read quickly.

#include "core/platform/AppInfo.h"
#include "core/platform/Cp932.h"
#include "core/srcdata/CPilot.h"
#include "core/srcdata/CUnit.h"
#include "core/text/StringList.h"

#include "SrcPack.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// The demo file repeated until it holds about Records records.
orv::TStringList Repeated(const fs::path &File, int Records) {
  orv::TStringList one;
  one.LoadFromFile(File);
  orv::TStringList lines;
  for (int n = 0; n < Records; n += 3) {
    for (const auto &line : one)
      lines.Add(line);
    lines.Add("");
  }
  return lines;
}

const fs::path kData = fs::path(orv::BundledDemoDir()) / "Scenario" / "Data";

void BM_ReadUnitFile(benchmark::State &state) {
  const orv::TStringList lines = Repeated(kData / "Robot.txt", static_cast<int>(state.range(0)));
  for (auto _ : state) {
    orv::TSRCUnitList list;
    list.LoadFromLines(lines);
    benchmark::DoNotOptimize(list.Count());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReadUnitFile)->Arg(300)->Arg(3000)->Unit(benchmark::kMillisecond);

void BM_ReadPilotFile(benchmark::State &state) {
  const orv::TStringList lines = Repeated(kData / "Pilot.txt", static_cast<int>(state.range(0)));
  for (auto _ : state) {
    orv::TSRCPilotList list;
    list.LoadFromLines(lines);
    benchmark::DoNotOptimize(list.Count());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReadPilotFile)->Arg(3000)->Unit(benchmark::kMillisecond);

} // namespace

namespace {

// One pilot whose ability, special-power and special-ability lines hold Entries entries each:
// a line is read in time linear in its length.
void BM_ReadLongEntryLines(benchmark::State &state) {
  std::string entries;
  for (int64_t i = 0; i < state.range(0); ++i)
    entries += "Lv1,2,";
  orv::TStringList lines;
  lines.Add("x");
  lines.Add("x,m,r,AAAA,1");
  lines.Add(orv::Sjis(u8"特殊能力,") + entries);
  lines.Add("1,1,1,1,1,1,x");
  lines.Add(orv::Sjis(u8"ＳＰ,1,") + entries);
  lines.Add("a,b");
  lines.Add("===");
  lines.Add(entries);
  for (auto _ : state) {
    orv::TSRCPilotList list;
    list.LoadFromLines(lines);
    benchmark::DoNotOptimize(list.Count());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(entries.size()) * 3);
}
BENCHMARK(BM_ReadLongEntryLines)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

namespace {

// A pack of units with one special-ability block at the top that never finds its HP line,
// against the same pack without it: the broken block ends with its record, so the records
// below it are read once and the two take the same time.
void BM_ReadUnitPack(benchmark::State &state) {
  const orv::TStringList lines = orv::bench::UnitPack(10000, state.range(0) != 0);
  for (auto _ : state) {
    orv::TSRCUnitList list;
    list.LoadFromLines(lines);
    benchmark::DoNotOptimize(list.Count());
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_ReadUnitPack)->ArgName("broken_top")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Heap bytes a loaded list keeps per record (glibc's count of bytes in use, so allocation
// overhead counts too), against the bytes of the record's text.
template <class TList>
void MeasureRecordMemory(benchmark::State &state, const orv::TStringList &Lines, int Records) {
  double perRecord = 0;
  for (auto _ : state) {
    const size_t before = mallinfo2().uordblks;
    auto list = std::make_unique<TList>();
    list->LoadFromLines(Lines);
    const size_t after = mallinfo2().uordblks;
    perRecord = static_cast<double>(after - before) / Records;
    benchmark::DoNotOptimize(list->Count());
  }
  size_t text = 0;
  for (const auto &line : Lines)
    text += line.size() + 2;
  state.counters["bytes_per_record"] = perRecord;
  state.counters["text_bytes_per_record"] = static_cast<double>(text) / Records;
}

void BM_UnitRecordMemory(benchmark::State &state) {
  MeasureRecordMemory<orv::TSRCUnitList>(state, orv::bench::UnitPack(20000), 20000);
}
BENCHMARK(BM_UnitRecordMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_PilotRecordMemory(benchmark::State &state) {
  MeasureRecordMemory<orv::TSRCPilotList>(state, orv::bench::PilotPack(20000), 20000);
}
BENCHMARK(BM_PilotRecordMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

namespace {

// Special-ability and pilot-ability lines of many explanations that find no entry: each one
// looks its name up instead of going through every entry before it.
void BM_ReadExplanations(benchmark::State &state) {
  std::string unitEntries;
  std::string pilotEntries;
  for (int64_t i = 0; i < state.range(0); ++i) {
    unitEntries += "a" + std::to_string(i) + orv::Sjis(u8"=解説 説明,");
    pilotEntries += "a" + std::to_string(i) + orv::Sjis(u8"=解説 説明,1,");
  }
  for (auto _ : state) {
    orv::TSRCUnitAbilityList units;
    orv::TSRCPilotAbilityList pilots;
    std::string msg;
    units.AddFromLine(unitEntries, msg);
    pilots.AddFromLine(pilotEntries, msg);
    benchmark::DoNotOptimize(units.Count() + pilots.Count());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReadExplanations)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond);

} // namespace
