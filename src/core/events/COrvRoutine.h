#pragma once

// The routine model of an event file: the file as its own physical lines, and each of the
// editor's routines of one map as the ordered run of those lines. A line of a routine is either
// a placement's (a Create, Launch or Organize line, or a boss-rank or equipment line that
// belongs to one) or the author's. The editor owns only placement lines: a write replaces,
// removes or inserts placement lines and leaves every author line where it stands, so an
// If ... EndIf keeps guarding what it guarded.
//
// The extent of a routine, as the game runs it: from its label down to its first "Return" that
// stands outside every block. Blocks are If ... EndIf (an If whose line ends with Then; a
// one-line "If ... Then command" opens none), Do ... Loop, For or ForEach ... Next and
// Switch ... EndSw, so an early Return inside a condition does not end the routine. Labels
// between are passed over, as the game falls through labels. The text lines of a message block
// (Talk, AutoTalk, Ask or Question up to End or Suspend) are never labels, block words or
// placements. A routine never runs past the next label of the editor's own form (a scene label
// or an upper-layer label of any map, even inside a message block left open): where no Return
// comes before that label or the file's end, the routine ends there. A Return line, even inside
// a message block left open, ends the routine when no block is open, and ends the message block.

#include "core/events/COrv.h"
#include "core/platform/Errors.h"
#include "core/text/StringList.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orv {

enum TOrvEventEncoding : uint8_t { oeeShiftJis, oeeUtf8, oeeUtf16LE, oeeUtf16BE };

// An event file whose bytes do not read in the encoding they show (UTF-16 of odd length or with
// a lone surrogate): refused rather than read, or written, as another encoding.
class EEventEncodingError : public EOrvError {
public:
  explicit EEventEncodingError(const std::string &sjisMessage) : EOrvError(sjisMessage) {}
};

// One physical line of an event file, as a rewrite builds it.
struct TOrvEventLine {
  std::string Text;      // as the file holds it (UTF-16 files: as UTF-8)
  std::string Break;     // "\r\n", "\n", "\r", or empty for a last line without one
  std::string SjisText;  // the Shift-JIS form of a Unicode file's line; empty in a Shift-JIS file
  char32_t Unmapped = 0; // the first character Shift-JIS cannot hold, or 0
};

// An event file as its lines. Bytes read and written back without a change are the same bytes:
// every byte of a line (a NUL, a lone lead byte) and every line break stays. The lines are held
// packed, with a byte for each break: a file of short lines costs a few times its size.
class TOrvEventText {
public:
  // Shift-JIS, UTF-8 (by IsUtf8Text, a byte-order mark kept) or UTF-16 (a byte-order mark, or
  // the NUL bytes of ASCII text in one half of the code units). Throws EEventEncodingError for
  // UTF-16 that does not decode.
  static TOrvEventText FromBytes(std::string_view bytes);
  // Shift-JIS lines, each ended by CR LF.
  static TOrvEventText FromLines(const TStringList &lines);
  std::string ToBytes() const;
  TStringList SjisLines() const;

  int32_t Count() const { return FText.Count(); }
  // Line i as the file holds it (UTF-16 files: as UTF-8).
  std::string_view Text(int32_t i) const { return FText[i]; }
  // "\r\n", "\n", "\r", or empty for a last line without one.
  std::string_view Break(int32_t i) const;
  // The line as Shift-JIS: what routines are read from.
  std::string_view Sjis(int32_t i) const { return Unicode() ? FSjis[i] : FText[i]; }
  // The first character of line i that Shift-JIS cannot hold, or 0.
  char32_t Unmapped(int32_t i) const;
  // A copy of line i.
  TOrvEventLine Line(int32_t i) const;
  TOrvEventEncoding Encoding() const { return FEncoding; }
  bool Unicode() const { return FEncoding != oeeShiftJis; }
  bool Bom() const { return FBom; }
  // The break new lines take: that of the first line that has one, else CR LF.
  std::string_view LineBreak() const;

