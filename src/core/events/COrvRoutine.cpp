/*
 * Reads an event file's bytes into lines the editor can work on and puts them back, and finds in
 * those lines the routines of one map. FromBytes settles the encoding first, because Add keeps a
 * Shift-JIS copy of each line when the text is Unicode, and the label and statement code reads
 * that copy while ToBytes writes the original text. FindMapRoutines then walks the lines: a label
 * starts a routine, RoutineEnd measures it and gives each body line a role, and
 * ReadRoutinePlacements turns the lines not marked as text into placements. A routine's Roles run
 * parallel to its body lines, so whatever moves End must resize Roles too.
 */
#include "core/events/COrvRoutine.h"

#include "core/platform/Cp932.h"
#include "core/text/NCommonSRC.h"
#include "core/text/StringList.h"
#include "core/text/StringUnitLight.h"
#include "core/text/TextEncoding.h"

#include <algorithm>
#include <climits>
#include <iterator>
#include <stdexcept>

namespace orv {

namespace {

const std::string_view kUtf8Bom = "\xEF\xBB\xBF";
// Both label parts are held in Shift-JIS, so they compare byte for byte only with a line's Sjis
// text, not with the UTF-8 that Text gives for a Unicode file.
const std::string kSceneOpen = Sjis(u8"登場[");
const std::string kUpperLabelTail = Sjis(u8"_上部レイヤ描画実行:");

// --- UTF-16 ---------------------------------------------------------------------------------

uint16_t UnitAt(std::string_view bytes, size_t i, bool bigEndian) {
  const auto a = static_cast<unsigned char>(bytes[i]);
  const auto b = static_cast<unsigned char>(bytes[i + 1]);
  return static_cast<uint16_t>(bigEndian ? (a << 8) | b : (b << 8) | a);
}

void AppendUtf8(std::string &out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// UTF-16 code units to UTF-8; nothing when a surrogate stands alone.
std::optional<std::string> Utf16ToUtf8(std::string_view bytes, bool bigEndian) {
  std::string out;
  out.reserve(bytes.size());
  // The loop passes over an odd last byte without a word, so the caller checks the length first.
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const uint16_t u = UnitAt(bytes, i, bigEndian);
    if (u >= 0xDC00 && u <= 0xDFFF)
      return std::nullopt;
    if (u >= 0xD800 && u <= 0xDBFF) {
      // A high surrogate in the last unit has no partner to read: the whole conversion fails
      // rather than dropping it.
      if (i + 3 >= bytes.size())
        return std::nullopt;
      const uint16_t low = UnitAt(bytes, i + 2, bigEndian);
      if (low < 0xDC00 || low > 0xDFFF)
        return std::nullopt;
      // For example D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      AppendUtf8(out, 0x10000 + ((char32_t(u) - 0xD800) << 10) + (low - 0xDC00));
      // Steps over the low half; the loop's own step passes the high one.
      i += 2;
    } else {
      AppendUtf8(out, u);
    }
  }
  return out;
}

void AppendUnit(std::string &out, uint32_t u, bool bigEndian) {
  const char hi = static_cast<char>((u >> 8) & 0xFF);
  const char lo = static_cast<char>(u & 0xFF);
  out += bigEndian ? hi : lo;
  out += bigEndian ? lo : hi;
}

// UTF-8 that Utf16ToUtf8 made (or that a line converted from Shift-JIS holds) to UTF-16.
std::string Utf8ToUtf16(std::string_view text, bool bigEndian) {
  std::string out;
  out.reserve(text.size() * 2);
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    char32_t code = c;
    size_t len = 1;
    // The lead byte alone sets the length, and the bytes after it are not checked to be
    // continuation bytes, so the text must be well-formed UTF-8.
    if (c >= 0xF0) {
      len = 4;
      code = c & 0x07;
    } else if (c >= 0xE0) {
      len = 3;
      code = c & 0x0F;
    } else if (c >= 0xC0) {
      len = 2;
      code = c & 0x1F;
    }
    // A sequence cut off by the end of the text becomes U+FFFD for its lead byte, which keeps the
    // loop below from reading past the end.
    if (i + len > text.size()) {
      len = 1;
      code = 0xFFFD;
    }
    for (size_t k = 1; k < len; ++k)
      code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    i += len;
    // The reverse of the pairing in Utf16ToUtf8: 0x1F600 less 0x10000 is 0xF600, whose upper bits
    // 0x3D give D83D and whose lower ten bits 0x200 give DE00.
    if (code >= 0x10000) {
      AppendUnit(out, 0xD800 + ((code - 0x10000) >> 10), bigEndian);
      AppendUnit(out, 0xDC00 + ((code - 0x10000) & 0x3FF), bigEndian);
    } else {
      AppendUnit(out, code, bigEndian);
    }
  }
  return out;
}

// Without a byte-order mark, UTF-16 shows in the ASCII of the commands: a NUL in one half of
// many code units and almost never in the other.
std::optional<bool> LooksLikeUtf16(std::string_view bytes) {
  // The result is true for big-endian, false for little-endian and empty for neither, so a caller
  // must test for a value before reading the bool.
  if (bytes.size() < 2 || bytes.size() % 2 != 0)
    return std::nullopt;
  size_t asciiLE = 0, asciiBE = 0;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    asciiLE += bytes[i] != 0 && bytes[i + 1] == 0 ? 1 : 0;
    asciiBE += bytes[i] == 0 && bytes[i + 1] != 0 ? 1 : 0;
  }
  const size_t units = bytes.size() / 2;
  // One order must show ASCII in at least a quarter of the units, and the other in at most an
  // eighth of that count. With 100 units and 40 little-endian hits, up to 5 opposite hits pass.
  // Some must be allowed: the ideographic space U+3000 has a zero low byte and so counts for the
  // wrong order.
  if (asciiLE * 4 >= units && asciiBE * 8 <= asciiLE)
    return false;
  if (asciiBE * 4 >= units && asciiLE * 8 <= asciiBE)
    return true;
  return std::nullopt;
}

