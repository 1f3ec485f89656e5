// The profile (INI) reader: any file reads (an odd one as empty or as best it can), and writing
// one key keeps what every other key of the sections named in the file reads.

#include "FuzzSupport.h"

#include "core/platform/Errors.h"
#include "core/text/IniFile.h"
#include "core/text/StringList.h"
#include "core/text/StringUnitLight.h"

#include <map>
#include <utility>

using namespace orv;

namespace {

// The heading names of the file, roughly as a reader would see them; a name that is not one
// only costs a lookup that finds nothing.
std::vector<std::string> HeadingNames(std::string_view bytes) {
  TStringList lines;
  lines.SetText(bytes);
  std::vector<std::string> names;
  for (const std::string_view line : lines) {
    const size_t open = line.find('[');
    if (open == std::string::npos)
      continue;
    const std::string rest(line.substr(open + 1));
    const int close = PosJ("]", rest);
    std::string name = close > 0 ? rest.substr(0, static_cast<size_t>(close - 1)) : rest;
    const size_t b = name.find_first_not_of(" \t");
    const size_t e = name.find_last_not_of(" \t");
    names.push_back(b == std::string::npos ? std::string() : name.substr(b, e - b + 1));
    if (names.size() >= 16)
      break;
  }
  return names;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string_view bytes = fuzz::Bytes(data, size);
  const auto file = fuzz::WriteScratch("fuzz.ini", bytes);
  const std::vector<std::string> sections = HeadingNames(bytes);

  std::map<std::pair<std::string, std::string>, std::string> before;
  {
    TIniFile ini(file);
    for (const std::string &section : sections) {
      ini.SectionExists(section);
      for (const std::string &key : ini.ReadSection(section)) {
        if (key.empty())
          continue; // a line "=value" lists an empty name that no lookup reaches
        ini.ReadInteger(section, key, -1);
        ini.ReadBool(section, key, false);
        ORV_FUZZ_CHECK(ini.ValueExists(section, key));
        before[{section, key}] = ini.ReadString(section, key, "\x01");
      }
    }
  }

  static const std::string kSection = "OrvFuzz";
  static const std::string kKey = "Written";
  try {
    TIniFile ini(file);
    ini.WriteString(kSection, kKey, "value");
  } catch (const EOrvError &) {
    return 0; // a file that did not read is never overwritten
  }
  TIniFile again(file);
  ORV_FUZZ_CHECK(again.ReadString(kSection, kKey, "") == "value");
  for (const auto &[where, value] : before) {
    if (SameTextJ(where.first, kSection) && SameTextJ(where.second, kKey))
      continue;
    ORV_FUZZ_CHECK(again.ReadString(where.first, where.second, "\x01") == value);
  }
  return 0;
}
