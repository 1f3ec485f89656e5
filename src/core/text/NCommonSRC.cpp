#include "core/text/NCommonSRC.h"

#include "core/text/StringList.h"
#include "core/text/StringUnitLight.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace orv {
namespace {

unsigned char At(std::string_view s, size_t i) { return static_cast<unsigned char>(s[i]); }

size_t CharLen(std::string_view s, size_t i) {
  return IsLeadByte(At(s, i)) && i + 1 < s.size() ? 2 : 1;
}

bool IsLineBlank(std::string_view s) { return TrimJ(s).empty(); }

} // namespace

bool IsBlankAt(std::string_view S, size_t i, size_t *len) {
  if (i >= S.size()) {
    return false;
  }
  if (At(S, i) <= 32) {
    if (len) {
      *len = 1;
    }
    return true;
  }
  if (At(S, i) == 0x81 && i + 1 < S.size() && At(S, i + 1) == 0x40) {
    if (len) {
      *len = 2;
    }
    return true;
  }
  return false;
}

namespace {

std::string_view TrimLeftView(std::string_view S) {
  size_t i = 0;
  size_t len = 0;
  while (IsBlankAt(S, i, &len)) {
    i += len;
  }
  return S.substr(i);
}

std::string_view TrimRightView(std::string_view S) {
  // The usual line ends in neither a full-width space nor a byte that could open a
  // character: its blanks (bytes up to 32, never a character's second byte) come off the end
  // directly. Otherwise only a walk from the start tells where characters begin.
  size_t cut = S.size();
  while (cut > 0 && At(S, cut - 1) <= 32)
    --cut;
  if (cut == 0 || (At(S, cut - 1) != 0x40 && !IsLeadByte(At(S, cut - 1))))
    return S.substr(0, cut);
  size_t end = 0;
  size_t i = 0;
  while (i < S.size()) {
    size_t len = 0;
    if (IsBlankAt(S, i, &len)) {
      i += len;
    } else {
      i += CharLen(S, i);
      end = i;
    }
  }
  return S.substr(0, std::min(end, S.size()));
}

} // namespace

std::string TrimLeftJ(std::string_view S) { return std::string(TrimLeftView(S)); }

std::string TrimRightJ(std::string_view S) { return std::string(TrimRightView(S)); }

std::string_view TrimViewJ(std::string_view S) { return TrimRightView(TrimLeftView(S)); }

std::string TrimJ(std::string_view S) { return std::string(TrimViewJ(S)); }

std::string_view TrimControlsViewJ(std::string_view S) {
  // A byte up to 32 is never the second byte of a character: both ends come off directly.
  while (!S.empty() && At(S, 0) <= 32)
    S.remove_prefix(1);
  while (!S.empty() && At(S, S.size() - 1) <= 32)
    S.remove_suffix(1);
  return S;
}

bool StartsWithJ(std::string_view Sub, std::string_view S) { return SubStrAt(Sub, S, 1, false); }

bool StartsTextJ(std::string_view Sub, std::string_view S) { return SubStrAt(Sub, S, 1, true); }

bool EndsWithJ(std::string_view Sub, std::string_view S) {
  if (Sub.size() > S.size()) {
    return false;
  }
  return SubStrAt(Sub, S, static_cast<int>(S.size() - Sub.size() + 1), false);
}

bool ContainsTextJ(std::string_view Sub, std::string_view S) { return PosJ(Sub, S, true) > 0; }

std::string ReplaceAllJ(std::string_view S, std::string_view From, std::string_view To) {
  if (From.empty()) {
    return std::string(S);
  }
  std::string out;
  size_t from = 0; // 0-based start of the part not yet copied
  while (from < S.size()) {
    // Searching the rest alone is safe: from is always a character boundary.
    const std::string_view rest = S.substr(from);
    const int p = PosJ(From, rest, false);
    if (p == 0) {
      break;
    }
    out += rest.substr(0, static_cast<size_t>(p - 1));
    out += To;
    from += static_cast<size_t>(p - 1) + From.size();
  }
  out += S.substr(std::min(from, S.size()));
  return out;
}

std::string CutToken(std::string &S, std::string_view Sep) {
  const int p = PosJ(Sep, S, false);
  if (p == 0) {
    std::string head = std::move(S);
    S.clear();
    return head;
  }
  std::string head = S.substr(0, static_cast<size_t>(p - 1));
  S.erase(0, static_cast<size_t>(p - 1) + Sep.size());
  return head;
}

