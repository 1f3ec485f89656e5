#pragma once

// Unit placements: one SRC scenario command (Create, Launch, Organize) that brings a unit onto
// the map, the list of a map's placements, and their scenario text.

#include "core/text/CQerl3List.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orv {

class TStringList;
class TOrvEventSource;

enum TOrvCommand : uint8_t { ocCreate, ocLaunch, ocOrganize };
enum TOrvCamp : uint8_t { ocpFriend, ocpNPC, ocpEnemy, ocpNeutral };
enum TOrvAnimeOption : uint8_t { oaoNoting, oaoNoAnimation, oaoNoReload };

// The scene that is always offered first.
extern const std::string kDefaultSceneID;

// What each line of a block of placement text says for the boss-rank and equipment lines:
// read once for the block, so that reading every Create of a long routine stays fast.
class TOrvPlacementLines {
public:
  enum TKind : uint8_t { plOther, plCreate, plBossRank, plEquip };
  struct TLine {
    TKind Kind = plOther;
    std::string Key;  // the key a Create line, or a boss-rank or equipment line, names
    std::string Rest; // the boss rank or the item
  };

  explicit TOrvPlacementLines(const TStringList &lines);
  static TLine Classify(std::string_view line);

  int32_t Count() const { return static_cast<int32_t>(FLines.size()); }
  const TLine &Get(int32_t index) const { return FLines[static_cast<size_t>(index)]; }
  // The boss-rank and equipment lines that the Create at `index` takes: those naming its key,
  // up to the next Create with that key.
  const std::vector<int32_t> &TakenBy(int32_t index) const;
  // Makes a boss-rank or equipment line one that no Create takes.
  void Ignore(int32_t index);

private:
  std::vector<TLine> FLines;
  // Found for all lines at once on first use, so that a long routine is read in linear time.
  mutable std::vector<std::vector<int32_t>> FTaken;
  mutable bool FTakenFound = false;
};

// Whether two keys (a pilot or unit ID) name the same unit: letter case ignored, as the game
// looks units up. Boss-rank and equipment lines attach, and their search stops, by this alone.
bool SamePlacementKey(std::string_view a, std::string_view b);

class TOrvCreateCommand : public TPersistent {
public:
  TOrvCreateCommand();
  // A copy is the same placement: it keeps the serial (a list's copies in the undo history).
  TOrvCreateCommand(const TOrvCreateCommand &other);
  // Copies the fields only, as AssignTo does; the serial stays.
  TOrvCreateCommand &operator=(const TOrvCreateCommand &other);
  ~TOrvCreateCommand() override;

  // Copies every field into another placement; any other destination is the assign error.
  // The serial is not a field: the destination stays the placement it was.
  void AssignTo(TPersistent *dest) const override;
  const char *ClassName() const override { return "TOrvCreateCommand"; }

  // Appends the command line, and for a Create its boss-rank and equipment lines.
  void SaveToText(TStringList &lines) const;
  // The lines of SaveToText joined with CR LF, no break after the last one.
  std::string AsText() const;
  // Reads the command from line `index` (a Create also takes its boss-rank and equipment lines
  // from the lines after it). False, with messages appended to `msg`, when the line has faults.
  bool LoadFromText(const TStringList &lines, int32_t index, std::string &msg);
  // The same, with the lines already classified (for reading a whole block of lines).
  bool LoadFromText(const TStringList &lines, int32_t index, std::string &msg,
                    const TOrvPlacementLines &classified);
  // The name its boss-rank and equipment lines carry: the unit ID, else the pilot.
  const std::string &PlacementKey() const { return FUnitID.empty() ? FPilot : FUnitID; }
  // The command line alone: the first line of SaveToText.
  std::string CommandLineText() const;

  // Which placement this is, across edits and copies of its list: a list gives each command it
  // adds a new serial, and a write finds the lines a placement was read from by it. 0: none.
  uint64_t Serial() const { return FSerial; }
  void SetSerial(uint64_t value) { FSerial = value; }
  static uint64_t NewSerial();