const std::string kMsgUtf16 = Sjis(
    u8"UTF-16 のイベントファイルとして読めません (長さが奇数か、対のないサロゲートがあります)");

// --- Statements -----------------------------------------------------------------------------

bool SameWord(std::string_view word, std::string_view ascii) {
  if (word.size() != ascii.size())
    return false;
  for (size_t i = 0; i < word.size(); ++i) {
    char c = word[i];
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
    if (c != ascii[i])
      return false;
  }
  return true;
}

// A line less its "//" comment, trimmed.
std::string Statement(std::string_view line) {
  std::string t = TrimJ(line);
  // PosJ counts from 1 and gives 0 for no match. In "Return // x" it gives 8, so seven bytes are
  // kept and the blank is trimmed; a line that is all comment becomes empty.
  if (const int comment = PosJ("//", t); comment > 0)
    t = TrimRightJ(t.substr(0, static_cast<size_t>(comment - 1)));
  return t;
}

std::string FirstWord(const std::string &statement) {
  std::string rest = statement;
  return ReadField(rest);
}

// ReadField takes each field off the front of `rest`, so the last one read is the statement's last
// word; an empty statement gives an empty word.
std::string LastWord(const std::string &statement) {
  std::string rest = statement;
  std::string last;
  while (!rest.empty())
    last = ReadField(rest);
  return last;
}

bool OpensMessage(std::string_view word) {
  for (const char *open : {"talk", "autotalk", "ask", "question"})
    if (SameWord(word, open))
      return true;
  return false;
}

