#pragma once

#include "core/text/StringList.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace orv {

// A profile (INI) file with the semantics of Windows profile files: section and key names
// compare without regard to letter case, values are read up to 2047 bytes, integers are
// decimal (or hexadecimal after "0x"), Booleans "1" and "0". Writing a key keeps every other
// line of the file as it was. Bytes are Shift-JIS.
//
// As with the Windows calls, each write reaches the file at once (an atomic save); a failed
// write throws EWriteError naming the file. SetAutoUpdate(false) gathers writes until
// UpdateFile().
class TIniFile {
public:
  // Reads the file; a missing or unreadable file reads as empty (defaults apply).
  explicit TIniFile(std::filesystem::path fileName);

  const std::filesystem::path &FileName() const { return FFileName; }

  std::string ReadString(std::string_view section, std::string_view ident,
                         std::string_view defaultValue) const;
  int32_t ReadInteger(std::string_view section, std::string_view ident, int32_t defaultValue) const;
  bool ReadBool(std::string_view section, std::string_view ident, bool defaultValue) const;
  std::filesystem::path ReadPath(std::string_view section, std::string_view ident,
                                 const std::filesystem::path &defaultValue) const;

  void WriteString(std::string_view section, std::string_view ident, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view ident, int32_t value);
  void WriteBool(std::string_view section, std::string_view ident, bool value);
  void WritePath(std::string_view section, std::string_view ident,
                 const std::filesystem::path &value);

  bool SectionExists(std::string_view section) const;
  bool ValueExists(std::string_view section, std::string_view ident) const;
  // The key names of a section, in file order.
  std::vector<std::string> ReadSection(std::string_view section) const;
  void DeleteKey(std::string_view section, std::string_view ident);
  void EraseSection(std::string_view section);

  bool AutoUpdate() const { return FAutoUpdate; }
  void SetAutoUpdate(bool value) { FAutoUpdate = value; }
  bool Modified() const { return FModified; }
  // Writes pending changes; throws EWriteError naming the file.
  void UpdateFile();
  void Save() { UpdateFile(); }

private:
  struct Located {
    int sectionLine = -1; // the heading's line, -1 when the section is missing
    int sectionEnd = -1;  // the line after the section's last non-blank line
    int keyLine = -1;     // the key's line, -1 when missing
  };
  Located Locate(std::string_view section, std::string_view ident) const;
  void Changed();

  std::filesystem::path FFileName;
  TStringList FLines;
  std::string FTail; // from the first NUL of the file on: not lines, but written back
  bool FAutoUpdate = true;
  bool FModified = false;
  bool FUnreadable = false; // exists but did not read: never overwrite it
};

} // namespace orv
