#pragma once

// What the unit, pilot and item readers share: the platform's integer and decimal
// conversions, the shortest decimal form of a level, and the cursor that walks a record's
// lines with its "(N行目)" messages.

#include "core/text/NCommonSRC.h"
#include "core/text/TextReader.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace orv {

class TStringList;

// A read/write property: field F<Name>, getter <Name>(), setter Set<Name>().
#define ORV_SRC_PROPERTY(Type, Name, Init)                                                         \
public:                                                                                            \
  const Type &Name() const { return F##Name; }                                                     \
  void Set##Name(Type Value) { F##Name = std::move(Value); }                                       \
                                                                                                   \
private:                                                                                           \
  Type F##Name = Init;

// The texts of one record or entry in a single heap block, each read as a std::string: an
// empty text costs nothing and the texts share one allocation, so that a pack of a hundred
// thousand records with a dozen entries each does not pay a string object per field.
template <size_t N> class TPackedTexts {
public:
  TPackedTexts() = default;
  TPackedTexts(const TPackedTexts &Other) : FBlock(Other.CopyBlock()) {}
  TPackedTexts(TPackedTexts &&) noexcept = default;
  TPackedTexts &operator=(const TPackedTexts &Other) {
    if (this != &Other)
      FBlock = Other.CopyBlock();
    return *this;
  }
  TPackedTexts &operator=(TPackedTexts &&) noexcept = default;

  std::string_view Get(size_t Index) const {
    if (!FBlock)
      return {};
    size_t lengths[N];
    size_t at = ReadLengths(lengths);
    for (size_t i = 0; i < Index; ++i)
      at += lengths[i];
    return {FBlock.get() + at, lengths[Index]};
  }
  void Set(size_t Index, std::string_view Value) {
    // Value may point into the block itself: the new block is built before the old one goes.
    std::string_view texts[N];
    size_t size = 0;
    size_t total = 0;
    for (size_t i = 0; i < N; ++i) {
      texts[i] = i == Index ? Value : Get(i);
      size += LengthBytes(texts[i].size()) + texts[i].size();
      total += texts[i].size();
    }
    if (total == 0) {
      FBlock.reset();
      return;
    }
    std::unique_ptr<char[]> block(new char[size]);
    size_t at = 0;
    for (size_t i = 0; i < N; ++i)
      at = WriteLength(block.get(), at, texts[i].size());
    for (size_t i = 0; i < N; ++i) {
      if (!texts[i].empty())
        std::memcpy(block.get() + at, texts[i].data(), texts[i].size());
      at += texts[i].size();
    }
    FBlock = std::move(block);
  }

private:
  // Lengths are written seven bits to a byte, the high bit saying another byte follows: a
  // short text's length takes one byte.
  static size_t LengthBytes(size_t Length) {
    size_t bytes = 1;
    for (; Length >= 0x80; Length >>= 7)
      ++bytes;
    return bytes;
  }
  static size_t WriteLength(char *Block, size_t At, size_t Length) {
    for (; Length >= 0x80; Length >>= 7)
      Block[At++] = static_cast<char>(0x80 | (Length & 0x7F));
    Block[At++] = static_cast<char>(Length);
    return At;
  }
  // The N lengths; returns where the texts begin.
  size_t ReadLengths(size_t (&Lengths)[N]) const {
    size_t at = 0;
    for (size_t i = 0; i < N; ++i) {
      size_t length = 0;
      for (unsigned shift = 0;; shift += 7) {
        const auto byte = static_cast<unsigned char>(FBlock[at++]);
        length |= static_cast<size_t>(byte & 0x7F) << shift;
        if (byte < 0x80)
          break;
      }
      Lengths[i] = length;
    }
    return at;
  }
  std::unique_ptr<char[]> CopyBlock() const {
    if (!FBlock)
      return nullptr;
    size_t lengths[N];
    size_t total = ReadLengths(lengths);
    for (size_t i = 0; i < N; ++i)
      total += lengths[i];
    std::unique_ptr<char[]> block(new char[total]);
    std::memcpy(block.get(), FBlock.get(), total);
    return block;
  }

  std::unique_ptr<char[]> FBlock; // N lengths, then the texts one after another
};

// An owning array whose size and room take 32 bits each: every list of every record is two
// words smaller than a std::vector, which a pack of a hundred thousand records feels.
template <class T> class TCompactArray {
public:
  TCompactArray() = default;
  TCompactArray(const TCompactArray &) = delete;
  TCompactArray &operator=(const TCompactArray &) = delete;
  TCompactArray(TCompactArray &&Other) noexcept
      : FData(std::exchange(Other.FData, nullptr)), FSize(std::exchange(Other.FSize, 0)),
        FCapacity(std::exchange(Other.FCapacity, 0)) {}
  TCompactArray &operator=(TCompactArray &&Other) noexcept {
    if (this != &Other) {
      Free();
      FData = std::exchange(Other.FData, nullptr);
      FSize = std::exchange(Other.FSize, 0);
      FCapacity = std::exchange(Other.FCapacity, 0);
    }
    return *this;
  }
  ~TCompactArray() { Free(); }

  size_t size() const { return FSize; }
  T &at(size_t Index) { return FData[Checked(Index)]; }
  const T &at(size_t Index) const { return FData[Checked(Index)]; }
  T *begin() { return FData; }
  T *end() { return FData + FSize; }
  const T *begin() const { return FData; }
  const T *end() const { return FData + FSize; }

  void reserve(size_t Count) {
    if (Count > FCapacity)
      Grow(Count);
  }
  T &emplace_back() {
    if (FSize == FCapacity)
      Grow(FCapacity == 0 ? 1 : size_t{FCapacity} * 2);
    T *item = ::new (static_cast<void *>(FData + FSize)) T();
    ++FSize;
    return *item;
  }
  void clear() {
    std::destroy(FData, FData + FSize);
    FSize = 0;
  }
  void pop_back() {
    if (FSize > 0)
      std::destroy_at(FData + --FSize);
  }

private:
  size_t Checked(size_t Index) const {
    if (Index >= FSize)
      throw std::out_of_range("TCompactArray");
    return Index;
  }
  void Grow(size_t Count) {
    if (Count > UINT32_MAX)
      throw std::length_error("TCompactArray");
    T *data = std::allocator<T>().allocate(Count);
    std::uninitialized_move(FData, FData + FSize, data);
    const uint32_t size = FSize;
    Free();
    FData = data;
    FSize = size;
    FCapacity = static_cast<uint32_t>(Count);
  }
  void Free() {
    if (!FData)
      return;
    std::destroy(FData, FData + FSize);
    std::allocator<T>().deallocate(FData, FCapacity);
    FData = nullptr;
    FSize = 0;
    FCapacity = 0;
  }

  T *FData = nullptr;
  uint32_t FSize = 0;
  uint32_t FCapacity = 0;
};

// A text property kept in the class's FTexts: getter <Name>(), setter Set<Name>().
#define ORV_SRC_TEXT(Name, Index)                                                                  \
public:                                                                                            \
  std::string Name() const { return std::string(FTexts.Get(Index)); }                              \
  void Set##Name(std::string_view Value) { FTexts.Set(Index, Value); }                             \
                                                                                                   \
private:

// A list of lines as one text, each line followed by "\n" (no line holds one), and back: a
// record's comment kept among its other texts.
std::string JoinLines(const TStringList &Lines);
TStringList SplitJoinedLines(std::string_view Text);

// The integer conversion of the data files: DataFieldStrToInt (core/text/IntConvert.h), blanks
// around the number allowed.
std::optional<int32_t> SrcStrToInt(std::string_view S);
// A decimal number with optional sign, "." as decimal point and an optional exponent; blanks
// (codes up to 32) around it are allowed.
std::optional<double> SrcStrToFloat(std::string_view S);
// Name + "(" + the value quoted (80 characters at most) + Suffix: the form of every message
// that names a value.
std::string ValueMessage(std::string_view Name, std::string_view Value, std::string_view Suffix);
// Name + "(" + Value + ")は範囲外です".
std::string OutOfRangeMessage(std::string_view Name, std::string_view Value);

// Shortest general form with up to 15 significant digits: 2 is "2", one and a half "1.5".
std::string SrcFloatToStr(double Value);

// S without the bytes of code up to 32 at its ends (the full-width space stays).
std::string TrimAscii(std::string_view S);
std::string_view TrimAsciiView(std::string_view S);
// The next comma-separated field of Line, trimmed; Line keeps the rest.
std::string CutTrimmedField(std::string &Line);
// Adds every line of an entry's written form to Lines: the form's lines are separated by CR LF
// (an explanation adds a second line).
void AddWrittenLines(TStringList &Lines, const std::string &Text);

// Fields cut off the front of a text at ASCII commas, as CutToken(",") cuts them, without
// copying the rest each time: a line of many thousand entries still reads in linear time.
// A comma is never the second byte of a character, so a plain search keeps to characters.
class TFieldCursor {
public:
  explicit TFieldCursor(std::string_view Text) : FRest(Text) {}

  bool Empty() const { return FRest.empty(); }
  std::string_view Rest() const { return FRest; }
  // Goes back to a Rest() taken earlier, putting the fields cut since in front again.
  void Restore(std::string_view Rest) { FRest = Rest; }
  // The text before the next comma (all of the rest when there is none).
  std::string_view Next();
  // The next field trimmed with TrimJ.
  std::string NextTrimmed();
  // The same as a part of the text, which must outlive it.
  std::string_view NextTrimmedView() { return TrimViewJ(Next()); }
  // The same, but a comma between a pair of double quotes belongs to the field.
  std::string NextQuotedTrimmed();

private:
  std::string_view FRest;
};

// The next field of Fields, trimmed, as a part of its text.
inline std::string_view CutTrimmedField(TFieldCursor &Fields) { return Fields.NextTrimmedView(); }

// The reading conventions of the unit, pilot and item records: a cursor over the
// (preprocessed) lines, advancing past "#" lines, and messages ending in "(N行目)". A record
// ends with its block, at the first blank line: a block that never finds the line it looks
// for stops there, so it never reads the records below it.
class TSRCRecordCursor {
public:
  TSRCRecordCursor(const TStringList &Lines, int32_t Index, std::string &Msg);

  // At the end of the record's block (or of the lines).
  bool AtEnd() const;
  // Whether a line of the block follows the one at the cursor.
  bool HasNext() const { return FPos + 1 < FEnd; }
  // Lets the cursor go past the block's end, for the comment lines after a record.
  void LeaveBlock();
  int32_t Position() const { return FPos; }
  // The line at the cursor; past the end, "項目が途切れています" and the empty text. The text
  // stays valid as long as the lines do, so fields cut from it still know where they stood.
  std::string_view Current();
  // The line at the cursor without a message when there is none (for look-ahead tests).
  std::string_view Peek(int32_t Offset = 0) const;
  // One line on, then past every comment line.
  void Advance();
  // One line on, comment lines included.
  void Step();
  // Takes the current line and advances.
  std::string_view Take();
  // Advances while the current line is blank or a comment line; the record's block starts
  // where this stops.
  void SkipBlankAndCommentLines();
  // The comment lines after a unit or pilot record: past the blank lines that end it, the run
  // of comment and blank lines, each kept with its "#".
  void ReadComment(TStringList &Comment);

  // Message + "(" + N + "行目)", N the stored line (from 1) of the line last read with
  // Current or Take; the result becomes false.
  void Error(std::string_view Message);
  // The same naming the stored line that holds Within, a part of the line last read (a line
  // joined from "_" lines names the piece); the line last read when Within is a copy.
  void ErrorIn(std::string_view Message, std::string_view Within);
  // The same naming the line at the cursor, or the stored line that holds byte Offset of it
  // (a line joined from "_" lines names the piece at fault).
  void ErrorAtCursor(std::string_view Message, size_t Offset = 0);
  // The same naming the stored line that holds byte Offset of line Index.
  void ErrorAtLine(std::string_view Message, int32_t Index, size_t Offset);
  // An integer field: on failure 0 and Name + "が数値ではありません。"; a number beyond the
  // signed 32-bit range gives 0 and Name + "(" + Text + ")は範囲外です".
  int32_t IntField(std::string_view Text, std::string_view Name);
  // An integer field of a pilot: on failure Name + "(" + Text + ")が数値ではありません。".
  int32_t PilotIntField(std::string_view Text, std::string_view Name);

  // Reads the entry line at the cursor, trimmed, with Read(Line, &FaultAt), which returns
  // false and the offset of the fault in Line when the line reported; Summary then names the
  // stored line that holds the fault. A faulty line past the shown ones calls Forget, which
  // takes back the entry it added: the record fails, so no entry of it is ever used.
  template <class TRead, class TForget>
  void ReadEntryLine(std::string_view Summary, const TRead &Read, const TForget &Forget) {
    const std::string_view raw = Peek();
    const std::string_view line = TrimViewJ(raw);
    size_t at = 0;
    const size_t before = FMsg.size();
    if (Read(line, &at))
      return;
    if (KeepEntryFault(before))
      ErrorAtCursor(Summary, static_cast<size_t>(line.data() - raw.data()) + at);
    else
      Forget();
  }
  template <class TRead> void ReadEntryLine(std::string_view Summary, const TRead &Read) {
    ReadEntryLine(Summary, Read, [] {});
  }
  // Whether the messages of a faulty entry line at the cursor stay. Past the first
  // kShownEntryFaults such lines of a record, what the line appended to Msg since Before is
  // taken back and only counted: a file of a million faulty lines must not make a message of
  // a gigabyte. The record fails either way.
  bool KeepEntryFault(size_t Before);
  // After the record's entries: how many faulty lines went uncounted, naming the first.
  void ReportOmittedFaults();
  static constexpr int32_t kShownEntryFaults = 100;

  bool Result() const { return FResult; }
  void SetResult(bool Value) { FResult = Value; }
  const TStringList &Lines() const { return FLines; }
  std::string &Msg() { return FMsg; }

private:
  // The stored line that holds Text when it is a part of the line last read.
  int32_t LineOf(std::string_view Text) const;

  const TStringList &FLines;
  int32_t FPos;
  int32_t FEnd;  // the line that ends the record's block
  int32_t FRead; // the line last read
  std::string &FMsg;
  bool FResult = true;
  int32_t FEntryFaults = 0;
  int64_t FOmittedFaults = 0;
  int32_t FFirstOmitted = 0; // the stored line of the first line not shown
};

} // namespace orv
