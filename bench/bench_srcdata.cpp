// Reading unit and pilot files: the placement dialog and the unit markers read every unit
// file of a scenario afresh, so a large Robot.txt must read quickly.

#include "core/platform/AppInfo.h"
#include "core/platform/Cp932.h"
#include "core/srcdata/CPilot.h"
#include "core/srcdata/CUnit.h"
#include "core/text/StringList.h"

#include <benchmark/benchmark.h>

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
