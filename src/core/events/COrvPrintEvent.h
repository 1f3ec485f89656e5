#pragma once

// The event file: writes a map's scene routines (its unit placements) and the routine that
// paints its upper layer into an SRC .eve file, leaving every other line as it was, and reads
// the placements back.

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

  bool LayersWritten() const { return FLayersWritten; }
  // The upper-layer cells that the last write left out.
  const std::vector<TSkippedCell> &SkippedCells() const { return FSkippedCells; }
  // The same as "X,Y X,Y ...", counted from 1 as the routine's lines count them.
  std::string SkippedCellsText() const;

  // Reading also fills the list's kept lines: the lines of this map's scene routines that are
  // no placements.
  void LoadFromFile(const std::filesystem::path &fileName);
  void LoadFromBytes(std::string_view bytes);
  void LoadFromLines(const TStringList &lines);
  // Whether the lines (the file) hold a scene routine or the upper-layer routine of MapName.
  bool HoldsRoutines(const TStringList &lines) const;
  bool FileHoldsRoutines(const std::filesystem::path &fileName) const;
  // Rewrites the file atomically; lines the editor does not own keep their bytes.
  void SaveToFile(const std::filesystem::path &fileName);
  // A file's bytes as a rewrite leaves them: every line the editor does not own keeps its bytes
  // and its line break; the lines it writes take the break the file already uses.
  std::string WriteToBytes(std::string_view bytes);
  void WriteToLines(TStringList &lines);

private:
  struct TEventLines;
  struct TRewrite;
  static TEventLines SplitFile(std::string_view bytes);
  static void KeepRoutineLines(const TEventLines &text, int32_t from, int32_t end,
                               const std::string &sceneID, TOrvCreateCommandList *placements,
                               std::vector<TOrvKeptLine> &kept);
  void Load(const TEventLines &text);
  TRewrite Rewrite(const TEventLines &text);
  std::vector<int32_t> RemoveOldRoutines(const TEventLines &text,
                                         std::vector<TOrvKeptLine> &kept) const;
  void WriteScenes(TRewrite &out, const std::vector<TOrvKeptLine> &fileKept) const;
  void WriteUpperLayer(TRewrite &out);
  template <class OnRoutine>
  bool ForEachSceneRoutine(const TStringList &lines, int32_t &i, OnRoutine onRoutine) const;

  std::string FMapName;
  TSRCMapData *FMap = nullptr;
  TOrvCreateCommandList *FCommands = nullptr;
  TMapModule *FMapModule = nullptr;
  bool FLayersWritten = false;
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
