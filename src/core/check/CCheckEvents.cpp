#include "core/check/CCheckEvents.h"

#include "core/events/COrvPrintEvent.h"
#include "core/platform/Cp932.h"
#include "core/text/CQerl3List.h"
#include "core/text/NCommonSRC.h"
#include "core/text/StringList.h"
#include "core/text/StringUnitLight.h"
#include "core/text/TextEncoding.h"

namespace orv {

namespace {

const std::string kSceneOpen = Sjis(u8"登場[");
const std::string kUpperTail = Sjis(u8"_上部レイヤ描画実行:");

bool IsReturn(std::string_view Trimmed) { return SameTextJ(Trimmed, "Return"); }

// The label less a "//" comment after it.
std::string LabelPart(std::string_view Line) {
  std::string t = TrimJ(Line);
  if (IsCommentLine(t))
    return {};
  if (const int comment = PosJ("//", t); comment > 0)
    t = TrimRightJ(t.substr(0, static_cast<size_t>(comment - 1)));
  return t;
}

void ReadRoutineBody(const TStringList &Lines, int32_t From, int32_t End, TCheckRoutine &Routine) {
  Routine.Lines.emplace_back(Routine.Label, TrimJ(Lines.Get(From)));
  if (Routine.Upper) {
    for (int32_t i = From + 1; i <= End && i < Lines.Count(); ++i)
      if (std::string t = TrimJ(Lines.Get(i)); !t.empty())
        Routine.Lines.emplace_back(i + 1, std::move(t));
    return;
  }
  TStringList body;
  for (int32_t i = From + 1; i < End; ++i)
    body.Add(Lines.Get(i));
  ReadPlacementBlock(body, [&](int32_t At, const TOrvCreateCommand &Command) {
    TCheckPlacement placement{From + 2 + At, TrimJ(body.Get(At)), Command};
    placement.Command.SetSceneID(Routine.SceneID);
    Routine.Placements.push_back(std::move(placement));
  });
  for (int32_t i = 0; i < body.Count(); ++i) {
    const TOrvPlacementLines::TLine line = TOrvPlacementLines::Classify(body.Get(i));
    if (line.Kind == TOrvPlacementLines::plEquip && !TrimJ(line.Rest).empty())
      Routine.Equips.push_back({From + 2 + i, TrimJ(body.Get(i)), TrimJ(line.Rest)});
  }
}

} // namespace

bool ReadEditorLabel(std::string_view Line, std::string &MapName, std::string &SceneID,
                     bool &Upper) {
  const std::string t = LabelPart(Line);
  if (t.size() < 2 || t.back() != ':')
    return false;
  if (StartsWithJ(kSceneOpen, t)) {
    const std::string inner = t.substr(kSceneOpen.size(), t.size() - kSceneOpen.size() - 1);
    if (inner.empty() || inner.back() != ']')
      return false;
    const int comma = PosJ(",", inner);
    if (comma <= 1)
      return false;
    MapName = inner.substr(0, static_cast<size_t>(comma - 1));
    SceneID =
        inner.substr(static_cast<size_t>(comma), inner.size() - 1 - static_cast<size_t>(comma));
    Upper = false;
    return true;
  }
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

TCheckEventFile ReadCheckEventLines(const TStringList &Lines, const std::filesystem::path &File) {
  TCheckEventFile file;
  file.File = File;
  for (int32_t i = 0; i < Lines.Count(); ++i) {
    TCheckRoutine routine;
    if (!ReadEditorLabel(Lines.Get(i), routine.MapName, routine.SceneID, routine.Upper))
      continue;
    routine.Label = i + 1;
    routine.LabelText = TrimJ(Lines.Get(i));
    // A routine runs to its Return; the next label of the editor's own form ends it too.
    int32_t end = i + 1;
    std::string map, scene;
    bool upper = false;
    while (end < Lines.Count() && !IsReturn(TrimJ(Lines.Get(end))) &&
           !ReadEditorLabel(Lines.Get(end), map, scene, upper))
      ++end;
    ReadRoutineBody(Lines, i, end, routine);
    file.Routines.push_back(std::move(routine));
    i = end < Lines.Count() && IsReturn(TrimJ(Lines.Get(end))) ? end : end - 1;
  }
  return file;
}

TCheckEventFile ReadCheckEventFile(const std::filesystem::path &File) {
  std::string bytes = ReadTextFileBytes(File);
  const bool utf8 = IsUtf8Text(bytes);
  if (utf8 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0)
    bytes.erase(0, 3);
  TStringList lines;
  SplitEventText(bytes, lines);
  if (utf8)
    for (int32_t i = 0; i < lines.Count(); ++i)
      lines[i] = Utf8ToSjis(lines.Get(i));
  return ReadCheckEventLines(lines, File);
}

} // namespace orv
