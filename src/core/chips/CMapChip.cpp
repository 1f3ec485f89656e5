/*
 * Turns terrain IDs and chip numbers into bitmaps. LoadTerrains builds the genres and LoadChips
 * then fills their chip lists, so it has to run second. FGenres, FBitmaps and FLoadsOnUse run
 * parallel by genre position, and FIndexOfID leads from a terrain ID to that position. A lookup
 * goes from the ID to the position, then to the genre's cache, and on a miss through ChipFile to
 * the disk. LoadChipBitmaps fills the same caches ahead of use, decoding on several threads but
 * touching the caches from the calling thread alone.
 */
#include "core/chips/CMapChip.h"

#include "core/platform/Cp932.h"
#include "core/platform/Errors.h"
#include "core/platform/SrcPath.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <exception>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <unordered_set>

namespace orv::CMapChip {
namespace {

const std::string kTerrainFile = "Data\\System\\Terrain.txt";

// The error_code overloads turn a path that cannot be examined into false instead of an exception.
bool IsFile(const std::filesystem::path &p) {
  std::error_code ec;
  return std::filesystem::exists(p, ec) && !std::filesystem::is_directory(p, ec);
}

// The picture of a chip whose file does not load: white, the empty-cell colour.
std::unique_ptr<TABitmap> WhiteChip() {
  auto bitmap = std::make_unique<TABitmap>();
  bitmap->SetBrushColor(clWhite);
  bitmap->SetSize(32, 32);
  bitmap->FillRect(0, 0, 32, 32);
  return bitmap;
}

// Reads a terrain table; false (with the reason) when it does not read.
bool ReadTerrains(const std::filesystem::path &file, TSRCTerrainList &list, std::string &error) {
  // Catches EOrvError alone; anything else, such as running out of memory, passes on to the
  // caller.
  try {
    list.LoadFromFile(file);
    return true;
  } catch (const EOrvError &e) {
    error = e.what();
  }
  return false;
}

} // namespace

TSRCMapChipList::TSRCMapChipList() = default;
TSRCMapChipList::~TSRCMapChipList() = default;

int32_t TSRCMapChipList::IndexOfID(int32_t TerrainID) const {
  const auto found = FIndexOfID.find(TerrainID);
  return found == FIndexOfID.end() ? -1 : found->second;
}

void TSRCMapChipList::ReportLoadError(const std::filesystem::path &FileName,
                                      const std::string &Message) {
  // The file is noted before the handler is looked at, so a failure met while no handler is set is
  // not reported later either, until LoadTerrains empties the set.
  if (!FReportedFiles.insert(FileName).second) {
    return;
  }
  if (FOnLoadError) {
    FOnLoadError(FileName, Message);
  }
}

void TSRCMapChipList::ApplyTerrains(const TSRCTerrainList &List) {
  for (int32_t i = 0; i < List.Count(); ++i) {
    const TSRCTerrain *terrain = List.Terrains(i);
    if (!terrain) {
      continue;
    }
    // A known ID is overwritten in place: a scenario terrain with the installation's ID 5 takes
    // over that genre's caption, file name and visibility but keeps its position. An unknown ID is
    // appended, and emplace records the new last position.
    int32_t index = IndexOfID(terrain->ID());
    if (index < 0) {
      FGenres.push_back(std::make_unique<TSRCLandData>());
      index = Count() - 1;
      FIndexOfID.emplace(terrain->ID(), index);
    }
    TSRCLandData &genre = *FGenres[static_cast<size_t>(index)];
    genre.SetCaption(terrain->Name());
    genre.SetFileName(terrain->FileName());
    genre.SetID(terrain->ID());
    genre.SetVisible(!terrain->HiddenInEditor());
  }
}

void TSRCMapChipList::LoadTerrains() {
  if (FSRCDir.empty()) {
    return;
  }
  const auto srcFile = ResolveSrcPath(FSRCDir, kTerrainFile);
  if (!IsFile(srcFile)) {
    return;
  }
  // Forgetting earlier reports lets a file that still fails after a reload be reported again.
  FReportedFiles.clear();
  // Read before clearing, so that an unreadable table leaves the genres as they were.
  TSRCTerrainList list;
  std::string error;
  if (!ReadTerrains(srcFile, list, error)) {
    ReportLoadError(srcFile, error);
    return;
  }
  // Destroys the old genres and caches, so pointers from Genres, Bitmaps or a bitmap lookup must
  // not be kept across a reload.
  Clear();
  ApplyTerrains(list);
  if (!FGameDir.empty()) {
    const auto gameFile = ResolveSrcPath(FGameDir, kTerrainFile);
    if (IsFile(gameFile)) {
      if (ReadTerrains(gameFile, list, error)) {
        ApplyTerrains(list);
      } else {
        ReportLoadError(gameFile, error);
      }
    }
  }
  FGenres.shrink_to_fit();
  // Caches and counters are made once both tables are applied, when the number of genres is final;
  // Bitmaps and LoadsOnUse index them by genre position without a check.
  for (size_t i = 0; i < FGenres.size(); ++i) {
    FBitmaps.push_back(std::make_unique<TSRCLandBitmaps>());
    FLoadsOnUse.push_back(0);
  }
}

void TSRCMapChipList::LoadChips() {
  for (auto &genre : FGenres) {
    genre->LoadChips(FSRCDir, FGameDir);
    // Chips from either the installation or the scenario keep a genre as its table set it; this
    // step can hide a genre but does not show one the table hid.
    if (genre->Numeric()->Count() == 0 && genre->Local()->Count() == 0) {
      genre->SetVisible(false);
    }
  }
}

std::filesystem::path TSRCMapChipList::ChipFile(int32_t GenreIndex, int32_t Number) const {
  if (GenreIndex < 0 || GenreIndex >= Count()) {
    return {};
  }
  // Widened to 64 bits first, because the lowest 32-bit number has no positive counterpart in 32
  // bits.
  const int64_t magnitude = std::llabs(static_cast<int64_t>(Number));
  if (magnitude == 10000) {
    return {};
  }
  // Pads the digits to four and puts the sign in front afterwards: 12 gives "0012", -5 gives
  // "-0005", and 70000 stays "70000".
  std::string d = std::to_string(magnitude);
  if (d.size() < 4) {
    d.insert(0, 4 - d.size(), '0');
  }
  if (Number < 0) {
    d.insert(0, "-");
  }
  const std::string n = std::to_string(Number);
  const std::string &f = Genres(GenreIndex)->FileName();
  // For stem "sea" and number 12 the tries are sea\sea0012.bmp, sea0012.bmp and sea12.bmp. All
  // three are tried in the scenario folder before the installation, so a scenario's picture wins
  // even under a later form of the name.
  const std::string names[] = {f + "\\" + f + d + ".bmp", f + d + ".bmp", f + n + ".bmp"};
  for (const auto *base : {&FGameDir, &FSRCDir}) {
    if (base->empty()) {
      continue;
    }
    for (const auto &name : names) {
      // The stem comes from a data file: a name that would leave the chip folder is no chip.
      const auto file = ResolveSrcPathInside(*base, "Bitmap\\Map\\" + name);
      if (file && IsFile(*file)) {
        return *file;
      }
    }
  }
  return {};
}

TABitmap *TSRCMapChipList::GetChipBitmap(int32_t GenreIndex, int32_t Number) {
  if (GenreIndex < 0 || GenreIndex >= Count()) {
    return nullptr;
  }
  TSRCLandBitmaps &cache = *Bitmaps(GenreIndex);
  if (TABitmap *cached = cache.Find(Number)) {
    return cached;
  }
  if (cache.IsMissing(Number)) {
    return nullptr;
  }
  // The cache is emptied before the new bitmap goes in, so the pointer returned below stays good,
  // while pointers handed out earlier for this genre may not outlive this call.
  if (FMaxJanreBitmaps != 0 && cache.Count() > FMaxJanreBitmaps) {
    cache.Clear();
  }
  const auto file = ChipFile(GenreIndex, Number);
  if (file.empty()) {
    cache.AddMissing(Number);
    return nullptr;
  }
  // Counted before decoding, so a file that turns out unreadable counts as a load too.
  ++FLoadsOnUse[size_t(GenreIndex)];
  try {
    return cache.Add(Number, file);
  } catch (const EOrvError &e) {
    // Drawn as an empty chip rather than failing the edit or the map that asked for it.
    ReportLoadError(file, e.what());
    return cache.Add(Number, WhiteChip());
  }
}

// One chip to load ahead: found and decoded on a worker, stored in its cache afterwards.
struct TSRCMapChipList::TChipLoad {
  // The fields left set tell the outcome: an empty File means no chip file was found, a Bitmap
  // means success, and a File without a Bitmap means a white chip and a report of Error. Failure
  // overrides these.
  int32_t Genre;
  int32_t Number;
  std::filesystem::path File;
  std::unique_ptr<TABitmap> Bitmap;
  std::string Error;          // a file that does not load as a picture
  std::exception_ptr Failure; // anything else (memory), raised as GetChipBitmap would
};

std::vector<TSRCMapChipList::TChipLoad> TSRCMapChipList::ChipsToLoad(const TSRCMapData &Map,
                                                                     int32_t Left, int32_t Top,
                                                                     int32_t Right,
                                                                     int32_t Bottom) const {
  // Remembers the position found for each terrain ID, -1 included, so an unknown ID is looked up
  // once.
  std::unordered_map<int32_t, int32_t> genreOfID;
  std::unordered_set<uint64_t> seen;
  std::vector<std::vector<int32_t>> wanted(FGenres.size());
  TPoint last = EmptyCell;
  for (int32_t i = 0; i < Map.Count(); ++i) {
    const TSRCMapLayer &layer = *Map.Layers(i);
    const int32_t right = std::min(Right, layer.Width());
    const int32_t bottom = std::min(Bottom, layer.Height());
    for (int32_t x = std::max(Left, 0); x < right; ++x)
      for (int32_t y = std::max(Top, 0); y < bottom; ++y) {
        const TPoint cell = layer.Cells(x, y);
        // Neighbouring cells often repeat, so comparing with the previous cell saves a hash
        // lookup; 10000 in either half means there is no chip to draw.
        if (cell == last || cell.X == 10000 || cell.Y == 10000)
          continue;
        last = cell;
        // Packs both halves into one key. Going through uint32_t keeps a negative Y from spreading
        // its sign into the upper half: (1, -1) becomes 0x00000001FFFFFFFF.
        if (!seen.insert(uint64_t(uint32_t(cell.X)) << 32 | uint32_t(cell.Y)).second)
          continue;
        auto [it, added] = genreOfID.try_emplace(cell.X, 0);
        if (added)
          it->second = IndexOfID(cell.X);
        const int32_t genre = it->second;
        if (genre < 0)
          continue;
        const TSRCLandBitmaps &cache = *Bitmaps(genre);
        if (!cache.Find(cell.Y) && !cache.IsMissing(cell.Y))
          wanted[size_t(genre)].push_back(cell.Y);
      }
  }
  std::vector<TChipLoad> loads;
  for (size_t g = 0; g < wanted.size(); ++g) {
    // A genre is taken whole or not at all. With a limit of 100 and 90 held, 10 wanted chips are
    // loaded ahead, but 11 leave the genre to GetChipBitmap.
    const size_t held = size_t(Bitmaps(int32_t(g))->Count());
    if (FMaxJanreBitmaps != 0 && held + wanted[g].size() > FMaxJanreBitmaps)
      continue;
    for (const int32_t number : wanted[g])
      loads.push_back({int32_t(g), number, {}, nullptr, {}, nullptr});
  }
  return loads;
}

void TSRCMapChipList::LoadChipBitmaps(const TSRCMapData &Map) {
  LoadChipBitmaps(Map, 0, 0, Map.Width(), Map.Height());
}

void TSRCMapChipList::LoadChipBitmaps(const TSRCMapData &Map, int32_t Left, int32_t Top,
                                      int32_t Right, int32_t Bottom) {
  std::vector<TChipLoad> loads = ChipsToLoad(Map, Left, Top, Right, Bottom);
  // Finding a file is a dozen system calls and decoding one a few more: both run on workers,
  // which share nothing but the next job's number.
  std::atomic<size_t> next{0};
  // Each next++ hands out a different index, so no two threads write the same TChipLoad. ChipFile
  // reads the genres and folders without a lock, so those must not change while this runs. Both
  // handlers are needed: an exception leaving a thread's function would end the program.
  const auto work = [&] {
    for (size_t i = next++; i < loads.size(); i = next++) {
      TChipLoad &load = loads[i];
      try {
        load.File = ChipFile(load.Genre, load.Number);
        if (load.File.empty())
          continue;
        auto bitmap = std::make_unique<TABitmap>();
        bitmap->LoadFromFile(load.File);
        load.Bitmap = std::move(bitmap);
      } catch (const EOrvError &e) {
        load.Error = e.what();
      } catch (...) {
        load.Failure = std::current_exception();
      }
    }
  };
  // One worker for every 16 chips, rounded up by one, within the processor count and 8: 40 chips
  // give 40 / 16 + 1 = 3. The calling thread is one of them, so a short list starts no thread.
  const size_t workers = std::min<size_t>(
      {std::max(1u, std::thread::hardware_concurrency()), 8, loads.size() / 16 + 1});
  {
    std::vector<std::jthread> threads;
    try {
      for (size_t i = 1; i < workers; ++i)
        threads.emplace_back(work);
    } catch (const std::system_error &) {
      // No more threads to be had: the ones started and this one share the work.
    }
    // Working here as well finishes the list even if no thread could be started. Closing the block
    // joins the jthreads, so the results are complete before the loop below reads them.
    work();
  }
  // Stored here in a fixed order, so that the caches and the error reports come out the same
  // on every run.
  for (TChipLoad &load : loads) {
    // Chips stored before a failure stay cached; the remaining results are dropped with the list.
    if (load.Failure)
      std::rethrow_exception(load.Failure);
    TSRCLandBitmaps &cache = *Bitmaps(load.Genre);
    if (load.File.empty()) {
      cache.AddMissing(load.Number);
    } else if (load.Bitmap) {
      cache.Add(load.Number, std::move(load.Bitmap));
    } else {
      ReportLoadError(load.File, load.Error);
      cache.Add(load.Number, WhiteChip());
    }
  }
}

TABitmap *TSRCMapChipList::FindChipBitmap(int32_t TerrainID, int32_t Number) {
  if (TerrainID == 10000 || Number == 10000) {
    return nullptr;
  }
  const int32_t index = IndexOfID(TerrainID);
  if (index < 0) {
    return nullptr;
  }
  return GetChipBitmap(index, Number);
}

// The genres and their chip lists stay, so bitmaps are simply read again when next asked for.
void TSRCMapChipList::ClearBitmaps() {
  for (auto &cache : FBitmaps) {
    cache->Clear();
  }
}

// These four go together, since positions in one are used to index the others; the folders, the
// limit and the error handler are kept.
void TSRCMapChipList::Clear() {
  FGenres.clear();
  FIndexOfID.clear();
  FBitmaps.clear();
  FLoadsOnUse.clear();
}

} // namespace orv::CMapChip