// How a statement changes the depth of blocks: +1, -1 or 0.
int BlockStep(const std::string &statement, const std::string &word) {
  // Only an If that ends with Then opens a block. A one-line If has no EndIf, and counting it
  // would leave the depth too high for the routine's Return to be recognised.
  if (SameWord(word, "if"))
    return SameWord(LastWord(statement), "then") ? 1 : 0;
  for (const char *open : {"do", "for", "foreach", "switch"})
    if (SameWord(word, open))
      return 1;
  for (const char *close : {"endif", "loop", "next", "endsw"})
    if (SameWord(word, close))
      return -1;
  return 0;
}

bool LooksLikePlacementLine(std::string_view sjis) {
  const std::string word = FirstWord(TrimJ(sjis));
  for (const char *placement : {"create", "launch", "organize", "bossrank", "equip"})
    if (SameWord(word, placement))
      return true;
  return false;
}

// Any label of the event language: its statement ends with ":" (a byte no trail byte of
// Shift-JIS can be); a comment line or a placement line whose last field ends so is none.
bool IsLabelStatement(std::string_view line) {
  const std::string t = Statement(line);
  if (t.empty() || t[0] == '#' || t.back() != ':')
    return false;
  return !LooksLikePlacementLine(t);
}

// Where the "]" + ":" that ends a scene label stands in `after` (the text after "登場[M,"), when
// only blanks or a comment follow it.
std::optional<size_t> SceneLabelEnd(std::string_view after) {
  for (size_t p = 0; p < after.size();) {
    // A scene ID may itself hold "]", so the search goes on until one is followed by ":". In
    // "a]b]:" the first is passed over and the ID is "a]b".
    if (after[p] == ']') {
      size_t q = p + 1;
      size_t len = 0;
      while (IsBlankAt(after, q, &len))
        q += len;
      if (q < after.size() && after[q] == ':') {
        const std::string_view tail = TrimViewJ(after.substr(q + 1));
        if (tail.empty() || tail.substr(0, 2) == "//")
          return p;
      }
    }
    // Steps over both bytes of a double-byte character, since a Shift-JIS trail byte can have the
    // value of "]".
    p += IsLeadByte(static_cast<unsigned char>(after[p])) && p + 1 < after.size() ? 2 : 1;
  }
  return std::nullopt;
}

} // namespace

// --- TOrvEventText --------------------------------------------------------------------------

TOrvEventText TOrvEventText::FromBytes(std::string_view bytes) {
  TOrvEventText text;
  std::string decoded;
  const bool bomLE = bytes.substr(0, 2) == "\xFF\xFE";
  const bool bomBE = bytes.substr(0, 2) == "\xFE\xFF";
  // A byte-order mark decides outright; the guess from the byte pattern is made only without one.
  std::optional<bool> utf16 = bomLE || bomBE ? std::optional<bool>(bomBE) : LooksLikeUtf16(bytes);
  if (utf16) {
    const std::string_view units = bomLE || bomBE ? bytes.substr(2) : bytes;
    std::optional<std::string> utf8 =
        units.size() % 2 == 0 ? Utf16ToUtf8(units, *utf16) : std::nullopt;
    if (utf8) {
      text.FEncoding = *utf16 ? oeeUtf16BE : oeeUtf16LE;
      text.FBom = bomLE || bomBE;
      decoded = std::move(*utf8);
      // `bytes` now points into `decoded`, which therefore has to live until the last line is
      // added below.
      bytes = decoded;
    } else if (bomLE || bomBE) {
      // With a byte-order mark a failed conversion is an error. Without one UTF-16 was only a
      // guess, so the bytes go on to be tried as UTF-8 and otherwise stay Shift-JIS.
      throw EEventEncodingError(kMsgUtf16);
    }
  }
  if (text.FEncoding == oeeShiftJis && IsUtf8Text(bytes)) {
    text.FEncoding = oeeUtf8;
    text.FBom = bytes.substr(0, kUtf8Bom.size()) == kUtf8Bom;
    if (text.FBom)
      bytes.remove_prefix(kUtf8Bom.size());
  }
  // Sized once: a vector that grows by doubling holds half as much again at its peak. A CR LF
  // is one break.
  size_t breaks = 0;
  for (size_t i = 0; i < bytes.size(); ++i)
    if (bytes[i] == '\n' || (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n')))
      ++breaks;
  text.Reserve(breaks + 1);
  size_t start = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '\r' && bytes[i] != '\n')
      continue;
    const size_t breakAt = i;
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
      ++i;
    text.Add(bytes.substr(start, breakAt - start), bytes.substr(breakAt, i + 1 - breakAt));
    start = i + 1;
  }
  // Only text after the last break makes another line: "a\r\nb\r\n" gives two lines, not three,
  // and an empty file gives none. An added empty line would still write the same bytes but would
  // change the line count.
  if (start < bytes.size())
    text.Add(bytes.substr(start), {});
  return text;
}