  // A Shift-JIS line in the form Text holds it.
  std::string FromSjis(std::string_view sjis) const;
  // An empty text of the same encoding, for building a rewrite.
  TOrvEventText EmptyLike() const;
  // Appends a line as the file holds it (Text, Break); a Unicode file's Shift-JIS form is made.
  void Add(std::string_view text, std::string_view lineBreak);
  // Appends a line of a text of the same encoding.
  void Add(const TOrvEventLine &line);
  void SetBreak(int32_t i, std::string_view lineBreak);
  void Reserve(size_t count);

private:
  TStringList FText;
  TStringList FSjis; // a Unicode file's lines as Shift-JIS
  std::vector<uint8_t> FBreaks;
  std::vector<std::pair<int32_t, char32_t>> FUnmapped; // by line
  TOrvEventEncoding FEncoding = oeeShiftJis;
  bool FBom = false;
};

// What a line of a routine is.
enum TOrvLineRole : uint8_t {
  olrAuthor,    // any line the editor does not own (Return and the labels passed over included)
  olrText,      // a text line of a message block: the author's, and never read as anything else
  olrPlacement, // the command line of a placement
  olrAttached,  // a boss-rank or equipment line that belongs to a placement
};

// A placement as its routine holds it.
struct TOrvPlacementSlot {
  int32_t Line = 0;              // the command line
  std::vector<int32_t> Attached; // its boss-rank and equipment lines, in file order
  TOrvCreateCommand Command;     // as read; its SceneID is the routine's
};

// One routine: its label, its body (the lines after the label, up to End) and its end.
struct TOrvRoutine {
  std::string SceneID;    // the scene of a scene routine; empty for the upper-layer routine
  int32_t Label = 0;      // the label line
  int32_t End = 0;        // its Return line, or the line it stops before when it has none
  bool HasReturn = false; // End is its Return
  std::vector<TOrvLineRole> Roles;           // of each body line, Label + 1 first
  std::vector<TOrvPlacementSlot> Placements; // in line order
  // Body lines that look like placement lines (or hold a character Shift-JIS cannot) but read
  // as none; the author's, named to the user.
  std::vector<int32_t> Unread;

  int32_t BodyBegin() const { return Label + 1; }
  TOrvLineRole RoleOf(int32_t line) const { return Roles[static_cast<size_t>(line - Label - 1)]; }
  // One past its last line: End + 1 with a Return, else End.
  int32_t Stop() const { return HasReturn ? End + 1 : End; }
};

// The editor's routines of one map in an event file, each in file order.
struct TOrvMapRoutines {
  std::vector<TOrvRoutine> Scenes;
  std::vector<TOrvRoutine> UpperLayers; // labelled exactly with the upper-layer label
};

// The scene ID when `line` (Shift-JIS) is a scene label of `mapName`: "登場[" + map name + ","
// (map name in any letter case), the scene ID, "]" and ":", blanks around, and a "//" comment
// after it allowed. The scene ID ends at the "]" before that ":".
std::optional<std::string> SceneLabelScene(std::string_view line, std::string_view mapName);
// A label of the editor's own form for any map: a scene label or an upper-layer label.
bool IsEditorLabel(std::string_view line);
// mapName + "_上部レイヤ描画実行:"
std::string UpperLayerLabel(std::string_view mapName);

// The extent of the routine labelled at line `label`, by the rule above; `roles` (when given)
// gets the role of each body line as olrAuthor or olrText.
int32_t RoutineEnd(const TOrvEventText &text, int32_t label, bool &hasReturn,
                   std::vector<TOrvLineRole> *roles = nullptr);

// Where a new placement of a routine goes: just before its Return, or after its last line that
// is not blank when it has none; before a message block left open there, whose text it would
// otherwise be.
int32_t PlacementInsertionLine(const TOrvEventText &text, const TOrvRoutine &routine);

// Finds the map's scene routines, with their placements, and its upper-layer routines. Linear in
// the file's length. An upper-layer routine, which a write replaces whole, ends at the next
// label of any kind when it has no Return, so that no routine of the author's goes with it.
TOrvMapRoutines FindMapRoutines(const TOrvEventText &text, std::string_view mapName);

} // namespace orv
