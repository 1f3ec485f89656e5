/*
 * Finds out which chip numbers each genre has by reading file names in the Bitmap\Map folders.
 * TSRCLandData::LoadChips scans the installation into the numeric list and the scenario into the
 * local one through ScanChipFolder, and ReadSelectConfig fills the custom list from the genre's
 * arrangement file. TSRCMapChipList keeps its numbers sorted and without duplicates, whereas
 * TSRCMapChipLocalList keeps them in the order added. Names are compared as Shift-JIS bytes, so
 * two-byte characters need care.
 */
#include "core/chips/CMapChipList.h"

#include "core/chips/IntText.h"
#include "core/platform/Cp932.h"
#include "core/platform/Errors.h"
#include "core/platform/SrcPath.h"
#include "core/text/NCommonSRC.h"
#include "core/text/StringList.h"
#include "core/text/TextEncoding.h"

#include <system_error>

namespace orv::CMapChipList {
namespace {

// The lead bytes of two-byte characters in code page 932.
bool IsLead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Whether name begins with prefix, ASCII letters compared without case; two-byte characters
// must match exactly, so a trail byte is never folded.
bool StartsWithIgnoringAsciiCase(std::string_view name, std::string_view prefix) {
  if (name.size() < prefix.size()) {
    return false;
  }
  for (size_t i = 0; i < prefix.size(); ++i) {
    // A trail byte can have the value of an ASCII letter, so folding it could make two different
    // characters equal. The pair is compared as it stands and skipped; name[i + 1] exists because
    // name is at least as long as prefix.
    if (IsLead(static_cast<unsigned char>(prefix[i])) && i + 1 < prefix.size()) {
      if (name[i] != prefix[i] || name[i + 1] != prefix[i + 1]) {
        return false;
      }
      ++i;
      continue;
    }
    if (FoldAscii(name[i]) != FoldAscii(prefix[i])) {
      return false;
    }
  }
  return true;
}

bool EndsWithBmp(std::string_view name) {
  // Comparing bytes is enough here: a full stop cannot be a trail byte in Shift-JIS, so the match
  // cannot start inside a character.
  if (name.size() < 4) {
    return false;
  }
  std::string ext(name.substr(name.size() - 4));
  for (auto &c : ext) {
    c = FoldAscii(c);
  }
  return ext == ".bmp";
}

// Grows a full list by ten places at a time. It may move the elements, so iterators have to be
// taken after the call, as Insert does.
void ReserveTen(std::vector<int16_t> &v) {
  if (v.size() == v.capacity()) {
    v.reserve(v.capacity() + 10);
  }
}

// A chip folder below base: base + "Bitmap\Map\" + sub, or nothing when base is empty or the
// name would leave the folder.
std::optional<std::filesystem::path> MapFolder(const std::filesystem::path &base,
                                               const std::string &sub) {
  if (base.empty()) {
    return std::nullopt;
  }
  return ResolveSrcPathInside(base, "Bitmap\\Map\\" + sub);
}

// No path, a missing folder and one that cannot be examined all give false, so callers can pass
// MapFolder's result straight in.
bool IsFolder(const std::optional<std::filesystem::path> &p) {
  std::error_code ec;
  return p && std::filesystem::is_directory(*p, ec);
}

} // namespace

// ---------------------------------------------------------------- TSRCMapChipList

void TSRCMapChipList::AssignTo(TPersistent *Dest) const {
  if (auto *d = dynamic_cast<TSRCMapChipList *>(Dest)) {
    d->FItems = FItems;
    return;
  }
  TPersistent::AssignTo(Dest);
}

// An index out of range gives kNoChip instead of failing; ItemAtCell relies on this for cells past
// the end and for the -1 of a negative cell.
int16_t TSRCMapChipList::Items(int32_t Index) const {
  if (Index < 0 || Index >= Count()) {
    return kNoChip;
  }
  return FItems[static_cast<size_t>(Index)];
}

void TSRCMapChipList::Insert(size_t At, int16_t Number) {
  ReserveTen(FItems);
  FItems.insert(FItems.begin() + static_cast<std::ptrdiff_t>(At), Number);
}

// Keeps negatives first, from -1 downwards, then the others upwards, each number once. Adding 5,
// -2, 3, -1 in turn gives 5; -2 5; -2 3 5; -1 -2 3 5.
void TSRCMapChipList::Add(int16_t Number) {
  if (!FItems.empty() && FItems.back() == Number) {
    return;
  }
  if (Number >= 0) {
    // Numbers arriving in rising order are appended without a search; a negative last item means
    // the list holds no number from 0 up yet.
    if (FItems.empty() || FItems.back() < 0 || Number > FItems.back()) {
      Insert(FItems.size(), Number);
      return;
    }
    for (size_t i = 0; i < FItems.size(); ++i) {
      if (FItems[i] == Number) {
        return;
      }
      if (FItems[i] > Number) {
        Insert(i, Number);
        return;
      }
    }
    Insert(FItems.size(), Number);
    return;
  }
  for (size_t i = 0; i < FItems.size(); ++i) {
    if (FItems[i] == Number) {
      return;
    }
    // The place for a negative is before the first smaller negative, or before the first number
    // from 0 up when there is none.
    if (FItems[i] < Number || FItems[i] >= 0) {
      Insert(i, Number);
      return;
    }
  }
  Insert(FItems.size(), Number);
}

void TSRCMapChipList::Clear() {
  FItems.clear();
  FItems.shrink_to_fit();
}

// Maps a cell of a grid six wide to a list position, where each block of 48 is two strips three
// wide and eight high, the left strip's 24 positions coming first. Cell 10 is row 1, column 4: 3 +
// 4 + 21 = 28. Cell 50 is block 1, row 0, column 2: 48 + 2 = 50.
int32_t TSRCMapChipList::TwoStripPosition(int32_t A) {
  if (A < 0) {
    return -1;
  }
  const int32_t block = A / 48;
  const int32_t column = A % 6;
  const int32_t row = (A % 48) / 6;
  return block * 48 + row * 3 + column + (column > 2 ? 21 : 0);
}

int16_t TSRCMapChipList::ItemAtCell(int32_t A) const { return Items(TwoStripPosition(A)); }

// ---------------------------------------------------------------- TSRCMapChipLocalList

void TSRCMapChipLocalList::AssignTo(TPersistent *Dest) const {
  if (auto *d = dynamic_cast<TSRCMapChipLocalList *>(Dest)) {
    d->FItems = FItems;
    return;
  }
  TPersistent::AssignTo(Dest);
}

int16_t TSRCMapChipLocalList::Items(int32_t Index) const {
  if (Index < 0 || Index >= Count()) {
    return kNoChip;
  }
  return FItems[static_cast<size_t>(Index)];
}

// Appends without sorting or dropping repeats, because the order in the arrangement file is the
// order to show.
void TSRCMapChipLocalList::Add(int16_t Number) {
  ReserveTen(FItems);
  FItems.push_back(Number);
}

// ---------------------------------------------------------------- TSRCLandData

TSRCLandData::TSRCLandData() = default;
TSRCLandData::~TSRCLandData() = default;

void TSRCLandData::CreateLists() {
  // The four lists are created and dropped together, so testing one stands for all of them.
  if (!FNumeric) {
    FNumeric = std::make_unique<TSRCMapChipList>();
    FPosition = std::make_unique<TSRCMapChipList>();
    FLocal = std::make_unique<TSRCMapChipList>();
    FCustom = std::make_unique<TSRCMapChipLocalList>();
  }
}

void TSRCLandData::AssignTo(TPersistent *Dest) const {
  auto *d = dynamic_cast<TSRCLandData *>(Dest);
  // A target of another type is left alone without an error, and assigning to itself does nothing.
  if (!d || d == this) {
    return;
  }
  if (HasLists()) {
    d->CreateLists();
    d->FNumeric->Assign(*FNumeric);
    d->FPosition->Assign(*FPosition);
    d->FLocal->Assign(*FLocal);
    // The target's lists exist by now, as CreateLists has just run on it.
    FCustom->AssignTo(d->FCustom.get());
  } else {
    // A source without lists leaves the target without them too, so HasLists agrees on both sides.
    d->FNumeric.reset();
    d->FPosition.reset();
    d->FLocal.reset();
    d->FCustom.reset();
  }
  d->FCaption = FCaption;
  d->FFileName = FFileName;
  d->FID = FID;
  d->FVisible = FVisible;
}

void TSRCLandData::LoadChips(const std::filesystem::path &SRCDir,
                             const std::filesystem::path &GameDir) {
  // Comes before the early return so that even a genre without a file name has lists, empty ones,
  // whose counts the registry can read.
  CreateLists();
  if (FFileName.empty()) {
    return;
  }
  // The installation's own folder for the genre and the shared folder are both scanned into one
  // list; Add drops a number found in both.
  const auto srcOwn = MapFolder(SRCDir, FFileName);
  if (IsFolder(srcOwn)) {
    ScanChipFolder(*srcOwn, FFileName, *FNumeric);
  }
  const auto srcFlat = MapFolder(SRCDir, "");
  if (IsFolder(srcFlat)) {
    ScanChipFolder(*srcFlat, FFileName, *FNumeric);
  }
  const auto config = MapFolder(SRCDir, FFileName + "\\SelectConfig.txt");
  std::error_code ec;
  if (config && std::filesystem::is_regular_file(*config, ec)) {
    ReadSelectConfig(*config, *FCustom);
  }
  const auto gameOwn = MapFolder(GameDir, FFileName);
  const auto gameFlat = MapFolder(GameDir, "");
  // For the scenario the genre's own folder takes precedence: the shared folder is scanned only
  // when the own one does not exist. With an empty GameDir neither exists, and the local list is
  // emptied.
  if (IsFolder(gameOwn)) {
    ScanChipFolder(*gameOwn, FFileName, *FLocal);
  } else if (IsFolder(gameFlat)) {
    ScanChipFolder(*gameFlat, FFileName, *FLocal);
  } else {
    FLocal->Clear();
  }
}

void ScanChipFolder(const std::filesystem::path &Folder, std::string_view Stem,
                    TSRCMapChipList &List) {
  std::error_code ec;
  std::filesystem::directory_iterator it(Folder, ec);
  if (ec) {
    return;
  }
  // increment reports through ec rather than throwing, so a folder that fails halfway keeps the
  // numbers found up to then.
  for (const auto end = std::filesystem::directory_iterator(); it != end; it.increment(ec)) {
    if (ec) {
      return;
    }
    std::string name;
    try {
      name = PathToSjis(it->path().filename());
    } catch (const EEncodingError &) {
      continue; // a name Shift-JIS cannot hold is no chip of a Shift-JIS stem
    }
    // The length test makes sure stem and extension do not overlap, which the subtraction for rest
    // below depends on.
    if (name.size() < Stem.size() + 4 || !EndsWithBmp(name) ||
        !StartsWithIgnoringAsciiCase(name, Stem)) {
      continue;
    }
    // What stands between stem and extension must read as a number: with stem "sea", "SEA0012.BMP"
    // leaves "0012" and adds 12. The directory's order does not matter, since List.Add sorts.
    const std::string_view rest =
        std::string_view(name).substr(Stem.size(), name.size() - 4 - Stem.size());
    int32_t number = 0;
    if (TryTextToInt(rest, number)) {
      List.Add(static_cast<int16_t>(number));
    }
  }
}

void ReadSelectConfig(const std::filesystem::path &FileName, TSRCMapChipLocalList &Custom) {
  // Emptied before reading, so a file that fails to load leaves no numbers from an earlier one.
  Custom.Clear();
  TStringList lines;
  try {
    std::string msg;
    LoadDataLines(lines, FileName, msg);
  } catch (const EOrvError &) {
    return; // an unreadable arrangement is no arrangement; the genre still lists its chips
  }
  for (const auto &raw : lines) {
    // Tested on the untrimmed line, so the # has to be its very first character.
    if (!raw.empty() && raw[0] == '#') {
      continue;
    }
    std::string rest = TrimJ(raw);
    // CutToken takes one piece off the front of rest each time, which is what ends the loop.
    // Pieces that are not numbers are passed over: "1, x, 3" adds 1 and 3.
    while (!rest.empty()) {
      const std::string part = TrimJ(CutToken(rest, ","));
      int32_t number = 0;
      if (TryTextToInt(part, number)) {
        Custom.Add(static_cast<int16_t>(number));
      }
    }
  }
}

} // namespace orv::CMapChipList