  TOrvCommand Command() const { return FCommand; }
  void SetCommand(TOrvCommand value) { FCommand = value; }
  int32_t X() const { return FX; }
  void SetX(int32_t value) { FX = value; }
  int32_t Y() const { return FY; }
  void SetY(int32_t value) { FY = value; }
  TOrvCamp Camp() const { return FCamp; }
  void SetCamp(TOrvCamp value) { FCamp = value; }
  TOrvAnimeOption Anime() const { return FAnime; }
  void SetAnime(TOrvAnimeOption value) { FAnime = value; }
  bool Overcrowd() const { return FOvercrowd; }
  void SetOvercrowd(bool value) { FOvercrowd = value; }
  const std::string &SceneID() const { return FSceneID; }
  void SetSceneID(std::string value) { FSceneID = std::move(value); }
  const std::string &Pilot() const { return FPilot; }
  void SetPilot(std::string value) { FPilot = std::move(value); }
  const std::string &UnitName() const { return FUnitName; }
  void SetUnitName(std::string value) { FUnitName = std::move(value); }
  const std::string &UnitID() const { return FUnitID; }
  void SetUnitID(std::string value) { FUnitID = std::move(value); }
  const std::string &Rank() const { return FRank; }
  void SetRank(std::string value) { FRank = std::move(value); }
  const std::string &Level() const { return FLevel; }
  void SetLevel(std::string value) { FLevel = std::move(value); }
  const std::string &BossRank() const { return FBossRank; }
  void SetBossRank(std::string value) { FBossRank = std::move(value); }

  // Created empty on first access.
  TStringList &EquipItems();
  // Nothing when the list has not been created.
  const TStringList *EquipItemsOrNull() const { return FEquipItems.get(); }
  // nullptr frees the list; otherwise its lines are copied.
  void SetEquipItems(const TStringList *value);

private:
  friend class TOrvPlacementLines;
  void ReadCreateFields(std::string &s, std::string &msg, bool &ok);
  void ReadCreate(std::string &s, const TStringList &lines, int32_t index, std::string &msg,
                  bool &ok, const TOrvPlacementLines *classified);
  void ReadCoordinates(std::string &s, std::string &msg, bool &ok);
  void ReadAnimeOption(std::string &s);
  bool Read(const TStringList &lines, int32_t index, std::string &msg,
            const TOrvPlacementLines *classified);
  template <class LineAt> void CollectBossLines(int32_t count, int32_t index, LineAt lineAt);
  void TakeBossLine(const TOrvPlacementLines::TLine &line);

  uint64_t FSerial = 0;
  TOrvCommand FCommand = ocCreate;
  int32_t FX = 0;
  int32_t FY = 0;
  TOrvCamp FCamp = ocpFriend;
  TOrvAnimeOption FAnime = oaoNoting;
  bool FOvercrowd = false;
  std::string FSceneID;
  std::string FPilot;
  std::string FUnitName;
  std::string FUnitID;
  std::unique_ptr<TStringList> FEquipItems;
  std::string FRank;
  std::string FLevel;
  std::string FBossRank = "-1";
};

// Whether two placements say the same in an event file: the same scene and the same text.
bool SamePlacementText(const TOrvCreateCommand &a, const TOrvCreateCommand &b);

// The lines of a placement rewritten in place for a change. `lines` are its command line and
// its boss-rank and equipment lines as read (Shift-JIS), `base` what they read as, `now` what
// they are to say. Result[i] replaces lines[i]: empty when the line goes, more than one line
// when lines follow it. Only what changed is rewritten: the fields and words of the command
// line that the placement does not model (further arguments, options it does not keep, the
// spacing) stay, and so do the boss-rank and equipment lines that still say what they said.
std::vector<std::vector<std::string>> RewritePlacementLines(const std::vector<std::string> &lines,
                                                            const TOrvCreateCommand &base,
                                                            const TOrvCreateCommand &now);

// A line of one of the editor's scene routines that looks like a placement line (or holds a
// character Shift-JIS cannot) but gives none: it stays where it is, as every author's line does,
// and is named to the user.
struct TOrvKeptLine {
  std::string SceneID;
  int32_t Line = 0;    // in the file it was read from, counted from 1
  std::string Text;    // the line's bytes as the file holds them
  bool Utf8 = false;   // the file was UTF-8, and so is Text
  std::string Message; // why a line that reads as a placement is kept anyway, or empty
  bool operator==(const TOrvKeptLine &) const = default;
};

// Reads a block of placement text as ReadPlacementBlock does, giving each placement with the
// positions of the boss-rank and equipment lines it took.
std::vector<int32_t> ReadPlacementSlots(
    const TStringList &lines,
    const std::function<void(int32_t, const std::vector<int32_t> &, const TOrvCreateCommand &)>
        &onPlacement,
    const std::vector<bool> *unreadable = nullptr);

// Reads a block of placement text (a scene routine, or one scene of the dialog's text):
// `onPlacement` gets each placement with its line position; the result holds the positions of
// the lines that are not blank and give nothing: no placement, and no boss-rank or equipment
// line of a placement read.
// Lines marked in `unreadable` (when given) give nothing whatever they say, but a Create among
// them still ends the search for the lines of a Create above it with its key.
std::vector<int32_t>
ReadPlacementBlock(const TStringList &lines,
                   const std::function<void(int32_t, const TOrvCreateCommand &)> &onPlacement,
                   const std::vector<bool> *unreadable = nullptr);

