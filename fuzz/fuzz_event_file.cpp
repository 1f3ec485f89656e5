// The event file: reading the placements of any file, and rewriting it. A rewrite keeps every
// line outside the editor's scene routines byte for byte, line break included, and in order;
// every line of a routine that is no placement is kept and written back into its scene's
// routine; rewriting what it wrote with the placements read back from it changes nothing.

#include "FuzzSupport.h"

#include "core/events/COrv.h"
#include "core/events/COrvPrintEvent.h"
#include "core/platform/Cp932.h"
#include "core/text/NCommonSRC.h"
#include "core/text/StringList.h"
#include "core/text/StringUnitLight.h"
#include "core/text/TextEncoding.h"

#include <map>
#include <utility>
#include <vector>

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

// A label that ends a routine whose "Return" is missing: a comment ("#" first, or a "//" cut
// off) and a placement line are none.
bool IsLabel(const std::string &line) {
  std::string t = TrimJ(line);
  if (const int comment = PosJ("//", t); comment > 0)
    t = TrimJ(t.substr(0, static_cast<size_t>(comment - 1)));
  if (t.empty() || t[0] == '#' || t.back() != ':')
    return false;
  const std::string word = ReadField(t);
  for (const char *placement : {"Create", "Launch", "Organize", "BossRank", "Equip"})
    if (SameTextJ(word, placement))
      return false;
  return true;
}

struct TLine {
  std::string Text;
  std::string_view Break;
};

// The lines outside the editor's scene routines (a label up to its "Return" or the next label),
// each with its line break; blank lines left out: the writer may add or drop a blank line next
// to a routine it owns.
// A UTF-8 file's routines are found in its lines as Shift-JIS; its byte-order mark stays first.
std::vector<TLine> ForeignLines(std::string_view bytes, bool utf8) {
  static const std::string prefix = Sjis(u8"登場[") + kMapName + ",";
  std::vector<TLine> kept;
  if (utf8 && bytes.substr(0, 3) == "\xEF\xBB\xBF") {
    kept.push_back({"BOM", {}});
    bytes.remove_prefix(3);
  }
  TStringList raw;
  std::vector<std::string_view> breaks;
  SplitEventText(bytes, raw, &breaks);
  TStringList lines;
  for (const std::string &line : raw)
    lines.Add(utf8 ? Utf8ToSjis(line) : line);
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
      kept.push_back({raw.Get(i), breaks[static_cast<size_t>(i)]});
  }
  return kept;
}

// The kept lines of each scene, in order.
std::map<std::string, std::vector<std::string>> KeptByScene(const TOrvCreateCommandList &list) {
  std::map<std::string, std::vector<std::string>> scenes;
  for (const TOrvKeptLine &line : list.KeptLines())
    scenes[line.SceneID].push_back(line.Text);
  return scenes;
}

void Read(std::string_view bytes, TOrvCreateCommandList &commands) {
  TOrvEventPrinter printer;
  printer.SetMapNameSjis(kMapName);
  printer.SetCommands(&commands);
  printer.LoadFromBytes(bytes);
}

std::string Write(std::string_view bytes, TOrvCreateCommandList &commands) {
  TOrvEventPrinter printer;
  printer.SetMapNameSjis(kMapName);
  printer.SetCommands(&commands);
  return printer.WriteToBytes(bytes);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string_view input = fuzz::Bytes(data, size);
  TOrvCreateCommandList read;
  Read(input, read);
  const std::string first = Write(input, read);

  // Outside the routines nothing changes, but a last line without a break gets one when the
  // writer appends lines after it.
  const bool utf8 = IsUtf8Text(input);
  const std::vector<TLine> before = ForeignLines(input, utf8);
  const std::vector<TLine> after = ForeignLines(first, utf8);
  ORV_FUZZ_CHECK(before.size() == after.size());
  for (size_t i = 0; i < before.size(); ++i) {
    ORV_FUZZ_CHECK(before[i].Text == after[i].Text);
    ORV_FUZZ_CHECK(before[i].Break == after[i].Break ||
                   (i + 1 == before.size() && before[i].Break.empty()));
  }

  // Without the editor's lines a file may read in the other encoding (Shift-JIS routines gone
  // from author's lines in UTF-8, or a line that starts with the byte-order mark now first):
  // read again, it is another file.
  if (IsUtf8Text(first) != utf8)
    return 0;
  TOrvCreateCommandList readBack;
  Read(first, readBack);
  ORV_FUZZ_CHECK(readBack.Count() == read.Count());
  ORV_FUZZ_CHECK(KeptByScene(readBack) == KeptByScene(read));
  ORV_FUZZ_CHECK(Write(first, readBack) == first);
  return 0;
}
