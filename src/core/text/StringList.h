#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace orv {

// The line list that records, map files, data files and event files go through. Lines are
// Shift-JIS bytes; indices count from 0 and a bad index throws EListError.
// The lines are packed: their bytes stand one after another in a text shared with the list's
// copies (a file's text as read, line breaks and all) or in the list's own tail, and each line
// costs one word more. A file of a few bytes per line would cost ten times its size held as a
// string per line. A line's text stays valid until the list is next changed.
class TStringList {
public:
  TStringList() = default;
  TStringList(std::initializer_list<std::string_view> lines);

  int Count() const { return static_cast<int>(FEntries.size()); }
  bool Empty() const { return FEntries.empty(); }

  int Add(std::string_view s);
  void AddStrings(const TStringList &other);
  void Insert(int index, std::string_view s); // index 0 .. Count()
  std::string_view Get(int index) const;
  void Put(int index, std::string_view s);
  void Delete(int index);
  void Clear();
  void Reserve(int count);
  // The first line equal to s byte for byte, or -1.
  int IndexOf(std::string_view s) const;
  // Line To gets the text of line From without copying its bytes.
  void CopyLine(int From, int To);

  std::string_view operator[](int index) const { return Get(index); }

  // Every line followed by CR LF.
  std::string Text() const;
  // Splits at CR LF, a lone CR or a lone LF; a NUL byte ends the text; a final line break
  // adds no empty line.
  void SetText(std::string_view text);
  // The same over a text the list keeps and shares instead of copying.
  void SetText(std::shared_ptr<const std::string> text);

  // Throws EFOpenError; the list is unchanged then.
  void LoadFromFile(const std::filesystem::path &file);
  // Atomic: a failed save throws EFCreateError (with the reason) and leaves the old file.
  void SaveToFile(const std::filesystem::path &file) const;

  // The line of the file as stored (from 1) on which line Index begins, Index up to Count()
  // (the line after the last). Without a map set, Index + 1.
  int32_t PhysicalLine(int Index) const;
  // From line Line on, up to the next shift, line i begins on stored line i + Shift (from 0).
  struct TPhysicalShift {
    int32_t Line = 0;
    int32_t Shift = 0;
  };
  // The map of lines to stored lines as the shifts where it changes, in order of line; it
  // covers the lines up to Count() (the line after the last). Inserting, deleting or replacing
  // the text drops the map.
  void SetPhysicalShifts(std::vector<TPhysicalShift> Shifts);

  // A stored line joined onto line Line (after a "_"): its text begins at byte Offset of the
  // joined line. Physical counts from 0.
  struct TJoinedPiece {
    int32_t Line = 0;
    uint32_t Offset = 0;
    int32_t Physical = 0;
  };
  // The pieces in order of line and offset; kept and dropped with the map.
  void SetJoinedPieces(std::vector<TJoinedPiece> Pieces);
  // The stored line (from 1) that holds byte Offset of line Index: a joined line's later
  // pieces name their own stored lines.
  int32_t PhysicalLineAt(int Index, size_t Offset) const;

  class const_iterator {
  public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = std::string_view;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = std::string_view;
    const_iterator() = default;
    const_iterator(const TStringList *List, int Index) : FList(List), FIndex(Index) {}
    std::string_view operator*() const { return FList->Get(FIndex); }
    const_iterator &operator++() {
      ++FIndex;
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator old = *this;
      ++FIndex;
      return old;
    }
    bool operator==(const const_iterator &Other) const { return FIndex == Other.FIndex; }

  private:
    const TStringList *FList = nullptr;
    int FIndex = 0;
  };
  // Every line as a string of its own.
  std::vector<std::string> Lines() const;

  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, Count()}; }

  bool operator==(const TStringList &Other) const;

private:
  void CheckIndex(int index, int limit) const;
  void DropMap();
  // Appends s to the tail; the entry that finds it there.
  uint64_t Store(std::string_view s);
  std::string_view View(uint64_t Entry) const;
  // The bytes an entry takes, for telling how much of the texts is no line's any more.
  size_t StoredBytes(uint64_t Entry) const;
  void Forget(uint64_t Entry);
  // Moves every line into a fresh tail once most of what is held belongs to no line.
  void CompactIfWasteful();

  std::shared_ptr<const std::string> FShared; // lines read from a text, shared with copies
  std::string FTail;                          // lines added or replaced since
  std::vector<uint64_t> FEntries;             // per line: where it stands and its length
  size_t FLiveBytes = 0;                      // the bytes of FShared and FTail lines still use
  std::vector<TPhysicalShift> FShifts;
  int32_t FMapCount = 0; // the lines (Count() + 1 when set) the map covers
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
