#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace orv {

class TStringList;

// The rules every SRC data-file reader shares: blanks (codes up to 32 and the full-width
// space), "//" comments, "_" continuations, quoted and bracketed fields, adaptation letters.
// All texts are Shift-JIS and all searches keep to character boundaries.

// Whether the character at byte index i (0-based) of S is a blank; its length in len.
bool IsBlankAt(std::string_view S, size_t i, size_t *len = nullptr);

std::string TrimJ(std::string_view S);
// The number of characters of S, a two-byte character counting once.
int CharCountJ(std::string_view S);
// The part of S that TrimJ keeps, without copying it.
std::string_view TrimViewJ(std::string_view S);
// S without the bytes of code up to 32 at its ends: the trim of the fields whose full-width
// spaces count (a unit's adaptation letters, a terrain ID, a number of a map).
std::string_view TrimControlsViewJ(std::string_view S);
std::string TrimLeftJ(std::string_view S);
std::string TrimRightJ(std::string_view S);

bool StartsWithJ(std::string_view Sub, std::string_view S);
bool StartsTextJ(std::string_view Sub, std::string_view S);
bool EndsWithJ(std::string_view Sub, std::string_view S);
bool ContainsTextJ(std::string_view Sub, std::string_view S);

std::string ReplaceAllJ(std::string_view S, std::string_view From, std::string_view To);
// The text before the first Sep; S keeps what follows it (or becomes empty).
std::string CutToken(std::string &S, std::string_view Sep);
// The first field of S (quoted, bracketed or plain); S keeps the rest of the line.
std::string ReadField(std::string &S);

// Adaptation ranks 0..5 written "S", "A", "B", "C", "D", "-" (also read from "E").
int RankFromChar(char C);
char RankToChar(int R);
// Air, land, water, space: RankFromChar of the first four characters, a full-width letter read
// as its half-width twin; a missing one is 2.
std::array<int, 4> ParseAdaptation(std::string_view Text);
// The one adaptation rule of units, weapons and pilots: exactly four characters (a two-byte
// character counts once; a full-width letter reads as its half-width twin and "－" as "-"), read
// by ParseAdaptation; no value for any other length.
std::optional<std::array<int, 4>> ReadAdaptation(std::string_view Letters);
std::string FormatAdaptation(int Air, int Land, int Water, int Space);

// Removes "//" comments and joins "_" continuations, in place.
void PreprocessLines(TStringList &Lines);
// Dest becomes the comment block that starts at line Start of Source.
void ExtractCommentLines(TStringList &Dest, const TStringList &Source, int Start);
// Appends each line as "#" + line, a blank one as an empty line.
void AddCommentLines(TStringList &Dest, const TStringList &Lines);

} // namespace orv
