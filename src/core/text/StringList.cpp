/*
 * Keeps lines as 64-bit entries over one run of places, the shared text first and the list's own
 * tail behind it. Loading reads and measures the file's bytes, then indexes them in place; later
 * edits append to the tail and repoint an entry, so no stored line is overwritten. FLiveBytes
 * follows what the entries still use, and the edits that strand bytes may trigger a repacking. The
 * tables behind PhysicalLine and PhysicalLineAt describe one fixed numbering of lines, so they
 * have to be set after the lines are in.
 */
#include "core/text/StringList.h"

#include <algorithm>

#include "core/platform/AtomicFile.h"
#include "core/platform/Cp932.h"
#include "core/platform/Errors.h"
#include "core/platform/OpenFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <system_error>

namespace orv {

namespace {

// An entry holds a line's place in the list's texts above its length. A line too long for the
// length bits keeps its length in the eight bytes before its text, in the tail.
constexpr unsigned kLengthBits = 26;
// Both the largest length value and the mark of a long line, so a line of exactly this many bytes
// (67108863) already takes the long form.
constexpr uint64_t kLongLength = (uint64_t(1) << kLengthBits) - 1;
// The 38 bits left over address 256 GiB of shared text and tail together.
constexpr uint64_t kMaxPlace = (uint64_t(1) << (64 - kLengthBits)) - 1;

// Length must not exceed kLongLength, or it would spill into the place bits. Place 3 with length 5
// gives 3 * 67108864 + 5 = 201326597.
uint64_t MakeEntry(uint64_t Place, uint64_t Length) {
  if (Place > kMaxPlace)
    throw std::length_error("TStringList");
  return Place << kLengthBits | Length;
}

// Whether P points into the bytes of Text (its end included).
bool PointsInto(const std::string &Text, const char *P) {
  // The function object gives a total order even for pointers into different buffers, where a
  // plain <= has no specified result.
  const std::less_equal<const char *> notAfter;
  return notAfter(Text.data(), P) && notAfter(P, Text.data() + Text.size());
}

} // namespace

TStringList::TStringList(std::initializer_list<std::string_view> lines) {
  FEntries.reserve(lines.size());
  for (const std::string_view line : lines)
    FEntries.push_back(Store(line));
}

void TStringList::CheckIndex(int index, int limit) const {
  if (index < 0 || index >= limit) {
    throw EListError(index);
  }
}

// With FMapCount at 0, PhysicalLine answers Index + 1 and SetJoinedPieces ignores what it is
// given.
void TStringList::DropMap() {
  FShifts.clear();
  FMapCount = 0;
  FPieces.clear();
}

// An empty line takes entry 0 and no bytes. Other entries hold the place where the append will
// begin, so the place is computed before FTail grows.
uint64_t TStringList::Store(std::string_view s) {
  if (s.empty())
    return 0;
  // The text may be a line of this list's tail, which growing the tail would move.
  std::string copy;
  if (!FTail.empty() && PointsInto(FTail, s.data())) {
    copy.assign(s);
    s = copy;
  }
  // A short list grows its tail in one step or two rather than from the string's own room.
  if (FTail.capacity() < 128)
    FTail.reserve(128);
  // Places continue from the end of the shared text: with 100 shared bytes and 20 in the tail, the
  // next line gets place 120. FShared therefore cannot change while entries exist, unless they are
  // all rebuilt.
  const uint64_t place = (FShared ? FShared->size() : 0) + FTail.size();
  uint64_t entry = 0;
  if (s.size() >= kLongLength) {
    entry = MakeEntry(place, kLongLength);
    const uint64_t length = s.size();
    // The entry points at these eight bytes, not at the text; View steps over them.
    FTail.append(reinterpret_cast<const char *>(&length), sizeof length);
    FLiveBytes += sizeof length;
  } else {
    entry = MakeEntry(place, s.size());
  }
  FTail.append(s);
  FLiveBytes += s.size();
  return entry;
}

std::string_view TStringList::Get(int index) const {
  CheckIndex(index, Count());
  return View(FEntries[static_cast<size_t>(index)]);
}

std::string_view TStringList::View(uint64_t Entry) const {
  const uint64_t place = Entry >> kLengthBits;
  const uint64_t length = Entry & kLongLength;
  const size_t shared = FShared ? FShared->size() : 0;
  // A line lies wholly in one of the two texts, so its first place is enough to choose between
  // them.
  const char *at = place < shared ? FShared->data() + place : FTail.data() + (place - shared);
  if (length != kLongLength)
    return {at, static_cast<size_t>(length)};
  uint64_t longLength = 0;
  // The length may stand at any byte of the tail, so it is copied out rather than read through an
  // integer pointer that could be misaligned.
  std::memcpy(&longLength, at, sizeof longLength);
  return {at + sizeof longLength, static_cast<size_t>(longLength)};
}

// Has to match what Store and SetText add to FLiveBytes, the eight length bytes of a long line
// included.
size_t TStringList::StoredBytes(uint64_t Entry) const {
  const uint64_t length = Entry & kLongLength;
  return length == kLongLength ? sizeof(uint64_t) + View(Entry).size()
                               : static_cast<size_t>(length);
}

// Only the count changes; the bytes stay until a repacking. The min keeps the unsigned count from
// wrapping below zero.
void TStringList::Forget(uint64_t Entry) { FLiveBytes -= std::min(FLiveBytes, StoredBytes(Entry)); }

// The spare megabyte keeps small lists from repacking at all. With 2 MiB in use, 5 MiB held is
// still accepted and anything above it is repacked. Views obtained from Get before a repacking are
// dangling afterwards.
void TStringList::CompactIfWasteful() {
  const size_t held = (FShared ? FShared->size() : 0) + FTail.size();
  if (held <= 2 * FLiveBytes + (size_t(1) << 20))
    return;
  TStringList packed;
  packed.FTail.reserve(FLiveBytes);
  packed.FEntries.reserve(FEntries.size());
  for (int i = 0; i < Count(); ++i)
    packed.FEntries.push_back(packed.Store(Get(i)));
  // The old texts may go only now, since Get read from them throughout the loop. Other lists
  // sharing the text keep it alive for themselves.
  FShared.reset();
  FTail = std::move(packed.FTail);
  FEntries = std::move(packed.FEntries);
  FLiveBytes = packed.FLiveBytes;
}

void TStringList::Clear() {
  FShared.reset();
  FTail.clear();
  FEntries.clear();
  FLiveBytes = 0;
  DropMap();
}

int TStringList::Add(std::string_view s) {
  DropMap();
  if (FEntries.capacity() < 8)
    FEntries.reserve(8);
  FEntries.push_back(Store(s));
  return Count() - 1;
}

void TStringList::AddStrings(const TStringList &other) {
  // Taken before the loop, so a list added to itself doubles once instead of chasing its own
  // growing end.
  const int count = other.Count();
  FEntries.reserve(FEntries.size() + static_cast<size_t>(count));
  for (int i = 0; i < count; ++i)
    FEntries.push_back(Store(other.Get(i)));
}

int32_t TStringList::PhysicalLine(int Index) const {
  if (Index >= 0 && Index < FMapCount) {
    // Finds the first shift beyond Index; the one before it applies. With shifts {0, 0} and {5,
    // 2}, Index 4 gives 5 and Index 5 gives 5 + 2 + 1 = 8.
    const auto after =
        std::upper_bound(FShifts.begin(), FShifts.end(), Index,
                         [](int Value, const TPhysicalShift &Shift) { return Value < Shift.Line; });
    if (after != FShifts.begin())
      return Index + std::prev(after)->Shift + 1;
  }
  return Index + 1;
}

// Call this before SetJoinedPieces, because it clears the pieces.
void TStringList::SetPhysicalShifts(std::vector<TPhysicalShift> Shifts) {
  FShifts = std::move(Shifts);
  FMapCount = Count() + 1;
  FPieces.clear();
}

void TStringList::SetJoinedPieces(std::vector<TJoinedPiece> Pieces) {
  if (FMapCount > 0)
    FPieces = std::move(Pieces);
}

int32_t TStringList::PhysicalLineAt(int Index, size_t Offset) const {
  // The last piece of line Index that begins at or before Offset.
  const auto after = std::upper_bound(
      FPieces.begin(), FPieces.end(), std::pair<int, size_t>(Index, Offset),
      [](const std::pair<int, size_t> &Key, const TJoinedPiece &Piece) {
        return Key.first < Piece.Line || (Key.first == Piece.Line && Key.second < Piece.Offset);
      });
  if (after != FPieces.begin() && std::prev(after)->Line == Index)
    return std::prev(after)->Physical + 1;
  return PhysicalLine(Index);
}

void TStringList::Insert(int index, std::string_view s) {
  // The limit is one higher than elsewhere, so index Count() appends.
  CheckIndex(index, Count() + 1);
  const uint64_t entry = Store(s);
  DropMap();
  FEntries.insert(FEntries.begin() + index, entry);
}

void TStringList::Put(int index, std::string_view s) {
  CheckIndex(index, Count());
  // Stored first, because s may be a view of the very line being replaced. Repacking comes last,
  // as it discards the texts s may point into.
  const uint64_t entry = Store(s);
  Forget(FEntries[static_cast<size_t>(index)]);
  FEntries[static_cast<size_t>(index)] = entry;
  CompactIfWasteful();
}

// Both entries then name the same bytes, which FLiveBytes counts twice; a later repacking gives
// each line its own copy. Copying a line onto itself subtracts and adds the same amount.
void TStringList::CopyLine(int From, int To) {
  CheckIndex(From, Count());
  CheckIndex(To, Count());
  const uint64_t entry = FEntries[static_cast<size_t>(From)];
  Forget(FEntries[static_cast<size_t>(To)]);
  FEntries[static_cast<size_t>(To)] = entry;
  FLiveBytes += StoredBytes(entry);
}

void TStringList::Delete(int index) {
  CheckIndex(index, Count());
  Forget(FEntries[static_cast<size_t>(index)]);
  DropMap();
  FEntries.erase(FEntries.begin() + index);
  CompactIfWasteful();
}

void TStringList::Reserve(int count) {
  // A negative count would turn into a huge size_t in the cast.
  if (count > 0) {
    FEntries.reserve(static_cast<size_t>(count));
  }
}

int TStringList::IndexOf(std::string_view s) const {
  for (int i = 0; i < Count(); ++i) {
    if (Get(i) == s) {
      return i;
    }
  }
  return -1;
}

std::vector<std::string> TStringList::Lines() const {
  std::vector<std::string> lines;
  lines.reserve(FEntries.size());
  for (int i = 0; i < Count(); ++i)
    lines.emplace_back(Get(i));
  return lines;
}

// Compares the texts alone: lists holding equal lines are equal however these are stored and
// whatever their maps say.
bool TStringList::operator==(const TStringList &Other) const {
  if (Count() != Other.Count())
    return false;
  for (int i = 0; i < Count(); ++i)
    if (Get(i) != Other.Get(i))
      return false;
  return true;
}

// The last line gets its break too, so SetText gives the same lines back for lines without breaks
// or NUL bytes; one empty line becomes CR LF, an empty list an empty text.
std::string TStringList::Text() const {
  size_t size = 0;
  for (int i = 0; i < Count(); ++i) {
    size += Get(i).size() + 2;
  }
  std::string text;
  text.reserve(size);
  for (int i = 0; i < Count(); ++i) {
    text += Get(i);
    text += "\r\n";
  }
  return text;
}

void TStringList::SetText(std::string_view text) {
  const size_t nul = text.find('\0');
  if (nul != std::string_view::npos) {
    text = text.substr(0, nul);
  }
  // The copy is complete before the other overload clears the list, so text may be a view into
  // this list.
  SetText(std::make_shared<const std::string>(text));
}

// A null pointer gives an empty list. The parameter holds its own reference, so passing the text
// already shared here survives Clear.
void TStringList::SetText(std::shared_ptr<const std::string> shared) {
  Clear();
  std::string_view text = shared ? std::string_view(*shared) : std::string_view();
  const size_t nul = text.find('\0');
  if (nul != std::string_view::npos) {
    text = text.substr(0, nul);
  }
  if (text.empty())
    return;
  FShared = std::move(shared);
  // Room for every line at once: growing by doubling would hold up to twice the lines.
  size_t lines = 0;
  // Must split exactly as the loop below does. "a", CR LF, "b", LF counts two lines, and two LFs
  // in a row enclose an empty one.
  for (size_t at = 0; at < text.size();) {
    const size_t end = text.find_first_of("\r\n", at);
    ++lines;
    if (end == std::string_view::npos)
      break;
    at = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
  }
  FEntries.reserve(lines);
  const auto addLine = [this, text](size_t Start, size_t Length) {
    // The shared text has no room for a length in front of the line, so a long line is copied to
    // the tail.
    if (Length >= kLongLength) {
      FEntries.push_back(Store(text.substr(Start, Length)));
      return;
    }
    FEntries.push_back(Length == 0 ? 0 : MakeEntry(Start, Length));
    // Line breaks are not counted, so they are waste from the start: 6 MiB of text with 2 MiB in
    // its lines is repacked at the first Put or Delete.
    FLiveBytes += Length;
  };
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      addLine(start, text.size() - start);
      break;
    }
    addLine(start, end - start);
    start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
  }
}

