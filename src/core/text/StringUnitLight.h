#pragma once

#include <string>
#include <string_view>

namespace orv {

// Searching and comparing Shift-JIS text on character boundaries only, so that a pattern
// never matches from the second byte of a two-byte character. Positions count from 1;
// 0 means not found. IgnoreCase folds ASCII A-Z/a-z and full-width Ａ-Ｚ/ａ-ｚ only.

enum TMbcsByteType { mbSingleByte, mbLeadByte, mbTrailByte };

// 0x81-0x9F and 0xE0-0xFC.
bool IsLeadByte(unsigned char B);
// The byte type at Pos (1-based) of S; mbSingleByte when Pos lies outside S.
TMbcsByteType ByteTypeAt(std::string_view S, int Pos);

bool SubStrAt(std::string_view Sub, std::string_view S, int Pos, bool IgnoreCase = false);
int PosJ(std::string_view Sub, std::string_view S, bool IgnoreCase = false);
int LastPosJ(std::string_view Sub, std::string_view S, bool IgnoreCase = false);
// The searches behind PosJ and LastPosJ, limited to the Count bytes from Start (or to the end
// of S). Nothing is found for Start below 1 or beyond S, or Count below the length of Sub.
int PosRangeJ(std::string_view Sub, std::string_view S, int Start, int Count,
              bool IgnoreCase = false);
int LastPosRangeJ(std::string_view Sub, std::string_view S, int Start, int Count,
                  bool IgnoreCase = false);
bool ContainsJ(std::string_view Sub, std::string_view S);
int CountSubStr(std::string_view Sub, std::string_view S, bool NonOverlapping);

// Whether A and B are equal ignoring letter case (as above), walking the characters of A.
bool SameTextJ(std::string_view A, std::string_view B);
// A key for looking text up as SameTextJ compares it: the letters of S folded, a character at
// a time, so that FoldTextJ(A) == FoldTextJ(B) exactly when SameTextJ(A, B).
std::string FoldTextJ(std::string_view S);

// Decoded (UTF-16) text.
std::u16string WideTrim(std::u16string_view S);
bool WideSubStrAt(std::u16string_view Sub, std::u16string_view S, int Pos, bool IgnoreCase = false);
std::u16string RemoveWidePrefix(std::u16string_view S, std::u16string_view Prefix);
std::u16string RemoveWideSuffix(std::u16string_view S, std::u16string_view Suffix);

} // namespace orv
