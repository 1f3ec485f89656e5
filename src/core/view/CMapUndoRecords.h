#pragma once

// The edit records of the map view: each one changes cells of the document and can be undone
// and redone; the view composes the cells they name.

#include "core/map/CMap.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace orv {

// A rectangle of cells: Left and Top inclusive, Right and Bottom exclusive.
struct TCellRect {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;

  bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
  bool Contains(int32_t X, int32_t Y) const {
    return X >= Left && X < Right && Y >= Top && Y < Bottom;
  }
  int32_t Width() const { return IsEmpty() ? 0 : Right - Left; }
  int32_t Height() const { return IsEmpty() ? 0 : Bottom - Top; }
  // Grows to hold the cell (X, Y).
  void Include(int32_t X, int32_t Y);
  // Grows to hold Other (an empty Other changes nothing).
  void Include(const TCellRect &Other);
  // The part that lies inside a map of Width by Height cells.
  TCellRect Clipped(int32_t Width, int32_t Height) const;
  friend bool operator==(const TCellRect &, const TCellRect &) = default;
};

// Writes Value into every cell of Area of Layer (Area inside the layer): the one way the
// records set a block of cells.
void WriteCells(TSRCMapLayer &Layer, const TCellRect &Area, TPoint Value);

// The base of the seven records.
class TSRCMapUndo : public TPersistent {
public:
  TSRCMapUndo() = default;
  TSRCMapUndo(const TSRCMapUndo &) = delete;
  TSRCMapUndo &operator=(const TSRCMapUndo &) = delete;
  ~TSRCMapUndo() override;
  const char *ClassName() const override { return "TSRCMapUndo"; }

  // The layer the record works on; 0 for the resize records, which work on every layer.
  int32_t LayerIndex() const { return FLayerIndex; }

  virtual void Undo(TSRCMapData &Map) = 0;
  virtual void Redo(TSRCMapData &Map) = 0;

  // The cells that Undo and Redo change (resize records change the whole map and say so
  // with IsSizeRecord instead).
  virtual TCellRect Bounds() const { return {}; }
  // The cells one by one, for records whose cells may lie scattered over their bounds (a
  // stroke, a fill); null when the bounds are the cells.
  virtual const std::vector<TPoint> *ChangedCells() const { return nullptr; }
  virtual bool IsSizeRecord() const { return false; }
  // About the memory the record holds, for the history's bound in bytes.
  virtual int64_t Bytes() const { return 64; }
  // Its turn among the edits of the document it belongs to (0 when it belongs to none).
  uint64_t Turn() const { return FTurn; }
  void SetTurn(uint64_t Value) { FTurn = Value; }

protected:
  int32_t FLayerIndex = 0;
  uint64_t FTurn = 0;
};

// A pencil stroke, recorded cell by cell while it is open.
class TSRCPenUndo : public TSRCMapUndo {
public:
  // Records the first cell and sets it to Chip.
  TSRCPenUndo(TSRCMapData &Map, int32_t LayerIndex, int32_t X, int32_t Y, TPoint Chip);
  const char *ClassName() const override { return "TSRCPenUndo"; }

  // Records one more cell and sets it to the stroke's chip.
  void Continue(TSRCMapData &Map, int32_t X, int32_t Y);
  // Cuts the lists to their used length.
  void End();

  void Undo(TSRCMapData &Map) override;
  void Redo(TSRCMapData &Map) override;
  TCellRect Bounds() const override { return FBounds; }
  const std::vector<TPoint> *ChangedCells() const override { return &FPositions; }

  TPoint Chip() const { return FChip; }
  const std::vector<TPoint> &Positions() const { return FPositions; }
  const std::vector<TPoint> &OldCells() const { return FOldCells; }
  int32_t Used() const { return static_cast<int32_t>(FPositions.size()); }
  int64_t Bytes() const override;

private:
  void Record(TSRCMapData &Map, int32_t X, int32_t Y);

  TPoint FChip;
  std::vector<TPoint> FPositions;
  std::vector<TPoint> FOldCells;
  TCellRect FBounds;
};

// A filled rectangle.
class TSRCRectUndo : public TSRCMapUndo {
public:
  // Captures the old cells of the rectangle (Right and Bottom exclusive, inside the map).
  TSRCRectUndo(const TSRCMapData &Map, int32_t LayerIndex, int32_t Left, int32_t Top, int32_t Right,
               int32_t Bottom, TPoint Chip);
  ~TSRCRectUndo() override;
  const char *ClassName() const override { return "TSRCRectUndo"; }

  void Undo(TSRCMapData &Map) override;
  void Redo(TSRCMapData &Map) override;
  TCellRect Bounds() const override;
  int64_t Bytes() const override;

  TPoint Chip() const { return FChip; }
  int32_t Left() const { return FLeft; }
  int32_t Top() const { return FTop; }
  const TSRCMapLayer &OldBlock() const { return *FOldBlock; }

private:
  TPoint FChip;
  int32_t FLeft = 0;
  int32_t FTop = 0;
  std::unique_ptr<TSRCMapLayer> FOldBlock;
};

// A flood fill of the 4-connected area of the seed's value.
class TSRCFillUndo : public TSRCMapUndo {
public:
  // Finds the cells the fill takes and changes none: Redo paints them, so that a fill that
  // runs out of memory while searching leaves the map as it was. The seed must not hold Chip.
  TSRCFillUndo(const TSRCMapData &Map, int32_t LayerIndex, int32_t X, int32_t Y, TPoint Chip);
  const char *ClassName() const override { return "TSRCFillUndo"; }

