#pragma once

// The layered map document: a stack of equally sized layers of map chips (layer 0 ground,
// layer 1 upper, further layers held and written back) and its file format.

#include "core/platform/Errors.h"
#include "core/text/CQerl3List.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace orv {

// A cell: X is the terrain ID of the chip's genre, Y the chip number (may be negative).
struct TPoint {
  int32_t X = 0;
  int32_t Y = 0;
  friend bool operator==(const TPoint &, const TPoint &) = default;
};

inline constexpr TPoint EmptyCell{10000, 10000};

// The most layers a document takes; a layer number past it is refused before anything is
// allocated (SRC itself uses two).
inline constexpr int32_t kMaxLayerCount = 256;

// A layer number the document cannot take.
class ELayerCountError : public EOrvError {
public:
  explicit ELayerCountError(int64_t Layer);
};

// A map size that cannot be held: negative, or more cells than the map can index.
class EMapSizeError : public EOrvError {
public:
  EMapSizeError(int64_t Width, int64_t Height);
};

// A file whose read gives no layers: not a map at all, rather than an empty one.
class ENotMapError : public EOrvError {
public:
  ENotMapError();
  // The same, naming the file: "ファイル "%s" は SRCのマップファイルではありません".
  explicit ENotMapError(const std::filesystem::path &FileName);
};

// One layer: a grid of cells, column by column.
class TSRCMapLayer : public TSRCData {
public:
  TSRCMapLayer() = default;
  ~TSRCMapLayer() override;

  // Only another layer is a destination; anything else is left alone without an error.
  void AssignTo(TPersistent *Dest) const override;
  const char *ClassName() const override { return "TSRCMapLayer"; }

  // One line per cell, column by column: "terrain,chip".
  void SaveToText(TStringList &Lines) const override;
  // Reads Width times Height cell lines from Index on into a layer of the right size.
  // Always true; throws EConvertError for a number that does not convert and EListError
  // for missing lines.
  bool LoadFromText(const TStringList &Lines, int32_t Index, std::string &Msg) override;

  // No index checks: callers keep X and Y inside the layer.
  const TPoint &Cells(int32_t X, int32_t Y) const { return FCells[Offset(X, Y)]; }
  TPoint &Cells(int32_t X, int32_t Y) { return FCells[Offset(X, Y)]; }
  void SetCells(int32_t X, int32_t Y, TPoint Value) { FCells[Offset(X, Y)] = Value; }

  int32_t Width() const { return FWidth; }
  void SetWidth(int32_t Value) { SetSize(Value, Height()); }
  // The length of the columns, 0 when there are none.
  int32_t Height() const { return FHeight; }
  void SetHeight(int32_t Value) { SetSize(Width(), Value); }

  // Keeps the top left corner; cells that appear hold (0, 0). Throws EMapSizeError for a
  // negative size or one too large to hold.
  void SetSize(int32_t W, int32_t H);
  void Fill(TPoint Value);
  // Writes this whole layer into Dest with its top left cell at (X, Y).
  void PasteInto(TSRCMapLayer &Dest, int32_t X, int32_t Y) const;
  // Becomes the rectangle of Src from (Left, Top) up to but not including (Right, Bottom).
  void CopyRect(const TSRCMapLayer &Src, int32_t Left, int32_t Top, int32_t Right, int32_t Bottom);

  // The sized text form "W,H" CR LF followed by the cell lines (the clipboard form).
  std::string SizedText() const;
  // Reads the sized text form; false when a part does not convert, the size is negative,
  // or the text holds fewer cell lines than the size promises (then nothing is allocated
  // and the layer is unchanged). Lines may end in CR LF or LF.
  bool ReadSizedText(std::string_view Text);

private:
  friend class TSRCMapData;
  // The cells this layer would hold at W by H (checked as SetSize checks), made aside.
  std::vector<TPoint> ResizedCells(int32_t W, int32_t H) const;
  // Takes cells made by ResizedCells(W, H); cannot fail.
  void TakeCells(std::vector<TPoint> &Cells, int32_t W, int32_t H) noexcept;
  // Index errors name the line less Base (the lines ahead of the cells in a map file). Lines
  // is a line list or the lines of a file's text read in place.
  template <class TLines> void LoadCells(const TLines &Lines, int64_t Index, int64_t Base);