namespace {

// The rest of S after byte index i, with the blanks that follow removed.
std::string RestAfter(std::string_view s, size_t i) { return TrimLeftJ(s.substr(i)); }

bool BlankOrEnd(std::string_view s, size_t i) { return i >= s.size() || IsBlankAt(s, i); }

std::string ReadQuoted(std::string &S) {
  size_t i = 1;
  while (i < S.size()) {
    if (S[i] == '"' && BlankOrEnd(S, i + 1)) {
      std::string field = S.substr(1, i - 1);
      S = RestAfter(S, i + 1);
      return field;
    }
    i += CharLen(S, i);
  }
  std::string field = std::move(S);
  S.clear();
  return field;
}

std::string ReadBracketed(std::string &S) {
  static const std::string kWideOpen = "\x81\x69";  // （
  static const std::string kWideClose = "\x81\x6A"; // ）
  if (S.compare(0, 2, kWideOpen) == 0) {
    S = "(" + S.substr(2);
  }
  int depth = 0;
  size_t i = 0;
  while (i < S.size()) {
    const size_t len = CharLen(S, i);
    const std::string_view c(S.data() + i, len);
    if (c == "(" || c == kWideOpen) {
      ++depth;
    } else if (c == ")" || c == kWideClose) {
      --depth;
      if (depth <= 0 && BlankOrEnd(S, i + len)) {
        std::string field = S.substr(1, i - 1);
        S = RestAfter(S, i + len);
        return field;
      }
    }
    i += len;
  }
  std::string field = std::move(S);
  S.clear();
  return field;
}

std::string ReadPlain(std::string &S) {
  size_t i = 0;
  while (i < S.size()) {
    if (IsBlankAt(S, i)) {
      std::string field = S.substr(0, i);
      S = RestAfter(S, i);
      return field;
    }
    i += CharLen(S, i);
  }
  std::string field = std::move(S);
  S.clear();
  return field;
}

} // namespace

std::string ReadField(std::string &S) {
  if (S.empty()) {
    return {};
  }
  if (S[0] == '"') {
    return ReadQuoted(S);
  }
  if (S[0] == '(' || S.compare(0, 2, "\x81\x69") == 0) {
    return ReadBracketed(S);
  }
  return ReadPlain(S);
}

int RankFromChar(char C) {
  switch (C) {
  case 'S':
    return 0;
  case 'A':
    return 1;
  case 'C':
    return 3;
  case 'D':
    return 4;
  case 'E':
  case '-':
    return 5;
  default:
    return 2;
  }
}

char RankToChar(int R) {
  switch (R) {
  case 0:
    return 'S';
  case 1:
    return 'A';
  case 3:
    return 'C';
  case 4:
    return 'D';
  case 5:
    return '-';
  default:
    return 'B';
  }
}

namespace {

// A letter as the game reads it: a full-width Ａ-Ｚ or ａ-ｚ is the same half-width letter and
// "－" is "-"; any other two-byte character is no letter ("B" by the table).
char HalfWidthLetter(std::string_view Char) {
  if (Char.size() == 1)
    return Char[0];
  const auto lead = static_cast<unsigned char>(Char[0]);
  const auto trail = static_cast<unsigned char>(Char[1]);
  if (lead == 0x81 && trail == 0x7C)
    return '-';
  if (lead == 0x82 && trail >= 0x60 && trail <= 0x79)
    return static_cast<char>('A' + (trail - 0x60));
  if (lead == 0x82 && trail >= 0x81 && trail <= 0x9A)
    return static_cast<char>('a' + (trail - 0x81));
  return '\0';
}

} // namespace

int CharCountJ(std::string_view S) {
  int count = 0;
  for (size_t i = 0; i < S.size(); i += CharLen(S, i))
    ++count;
  return count;
}

std::array<int, 4> ParseAdaptation(std::string_view Text) {
  std::array<int, 4> ranks{2, 2, 2, 2};
  size_t i = 0;
  for (int k = 0; k < 4 && i < Text.size(); ++k) {
    const size_t len = CharLen(Text, i);
    ranks[static_cast<size_t>(k)] = RankFromChar(HalfWidthLetter(Text.substr(i, len)));
    i += len;
  }
  return ranks;
}

std::optional<std::array<int, 4>> ReadAdaptation(std::string_view Letters) {
  if (CharCountJ(Letters) != 4)
    return std::nullopt;
  return ParseAdaptation(Letters);
}

std::string FormatAdaptation(int Air, int Land, int Water, int Space) {
  return {RankToChar(Air), RankToChar(Land), RankToChar(Water), RankToChar(Space)};
}

