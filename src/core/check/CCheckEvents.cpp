/*
 * Turns the text of an event file into a flat list of the map routines the editor labels, for
 * checks to work on. ReadCheckEventText does the work for the other two readers: it collects map
 * names from the lines ReadEditorLabel accepts, has FindMapRoutines locate the routines of each
 * map, and copies them through CheckRoutineOf. Text stays in Shift-JIS throughout. Line numbers in
 * the result count from 1, those in TOrvRoutine from 0.
 */
#include "core/check/CCheckEvents.h"

#include "core/events/COrvRoutine.h"
#include "core/platform/Cp932.h"
#include "core/text/CQerl3List.h"
#include "core/text/NCommonSRC.h"
#include "core/text/StringList.h"
#include "core/text/StringUnitLight.h"
#include "core/text/TextEncoding.h"

#include <algorithm>

namespace orv {

namespace {

const std::string kSceneOpen = Sjis(u8"登場[");
const std::string kUpperTail = Sjis(u8"_上部レイヤ描画実行:");

// The label less a "//" comment after it.
std::string LabelPart(std::string_view Line) {
  std::string t = TrimJ(Line);
  if (IsCommentLine(t))
    return {};
  // PosJ counts from 1 and gives 0 for no match. In "ab: // x" it gives 5, so four characters are
  // kept and trimmed to "ab:".
  if (const int comment = PosJ("//", t); comment > 0)
    t = TrimRightJ(t.substr(0, static_cast<size_t>(comment - 1)));
  return t;
}

} // namespace

// Use the outputs only when the result is true: MapName may already be overwritten when a line is
// refused.
bool ReadEditorLabel(std::string_view Line, std::string &MapName, std::string &SceneID,
                     bool &Upper) {
  const std::string t = LabelPart(Line);
  if (t.size() < 2 || t.back() != ':')
    return false;
  if (StartsWithJ(kSceneOpen, t)) {
    // Drops the opening and the final colon but keeps the closing bracket, which the next test
    // needs.
    const std::string inner = t.substr(kSceneOpen.size(), t.size() - kSceneOpen.size() - 1);
    if (inner.empty() || inner.back() != ']')
      return false;
    const int comma = PosJ(",", inner);
    // Refuses both a missing comma (0) and an empty map name (1). The first comma splits, so a
    // scene ID may itself hold commas or be empty.
    if (comma <= 1)
      return false;
    MapName = inner.substr(0, static_cast<size_t>(comma - 1));
    // For "m,12]" the comma is at 2 and the size is 5: the map name is "m", and the ID starts at
    // offset 2 with length 5 - 1 - 2 = 2, giving "12".
    SceneID =
        inner.substr(static_cast<size_t>(comma), inner.size() - 1 - static_cast<size_t>(comma));
    Upper = false;
    return true;
  }
  // The strict comparison refuses a tail with no map name before it.
  if (t.size() > kUpperTail.size() && EndsWithJ(kUpperTail, t)) {
    MapName = t.substr(0, t.size() - kUpperTail.size());
    // A label is one word: a line with blanks before the tail is a command, not a label.
    if (PosJ(" ", MapName) > 0 || PosJ("\t", MapName) > 0)
      return false;
    SceneID.clear();
    Upper = true;
    return true;
  }
  return false;
}

namespace {

TCheckRoutine CheckRoutineOf(const TOrvEventText &Text, const TOrvRoutine &Routine,
                             const std::string &MapName, bool Upper) {
  TCheckRoutine routine;
  routine.MapName = MapName;
  routine.SceneID = Routine.SceneID;
  routine.Upper = Upper;
  routine.Label = Routine.Label + 1;
  routine.LabelText = TrimJ(Text.Sjis(Routine.Label));
  // The label is the first entry of Lines. Blank lines and message text are left out of the body,
  // so each entry carries its own line number.
  routine.Lines.emplace_back(routine.Label, routine.LabelText);
  for (int32_t i = Routine.BodyBegin(); i < Routine.Stop() && i < Text.Count(); ++i) {
    // Message text is never a command, whatever it says.
    if (Routine.RoleOf(i) == olrText)
      continue;
    std::string line = TrimJ(Text.Sjis(i));
    if (line.empty())
      continue;
    const TOrvPlacementLines::TLine kind = TOrvPlacementLines::Classify(line);
    // Equipment is gathered for scene routines only, and only where an item follows the command.
    if (!Upper && kind.Kind == TOrvPlacementLines::plEquip && !TrimJ(kind.Rest).empty())
      routine.Equips.push_back({i + 1, line, TrimJ(kind.Rest)});
    // Moves the string away, so this must stay after the last use of line.
    routine.Lines.emplace_back(i + 1, std::move(line));
  }
  for (const TOrvPlacementSlot &slot : Routine.Placements)
    routine.Placements.push_back({slot.Line + 1, TrimJ(Text.Sjis(slot.Line)), slot.Command});
  return routine;
}

} // namespace

TCheckEventFile ReadCheckEventText(const TOrvEventText &Text, const std::filesystem::path &File) {
  TCheckEventFile file;
  file.File = File;
  // Each map the file labels, once whatever its letter case: the routines of a map are found
  // by the event file's own rules.
  std::vector<std::string> maps;
  // Folded names, matched against each new label; maps keeps the first spelling met. "Map" and
  // "MAP" share one key, and without that their routines would be listed twice.
  std::vector<std::string> keys;
  for (int32_t i = 0; i < Text.Count(); ++i) {
    std::string map, scene;
    bool upper = false;
    if (!ReadEditorLabel(Text.Sjis(i), map, scene, upper))
      continue;
    if (std::find(keys.begin(), keys.end(), FoldTextJ(map)) != keys.end())
      continue;
    keys.push_back(FoldTextJ(map));
    maps.push_back(map);
  }
  for (const std::string &map : maps) {
    const TOrvMapRoutines routines = FindMapRoutines(Text, map);
    for (const TOrvRoutine &r : routines.Scenes)
      file.Routines.push_back(CheckRoutineOf(Text, r, map, false));
    for (const TOrvRoutine &r : routines.UpperLayers)
      file.Routines.push_back(CheckRoutineOf(Text, r, map, true));
  }
  // Routines were added map by map, scenes before upper layers; sorting by label puts them back in
  // file order.
  std::sort(file.Routines.begin(), file.Routines.end(),
            [](const TCheckRoutine &a, const TCheckRoutine &b) { return a.Label < b.Label; });
  return file;
}

TCheckEventFile ReadCheckEventLines(const TStringList &Lines, const std::filesystem::path &File) {
  return ReadCheckEventText(TOrvEventText::FromLines(Lines), File);
}

// Catches nothing, so an exception from reading the file reaches the caller.
TCheckEventFile ReadCheckEventFile(const std::filesystem::path &File) {
  return ReadCheckEventText(TOrvEventText::FromBytes(ReadTextFileBytes(File)), File);
}

} // namespace orv
