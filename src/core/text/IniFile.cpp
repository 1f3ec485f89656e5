#include "core/text/IniFile.h"

#include "core/platform/AtomicFile.h"
#include "core/platform/Errors.h"
#include "core/platform/SettingsPath.h"
#include "core/text/IntConvert.h"
#include "core/text/StringUnitLight.h"

#include <cerrno>
#include <optional>
#include <system_error>

namespace orv {
namespace {

constexpr size_t kMaxValue = 2047;

std::string_view TrimSpaces(std::string_view s) {
  // Blanks and tabs never occur inside a Shift-JIS character, so bytes will do.
  const size_t b = s.find_first_not_of(" \t");
  if (b == std::string_view::npos) {
    return {};
  }
  const size_t e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

// The section name of a heading line "[name]", or nullopt for other lines.
std::optional<std::string_view> SectionOf(std::string_view line) {
  const std::string_view t = TrimSpaces(line);
  if (t.empty() || t[0] != '[') {
    return std::nullopt;
  }
  // "]" is also a trail byte in Shift-JIS: look for it on a character boundary.
  const int close = PosJ("]", t.substr(1));
  // A heading without "]" is still accepted, with the rest of the line as its name. Otherwise
  // close counts from 1 within the text after "[": for "[ab]" it is 3, so two bytes are taken.
  // Text after the "]" is ignored.
  if (close == 0) {
    return TrimSpaces(t.substr(1));
  }
  return TrimSpaces(t.substr(1, static_cast<size_t>(close - 1)));
}

// Both views point into the line they were cut from and become invalid once that line is changed
// or deleted.
struct KeyValue {
  std::string_view key;
  std::string_view value;
};

std::optional<KeyValue> KeyOf(std::string_view line) {
  // "=" (0x3D) is never a trail byte.
  const size_t eq = line.find('=');
  if (eq == std::string_view::npos) {
    return std::nullopt;
  }
  // Only the first "=" separates, so "a = b=c" gives the key "a" and the value "b=c".
  return KeyValue{TrimSpaces(line.substr(0, eq)), TrimSpaces(line.substr(eq + 1))};
}

// A value as Windows hands it out: one pair of enclosing quotes dropped, cut to 2047 bytes
// on a character boundary.
std::string ValueOut(std::string_view v) {
  // The length check keeps a value that is one lone quote from being treated as a pair.
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
    v = v.substr(1, v.size() - 2);
  }
  if (v.size() > kMaxValue) {
    size_t cut = kMaxValue;
    // If the last byte kept would be the first half of a two-byte character, it is dropped too,
    // leaving 2046 bytes.
    if (ByteTypeAt(v, static_cast<int>(cut)) == mbLeadByte) {
      --cut;
    }
    v = v.substr(0, cut);
  }
  return std::string(v);
}

} // namespace

TIniFile::TIniFile(std::filesystem::path fileName) : FFileName(std::move(fileName)) {
  std::error_code ec;
  if (!std::filesystem::exists(FFileName, ec)) {
    return;
  }
  try {
    const std::string bytes = ReadTextFileBytes(FFileName);
    // The lines end at a NUL, as the line list reads them; what follows is kept to be written
    // back, so that a rewrite loses nothing of the file.
    const size_t nul = bytes.find('\0');
    if (nul != std::string::npos) {
      FTail = bytes.substr(nul);
    }
    FLines.SetText(std::string_view(bytes).substr(0, nul));
  } catch (const EOrvError &) {
    FUnreadable = true;
  }
}

TIniFile::Located TIniFile::Locate(std::string_view section, std::string_view ident) const {
  Located at;
  bool inSection = false;
  for (int i = 0; i < FLines.Count(); ++i) {
    const std::string_view line = FLines[i];
    if (auto name = SectionOf(line)) {
      if (inSection) {
        break; // the first section of that name is the one that counts
      }
      if (SameTextJ(*name, section)) {
        inSection = true;
        at.sectionLine = i;
        at.sectionEnd = i + 1;
      }
      continue;
    }
    if (!inSection) {
      continue;
    }
    if (!TrimSpaces(line).empty()) {
      at.sectionEnd = i + 1;
    }
    if (at.keyLine < 0 && !ident.empty()) {
      if (auto kv = KeyOf(line); kv && SameTextJ(kv->key, ident)) {
        at.keyLine = i;
      }
    }
  }
  return at;
}

std::string TIniFile::ReadString(std::string_view section, std::string_view ident,
                                 std::string_view defaultValue) const {
  const Located at = Locate(section, ident);
  if (at.keyLine < 0) {
    return std::string(defaultValue);
  }
  // KeyOf needs no check here: Locate sets keyLine only for a line that KeyOf could split.
  return ValueOut(KeyOf(FLines[at.keyLine])->value);
}

int32_t TIniFile::ReadInteger(std::string_view section, std::string_view ident,
                              int32_t defaultValue) const {
  const Located at = Locate(section, ident);
  if (at.keyLine < 0) {
    return defaultValue;
  }
  // A value that does not convert gives the default, just as a missing key does.
  return SettingsStrToInt(ValueOut(KeyOf(FLines[at.keyLine])->value)).value_or(defaultValue);
}

bool TIniFile::ReadBool(std::string_view section, std::string_view ident, bool defaultValue) const {
  // Any nonzero number reads as true, not just the "1" that WriteBool stores.
  return ReadInteger(section, ident, defaultValue ? 1 : 0) != 0;
}

std::filesystem::path TIniFile::ReadPath(std::string_view section, std::string_view ident,
                                         const std::filesystem::path &defaultValue) const {
  const Located at = Locate(section, ident);
  if (at.keyLine < 0) {
    return defaultValue;
  }
  return SettingsValueToPath(ValueOut(KeyOf(FLines[at.keyLine])->value));
}

void TIniFile::WriteString(std::string_view section, std::string_view ident,
                           std::string_view value) {
  // A line break would split the value into lines of their own.
  if (value.find_first_of("\r\n") != std::string_view::npos ||
      value.find('\0') != std::string_view::npos) {
    throw EWriteError(FFileName);
  }
  const Located at = Locate(section, ident);
  if (at.keyLine >= 0) {
    const std::string_view old = FLines[at.keyLine];
    const std::string key(TrimSpaces(old.substr(0, old.find('='))));
    FLines.Put(at.keyLine, key + "=" + std::string(value));
  } else if (at.sectionLine >= 0) {
    FLines.Insert(at.sectionEnd, std::string(ident) + "=" + std::string(value));
  } else {
    FLines.Add("[" + std::string(section) + "]");
    FLines.Add(std::string(ident) + "=" + std::string(value));
  }
  Changed();
}

void TIniFile::WriteInteger(std::string_view section, std::string_view ident, int32_t value) {
  WriteString(section, ident, std::to_string(value));
}

void TIniFile::WriteBool(std::string_view section, std::string_view ident, bool value) {
  WriteString(section, ident, value ? "1" : "0");
}

void TIniFile::WritePath(std::string_view section, std::string_view ident,
                         const std::filesystem::path &value) {
  WriteString(section, ident, PathToSettingsValue(value));
}

bool TIniFile::SectionExists(std::string_view section) const {
  return Locate(section, {}).sectionLine >= 0;
}

bool TIniFile::ValueExists(std::string_view section, std::string_view ident) const {
  return Locate(section, ident).keyLine >= 0;
}

// Lines without "=" are skipped, and a key that occurs twice is listed twice. A missing section
// gives an empty list.
std::vector<std::string> TIniFile::ReadSection(std::string_view section) const {
  std::vector<std::string> keys;
  const Located at = Locate(section, {});
  if (at.sectionLine < 0) {
    return keys;
  }
  for (int i = at.sectionLine + 1; i < FLines.Count(); ++i) {
    if (SectionOf(FLines[i])) {
      break;
    }
    if (auto kv = KeyOf(FLines[i])) {
      keys.emplace_back(kv->key);
    }
  }
  return keys;
}

// Removes only the first key of that name; when there is none, nothing is marked as changed or
// saved.
void TIniFile::DeleteKey(std::string_view section, std::string_view ident) {
  const Located at = Locate(section, ident);
  if (at.keyLine >= 0) {
    FLines.Delete(at.keyLine);
    Changed();
  }
}

void TIniFile::EraseSection(std::string_view section) {
  const Located at = Locate(section, {});
  if (at.sectionLine < 0) {
    return;
  }
  // Runs to the next heading rather than to sectionEnd, so the blank lines that close the section
  // go as well.
  int end = at.sectionLine + 1;
  while (end < FLines.Count() && !SectionOf(FLines[end])) {
    ++end;
  }
  // Deleting from the end backwards keeps the smaller indexes valid.
  for (int i = end - 1; i >= at.sectionLine; --i) {
    FLines.Delete(i);
  }
  Changed();
}

void TIniFile::Changed() {
  // Has to be set before UpdateFile, which returns at once when nothing is marked as modified.
  FModified = true;
  if (FAutoUpdate) {
    UpdateFile();
  }
}

void TIniFile::UpdateFile() {
  if (!FModified) {
    return;
  }
  // A file that exists but did not read would lose its other lines: refuse to replace it.
  if (FUnreadable) {
    throw EWriteError(FFileName);
  }
  try {
    if (FTail.empty()) {
      FLines.SaveToFile(FFileName);
    } else {
      WriteFileAtomically(FFileName, FLines.Text() + FTail);
    }
  } catch (const EOrvError &) {
    throw EWriteError(FFileName);
  }
  FModified = false;
}

} // namespace orv