// The text keeps its default encoding, Shift-JIS, so the lines must be in it already.
TOrvEventText TOrvEventText::FromLines(const TStringList &lines) {
  TOrvEventText text;
  text.Reserve(static_cast<size_t>(lines.Count()));
  for (const std::string_view line : lines)
    text.Add(line, "\r\n");
  return text;
}

namespace {

// A line's break is stored as its index here. Index 0 must stay the empty break, because LineBreak
// takes a code of 0 to mean that the line has none.
const std::string_view kBreaks[] = {"", "\r\n", "\n", "\r"};

uint8_t BreakCode(std::string_view lineBreak) {
  for (uint8_t code = 0; code < std::size(kBreaks); ++code)
    if (lineBreak == kBreaks[code])
      return code;
  throw std::invalid_argument("line break");
}

} // namespace

std::string_view TOrvEventText::Break(int32_t i) const {
  return kBreaks[FBreaks.at(static_cast<size_t>(i))];
}

void TOrvEventText::SetBreak(int32_t i, std::string_view lineBreak) {
  FBreaks.at(static_cast<size_t>(i)) = BreakCode(lineBreak);
}

// The binary search needs FUnmapped in ascending line order, which holds because lines are only
// ever appended. The result is 0 when the line lost nothing in the conversion to Shift-JIS.
char32_t TOrvEventText::Unmapped(int32_t i) const {
  const auto at = std::lower_bound(
      FUnmapped.begin(), FUnmapped.end(), i,
      [](const std::pair<int32_t, char32_t> &Lost, int32_t Line) { return Lost.first < Line; });
  return at != FUnmapped.end() && at->first == i ? at->second : 0;
}

TOrvEventLine TOrvEventText::Line(int32_t i) const {
  return {std::string(Text(i)), std::string(Break(i)),
          Unicode() ? std::string(FSjis[i]) : std::string(), Unmapped(i)};
}

void TOrvEventText::Add(std::string_view lineText, std::string_view lineBreak) {
  // Looked up before anything is stored: an unknown break throws here, while the parallel lists
  // still have the same length.
  const uint8_t code = BreakCode(lineBreak);
  if (Unicode()) {
    std::vector<TUnmappable> lost;
    FSjis.Add(Utf8ToSjis(lineText, &lost));
    // Recorded before FText grows, so that Count() is the index of the line being added. Only the
    // first lost character is kept, which is enough to mark the line.
    if (!lost.empty())
      FUnmapped.emplace_back(Count(), lost.front().Code);
  }
  FText.Add(lineText);
  FBreaks.push_back(code);
}

// Takes over the Shift-JIS text and lost character saved by Line instead of converting again. For
// a Unicode text the line must therefore come from a Unicode text too: one from a Shift-JIS text
// carries an empty SjisText.
void TOrvEventText::Add(const TOrvEventLine &line) {
  const uint8_t code = BreakCode(line.Break);
  if (Unicode())
    FSjis.Add(line.SjisText);
  if (line.Unmapped != 0)
    FUnmapped.emplace_back(Count(), line.Unmapped);
  FText.Add(line.Text);
  FBreaks.push_back(code);
}

