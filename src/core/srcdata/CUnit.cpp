/*
 * Reads a unit record from text lines, writes it back and copies one unit into another.
 * LoadFromText passes one cursor through the class lines, the special-ability block, the status
 * lines, the entries and the comment, and each step starts where the one before stopped. Faults
 * gather in the cursor, whose result decides whether the unit just read replaces the record.
 * SaveToText writes the sections in the same order.
 */
#include "core/srcdata/CUnit.h"
#include "core/srcdata/SRCReader.h"

#include "core/platform/Cp932.h"
#include "core/text/NCommonSRC.h"
#include "core/text/StringUnitLight.h"

#include <algorithm>

namespace orv {

namespace {

const std::string kNoName = Sjis(u8"名無しのユニット");
const std::string kNewUnit = Sjis(u8"新規ユニット");
const std::string kAbilities = Sjis(u8"特殊能力");
const std::string kNoAbilities = Sjis(u8"特殊能力なし");
const std::string kPilotNum = Sjis(u8"パイロット数");
const std::string kMaximumItems = Sjis(u8"最大アイテム数");
const std::string kMove = Sjis(u8"移動力");
const std::string kRepair = Sjis(u8"修理費");
const std::string kExp = Sjis(u8"経験値");
const std::string kMaxHP = Sjis(u8"最大HP");
const std::string kMaxEN = Sjis(u8"最大EN");
const std::string kDefence = Sjis(u8"装甲");
const std::string kSpeed = Sjis(u8"運動性");
const std::string kUnitAbilityError = Sjis(u8"以上のエラーがユニット用特殊能力で発生しました");
const std::string kAdaptationError = Sjis(u8"地形適応の文字数が間違っています");
const std::string kWeaponError = Sjis(u8"武器で以上のエラーが発生しました");
const std::string kAbilityError = Sjis(u8"アビリティで以上のエラーが発生しました");

const std::string kAir = Sjis(u8"空");
const std::string kLand = Sjis(u8"陸");
const std::string kWater = Sjis(u8"水");
const std::string kEarth = Sjis(u8"地中");
const std::string kSpace = Sjis(u8"宇宙");

// The position of a word is the stored size, from 0 for "XL" to 5 for "SS". Reading and writing
// both index by it, so the order must stay.
const char *const kSizeWords[] = {"XL", "LL", "L", "M", "S", "SS"};

// The match is exact; any other word, an empty one included, gives 2, the position of "L".
uint8_t SizeFromWord(std::string_view Word) {
  for (uint8_t i = 0; i < 6; ++i)
    if (Word == kSizeWords[i])
      return i;
  return 2;
}

} // namespace

namespace {

// Where a line's text begins in the joined special-ability text: byte At of the text is byte
// Offset of line Line.
struct TTextPiece {
  size_t At;
  int32_t Line;
  size_t Offset;
};

} // namespace

// Takes the header and the ability lines after it, but leaves the HP line unread for
// ReadStatusLines. Summary is the message reported at the place of a fault.
void ReadUnitAbilityBlock(TSRCRecordCursor &Cursor, TSRCUnitAbilityList &List,
                          std::string_view Summary) {
  const int32_t headerLine = Cursor.Position();
  const std::string_view raw = Cursor.Take();
  const std::string_view header = TrimViewJ(raw);
  if (header == kNoAbilities)
    return;
  std::string text;
  std::vector<TTextPiece> pieces;
  if (header == kAbilities) {
    // The block runs up to the HP line, the first whose first field is a number; the lines
    // are joined with ",".
    while (!Cursor.AtEnd()) {
      const std::string_view line = Cursor.Peek();
      const std::string_view trimmed = TrimViewJ(line);
      // A line without a comma is tested whole. An ability line whose first field is a number
      // would end the block too.
      if (SrcStrToInt(trimmed.substr(0, trimmed.find(','))))
        break;
      // Tested on pieces and not on text: an empty first line leaves text empty, yet the next line
      // still needs its comma.
      if (!pieces.empty())
        text += ',';
      // Noted after the comma is added, so At is the first byte of the line itself: "A=1" and
      // "B=2" join to "A=1,B=2" with pieces at 0 and 4.
      pieces.push_back({text.size(), Cursor.Position(), 0});
      text += line;
      Cursor.Advance();
    }
  } else {
    // The header carries the entries after its first field.
    const size_t comma = header.find(',');
    if (comma == std::string_view::npos)
      return;
    text = header.substr(comma + 1);
    // header is a view into raw, so the pointer difference is what trimming took off the front.
    // With 2 blanks before the header and its comma at byte 8, the text begins at byte 11 of the
    // line.
    pieces.push_back({0, headerLine, static_cast<size_t>(header.data() - raw.data()) + comma + 1});
  }
  List.AddFromLine(text, Cursor.Msg(), [&](size_t At) {
    // Finds the first piece that begins after At and steps back to the one holding it. With pieces
    // at 0 and 4, a fault at 6 belongs to the second line, 2 bytes past that piece's Offset.
    const auto piece = std::prev(
        std::upper_bound(pieces.begin(), pieces.end(), At,
                         [](size_t Value, const TTextPiece &Piece) { return Value < Piece.At; }));
    Cursor.ErrorAtLine(Summary, piece->Line, piece->Offset + (At - piece->At));
  });
}

// ---- TSRCUnit -------------------------------------------------------------------------------

TSRCUnit::TSRCUnit() {
  SetUnitGraphic("-.bmp");
  SetName(kNewUnit);
}

TSRCUnit::~TSRCUnit() = default;

// An error record is filled by the base class; null, the unit itself and objects of other types
// are left alone.
void TSRCUnit::AssignTo(TPersistent *Dest) const {
  if (dynamic_cast<TSRCErrorData *>(Dest)) {
    TSRCData::AssignTo(Dest);
    return;
  }
  auto *dest = dynamic_cast<TSRCUnit *>(Dest);
  if (!dest || dest == this)
    return;
  // LoadFromText hands its result over through this method, so a field missing here would be lost
  // on every load.
  dest->FTexts = FTexts;
  dest->FPilotNum = FPilotNum;
  dest->FPilotChange = FPilotChange;
  dest->FMaximumItems = FMaximumItems;
  dest->FAirAdjustment = FAirAdjustment;
  dest->FLandAdjustment = FLandAdjustment;
  dest->FWaterAdjustment = FWaterAdjustment;
  dest->FEarthAdjustment = FEarthAdjustment;
  dest->FSpaceAdjustment = FSpaceAdjustment;
  dest->FMove = FMove;
  dest->FSize = FSize;
  dest->FRepairExpense = FRepairExpense;
  dest->FExp = FExp;
  dest->FUnitAbility.Assign(&FUnitAbility);
  dest->FMaxHP = FMaxHP;
  dest->FMaxMP = FMaxMP;
  dest->FDefence = FDefence;
  dest->FSpeed = FSpeed;
  dest->FAirMove = FAirMove;
  dest->FLandMove = FLandMove;
  dest->FWaterMove = FWaterMove;
  dest->FSpaceMove = FSpaceMove;
  dest->FWeapon.Assign(&FWeapon);
  dest->FAbility.Assign(&FAbility);
}

// Expects a newly made unit: FPilotChange is set here but not reset.
void TSRCUnit::ReadClassLines(TSRCRecordCursor &Cursor) {
  const std::string_view raw = Cursor.Take();
  const auto commas = std::count(raw.begin(), raw.end(), ',');
  TFieldCursor line(raw);
  SetOmissionName(CutTrimmedField(line));
  // Four commas mean five fields, the second being the syllabary: "a,b,c,1,2" has one, while
  // "a,c,1,2" goes straight on to the class.
  if (commas == 4)
    SetSyllabary(CutTrimmedField(line));
  SetUnitClass(CutTrimmedField(line));
  std::string_view pilots = CutTrimmedField(line);
  // "(2)" sets the flag and leaves "2" to be read as the number. Both brackets must be there, so
  // the text has at least two bytes and the length below cannot wrap.
  if (StartsWithJ("(", pilots) && EndsWithJ(")", pilots)) {
    FPilotChange = true;
    pilots = pilots.substr(1, pilots.size() - 2);
  }
  FPilotNum = Cursor.IntField(pilots, kPilotNum);
  FMaximumItems = Cursor.IntField(CutTrimmedField(line), kMaximumItems);

  line = TFieldCursor(Cursor.Take());
  const std::string_view movement = CutTrimmedField(line);
  // Each terrain is searched for on its own, so their order in the field does not matter.
  FAirAdjustment = ContainsJ(kAir, movement);
  FLandAdjustment = ContainsJ(kLand, movement);
  FWaterAdjustment = ContainsJ(kWater, movement);
  FEarthAdjustment = ContainsJ(kEarth, movement);
  FSpaceAdjustment = ContainsJ(kSpace, movement);
  FMove = Cursor.IntField(CutTrimmedField(line), kMove);
  FSize = SizeFromWord(CutTrimmedField(line));
  FRepairExpense = Cursor.IntField(CutTrimmedField(line), kRepair);
  FExp = Cursor.IntField(CutTrimmedField(line), kExp);
}

void TSRCUnit::ReadStatusLines(TSRCRecordCursor &Cursor) {
  TFieldCursor line(Cursor.Take());
  FMaxHP = Cursor.IntField(CutTrimmedField(line), kMaxHP);
  FMaxMP = Cursor.IntField(CutTrimmedField(line), kMaxEN);
  FDefence = Cursor.IntField(CutTrimmedField(line), kDefence);
  FSpeed = Cursor.IntField(CutTrimmedField(line), kSpeed);

  line = TFieldCursor(Cursor.Take());
  // Only codes up to 32 are trimmed here: rank letters in full-width spaces are not 4 letters.
  const std::string_view ranks = TrimAsciiView(line.Next());
  if (const auto r = ReadAdaptation(ranks)) {
    FAirMove = static_cast<uint8_t>((*r)[0]);
    FLandMove = static_cast<uint8_t>((*r)[1]);
    FWaterMove = static_cast<uint8_t>((*r)[2]);
    FSpaceMove = static_cast<uint8_t>((*r)[3]);
  } else {
    // The four ranks keep their initial values, and the picture is still read from the rest of the
    // line.
    Cursor.ErrorIn(kAdaptationError, ranks);
  }
  SetUnitGraphic(CutTrimmedField(line));
}

// Reads weapons up to "===", a blank line or the end, then abilities up to a blank line or the
// end. The blank line is not consumed, so the comment is read from there.
void TSRCUnit::ReadEntries(TSRCRecordCursor &Cursor) {
  if (Cursor.AtEnd())
    return;
  std::string current = TrimJ(Cursor.Peek());
  while (!current.empty() && current != "===") {
    Cursor.ReadEntryLine(
        kWeaponError,
        [&](std::string_view Line, size_t *At) {
          return FWeapon.AddFromLine(Line, Cursor.Msg(), At);
        },
        [&] { FWeapon.DeleteLast(); });
    // Done whatever came of the line, so one faulty weapon does not keep the following ones from
    // being read.
    Cursor.Advance();
    if (Cursor.AtEnd())
      return;
    current = TrimJ(Cursor.Peek());
  }
  if (current != "===")
    return;
  // "===" with nothing after it opens an empty section.
  Cursor.Advance();
  if (Cursor.AtEnd())
    return;
  current = TrimJ(Cursor.Peek());
  // "===" is no separator any more: a second one is read as an ability line.
  while (!current.empty()) {
    Cursor.ReadEntryLine(
        kAbilityError,
        [&](std::string_view Line, size_t *At) {
          return FAbility.AddFromLine(Line, Cursor.Msg(), At);
        },
        [&] { FAbility.DeleteLast(); });
    Cursor.Advance();
    if (Cursor.AtEnd())
      return;
    current = TrimJ(Cursor.Peek());
  }
}

bool TSRCUnit::LoadFromText(const TStringList &Lines, int32_t Index, std::string &Msg) {
  TSRCRecordCursor c(Lines, Index, Msg);
  c.SkipBlankAndCommentLines();
  // With nothing but blank and comment lines left, the load succeeds and the record stays as it
  // was.
  if (c.AtEnd())
    return true;

  // All sections are read into a separate unit, so a fault in a late one cannot leave this record
  // half changed.
  TSRCUnit fresh;
  fresh.SetName(TrimJ(c.Take()));
  fresh.ReadClassLines(c);
  ReadUnitAbilityBlock(c, fresh.FUnitAbility, kUnitAbilityError);
  fresh.ReadStatusLines(c);
  fresh.ReadEntries(c);
  TStringList comment;
  c.ReadComment(comment);
  fresh.SetComment(comment);

  c.ReportOmittedFaults();
  if (c.Result())
    fresh.AssignTo(this);
  return c.Result();
}

void TSRCUnit::SaveToText(TStringList &Lines) const {
  Lines.Add(Name().empty() ? kNoName : Name());

  std::string line = OmissionName() + ",";
  // An empty syllabary is left out together with its comma, because ReadClassLines tells the two
  // forms apart by the number of commas.
  if (!Syllabary().empty())
    line += Syllabary() + ",";
  line += UnitClass() + ",";
  const std::string pilots = std::to_string(FPilotNum);
  line += FPilotChange ? "(" + pilots + ")" : pilots;
  line += "," + std::to_string(FMaximumItems);
  Lines.Add(line);

  line.clear();
  if (FAirAdjustment)
    line += kAir;
  if (FLandAdjustment)
    line += kLand;
  if (FWaterAdjustment)
    line += kWater;
  if (FEarthAdjustment)
    line += kEarth;
  if (FSpaceAdjustment)
    line += kSpace;
  line += "," + std::to_string(FMove);
  line += ",";
  // The test keeps the index inside the table; a size beyond it is written as "M".
  line += FSize < 6 ? kSizeWords[FSize] : "M";
  line += "," + std::to_string(FRepairExpense) + "," + std::to_string(FExp);
  Lines.Add(line);

  if (FUnitAbility.Count() == 0) {
    Lines.Add(kNoAbilities);
  } else {
    Lines.Add(kAbilities);
    for (int32_t i = 0; i < FUnitAbility.Count(); ++i)
      AddWrittenLines(Lines, FUnitAbility.Items(i)->SaveToLine());
  }

  Lines.Add(std::to_string(FMaxHP) + "," + std::to_string(FMaxMP) + "," + std::to_string(FDefence) +
            "," + std::to_string(FSpeed));
  Lines.Add(FormatAdaptation(FAirMove, FLandMove, FWaterMove, FSpaceMove) + "," + UnitGraphic());
  for (int32_t i = 0; i < FWeapon.Count(); ++i)
    Lines.Add(FWeapon.Items(i)->SaveToLine());
  // Without abilities the separator is left out as well, and ReadEntries then stops at the blank
  // line.
  if (FAbility.Count() > 0) {
    Lines.Add("===");
    for (int32_t i = 0; i < FAbility.Count(); ++i)
      Lines.Add(FAbility.Items(i)->SaveToLine());
  }
  // This blank line ends the entries; without it ReadEntries would take the first comment line for
  // a weapon or an ability.
  Lines.Add(std::string());
  if (const TStringList comment = Comment(); comment.Count() > 0) {
    for (const std::string_view line : comment)
      Lines.Add("#" + std::string(line));
    Lines.Add(std::string());
  }
}

// ---- TSRCUnitList ---------------------------------------------------------------------------

TSRCData *TSRCUnitList::CreateData(int32_t Index) {
  return PutData(Index, std::make_unique<TSRCUnit>());
}

// Gives null when the slot holds a record of another type, such as an error record, so callers
// must test the result.
TSRCUnit *TSRCUnitList::Data(int32_t Index) const {
  return dynamic_cast<TSRCUnit *>(TSRCDataList::Data(Index));
}

} // namespace orv
