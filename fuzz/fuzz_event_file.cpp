// The event file: reading the placements of any file, and rewriting it. A rewrite keeps every
// line the editor does not own, byte for byte and in order; rewriting what it wrote with the
// placements read back from it gives the same file (placements written, read and written
// again are the same text).

#include "FuzzSupport.h"

#include "core/events/COrv.h"
#include "core/events/COrvPrintEvent.h"
#include "core/platform/Cp932.h"
#include "core/text/NCommonSRC.h"
#include "core/text/StringList.h"
#include "core/text/StringUnitLight.h"

using namespace orv;

namespace {

const std::string kMapName = "village";

bool IsReturn(const std::string &line) {
  if (line.size() != 6)
    return false;
  std::string low = line;
  for (char &c : low)
    c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return low == "return";
}

// A label that ends a routine whose "Return" is missing; placement lines are no labels.
bool IsLabel(const std::string &line) {
  std::string t = TrimJ(line);
  if (t.empty() || t.back() != ':')
    return false;
  const std::string word = ReadField(t);
  for (const char *placement : {"Create", "Launch", "Organize", "BossRank", "Equip"})
    if (SameTextJ(word, placement))
      return false;
  return true;
}

// The lines outside the editor's scene routines (a label up to its "Return" or the next label),
// blank lines left out: the writer may add or drop a blank line next to a routine it owns.
std::vector<std::string> ForeignLines(const TStringList &lines) {
  static const std::string prefix = Sjis(u8"登場[") + kMapName + ",";
  std::vector<std::string> kept;
  for (int32_t i = 0; i < lines.Count(); ++i) {
    if (StartsTextJ(prefix, TrimJ(lines.Get(i)))) {
      ++i;
      while (i < lines.Count() && !IsReturn(lines.Get(i)) && !IsLabel(lines.Get(i)))
        ++i;
      if (i < lines.Count() && IsLabel(lines.Get(i)))
        --i; // the next label is looked at again
      continue;
    }
    if (!lines.Get(i).empty())
      kept.push_back(lines.Get(i));
  }
  return kept;
}

void Write(const TStringList &in, TOrvCreateCommandList &commands, TStringList &out) {
  out = in;
  TOrvEventPrinter printer;
  printer.SetMapNameSjis(kMapName);
  printer.SetCommands(&commands);
  printer.WriteToLines(out);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  TStringList input;
  SplitEventText(fuzz::Bytes(data, size), input);

  TOrvCreateCommandList read;
  TOrvEventPrinter printer;
  printer.SetMapNameSjis(kMapName);
  printer.SetCommands(&read);
  printer.LoadFromLines(input);

  TStringList first;
  Write(input, read, first);
  ORV_FUZZ_CHECK(ForeignLines(first) == ForeignLines(input));

  TOrvCreateCommandList readBack;
  printer.SetCommands(&readBack);
  printer.LoadFromLines(first);
  ORV_FUZZ_CHECK(readBack.Count() == read.Count());
  TStringList second;
  Write(first, readBack, second);
  ORV_FUZZ_CHECK(second == first);
  return 0;
}