void TOrvEventText::Reserve(size_t count) {
  // The string lists count in int, so a larger count is capped; this affects only the memory set
  // aside.
  FText.Reserve(static_cast<int>(std::min<size_t>(count, INT32_MAX)));
  FBreaks.reserve(count);
  if (Unicode())
    FSjis.Reserve(static_cast<int>(std::min<size_t>(count, INT32_MAX)));
}

std::string TOrvEventText::ToBytes() const {
  std::string text;
  size_t size = 0;
  for (int32_t i = 0; i < Count(); ++i)
    size += Text(i).size() + Break(i).size();
  text.reserve(size + kUtf8Bom.size());
  if (FEncoding == oeeUtf8 && FBom)
    text += kUtf8Bom;
  for (int32_t i = 0; i < Count(); ++i) {
    text += Text(i);
    text += Break(i);
  }
  // Shift-JIS and UTF-8 lines are already in the file's encoding. UTF-16 lines are held as UTF-8,
  // and converting the joined text widens their breaks along with them.
  if (FEncoding != oeeUtf16LE && FEncoding != oeeUtf16BE)
    return text;
  const bool bigEndian = FEncoding == oeeUtf16BE;
  std::string out = FBom ? std::string(bigEndian ? "\xFE\xFF" : "\xFF\xFE") : std::string();
  return out + Utf8ToUtf16(text, bigEndian);
}

TStringList TOrvEventText::SjisLines() const {
  TStringList lines;
  lines.Reserve(Count());
  for (int32_t i = 0; i < Count(); ++i)
    lines.Add(Sjis(i));
  return lines;
}

// The first break found stands for the whole file, so a new line can match its neighbours; a text
// with no break at all gets CR LF.
std::string_view TOrvEventText::LineBreak() const {
  for (const uint8_t code : FBreaks)
    if (code != 0)
      return kBreaks[code];
  return "\r\n";
}

std::string TOrvEventText::FromSjis(std::string_view sjis) const {
  return Unicode() ? SjisToUtf8(sjis) : std::string(sjis);
}

// The encoding has to be in place before lines are added, since Add looks at it to decide whether
// to keep Shift-JIS copies.
TOrvEventText TOrvEventText::EmptyLike() const {
  TOrvEventText text;
  text.FEncoding = FEncoding;
  text.FBom = FBom;
  return text;
}

// --- Labels ---------------------------------------------------------------------------------

std::optional<std::string> SceneLabelScene(std::string_view line, std::string_view mapName) {
  const std::string_view t = TrimViewJ(line);
  const std::string prefix = kSceneOpen + std::string(mapName) + ",";
  // The comma in the prefix keeps map "M" from matching a label of map "M2".
  if (!StartsTextJ(prefix, t))
    return std::nullopt;
  const std::string_view after = t.substr(prefix.size());
  const std::optional<size_t> end = SceneLabelEnd(after);
  if (!end)
    return std::nullopt;
  // An empty scene ID is returned as an empty string, which still counts as a scene; only a line
  // that is no label of this map gives no value.
  return std::string(after.substr(0, *end));
}

// Matches the labels of any map, not just the one being read, so that a routine also stops where
// another map's begins.
bool IsEditorLabel(std::string_view line) {
  const std::string_view t = TrimViewJ(line);
  if (t.empty() || t.find(':') == std::string_view::npos)
    return false;
  // The tail alone is no label: at least one byte of map name must come before it.
  if (t.size() > kUpperLabelTail.size() && EndsWithJ(kUpperLabelTail, t))
    return true;
  if (!StartsWithJ(kSceneOpen, t))
    return false;
  const std::string_view after = t.substr(kSceneOpen.size());
  const std::optional<size_t> end = SceneLabelEnd(after);
  return end && after.substr(0, *end).find(',') != std::string_view::npos;
}