  size_t Offset(int32_t X, int32_t Y) const {
    return static_cast<size_t>(X) * static_cast<size_t>(FHeight) + static_cast<size_t>(Y);
  }

  std::vector<TPoint> FCells; // column-major: column X occupies [X * Height, (X+1) * Height)
  int32_t FWidth = 0;
  int32_t FHeight = 0;
};

// The map document: an ordered array of layers, layer 0 first, and the choice of file form.
class TSRCMapData : public TSRCDataArray {
public:
  TSRCMapData() = default;
  ~TSRCMapData() override;

  const char *ClassName() const override { return "TSRCMapData"; }
  void AssignFieldsTo(TSRCDataArray *Dest) const override;
  TSRCData *CreateData(int32_t Index) override;

  // The document has no text form of its own (its text is the file): both throw.
  void SaveToText(TStringList &Lines) const override;
  bool LoadFromText(const TStringList &Lines, int32_t Index, std::string &Msg) override;

  // No range check.
  TSRCMapLayer *Layers(int32_t Index) const { return static_cast<TSRCMapLayer *>(Items(Index)); }

  // Those of layer 0, or 0 when there are no layers.
  int32_t Width() const;
  int32_t Height() const;
  // Every layer or none: the new cells of all layers are made before any layer takes them, so
  // a resize that runs out of memory leaves the map as it was.
  void SetSize(int32_t W, int32_t H);
  // A new last layer of the map's size, its cells (0, 0).
  TSRCMapLayer *AddLayer();

  bool OldFormat() const { return FOldFormat; }
  void SetOldFormat(bool Value) { FOldFormat = Value; }

  // The number of layers left when trailing layers of nothing but EmptyCell are dropped,
  // at least one (0 for a map without layers).
  int32_t UsedLayerCount() const;

  // Writes the map file (atomically, replacing any existing file). The document must hold
  // at least one layer (EOrvError otherwise). LayerCount, when given, writes only the
  // first LayerCount layers (1 to Count).
  void SaveToFile(const std::filesystem::path &FileName) const;
  void SaveToFile(const std::filesystem::path &FileName, int32_t LayerCount) const;
  // The lines of the map file.
  void SaveToLines(TStringList &Lines, int32_t LayerCount) const;

  // Replaces the layers and OldFormat with the file's content. A file whose first line is
  // not the signature gives no layers and no error; broken files throw, keeping the layers
  // read so far.
  void LoadFromFile(const std::filesystem::path &FileName);
  // The same over the lines of a file.
  void LoadFromLines(const TStringList &Lines);
  // The same over a file's text, read line by line in place: the text and the cells are all
  // the memory it takes.
  void LoadFromFileText(std::string_view Text);

private:
  friend std::unique_ptr<TSRCMapData> ReadMapFile(const std::filesystem::path &FileName);
  template <class TLines> void ReadLines(const TLines &Lines);
  // Hands every line of the file to Add (a std::string_view each).
  template <class TAdd> void WriteLines(int32_t LayerCount, const TAdd &Add) const;
  template <class TLines> void ReadLayers(const TLines &Lines, int64_t First, int32_t W, int32_t H);

  bool FOldFormat = false;
};

// Reads a map file into a new document for the tools and the map view: a read that gives
// no layers raises ENotMapError naming the file, a broken line EFileContentError naming the
// file and the line, and a failed read leaves nothing behind for the caller to show. A file whose
// first line is not the map signature is refused from that line alone, before the rest is read.
std::unique_ptr<TSRCMapData> ReadMapFile(const std::filesystem::path &FileName);

} // namespace orv
