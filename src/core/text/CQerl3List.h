#pragma once

// Record base classes: every map layer and every record read from an SRC data file writes
// itself to and reads itself from a line list; a data file is read block by block into a list.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orv {

class TStringList;

// The copy protocol of persistent objects: Assign on the destination asks the source's
// AssignTo; a pair that neither side knows raises the assign error.
class TPersistent {
public:
  virtual ~TPersistent();

  // Source may be null ("nil"), which is the assign error.
  void Assign(const TPersistent *Source);
  void Assign(const TPersistent &Source) { Assign(&Source); }
  virtual void AssignTo(TPersistent *Dest) const;

  // The class name used in the assign error; every class overrides it with its own name.
  virtual const char *ClassName() const { return "TPersistent"; }

protected:
  // Raises the assign error "Source を this に代入することはできません".
  [[noreturn]] void AssignError(const TPersistent *Source) const;
};

// One record: writes itself as lines and reads itself back from lines.
class TSRCData : public TPersistent {
public:
  TSRCData() = default;
  TSRCData(const TSRCData &) = delete;
  TSRCData &operator=(const TSRCData &) = delete;
  ~TSRCData() override;

  // Any record can be turned into an error record; every other destination is an error.
  void AssignTo(TPersistent *Dest) const override;
  const char *ClassName() const override { return "TSRCData"; }

  // Appends the record's lines to the end of Lines.
  virtual void SaveToText(TStringList &Lines) const = 0;
  // Reads the record from Lines starting at line Index; true when the lines held a valid
  // record. Messages are appended to Msg.
  virtual bool LoadFromText(const TStringList &Lines, int32_t Index, std::string &Msg) = 0;

  // The SaveToText lines as one text, every line ended by CR LF.
  std::string AsText() const;
};

// A record that owns an ordered, growable array of records.
class TSRCDataArray : public TSRCData {
public:
  TSRCDataArray() = default;
  ~TSRCDataArray() override;

  void AssignTo(TPersistent *Dest) const override;
  const char *ClassName() const override { return "TSRCDataArray"; }

  // Copies the array's own fields (not its items); the base raises the assign error.
  virtual void AssignFieldsTo(TSRCDataArray *Dest) const;
  // Creates an item of the array's item class at storage position Index (use PutItem).
  virtual TSRCData *CreateData(int32_t Index) = 0;

  int32_t Count() const { return FCount; }
  int32_t Capacity() const { return static_cast<int32_t>(FItems.size()); }
  void SetCapacity(int32_t Value);

  // No range check: the caller stays within 0 to Count-1.
  TSRCData *Items(int32_t Index) const { return FItems[static_cast<size_t>(Index)].get(); }

  TSRCData *Add();
  void Delete(int32_t Index);
  void Clear();

  // The next capacity of a full array of capacity Cap.
  static int32_t GrowCapacity(int32_t Cap);

protected:
  // Stores Item at storage position Index (freeing what was there) and returns it.
  TSRCData *PutItem(int32_t Index, std::unique_ptr<TSRCData> Item);

private:
  std::vector<std::unique_ptr<TSRCData>> FItems; // length is the capacity
  int32_t FCount = 0;
};

// A block of a data file that did not read as a record, kept word for word in its place.
class TSRCErrorData : public TSRCData {
public:
  TSRCErrorData();
  ~TSRCErrorData() override;

  const char *ClassName() const override { return "TSRCErrorData"; }

  TStringList &Lines();
  const TStringList &Lines() const;

  // Every line of the block, then one empty line.
  void SaveToText(TStringList &Target) const override;
  // Copies the block starting at Index (leading and trailing blank and comment lines
  // included); always true.
  bool LoadFromText(const TStringList &Source, int32_t Index, std::string &Msg) override;

private:
  // Made only for lines to keep: a list that keeps none holds a word per broken slot.
  std::unique_ptr<TStringList> FLines;
};

// The records of one data file, one slot per block of lines. A slot holds a record of the
// list's item class, an error record, or nothing.
class TSRCDataList : public TPersistent {
public:
  TSRCDataList() = default;
  TSRCDataList(const TSRCDataList &) = delete;
  TSRCDataList &operator=(const TSRCDataList &) = delete;
  ~TSRCDataList() override;

  // Only lists are accepted; any other destination is left alone without an error.
  void AssignTo(TPersistent *Dest) const override;
  const char *ClassName() const override { return "TSRCDataList"; }

  // Creates a record of the list's item class in the (empty) slot Index (use PutData).
  virtual TSRCData *CreateData(int32_t Index) = 0;

  // Number of slots, error and empty slots included.
  int32_t Count() const { return static_cast<int32_t>(FSlots.size()); }
  // The record in slot Index, or null for an empty slot or an error record.
  TSRCData *Data(int32_t Index) const;
  // The error record in slot Index, or null.
  TSRCErrorData *ErrorData(int32_t Index) const;
  // The line of the loaded (preprocessed) text on which the block of slot Index begins,
  // leading blank and comment lines skipped; -1 when the slot did not come from a file.
  int32_t BlockLine(int32_t Index) const;
  // For a slot whose first line (its name) held a character Shift-JIS lacks, read as "？", the
  // message naming that character; empty otherwise. A name with such a "？" is no name a data
  // file holds.
  std::string NameFault(int32_t Index) const;

  // A new record in the first empty slot, or in one slot more; Index receives the slot.
  TSRCData *NewData(int32_t &Index);
  TSRCData *NewData() {
    int32_t index = 0;
    return NewData(index);
  }
  // Puts an error record copied from Source into slot Index.
  void SetError(int32_t Index, const TSRCData *Source);
  void Clear();

  // Reads a data file block by block; a block that does not read becomes an error record. A
  // line longer than kMaxTextLine throws EFileContentError, as ReadTextFileBytes does.
  void LoadFromFile(const std::filesystem::path &FileName);
  // Whether an error record read from a file keeps the block's lines (the default); a reader
  // that wants only the records that read saves holding a broken file a second time.
  void SetKeepErrorLines(bool Value) { FKeepErrorLines = Value; }
  // The same over lines already loaded (comments are cut and "_" lines joined here).
  void LoadFromLines(const TStringList &Lines);

protected:
  // Stores Item in slot Index (freeing what was there) and returns it.
  TSRCData *PutData(int32_t Index, std::unique_ptr<TSRCData> Item);

private:
  void SetSlotCount(int32_t Count);
  void ReadBlocks(TStringList &Lines);

  std::vector<std::unique_ptr<TSRCData>> FSlots;
  std::vector<int32_t> FBlockLines;                         // parallel to FSlots
  std::vector<std::pair<int32_t, std::string>> FNameFaults; // by slot
  size_t FFirstEmpty = 0;                                   // no empty slot lies below it
  bool FKeepErrorLines = true;
};

// What a data file's lines go through before their blocks are read: "//" comments cut, "_"
// lines joined (keeping the stored line of each), "，" read as ", ".
void PrepareDataLines(TStringList &Lines);

// The blocks of prepared data lines in the order a data list reads them into its slots:
// Read(Position, First) for each, Position the line its record is read from and First the
// block's first line past blank and comment lines.
void ForEachDataBlock(const TStringList &Lines,
                      const std::function<void(int32_t Position, int32_t First)> &Read);

// A line that TrimJ turns into the empty text.
bool IsBlankLine(std::string_view Line);
// A line whose TrimJ form begins with "#".
bool IsCommentLine(std::string_view Line);
// The first line from Index on that is neither blank nor a comment (Lines.Count() if none).
int32_t SkipBlankAndCommentLines(const TStringList &Lines, int32_t Index);

} // namespace orv
