#pragma once

// The event file: writes a map's scene routines (its unit placements) and the routine that
// paints its upper layer into an SRC .eve file, leaving every other line as it was, and reads
// the placements back.

#include "core/platform/Errors.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace orv {

class TStringList;
class TSRCMapData;
class TMapModule;
class TOrvCreateCommand;
class TOrvCreateCommandList;
struct TOrvKeptLine;
class TOrvEventText;
class TOrvEventSource;

// One placement prepared for writing.
class TStrObject {
public:
  std::string Key; // the scene ID
  int32_t Index = 0;
  std::string Text; // the placement's AsText
};

class TStrObjectList {
public:
  TStrObjectList();
  virtual ~TStrObjectList();
  TStrObjectList(const TStrObjectList &) = delete;
  TStrObjectList &operator=(const TStrObjectList &) = delete;

  int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
  TStrObject *Items(int32_t index) const { return FItems[static_cast<size_t>(index)].get(); }
  virtual void Clear();
  void AddCommand(const TOrvCreateCommand &command);
  // By Key byte for byte, then by Index.
  void Sort();

private:
  std::vector<std::unique_ptr<TStrObject>> FItems;
};

// An upper-layer cell that no routine line can express (its genre has no caption or no chip
// file name, or one half of it is 10000); counted from 0.
struct TSkippedCell {
  int32_t X = 0;
  int32_t Y = 0;
  bool operator==(const TSkippedCell &) const = default;
};

// A placement the write was to change (or remove) whose lines the author changed in the file
// too since the editor read them.
struct TOrvWriteConflict {
  std::string SceneID;
  std::string Line;     // its command line as the editor read it (Shift-JIS)
  bool Removed = false; // the editor removed it; else the editor changed it
  bool operator==(const TOrvWriteConflict &) const = default;
};

// Thrown by a write that would overwrite a change made in the file; nothing is written.
class EEventConflict : public EOrvError {
public:
  explicit EEventConflict(std::vector<TOrvWriteConflict> conflicts);
  const std::vector<TOrvWriteConflict> &Conflicts() const { return FConflicts; }

private:
  std::vector<TOrvWriteConflict> FConflicts;
};

// Reads a map's placements from an event file, and writes them and its upper-layer routine
// back. A write changes only the lines of the placements that changed: each placement read
// keeps its serial, the list's source remembers which lines it was read from, and the write
// compares the list with that source (what the editor changed) and the file on disk with it
// (what the author changed since): see COrvRoutine.h for the model.
class TOrvEventPrinter {
public:
  TOrvEventPrinter();
  ~TOrvEventPrinter();

  // MapName := the file name without folder and extension. Throws EEncodingError when the name
  // holds a character that Shift-JIS cannot hold: such a name cannot label a routine.
  void SetMapName(const std::filesystem::path &fileName);
  const std::string &MapName() const { return FMapName; }
  void SetMapNameSjis(std::string value) { FMapName = std::move(value); }

  TSRCMapData *Map() const { return FMap; }
  void SetMap(TSRCMapData *value) { FMap = value; }
  TOrvCreateCommandList *Commands() const { return FCommands; }
  void SetCommands(TOrvCreateCommandList *value) { FCommands = value; }
  // Supplies the genre captions and chip file names of the upper-layer routine; without one,
  // or while it has no SRC folder, no upper-layer routine is written.
  TMapModule *MapModule() const { return FMapModule; }
  void SetMapModule(TMapModule *value) { FMapModule = value; }
  // A write whose placements the author changed in the file too (EEventConflict) goes ahead:
  // what the editor says is written over the changed lines (or, where they cannot be found,
  // before the routine's Return).
  void SetOverwriteConflicts(bool value) { FOverwriteConflicts = value; }

  bool LayersWritten() const { return FLayersWritten; }
  // The upper-layer cells that the last write left out.
  const std::vector<TSkippedCell> &SkippedCells() const { return FSkippedCells; }
  // The same as "X,Y X,Y ...", counted from 1 as the routine's lines count them.
  std::string SkippedCellsText() const;
  // The placements the last write found in the file that the editor did not know: added by the
  // author since the editor read it. They stay in the file.
  int32_t UnknownPlacements() const { return FUnknownPlacements; }

  // Reading fills the list with the placements of the map's scene routines, gives it a new
  // source (the lines they were read from) and its kept lines (those that look like placement
  // lines but read as none).
  void LoadFromFile(const std::filesystem::path &fileName);
  // `fileName` names the file the bytes are, for a later WriteToBytes of it.
  void LoadFromBytes(std::string_view bytes, const std::filesystem::path &fileName = {});
  void LoadFromLines(const TStringList &lines);
  // Whether the lines (the file) hold a scene routine or the upper-layer routine of MapName.
  bool HoldsRoutines(const TStringList &lines) const;
  bool FileHoldsRoutines(const std::filesystem::path &fileName) const;
  // Rewrites the file atomically (not at all when nothing changes); lines the editor does not
  // own keep their bytes and their place. A file that is not there (removed since it was read)
  // is written new with every placement: nothing of it is left to tell what the author removed.
  void SaveToFile(const std::filesystem::path &fileName);
  // A file's bytes as a rewrite leaves them. When the list's source names `fileName` (not
  // empty), it is taken as what the file held when it was read; otherwise the placements of the
  // bytes are matched with the list's by what they say, and the bytes' other placements of this
  // map go. The source then describes the bytes returned, named `fileName`.
  std::string WriteToBytes(std::string_view bytes, const std::filesystem::path &fileName = {});
  void WriteToLines(TStringList &lines);

private:
  struct TPlan;
  void Load(const TOrvEventText &text, const std::filesystem::path &fileName);
  // `stands`: the file is there to merge with; a file gone since it was read is written anew.
  TOrvEventText Rewrite(TOrvEventText text, const std::filesystem::path &fileName, bool stands,
                        std::shared_ptr<TOrvEventSource> &source);
  void CommitSource(std::shared_ptr<TOrvEventSource> source);
  std::vector<std::string> UpperLayerLines();

  std::string FMapName;
  TSRCMapData *FMap = nullptr;
  TOrvCreateCommandList *FCommands = nullptr;
  TMapModule *FMapModule = nullptr;
  bool FLayersWritten = false;
  bool FOverwriteConflicts = false;
  int32_t FUnknownPlacements = 0;
  std::vector<TSkippedCell> FSkippedCells;
};

// Splits an event file's bytes into lines at CR LF, CR or LF, keeping every other byte (NUL
// included), so that a rewrite never drops a part of the author's file. `breaks`, when given,
// gets each line's own break ("\r\n", "\n", "\r", or empty for a last line without one).
void SplitEventText(std::string_view bytes, TStringList &lines,
                    std::vector<std::string_view> *breaks = nullptr);

// The placements as the event import/export dialog shows all scenes: scene by scene in byte
// order of their IDs, each headed by "#" and its ID.
void AllScenesText(const TOrvCreateCommandList &commands, TStringList &lines);
// Reads that text back: "#" and a scene ID start a scene (lines before the first belong to
// "デフォルト"). Returns the positions of the lines that give nothing.
std::vector<int32_t> ReadAllScenesText(const TStringList &lines, TOrvCreateCommandList &commands);

// A kept line for the user: "12行目 [scene]: text", and its message when it has one.
std::string KeptLineText(const TOrvKeptLine &line);
// What the editor does with kept lines, to head a list of them.
extern const std::string kKeptLinesNotice;

} // namespace orv
