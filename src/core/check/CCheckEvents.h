#pragma once

// The editor's routines of every map in one event file, as the scenario check reads them: each
// scene routine with its placements and equipment lines, each upper-layer routine with its
// lines, every line numbered from 1 as the file counts its physical lines.

#include "core/events/COrv.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace orv {

class TStringList;
class TOrvEventText;

struct TCheckPlacement {
  int32_t Line = 0;
  std::string Text; // the line as Shift-JIS
  TOrvCreateCommand Command;
};

// An "Equip" line: the game gives the item when the routine runs, whichever placement took it.
struct TCheckEquipLine {
  int32_t Line = 0;
  std::string Text;
  std::string Item;
};

struct TCheckRoutine {
  std::string MapName;
  std::string SceneID; // empty for an upper-layer routine
  bool Upper = false;
  int32_t Label = 0;
  std::string LabelText;
  std::vector<TCheckPlacement> Placements;
  std::vector<TCheckEquipLine> Equips;
  // Every line from the label to the Return, as (line, trimmed text); blank lines and message
  // text left out.
  std::vector<std::pair<int32_t, std::string>> Lines;
};

struct TCheckEventFile {
  std::filesystem::path File;
  std::vector<TCheckRoutine> Routines;
};

// The map a line labels when it is a label of the editor's own form: a scene label
// "登場[MAP,SCENE]:" or an upper-layer label "MAP_上部レイヤ描画実行:"; false otherwise.
bool ReadEditorLabel(std::string_view Line, std::string &MapName, std::string &SceneID,
                     bool &Upper);

// Reads the routines of an event file's text, each map's as the routine model finds them.
TCheckEventFile ReadCheckEventText(const TOrvEventText &Text, const std::filesystem::path &File);
// Reads the routines of Shift-JIS lines (line i is physical line i + 1).
TCheckEventFile ReadCheckEventLines(const TStringList &Lines, const std::filesystem::path &File);
// Reads a file in any encoding the event file takes; throws the platform's errors (and
// EEventEncodingError) when it does not read.
TCheckEventFile ReadCheckEventFile(const std::filesystem::path &File);

} // namespace orv