namespace {

// Counts lines as the line list splits them, across the pieces of a read.
class TLineMeter {
public:
  // A line of exactly MaxLine bytes passes. FLine starts at 1 and moves on at a break, so after a
  // refusal Line() names the line that was too long.
  explicit TLineMeter(size_t MaxLine) : FMaxLine(MaxLine) {}
  // False when the piece makes the current line longer than the limit.
  bool Take(std::string_view Piece) {
    for (const char c : Piece) {
      if (c == '\n' && FAfterCr) {
        FAfterCr = false; // the LF of a CR LF
        continue;
      }
      FAfterCr = c == '\r';
      if (c == '\r' || c == '\n') {
        ++FLine;
        FLength = 0;
      } else if (++FLength > FMaxLine) {
        return false;
      }
    }
    return true;
  }
  int64_t Line() const { return FLine; }

private:
  size_t FMaxLine;
  size_t FLength = 0;
  int64_t FLine = 1;
  // Kept between calls, so a CR ending one piece and an LF opening the next still make one break.
  bool FAfterCr = false;
};

std::string ReadBytes(const std::filesystem::path &file, TLineMeter *Meter) {
  std::error_code ec;
  // On POSIX systems a directory can be opened for reading and fails only at the first read, so it
  // is turned away beforehand.
  if (std::filesystem::is_directory(file, ec)) {
    throw EFOpenError(file, std::make_error_code(std::errc::is_a_directory));
  }
  std::FILE *f = OpenFile(file, "rb");
  if (!f) {
    throw EFOpenError(file, std::error_code(errno, std::generic_category()));
  }
  std::string bytes;
  // Read into room of the file's size: growing by doubling would hold up to twice the file.
  // A text file is given room only as it proves to be text, so a refused one costs little.
  if (const auto size = std::filesystem::file_size(file, ec); !ec)
    bytes.reserve(Meter ? std::min(size_t(size), size_t(1) << 20) : size_t(size));
  char buf[65536];
  size_t n = 0;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
    if (Meter && !Meter->Take(std::string_view(buf, n))) {
      std::fclose(f);
      static const std::string kTooLong = Sjis(u8"行が長すぎます");
      throw EFileContentError(file, Meter->Line(), EOrvError(kTooLong));
    }
    // Reached once the first megabyte is full and has passed the meter; only then is room for the
    // whole file taken. If the size is unknown or too small, append grows the string by itself.
    if (Meter && bytes.size() + n > bytes.capacity()) {
      if (const auto size = std::filesystem::file_size(file, ec); !ec && size >= bytes.size() + n)
        bytes.reserve(size_t(size));
    }
    bytes.append(buf, n);
  }
  // Both are read before fclose, which may change errno. A zero errno becomes EIO, since an
  // error_code of 0 would mean success.
  const bool failed = std::ferror(f) != 0;
  const int err = errno;
  std::fclose(f);
  if (failed) {
    throw EFOpenError(file, std::error_code(err ? err : EIO, std::generic_category()));
  }
  return bytes;
}

} // namespace

std::string ReadFileBytes(const std::filesystem::path &file) { return ReadBytes(file, nullptr); }

std::string ReadTextFileBytes(const std::filesystem::path &file, size_t MaxLine) {
  TLineMeter Meter(MaxLine);
  return ReadBytes(file, &Meter);
}

// The read finishes before SetText clears anything, so the old lines also survive an
// EFileContentError.
void TStringList::LoadFromFile(const std::filesystem::path &file) {
  SetText(std::make_shared<const std::string>(ReadTextFileBytes(file)));
}

void TStringList::SaveToFile(const std::filesystem::path &file) const {
  WriteFileAtomically(file, Text());
}

} // namespace orv