std::string UpperLayerLabel(std::string_view mapName) {
  return std::string(mapName) + kUpperLabelTail;
}

// --- Extents --------------------------------------------------------------------------------

int32_t RoutineEnd(const TOrvEventText &text, int32_t label, bool &hasReturn,
                   std::vector<TOrvLineRole> *roles) {
  hasReturn = false;
  if (roles != nullptr)
    roles->clear();
  int depth = 0;
  bool inMessage = false;
  std::string logical; // a statement continued over lines ending with "_"
  bool continued = false;
  for (int32_t i = label + 1; i < text.Count(); ++i) {
    const std::string_view line = text.Sjis(i);
    // Tested before anything else, so an editor label ends the routine even inside an open block,
    // an open message or a continued statement.
    if (IsEditorLabel(line))
      return i;
    std::string statement = Statement(line);
    TOrvLineRole role = olrAuthor;
    const bool goesOn = EndsWithJ("_", statement);
    if (continued || goesOn) {
      // Every part of a continued statement is the author's alone; what it says is judged whole.
      role = olrText;
      // The "_" gives way to a blank, so words on either side of the line end stay apart: "Create
      // a _" and "b" are judged as one Create statement.
      logical += goesOn ? statement.substr(0, statement.size() - 1) + " " : statement;
      continued = goesOn;
      if (roles != nullptr)
        roles->push_back(role);
      if (goesOn)
        continue;
      statement = std::move(logical);
      logical.clear();
    } else if (roles != nullptr) {
      roles->push_back(role);
    }
    const std::string word = FirstWord(statement);
    if (inMessage) {
      // The closing line keeps its author role. PlacementInsertionLine relies on that: after a
      // closed message the line above is not text, so a placement can go right below it.
      if (SameWord(word, "end") || SameWord(word, "suspend")) {
        inMessage = false;
        continue;
      }
      if (!SameWord(word, "return")) {
        if (roles != nullptr)
          roles->back() = olrText;
        continue;
      }
      inMessage = false; // a message block left open ends at a Return
    }
    // A Return inside a block leaves the routine only on one path, so the search goes on. With If
    // ... Then, Return, EndIf, Return, the depth goes 1, 1, 0 and the second Return is the end.
    if (SameWord(word, "return") && depth == 0) {
      hasReturn = true;
      // The Return is not part of the body, so its role goes and the roles cover just the lines
      // from the label up to End.
      if (roles != nullptr)
        roles->pop_back();
      return i;
    }
    if (OpensMessage(word)) {
      inMessage = true;
      continue;
    }
    // Held at 0 or above: a stray EndIf would otherwise make the depth -1, and the routine's own
    // Return would no longer be met at depth 0.
    depth = std::max(0, depth + BlockStep(statement, word));
  }
  return text.Count();
}