namespace {

// A line being joined from "_" continuations, with the first byte of every character marked.
// Each piece is appended on a character boundary, so the marks of the text before it stay
// right, and every check looks only at the text just added: a long run of joins stays linear.
class TJoinedLine {
public:
  size_t Size() const { return FText.size(); }
  void Append(std::string_view piece) {
    FCheckFrom = FText.size();
    for (size_t i = 0; i < piece.size();) {
      const size_t len = CharLen(piece, i);
      FStart.push_back(1);
      if (len == 2)
        FStart.push_back(0);
      i += len;
    }
    FText.append(piece);
  }
  // Cuts the blanks at the end; returns them.
  std::string TrimRight() {
    size_t end = FText.size();
    while (end > 0) {
      size_t s = end - 1;
      while (s > 0 && !FStart[s])
        --s;
      if (!IsBlankAt(std::string_view(FText).substr(0, end), s))
        break;
      end = s;
    }
    std::string tail = FText.substr(end);
    Cut(end);
    return tail;
  }
  // Cuts a "//" comment, which can only begin in the text added last or on the character
  // before it (the text before was cut at its first comment already).
  bool CutComment() {
    for (size_t i = FCheckFrom > 0 ? FCheckFrom - 1 : 0; i + 1 < FText.size(); ++i) {
      if (FStart[i] && FText[i] == '/' && FText[i + 1] == '/') {
        Cut(i);
        return true;
      }
    }
    return false;
  }
  bool EndsWithUnderscore() const { return !FText.empty() && FText.back() == '_' && FStart.back(); }
  void DropLast() { Cut(FText.size() - 1); }
  std::string Take() { return std::move(FText); }

private:
  void Cut(size_t n) {
    FText.resize(n);
    FStart.resize(n);
    FCheckFrom = std::min(FCheckFrom, n);
  }

  std::string FText;
  std::vector<uint8_t> FStart;
  size_t FCheckFrom = 0;
};

} // namespace

void PreprocessLines(TStringList &Lines) {
  // Written over the list itself, each line at or before the one it came from: deleting each
  // joined line from the middle of a long file would make the pass quadratic in the number of
  // "_" lines, and a second list would hold every line twice.
  int written = 0;
  const int count = Lines.Count();
  // The stored line of each line written, kept as the shifts where it changes: one per join,
  // not one per line.
  std::vector<TStringList::TPhysicalShift> shifts;
  const auto start = [&Lines, &shifts, &written](int From) {
    const int32_t shift = Lines.PhysicalLine(From) - 1 - written;
    if (shift != (shifts.empty() ? 0 : shifts.back().Shift))
      shifts.push_back({written, shift});
  };
  std::vector<TStringList::TJoinedPiece> pieces;
  int i = 0;
  while (i < count) {
    const int first = i++;
    start(first);
    TJoinedLine line;
    line.Append(TrimViewJ(Lines[first]));
    bool joined = false;
    for (;;) {
      std::string tail = line.TrimRight();
      const bool cut = line.CutComment();
      if (cut)
        line.TrimRight();
      if (line.EndsWithUnderscore()) {
        line.DropLast();
        // A "_" on the last line has no next line to join: drop it rather than fail.
        if (i < count) {
          pieces.push_back(
              {written, static_cast<uint32_t>(line.Size()), Lines.PhysicalLine(i) - 1});
          line.Append(TrimViewJ(Lines[i++]));
        }
        joined = true;
        continue; // the joined text gets its own checks; each pass shortens the list or the line
      }
      // A line left as it was keeps its own bytes; a joined one keeps the blanks it ended in.
      if (!cut && !joined) {
        if (written != first)
          Lines.CopyLine(first, written);
        ++written;
      } else {
        Lines.Put(written++, cut ? line.Take() : line.Take() + tail);
      }
      break;
    }
  }
  start(count);
  while (Lines.Count() > written)
    Lines.Delete(Lines.Count() - 1);
  Lines.SetPhysicalShifts(std::move(shifts));
  Lines.SetJoinedPieces(std::move(pieces));
}

void ExtractCommentLines(TStringList &Dest, const TStringList &Source, int Start) {
  Dest.Clear();
  for (int i = std::max(Start, 0); i < Source.Count(); ++i) {
    const std::string_view line = Source[i];
    const std::string_view trimmed = TrimViewJ(line);
    if (StartsWithJ("#SRCQerl2H ", trimmed)) {
      break;
    }
    if (!trimmed.empty() && !StartsWithJ("#", trimmed)) {
      break;
    }
    Dest.Add(line);
  }
  while (Dest.Count() > 1 && IsLineBlank(Dest[Dest.Count() - 1])) {
    Dest.Delete(Dest.Count() - 1);
  }
  while (Dest.Count() > 0 && IsLineBlank(Dest[0])) {
    Dest.Delete(0);
  }
}

void AddCommentLines(TStringList &Dest, const TStringList &Lines) {
  for (const std::string_view line : Lines) {
    Dest.Add(IsLineBlank(line) ? std::string() : "#" + std::string(line));
  }
}

} // namespace orv