  void Undo(TSRCMapData &Map) override;
  void Redo(TSRCMapData &Map) override;
  TCellRect Bounds() const override { return FBounds; }
  const std::vector<TPoint> *ChangedCells() const override { return &FPositions; }
  int64_t Bytes() const override;

  TPoint Seed() const { return FSeed; }
  TPoint OldChip() const { return FOldChip; }
  TPoint Chip() const { return FChip; }
  const std::vector<TPoint> &Positions() const { return FPositions; }

private:
  void Search(const TSRCMapLayer &Layer);
  void SetAll(TSRCMapData &Map, TPoint Value);

  TPoint FSeed;
  TPoint FOldChip;
  TPoint FChip;
  std::vector<TPoint> FPositions;
  TCellRect FBounds;
};

// What the three resize records share: the sizes and the fill of new ground cells.
class TSRCSetSizeUndo : public TSRCMapUndo {
public:
  bool IsSizeRecord() const override { return true; }

protected:
  // Resizes the document.
  static void ResizeAll(TSRCMapData &Map, int32_t Width, int32_t Height);
  // The cells of Area take FillChip on layer 0 and EmptyCell on every other layer.
  static void FillNewCells(TSRCMapData &Map, const TCellRect &Area, TPoint FillChip);
};

// A resize in which neither side shrinks.
class TSRCBiggerSetSizeUndo : public TSRCSetSizeUndo {
public:
  TSRCBiggerSetSizeUndo(const TSRCMapData &Map, int32_t NewWidth, int32_t NewHeight,
                        TPoint FillChip);
  const char *ClassName() const override { return "TSRCBiggerSetSizeUndo"; }

  void Undo(TSRCMapData &Map) override;
  void Redo(TSRCMapData &Map) override;

  int32_t OldWidth() const { return FOldWidth; }
  int32_t OldHeight() const { return FOldHeight; }
  int32_t NewWidth() const { return FNewWidth; }
  int32_t NewHeight() const { return FNewHeight; }
  TPoint FillChip() const { return FFillChip; }

private:
  int32_t FOldWidth, FOldHeight, FNewWidth, FNewHeight;
  TPoint FFillChip;
};

// A resize in which exactly one side shrinks; the other may grow or stay.
class TSRCOneSmallSetSizeUndo : public TSRCSetSizeUndo {
public:
  TSRCOneSmallSetSizeUndo(const TSRCMapData &Map, int32_t NewWidth, int32_t NewHeight,
                          TPoint FillChip);
  ~TSRCOneSmallSetSizeUndo() override;
  const char *ClassName() const override { return "TSRCOneSmallSetSizeUndo"; }

  void Undo(TSRCMapData &Map) override;
  void Redo(TSRCMapData &Map) override;

  int32_t OldWidth() const { return FOldWidth; }
  int32_t OldHeight() const { return FOldHeight; }
  int32_t NewWidth() const { return FNewWidth; }
  int32_t NewHeight() const { return FNewHeight; }
  TPoint FillChip() const { return FFillChip; }
  int64_t Bytes() const override;
  // The cells the shrink removed, one strip per layer that existed when it was recorded.
  const std::vector<std::unique_ptr<TSRCMapLayer>> &Strips() const { return FStrips; }

private:
  bool WidthShrinks() const { return FNewWidth < FOldWidth; }

  int32_t FOldWidth, FOldHeight, FNewWidth, FNewHeight;
  TPoint FFillChip;
  std::vector<std::unique_ptr<TSRCMapLayer>> FStrips;
};

// A resize in which both sides shrink; the old size is the current size plus the strips.
class TSRCSmallerSetSizeUndo : public TSRCSetSizeUndo {
public:
  TSRCSmallerSetSizeUndo(const TSRCMapData &Map, int32_t NewWidth, int32_t NewHeight);
  ~TSRCSmallerSetSizeUndo() override;
  const char *ClassName() const override { return "TSRCSmallerSetSizeUndo"; }

  void Undo(TSRCMapData &Map) override;
  void Redo(TSRCMapData &Map) override;

  int64_t Bytes() const override;
  const std::vector<std::unique_ptr<TSRCMapLayer>> &RightStrips() const { return FRightStrips; }
  const std::vector<std::unique_ptr<TSRCMapLayer>> &BottomStrips() const { return FBottomStrips; }

private:
  std::vector<std::unique_ptr<TSRCMapLayer>> FRightStrips;
  std::vector<std::unique_ptr<TSRCMapLayer>> FBottomStrips;
};

// A pasted block, which may hang over any edge of the map.
class TSRCAreaRectUndo : public TSRCMapUndo {
public:
  TSRCAreaRectUndo(const TSRCMapData &Map, int32_t LayerIndex, int32_t Left, int32_t Top,
                   const TSRCMapLayer &Block);
  ~TSRCAreaRectUndo() override;
  const char *ClassName() const override { return "TSRCAreaRectUndo"; }

  void Undo(TSRCMapData &Map) override;
  void Redo(TSRCMapData &Map) override;
  TCellRect Bounds() const override;

  int64_t Bytes() const override;

  const TSRCMapLayer &Block() const { return *FBlock; }
  const TSRCMapLayer &OldBlock() const { return *FOldBlock; }
  int32_t Left() const { return FLeft; }
  int32_t Top() const { return FTop; }

private:
  std::unique_ptr<TSRCMapLayer> FBlock;
  std::unique_ptr<TSRCMapLayer> FOldBlock;
  int32_t FLeft = 0;
  int32_t FTop = 0;
};

} // namespace orv
