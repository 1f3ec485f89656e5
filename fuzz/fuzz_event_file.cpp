// The event file: reading the placements of any file, and rewriting it. Written back without a
// change, a file keeps its bytes, whether the write knows what it read or matches the
// placements by what they say; moving one placement changes its command line and no other.

#include "FuzzSupport.h"

#include "core/events/COrv.h"
#include "core/events/COrvPrintEvent.h"
#include "core/events/COrvRoutine.h"

#include <string>
#include <vector>

using namespace orv;

namespace {

const std::string kMapName = "village";
const std::filesystem::path kFile = "story.eve";

std::vector<std::string> LinesOf(const std::string &bytes) {
  const TOrvEventText text = TOrvEventText::FromBytes(bytes);
  std::vector<std::string> lines;
  for (int32_t i = 0; i < text.Count(); ++i)
    lines.push_back(text.Line(i).Text + text.Line(i).Break);
  return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string input(fuzz::Bytes(data, size));
  TOrvCreateCommandList read;
  TOrvEventPrinter printer;
  printer.SetMapNameSjis(kMapName);
  printer.SetCommands(&read);
  try {
    printer.LoadFromBytes(input, kFile);
  } catch (const EEventEncodingError &) {
    return 0; // UTF-16 that does not decode is refused, not read
  }
  ORV_FUZZ_CHECK(printer.WriteToBytes(input, kFile) == input);
  ORV_FUZZ_CHECK(printer.WriteToBytes(input) == input);
  if (read.Count() == 0)
    return 0;

  const TOrvMapRoutines routines = FindMapRoutines(TOrvEventText::FromBytes(input), kMapName);
  int32_t line = -1;
  for (const TOrvRoutine &routine : routines.Scenes)
    if (line < 0 && !routine.Placements.empty())
      line = routine.Placements.front().Line;
  ORV_FUZZ_CHECK(line >= 0);

  TOrvCreateCommandList moved;
  printer.SetCommands(&moved);
  printer.LoadFromBytes(input, kFile);
  TOrvCreateCommand &first = *moved.Items(0);
  first.SetX(first.X() == 5 ? 6 : 5);
  const bool noChange = first.X() == read.Items(0)->X();
  std::string written;
  try {
    written = printer.WriteToBytes(input, kFile);
  } catch (const EOrvError &) {
    // A rewrite that would change what other lines say is refused; a move never is.
    ORV_FUZZ_CHECK(false);
  }
  const std::vector<std::string> before = LinesOf(input);
  const std::vector<std::string> after = LinesOf(written);
  ORV_FUZZ_CHECK(before.size() == after.size());
  for (size_t i = 0; i < before.size(); ++i)
    ORV_FUZZ_CHECK((before[i] == after[i]) == (noChange || static_cast<int32_t>(i) != line));
  return 0;
}