namespace {

// Whether a line may be a placement's at all: the reader's command words and the boss-rank and
// equipment words start it (in the reader's letter-case rule). Only such lines take part in
// reading, so a routine of many author's lines reads in the time and memory of its placements.
bool MayBePlacementLine(std::string_view line) {
  const std::string_view t = TrimViewJ(line);
  for (const char *word : {"Create", "Launch", "Organize", "BossRank", "Equip"})
    if (StartsTextJ(word, t))
      return true;
  return false;
}

void ReadRoutinePlacements(const TOrvEventText &text, TOrvRoutine &routine) {
  const int32_t body = routine.BodyBegin();
  TStringList lines;
  std::vector<int32_t> at; // the file line of each of `lines`
  std::vector<bool> unreadable;
  for (int32_t i = body; i < routine.End; ++i) {
    // Message text and parts of continued statements are left out even if they begin with
    // "Create", since they must never be taken for placements.
    if (routine.RoleOf(i) == olrText || !MayBePlacementLine(text.Sjis(i)))
      continue;
    lines.Add(text.Sjis(i));
    at.push_back(i);
    // The Shift-JIS copy of such a line lacks a character of the file; a placement read from it
    // would not say what the line says.
    unreadable.push_back(text.Unmapped(i) != 0);
  }
  const std::vector<int32_t> unread = ReadPlacementSlots(
      lines,
      [&](int32_t k, const std::vector<int32_t> &taken, const TOrvCreateCommand &command) {
        // The reader counts in the filtered `lines`, so `k` and `taken` go through `at` to become
        // file lines, and less `body` they index Roles.
        TOrvPlacementSlot slot;
        slot.Line = at[static_cast<size_t>(k)];
        routine.Roles[static_cast<size_t>(slot.Line - body)] = olrPlacement;
        for (const int32_t j : taken) {
          const int32_t line = at[static_cast<size_t>(j)];
          slot.Attached.push_back(line);
          routine.Roles[static_cast<size_t>(line - body)] = olrAttached;
        }
        slot.Command = command;
        slot.Command.SetSerial(0);
        slot.Command.SetSceneID(routine.SceneID);
        routine.Placements.push_back(std::move(slot));
      },
      &unreadable);
  for (const int32_t k : unread)
    if (LooksLikePlacementLine(lines.Get(k)))
      routine.Unread.push_back(at[static_cast<size_t>(k)]);
}

} // namespace

int32_t PlacementInsertionLine(const TOrvEventText &text, const TOrvRoutine &routine) {
  int32_t at = routine.End;
  // Without a Return the routine runs up to the next label or the end of the file, and new lines
  // go above the blank lines that separate it from what follows.
  if (!routine.HasReturn)
    while (at > routine.BodyBegin() && TrimViewJ(text.Sjis(at - 1)).empty())
      --at;
  const int32_t body = routine.BodyBegin();
  if (at > body && routine.RoleOf(at - 1) == olrText) {
    while (at > body && routine.RoleOf(at - 1) == olrText)
      --at;
    if (at > body && OpensMessage(FirstWord(Statement(text.Sjis(at - 1)))))
      --at;
  }
  return at;
}

TOrvMapRoutines FindMapRoutines(const TOrvEventText &text, std::string_view mapName) {
  TOrvMapRoutines found;
  const std::string upperLabel = UpperLayerLabel(mapName);
  for (int32_t i = 0; i < text.Count(); ++i) {
    const std::string_view line = text.Sjis(i);
    std::optional<std::string> scene = SceneLabelScene(line, mapName);
    // The upper-layer label must match exactly once trimmed, letter case included, and unlike a
    // scene label it may not have a comment after it.
    const bool upper = !scene && TrimViewJ(line) == upperLabel;
    if (!scene && !upper)
      continue;
    TOrvRoutine routine;
    routine.Label = i;
    routine.End = RoutineEnd(text, i, routine.HasReturn, &routine.Roles);
    if (scene) {
      routine.SceneID = std::move(*scene);
      ReadRoutinePlacements(text, routine);
    } else if (!routine.HasReturn) {
      // The editor rewrites an upper-layer routine as a whole: one without its Return is taken
      // to end at the next label of any kind, so that no routine of the author's goes with it.
      for (int32_t k = routine.BodyBegin(); k < routine.End; ++k) {
        // Message text that happens to end with ":" is no label and does not cut the routine
        // short.
        if (routine.RoleOf(k) != olrText && IsLabelStatement(text.Sjis(k))) {
          // Roles is cut to the new body length together with End, to keep one role for each body
          // line.
          routine.Roles.resize(static_cast<size_t>(k - routine.BodyBegin()));
          routine.End = k;
          break;
        }
      }
    }
    // The walk goes on after the Return, or at the label that ended the routine.
    i = routine.Stop() - 1;
    (upper ? found.UpperLayers : found.Scenes).push_back(std::move(routine));
  }
  return found;
}

} // namespace orv
