#pragma once

// Chip genres: what the editor knows of the chips of one terrain, found by scanning the chip
// folders of the installation and the scenario, plus the optional SelectConfig.txt arrangement.

#include "core/text/CQerl3List.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace orv::CMapChipList {

// The chip number of an empty place.
inline constexpr int16_t kNoChip = 10000;

// An ordered set of chip numbers: the negative numbers first, nearest zero first (-1, -2, ...),
// then zero and the positive numbers ascending. Numbers come from file names, so 16 bits.
class TSRCMapChipList : public TPersistent {
public:
  void AssignTo(TPersistent *Dest) const override;
  const char *ClassName() const override { return "TSRCMapChipList"; }

  int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
  // 10000 outside 0..Count-1.
  int16_t Items(int32_t Index) const;
  void Add(int16_t Number);
  void Clear();
  using TPersistent::Assign;
  void Assign(const TSRCMapChipList &Source) { FItems = Source.FItems; }
  // The number in cell A of the two-strip palette (blocks of 48: 24 chips in the left three
  // columns, the next 24 in the right three), or 10000.
  int16_t ItemAtCell(int32_t A) const;
  // The sequence position that palette cell A of the two-strip layout shows.
  static int32_t TwoStripPosition(int32_t A);

  const std::vector<int16_t> &Numbers() const { return FItems; }

private:
  void Insert(size_t At, int16_t Number);

  std::vector<int16_t> FItems;
};

// Chip numbers in the order they were added, duplicates allowed (a palette arrangement).
class TSRCMapChipLocalList : public TPersistent {
public:
  void AssignTo(TPersistent *Dest) const override;
  const char *ClassName() const override { return "TSRCMapChipLocalList"; }

  int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
  // 10000 outside 0..Count-1.
  int16_t Items(int32_t Index) const;
  void Add(int16_t Number);
  void Clear() { FItems.clear(); }

  const std::vector<int16_t> &Numbers() const { return FItems; }

private:
  std::vector<int16_t> FItems;
};

// One genre: the chips of one terrain.
class TSRCLandData : public TPersistent {
public:
  TSRCLandData();
  ~TSRCLandData() override;

  void AssignTo(TPersistent *Dest) const override;
  const char *ClassName() const override { return "TSRCLandData"; }

  // The lists exist after the first LoadChips (null before).
  TSRCMapChipList *Numeric() const { return FNumeric.get(); }
  TSRCMapChipList *Position() const { return FPosition.get(); }
  TSRCMapChipList *Local() const { return FLocal.get(); }
  TSRCMapChipLocalList *Custom() const { return FCustom.get(); }
  bool HasLists() const { return FNumeric != nullptr; }

  const std::string &Caption() const { return FCaption; }
  void SetCaption(std::string Value) { FCaption = std::move(Value); }
  const std::string &FileName() const { return FFileName; }
  void SetFileName(std::string Value) { FFileName = std::move(Value); }
  int32_t ID() const { return FID; }
  void SetID(int32_t Value) { FID = Value; }
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value) { FVisible = Value; }

  // Scans the installation's chips into Numeric, its SelectConfig.txt into Custom, and the
  // scenario's chips into Local. Either folder may be empty.
  void LoadChips(const std::filesystem::path &SRCDir, const std::filesystem::path &GameDir);

private:
  void CreateLists();

  std::unique_ptr<TSRCMapChipList> FNumeric;
  std::unique_ptr<TSRCMapChipList> FPosition;
  std::unique_ptr<TSRCMapChipList> FLocal;
  std::unique_ptr<TSRCMapChipLocalList> FCustom;
  std::string FCaption;
  std::string FFileName;
  int32_t FID = 0;
  bool FVisible = false;
};

// Adds to List the number of every entry of Folder named Stem + number + ".bmp", matching the
// stem and the extension ignoring ASCII case.
void ScanChipFolder(const std::filesystem::path &Folder, std::string_view Stem,
                    TSRCMapChipList &List);
// Reads a SelectConfig.txt: every integer of every line not starting with "#", in order.
void ReadSelectConfig(const std::filesystem::path &FileName, TSRCMapChipLocalList &Custom);

} // namespace orv::CMapChipList
