/*
 * Copies records and lists through a two-sided protocol and turns a data file into slots, one per
 * block of lines. Loading runs from decoded bytes to prepared lines; ForEachDataBlock then finds
 * each block, NewData makes a record in a slot and that record's LoadFromText reads the block,
 * with an error record taking the slot on failure. Slots and their block lines are parallel
 * vectors that must change length together, and FFirstEmpty is a lower bound that spares the
 * search for a free slot. TSRCDataArray instead keeps its items packed at the front of a vector
 * whose length is the capacity.
 */
#include "core/text/CQerl3List.h"

#include "core/platform/Cp932.h"

#include "core/platform/Errors.h"
#include "core/text/NCommonSRC.h"
#include "core/text/StringList.h"
#include "core/text/TextEncoding.h"

#include <algorithm>

namespace orv {
namespace {

// Slot and storage positions fail with the list index error, as the line list's do.
template <class Vector> auto &At(Vector &items, int32_t Index) {
  if (Index < 0 || static_cast<size_t>(Index) >= items.size()) {
    throw EListError(Index);
  }
  return items[static_cast<size_t>(Index)];
}

} // namespace

// ---- TPersistent ----

TPersistent::~TPersistent() = default;

// The source's virtual AssignTo decides whether the pair is known; an override that doesn't
// recognise Dest falls back to its base, which ends in the assign error. AssignError never
// returns, so a null Source isn't dereferenced.
void TPersistent::Assign(const TPersistent *Source) {
  if (Source == nullptr) {
    AssignError(nullptr);
  }
  Source->AssignTo(this);
}

void TPersistent::AssignTo(TPersistent *Dest) const {
  if (Dest == nullptr) {
    throw EAssignError(ClassName(), "nil");
  }
  // The call goes to the destination so that the error names this object as the source and Dest as
  // the target.
  Dest->AssignError(this);
}

void TPersistent::AssignError(const TPersistent *Source) const {
  throw EAssignError(Source != nullptr ? Source->ClassName() : "nil", ClassName());
}

// ---- TSRCData ----

TSRCData::~TSRCData() = default;

void TSRCData::AssignTo(TPersistent *Dest) const {
  // The copy goes through text, so the error record holds what SaveToText writes, not the lines
  // the record was once read from.
  if (auto *error = dynamic_cast<TSRCErrorData *>(Dest)) {
    TStringList lines;
    SaveToText(lines);
    std::string msg;
    error->LoadFromText(lines, 0, msg);
    return;
  }
  TPersistent::AssignTo(Dest);
}

std::string TSRCData::AsText() const {
  TStringList lines;
  SaveToText(lines);
  return lines.Text();
}

// ---- TSRCDataArray ----

TSRCDataArray::~TSRCDataArray() { Clear(); }

void TSRCDataArray::AssignTo(TPersistent *Dest) const {
  auto *dest = dynamic_cast<TSRCDataArray *>(Dest);
  if (dest == nullptr) {
    TSRCData::AssignTo(Dest);
    return;
  }
  if (dest == this) {
    return; // copying onto itself would clear the source first
  }
  dest->Clear();
  dest->SetCapacity(Capacity());
  AssignFieldsTo(dest);
  for (int32_t i = 0; i < FCount; ++i) {
    // Add has the destination create the item, so its class is the destination's choice; Assign
    // then fills it from the source item.
    dest->Add()->Assign(Items(i));
  }
}

void TSRCDataArray::AssignFieldsTo(TSRCDataArray *Dest) const {
  if (Dest == nullptr) {
    throw EAssignError(ClassName(), "nil");
  }
  // Throws for a real destination too: an array class can be copied to another array only if it
  // overrides this.
  throw EAssignError(ClassName(), Dest->ClassName());
}

void TSRCDataArray::SetCapacity(int32_t Value) {
  Value = std::max(Value, 0);
  if (Value < FCount) {
    // Items past the new capacity are freed and the count follows: with 5 items, a capacity of 3
    // drops items 3 and 4.
    for (int32_t i = Value; i < FCount; ++i) {
      FItems[static_cast<size_t>(i)].reset();
    }
    FCount = Value;
  }
  FItems.resize(static_cast<size_t>(Value));
}

// Every step is larger than Cap, so a full array gains room. From empty the capacities run 4, 8,
// 12, 28, 44, 60, 76, 95.
int32_t TSRCDataArray::GrowCapacity(int32_t Cap) {
  if (Cap <= 8) {
    return Cap + 4;
  }
  if (Cap <= 64) {
    return Cap + 16;
  }
  return Cap + Cap / 4;
}

TSRCData *TSRCDataArray::Add() {
  if (FCount == Capacity()) {
    SetCapacity(GrowCapacity(Capacity()));
  }
  // The count rises only after CreateData returns, so the new item's position is the old count,
  // and a throw leaves the count as it was.
  TSRCData *item = CreateData(FCount);
  ++FCount;
  return item;
}

void TSRCDataArray::Delete(int32_t Index) {
  if (Index < 0 || Index >= FCount) {
    throw EListError(Index);
  }
  auto first = FItems.begin() + Index;
  first->reset();
  // Moves the freed slot behind the last item and keeps the capacity: A, B, C, D without item 1
  // becomes A, C, D, null with a count of 3.
  std::rotate(first, first + 1, FItems.begin() + FCount);
  --FCount;
}

void TSRCDataArray::Clear() {
  FItems.clear();
  FItems.shrink_to_fit();
  FCount = 0;
}

TSRCData *TSRCDataArray::PutItem(int32_t Index, std::unique_ptr<TSRCData> Item) {
  // The range checked is the capacity, not the count, because Add stores its item at position
  // FCount before counting it.
  auto &slot = At(FItems, Index);
  slot = std::move(Item);
  return slot.get();
}

// ---- line kinds ----

bool IsBlankLine(std::string_view Line) { return TrimViewJ(Line).empty(); }

bool IsCommentLine(std::string_view Line) { return TrimViewJ(Line).starts_with('#'); }

namespace {

bool IsBlankOrComment(std::string_view Line) {
  const std::string_view trimmed = TrimViewJ(Line);
  return trimmed.empty() || trimmed[0] == '#';
}

// Heads the comment of the next record, so an error block must not swallow it.
bool IsRecordHeader(std::string_view Line) { return TrimViewJ(Line).starts_with("#SRCQerl2H "); }

// The game reads every "，" of a data line as ", " before it splits the line into fields.
void SpreadFullWidthCommas(TStringList &Lines) {
  static const std::string kFullWidthComma = Sjis(u8"，");
  for (int32_t i = 0; i < Lines.Count(); ++i) {
    if (Lines[i].find(kFullWidthComma) != std::string::npos)
      Lines.Put(i, ReplaceAllJ(Lines[i], kFullWidthComma, ", "));
  }
}

int32_t SkipNonBlank(const TStringList &Lines, int32_t Index) {
  while (Index < Lines.Count() && !IsBlankLine(Lines.Get(Index))) {
    ++Index;
  }
  return Index;
}

} // namespace

void PrepareDataLines(TStringList &Lines) {
  PreprocessLines(Lines);
  SpreadFullWidthCommas(Lines);
}

int32_t SkipBlankAndCommentLines(const TStringList &Lines, int32_t Index) {
  while (Index < Lines.Count() && IsBlankOrComment(Lines.Get(Index))) {
    ++Index;
  }
  return Index;
}

// ---- TSRCErrorData ----

TSRCErrorData::TSRCErrorData() = default;

TSRCErrorData::~TSRCErrorData() = default;

TStringList &TSRCErrorData::Lines() {
  if (!FLines)
    FLines = std::make_unique<TStringList>();
  return *FLines;
}

const TStringList &TSRCErrorData::Lines() const {
  // One shared empty list answers for all records without lines, so reading them allocates
  // nothing.
  static const TStringList kNone;
  return FLines ? *FLines : kNone;
}

void TSRCErrorData::SaveToText(TStringList &Target) const {
  const TStringList &lines = Lines();
  for (int32_t i = 0; i < lines.Count(); ++i) {
    Target.Add(lines.Get(i));
  }
  Target.Add("");
}

bool TSRCErrorData::LoadFromText(const TStringList &Source, int32_t Index, std::string & /*Msg*/) {
  const int32_t first = std::max(Index, 0);
  int32_t i = first;
  const int32_t count = Source.Count();
  while (i < count && IsBlankOrComment(Source.Get(i)))
    ++i;
  while (i < count && !IsBlankLine(Source.Get(i)))
    ++i;
  while (i < count && IsBlankOrComment(Source.Get(i)) && !IsRecordHeader(Source.Get(i)))
    ++i;
  // Source may be this record's own lines (an error record assigned to itself).
  TStringList lines;
  lines.Reserve(std::max(i - first, 0));
  for (int32_t k = first; k < i; ++k)
    lines.Add(Source.Get(k));
  Lines() = std::move(lines);
  return true;
}

// ---- TSRCDataList ----

TSRCDataList::~TSRCDataList() { Clear(); }

void TSRCDataList::AssignTo(TPersistent *Dest) const {
  auto *dest = dynamic_cast<TSRCDataList *>(Dest);
  if (dest == nullptr || dest == this) {
    return;
  }
  dest->Clear();
  // The slots must exist before CreateData, since PutData range-checks its index. Slots empty in
  // the source stay null with block line -1.
  dest->SetSlotCount(Count());
  for (int32_t i = 0; i < Count(); ++i) {
    const TSRCData *source = FSlots[static_cast<size_t>(i)].get();
    if (source == nullptr) {
      continue;
    }
    if (dynamic_cast<const TSRCErrorData *>(source) != nullptr) {
      dest->SetError(i, source);
    } else {
      dest->CreateData(i)->Assign(source);
    }
    dest->FBlockLines[static_cast<size_t>(i)] = FBlockLines[static_cast<size_t>(i)];
  }
  dest->FNameFaults = FNameFaults;
}

TSRCData *TSRCDataList::Data(int32_t Index) const {
  TSRCData *data = At(FSlots, Index).get();
  if (dynamic_cast<TSRCErrorData *>(data) != nullptr) {
    return nullptr;
  }
  return data;
}

TSRCErrorData *TSRCDataList::ErrorData(int32_t Index) const {
  return dynamic_cast<TSRCErrorData *>(At(FSlots, Index).get());
}

int32_t TSRCDataList::BlockLine(int32_t Index) const { return At(FBlockLines, Index); }

TSRCData *TSRCDataList::NewData(int32_t &Index) {
  // Every slot below FFirstEmpty is known to be filled, so reading a file block by block
  // does not search all earlier slots once per block.
  FFirstEmpty = std::min(FFirstEmpty, FSlots.size());
  auto empty =
      std::find(FSlots.begin() + static_cast<std::ptrdiff_t>(FFirstEmpty), FSlots.end(), nullptr);
  // With no empty slot this is the old slot count, the index of the slot added next. It is taken
  // before the resize, which may invalidate the iterator.
  Index = static_cast<int32_t>(empty - FSlots.begin());
  if (empty == FSlots.end()) {
    SetSlotCount(Count() + 1);
  }
  FBlockLines[static_cast<size_t>(Index)] = -1;
  // Raised before CreateData, so that storing a null item there through PutData can lower it
  // again.
  FFirstEmpty = static_cast<size_t>(Index) + 1;
  return CreateData(Index);
}

void TSRCDataList::SetError(int32_t Index, const TSRCData *Source) {
  auto &slot = At(FSlots, Index);
  if (dynamic_cast<TSRCErrorData *>(slot.get()) == nullptr) {
    slot = std::make_unique<TSRCErrorData>();
  }
  slot->Assign(Source);
}

void TSRCDataList::Clear() {
  FSlots.clear();
  FNameFaults.clear();
  FFirstEmpty = 0;
  FBlockLines.clear();
}

void TSRCDataList::LoadFromFile(const std::filesystem::path &FileName) {
  Clear();
  TStringList lines;
  // A line over the limit stops the read there, as in every text reader.
  TDecodedText decoded = DecodeDataText(ReadTextFileBytes(FileName));
  lines.SetText(std::make_shared<const std::string>(std::move(decoded.Text)));
  // Joins lines, so block lines count prepared lines while Unmapped counts stored ones;
  // PhysicalLine translates between them below.
  ReadBlocks(lines);
  // The characters that became "？" on a record's first line, by slot: both run in line order.
  size_t next = 0;
  for (int32_t slot = 0; slot < Count() && next < decoded.Unmapped.size(); ++slot) {
    const int32_t at = FBlockLines[static_cast<size_t>(slot)];
    // A text of nothing but blank and comment lines still gives one block, whose first line is
    // Lines.Count() and can't be looked up.
    if (at < 0 || at >= lines.Count())
      continue;
    const int32_t first = lines.PhysicalLine(at);
    const int32_t after = lines.PhysicalLine(at + 1);
    while (next < decoded.Unmapped.size() && decoded.Unmapped[next].Line < first)
      ++next;
    // Only the first such character of a slot makes a message. Faults are appended in rising slot
    // order, which NameFault's binary search relies on.
    if (next < decoded.Unmapped.size() && decoded.Unmapped[next].Line < after)
      FNameFaults.emplace_back(slot, UnmappableMessage(decoded.Unmapped[next]));
  }
}

std::string TSRCDataList::NameFault(int32_t Index) const {
  const auto at = std::lower_bound(FNameFaults.begin(), FNameFaults.end(), Index,
                                   [](const std::pair<int32_t, std::string> &Fault, int32_t Slot) {
                                     return Fault.first < Slot;
                                   });
  return at != FNameFaults.end() && at->first == Index ? at->second : std::string();
}

void TSRCDataList::LoadFromLines(const TStringList &Source) {
  // ReadBlocks rewrites the lines it is given, so it works on a copy.
  TStringList lines = Source;
  ReadBlocks(lines);
}

void ForEachDataBlock(const TStringList &Lines,
                      const std::function<void(int32_t Position, int32_t First)> &Read) {
  int32_t position = 0;
  while (position < Lines.Count()) {
    const int32_t first = SkipBlankAndCommentLines(Lines, position);
    Read(position, first);
    position = SkipNonBlank(Lines, first);
    // Skipping here as well keeps trailing blank and comment lines from making a block of their
    // own. For "#a", "A", "", "#b", "B" the calls are (0, 1) and (4, 4): only the first block can
    // have Position before First.
    position = SkipBlankAndCommentLines(Lines, position);
  }
}

void TSRCDataList::ReadBlocks(TStringList &Lines) {
  Clear();
  std::string msg;
  PrepareDataLines(Lines);
  ForEachDataBlock(Lines, [&](int32_t Position, int32_t First) {
    int32_t slot = 0;
    TSRCData *record = NewData(slot);
    // Set after NewData, which resets the slot's line to -1.
    FBlockLines[static_cast<size_t>(slot)] = First;
    if (!record->LoadFromText(Lines, Position, msg)) {
      // Frees the failed record, so the pointer from NewData must not be used from here on.
      FSlots[static_cast<size_t>(slot)] = std::make_unique<TSRCErrorData>();
      if (FKeepErrorLines)
        FSlots[static_cast<size_t>(slot)]->LoadFromText(Lines, Position, msg);
    }
    // A list keeps no messages: a file of many faulty blocks must not pile them up.
    msg.clear();
  });
  // The slots of a large file stay as long as the list: no room left over from growing.
  FSlots.shrink_to_fit();
  FBlockLines.shrink_to_fit();
}

TSRCData *TSRCDataList::PutData(int32_t Index, std::unique_ptr<TSRCData> Item) {
  auto &slot = At(FSlots, Index);
  // Emptying a slot may put a gap below FFirstEmpty; filling one can't, so the bound then stays.
  if (!Item)
    FFirstEmpty = std::min(FFirstEmpty, static_cast<size_t>(Index));
  slot = std::move(Item);
  return slot.get();
}

void TSRCDataList::SetSlotCount(int32_t Count) {
  // Both vectors are resized here together; added slots start as null with block line -1.
  FSlots.resize(static_cast<size_t>(std::max(Count, 0)));
  FBlockLines.resize(FSlots.size(), -1);
}

} // namespace orv
