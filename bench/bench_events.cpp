// Reading and writing the placements of an event file: a scene may hold hundreds of
// placements, each Create line looking for its boss-rank and equipment lines after it.

#include "core/events/COrv.h"
#include "core/events/COrvPrintEvent.h"
#include "core/text/StringList.h"

#include <benchmark/benchmark.h>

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
