#include "core/text/StringList.h"

#include <algorithm>

#include "core/platform/AtomicFile.h"
#include "core/platform/Cp932.h"
#include "core/platform/Errors.h"
#include "core/platform/OpenFile.h"

#include <cerrno>
#include <cstdio>
#include <system_error>

namespace orv {

void TStringList::CheckIndex(int index, int limit) const {
  if (index < 0 || index >= limit) {
    throw EListError(index);
  }
}

int TStringList::Add(std::string s) {
  FStarts.clear();
  FPieces.clear();
  FLines.push_back(std::move(s));
  return Count() - 1;
}

void TStringList::AddStrings(const TStringList &other) {
  FLines.insert(FLines.end(), other.FLines.begin(), other.FLines.end());
}

int32_t TStringList::PhysicalLine(int Index) const {
  if (Index >= 0 && static_cast<size_t>(Index) < FStarts.size())
    return FStarts[static_cast<size_t>(Index)] + 1;
  return Index + 1;
}

void TStringList::SetPhysicalStarts(std::vector<int32_t> Starts) {
  if (Starts.size() == FLines.size() + 1)
    FStarts = std::move(Starts);
  else
    FStarts.clear();
  FPieces.clear();
}

void TStringList::SetJoinedPieces(std::vector<TJoinedPiece> Pieces) {
  if (!FStarts.empty())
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

void TStringList::Insert(int index, std::string s) {
  CheckIndex(index, Count() + 1);
  FStarts.clear();
  FPieces.clear();
  FLines.insert(FLines.begin() + index, std::move(s));
}

const std::string &TStringList::Get(int index) const {
  CheckIndex(index, Count());
  return FLines[static_cast<size_t>(index)];
}

std::string &TStringList::operator[](int index) {
  CheckIndex(index, Count());
  return FLines[static_cast<size_t>(index)];
}

void TStringList::Put(int index, std::string s) {
  CheckIndex(index, Count());
  FLines[static_cast<size_t>(index)] = std::move(s);
}

void TStringList::Delete(int index) {
  CheckIndex(index, Count());
  FStarts.clear();
  FPieces.clear();
  FLines.erase(FLines.begin() + index);
}

void TStringList::Reserve(int count) {
  if (count > 0) {
    FLines.reserve(static_cast<size_t>(count));
  }
}

int TStringList::IndexOf(std::string_view s) const {
  for (size_t i = 0; i < FLines.size(); ++i) {
    if (FLines[i] == s) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

std::string TStringList::Text() const {
  size_t size = 0;
  for (const auto &line : FLines) {
    size += line.size() + 2;
  }
  std::string text;
  text.reserve(size);
  for (const auto &line : FLines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

void TStringList::SetText(std::string_view text) {
  FLines.clear();
  FStarts.clear();
  FPieces.clear();
  const size_t nul = text.find('\0');
  if (nul != std::string_view::npos) {
    text = text.substr(0, nul);
  }
  // Room for every line at once: growing by doubling would hold up to twice the lines.
  size_t lines = 0;
  for (size_t at = 0; at < text.size();) {
    const size_t end = text.find_first_of("\r\n", at);
    ++lines;
    if (end == std::string_view::npos)
      break;
    at = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
  }
  FLines.reserve(lines);
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      FLines.emplace_back(text.substr(start));
      break;
    }
    FLines.emplace_back(text.substr(start, end - start));
    start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
  }
}

namespace {

// Counts lines as the line list splits them, across the pieces of a read.
class TLineMeter {
public:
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
  bool FAfterCr = false;
};

std::string ReadBytes(const std::filesystem::path &file, TLineMeter *Meter) {
  std::error_code ec;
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
    if (Meter && bytes.size() + n > bytes.capacity()) {
      if (const auto size = std::filesystem::file_size(file, ec); !ec && size >= bytes.size() + n)
        bytes.reserve(size_t(size));
    }
    bytes.append(buf, n);
  }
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

void TStringList::LoadFromFile(const std::filesystem::path &file) {
  SetText(ReadTextFileBytes(file));
}

void TStringList::SaveToFile(const std::filesystem::path &file) const {
  WriteFileAtomically(file, Text());
}

} // namespace orv
