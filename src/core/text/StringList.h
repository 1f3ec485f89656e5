#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace orv {

// The line list that records, map files, data files and event files go through. Lines are
// Shift-JIS bytes; indices count from 0 and a bad index throws EListError.
class TStringList {
public:
  TStringList() = default;
  TStringList(std::initializer_list<std::string> lines) : FLines(lines) {}

  int Count() const { return static_cast<int>(FLines.size()); }
  bool Empty() const { return FLines.empty(); }

  int Add(std::string s);
  void AddStrings(const TStringList &other);
  void Insert(int index, std::string s); // index 0 .. Count()
  const std::string &Get(int index) const;
  void Put(int index, std::string s);
  void Delete(int index);
  void Clear() {
    FLines.clear();
    FStarts.clear();
    FPieces.clear();
  }
  void Reserve(int count);
  // The first line equal to s byte for byte, or -1.
  int IndexOf(std::string_view s) const;

  const std::string &operator[](int index) const { return Get(index); }
  std::string &operator[](int index);

  // Every line followed by CR LF.
  std::string Text() const;
  // Splits at CR LF, a lone CR or a lone LF; a NUL byte ends the text; a final line break
  // adds no empty line.
  void SetText(std::string_view text);

  // Throws EFOpenError; the list is unchanged then.
  void LoadFromFile(const std::filesystem::path &file);
  // Atomic: a failed save throws EFCreateError (with the reason) and leaves the old file.
  void SaveToFile(const std::filesystem::path &file) const;

  // The line of the file as stored (from 1) on which line Index begins, Index up to Count()
  // (the line after the last). Without a map set, Index + 1.
  int32_t PhysicalLine(int Index) const;
  // Starts[i]: the stored line (from 0) on which line i begins; one more entry for the line
  // after the last. Inserting, deleting or replacing the text drops the map.
  void SetPhysicalStarts(std::vector<int32_t> Starts);

  // A stored line joined onto line Line (after a "_"): its text begins at byte Offset of the
  // joined line. Physical counts from 0.
  struct TJoinedPiece {
    int32_t Line = 0;
    uint32_t Offset = 0;
    int32_t Physical = 0;
  };
  // The pieces in order of line and offset; kept and dropped with the starts.
  void SetJoinedPieces(std::vector<TJoinedPiece> Pieces);
  // The stored line (from 1) that holds byte Offset of line Index: a joined line's later
  // pieces name their own stored lines.
  int32_t PhysicalLineAt(int Index, size_t Offset) const;

  const std::vector<std::string> &Lines() const { return FLines; }
  std::vector<std::string>::const_iterator begin() const { return FLines.begin(); }
  std::vector<std::string>::const_iterator end() const { return FLines.end(); }

  bool operator==(const TStringList &Other) const { return FLines == Other.FLines; }

private:
  void CheckIndex(int index, int limit) const;

  std::vector<std::string> FLines;
  std::vector<int32_t> FStarts; // empty, or Count() + 1 entries
  std::vector<TJoinedPiece> FPieces;
};

// The bytes of a file. Throws EFOpenError.
std::string ReadFileBytes(const std::filesystem::path &file);

// The longest line a text file may hold: no map, data or event line comes near it, and every
// reader holds a line several times over while it splits and trims it.
inline constexpr size_t kMaxTextLine = size_t(64) << 20;
// The bytes of a text file, as ReadFileBytes; a line (ended by CR LF, CR or LF) longer than
// MaxLine bytes stops the read there with EFileContentError naming the file and the line, so
// that a file of one huge line costs no more than MaxLine to refuse.
std::string ReadTextFileBytes(const std::filesystem::path &file, size_t MaxLine = kMaxTextLine);

} // namespace orv