// Pairs each placement of `now` with one of `old` (its position there, or -1), at most one
// each, in order: the same scene and text first, then the same scene, command and key, then
// the same scene and command. Linear in the number of placements.
std::vector<int32_t> MatchPlacements(const std::vector<const TOrvCreateCommand *> &old,
                                     const std::vector<const TOrvCreateCommand *> &now);

// A placement the editor knows in an event file, by the serial of the command that stands for
// it: its routine's scene and its lines (command line first) as the file holds them.
struct TOrvKnownPlacement {
  uint64_t Serial = 0;
  std::string SceneID;
  std::vector<std::string> Lines;
  bool operator==(const TOrvKnownPlacement &) const = default;
};

// What the editor last read from or wrote to an event file: the placements it knows there, in
// file order. A write compares the list with it (what changed since) and the file with it (what
// the author changed on disk since). A placement list and the copies its undo history keeps
// share one, which every write brings up to date, so that a step undone after a write is
// compared with what the file holds now.
class TOrvEventSource {
public:
  std::filesystem::path File; // empty when read from bytes or lines
  std::string MapName;        // whose routines they are
  std::vector<TOrvKnownPlacement> Placements;
  // The placement a serial stands for, or nullptr.
  const TOrvKnownPlacement *Find(uint64_t serial) const;
  // Its position in Placements, or -1.
  int32_t IndexOf(uint64_t serial) const;
  void Reindex();

private:
  std::vector<std::pair<uint64_t, int32_t>> FIndex; // sorted by serial
};

// The placements of one map, in insertion order; owns its commands.
class TOrvCreateCommandList : public TPersistent {
public:
  TOrvCreateCommandList();
  TOrvCreateCommandList(const TOrvCreateCommandList &) = delete;
  TOrvCreateCommandList &operator=(const TOrvCreateCommandList &) = delete;
  ~TOrvCreateCommandList() override;

  void AssignTo(TPersistent *dest) const override;
  const char *ClassName() const override { return "TOrvCreateCommandList"; }

  int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
  TOrvCreateCommand *Items(int32_t index) const { return FItems[static_cast<size_t>(index)].get(); }
  TOrvCreateCommand *operator[](int32_t index) const { return Items(index); }

  TOrvCreateCommand *Add();
  void Delete(int32_t index);
  void Clear();
  // Becomes a copy of `source` when it is a command list; any other source is ignored.
  void Assign(const TPersistent *source);
  void Assign(const TPersistent &source) { Assign(&source); }
  // A new list that is a copy of this one, as Assign makes it.
  std::unique_ptr<TOrvCreateCommandList> Copy() const;
  // "デフォルト" first, then every other scene ID in list order, without letter-case duplicates.
  void GetSceneIDs(TStringList &items) const;

  // The lines of the scene routines read that look like placement lines but give none, in the
  // order read. Clear and Assign take them along with the placements.
  const std::vector<TOrvKeptLine> &KeptLines() const { return FKeptLines; }
  void AddKeptLine(TOrvKeptLine line) { FKeptLines.push_back(std::move(line)); }

  // What the event file the placements were last read from or written to holds (a source
  // naming no file when they come from none). Assign shares it; Clear makes a new one.
  const std::shared_ptr<TOrvEventSource> &Source() const { return FSource; }
  void SetSource(std::shared_ptr<TOrvEventSource> value) { FSource = std::move(value); }

  // Makes the placements of `scene` those of `replacement` (whose scene IDs are set to it): the
  // old ones go, the new ones are appended in order, as the import/export dialog applies a
  // scene's text. Each new
  // placement that says what an old one of the scene said takes that one's serial, and so do
  // the rest in order, an edited line taking the serial of the old one it most likely is (the
  // same command and key, then the same command): a write then changes those lines in place.
  void ReplaceScene(const std::string &scene, const TOrvCreateCommandList &replacement);
  // The same for every scene at once: the list becomes `replacement`, whose placements take
  // the serials of this list's, scene by scene, as ReplaceScene gives them.
  void ReplaceAll(const TOrvCreateCommandList &replacement);

private:
  std::vector<std::unique_ptr<TOrvCreateCommand>> FItems;
  std::vector<TOrvKeptLine> FKeptLines;
  std::shared_ptr<TOrvEventSource> FSource;
};

} // namespace orv
