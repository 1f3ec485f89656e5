/*
 * Turns the text lines of one pilot record into a pilot and back. One cursor passes through the
 * names, pilot abilities, statistics, special powers, picture and music, up to three "==="
 * sections and the comment, and each reader leaves it at the start of the next part. Faults go to
 * the cursor, and reading continues after them, so one pass can report several. The parts are
 * gathered in a separate pilot that replaces the current one only if the cursor's result is good.
 * Saving writes the same order and the same section marks.
 */
#include "core/srcdata/CPilot.h"
#include "core/srcdata/SRCReader.h"

#include "core/platform/Cp932.h"
#include "core/text/NCommonSRC.h"
#include "core/text/StringUnitLight.h"

#include <algorithm>
#include <utility>

namespace orv {

namespace {

const std::string kNoName = Sjis(u8"名無しのパイロット");
const std::string kNewPilot = Sjis(u8"新規パイロット");
const std::string kNameFields = Sjis(u8"愛称などのデータが欠けているか多すぎます");
const std::string kAdaptationStart = Sjis(u8"地形適応の値 (");
const std::string kAdaptationEnd = Sjis(u8") が異常です。");
const std::string kExp = Sjis(u8"経験値");
const std::string kMale = Sjis(u8"男性");
const std::string kFemale = Sjis(u8"女性");
const std::string kAbilities = Sjis(u8"特殊能力");
const std::string kNoAbilities = Sjis(u8"特殊能力なし");
const std::string kPilotAbilityError =
    Sjis(u8"パイロット用特殊能力の読み込み中に以上のエラーが発生しました");
// Either heading, and either form for none, is accepted when reading; SaveToText writes only the
// two "ＳＰ" forms.
const std::string kSP = Sjis(u8"ＳＰ");
const std::string kMind = Sjis(u8"精神");
const std::string kNoSP = Sjis(u8"ＳＰなし");
const std::string kNoMind = Sjis(u8"精神なし");
const std::string kFullWidthComma = Sjis(u8"，");
const std::string kMaxSP = Sjis(u8"最大SP");
const std::string kCost = Sjis(u8"SP使用コスト");
const std::string kPilotLevel = Sjis(u8"パイロットレベル");
const std::string kUnitAbilityError = Sjis(u8"ユニットアビリティで以上のエラーが発生しました");
const std::string kWeaponError = Sjis(u8"以上のエラーが武器中に存在します");
const std::string kAbilityError = Sjis(u8"以上のエラーがアビリティで発生しました");

const std::string kStatNames[] = {Sjis(u8"格闘攻撃力"), Sjis(u8"射撃攻撃力"), Sjis(u8"命中"),
                                  Sjis(u8"回避"),       Sjis(u8"技量"),       Sjis(u8"反応")};
// The position in this table is the value held in FCharactor, so reordering the words would change
// the meaning of stored values.
const std::string kCharactorWords[] = {Sjis(u8"機械"), Sjis(u8"弱気"), Sjis(u8"普通"),
                                       Sjis(u8"強気"), Sjis(u8"超強気")};

// Position 2 needs no comparison, since it is also the answer for an unknown or empty word, which
// therefore gives no message.
uint8_t CharactorFromWord(std::string_view Word) {
  for (uint8_t i = 0; i < 5; ++i)
    if (i != 2 && Word == kCharactorWords[i])
      return i;
  return 2;
}

// The section lines from the cursor on, up to an empty line (or "===" when StopAtSection),
// each read with Read(Line, &FaultAt) and, when it reports, Summary after its messages;
// Forget takes back the entry of a faulty line past the shown ones.
template <class TRead, class TForget>
void ReadSectionLines(TSRCRecordCursor &Cursor, bool StopAtSection, std::string_view Summary,
                      const TRead &Read, const TForget &Forget) {
  while (!Cursor.AtEnd()) {
    const std::string line = TrimJ(Cursor.Peek());
    // The cursor stays on the line that ended the section, so that AtSection can then test it for
    // "===".
    if (line.empty() || (StopAtSection && line == "==="))
      return;
    Cursor.ReadEntryLine(Summary, Read, Forget);
    Cursor.Advance();
  }
}

bool AtSection(const TSRCRecordCursor &Cursor) {
  return !Cursor.AtEnd() && TrimJ(Cursor.Peek()) == "===";
}

} // namespace

TSRCPilot::TSRCPilot() {
  SetPilotGraphic("-.bmp");
  SetTurnMusic("-.mid");
  SetName(kNewPilot);
}

TSRCPilot::~TSRCPilot() = default;

std::string TSRCPilot::TerrainMove() const {
  return FormatAdaptation(FAirMove, FLandMove, FWaterMove, FSpaceMove);
}

void TSRCPilot::SetTerrainMove(std::string_view Value) {
  // ReadNames comes here only with text that ReadAdaptation has accepted; other callers must see
  // to that themselves.
  const auto ranks = ParseAdaptation(Value);
  FAirMove = static_cast<uint8_t>(ranks[0]);
  FLandMove = static_cast<uint8_t>(ranks[1]);
  FWaterMove = static_cast<uint8_t>(ranks[2]);
  FSpaceMove = static_cast<uint8_t>(ranks[3]);
}

void TSRCPilot::AssignTo(TPersistent *Dest) const {
  if (dynamic_cast<TSRCErrorData *>(Dest)) {
    TSRCData::AssignTo(Dest);
    return;
  }
  auto *dest = dynamic_cast<TSRCPilot *>(Dest);
  // Any class other than a pilot or an error record is passed over silently, where an item would
  // hand it to the base.
  if (!dest || dest == this)
    return;
  dest->FTexts = FTexts;
  dest->FSex = FSex;
  dest->FAirMove = FAirMove;
  dest->FLandMove = FLandMove;
  dest->FWaterMove = FWaterMove;
  dest->FSpaceMove = FSpaceMove;
  dest->FExp = FExp;
  dest->FPilotAbility.Assign(&FPilotAbility);
  dest->FSword = FSword;
  dest->FArrow = FArrow;
  dest->FHit = FHit;
  dest->FEvasion = FEvasion;
  dest->FCapability = FCapability;
  dest->FReaction = FReaction;
  dest->FCharactor = FCharactor;
  dest->FSpecialPowers.Assign(&FSpecialPowers);
  dest->FEquips.Assign(&FEquips);
  dest->FAbilities.Assign(&FAbilities);
  dest->FUnitAbilities.Assign(&FUnitAbilities);
}

void TSRCPilot::ReadNames(TSRCRecordCursor &Cursor) {
  const std::string_view raw = Cursor.Take();
  // Four fields are name, type, adaptation and experience; a fifth adds sex or reading, a sixth
  // holds both. "A,-,T,AAAA,50" has five, and its "-" sets neither. A wrong count is reported, but
  // the fields are still read.
  const auto fields = std::count(raw.begin(), raw.end(), ',') + 1;
  TFieldCursor line(raw);
  if (fields < 4 || fields > 6)
    Cursor.Error(kNameFields);
  SetOmissionName(CutTrimmedField(line));
  FSex = SCSNoSex;
  if (fields == 6) {
    SetSyllabary(CutTrimmedField(line));
    const std::string_view sex = CutTrimmedField(line);
    FSex = sex == kMale ? SCSMale : (sex == kFemale ? SCSFeMale : SCSNoSex);
  } else if (fields == 5) {
    // The second of five fields is the sex or, failing that, the reading.
    const std::string_view second = CutTrimmedField(line);
    if (second == kMale)
      FSex = SCSMale;
    else if (second == kFemale)
      FSex = SCSFeMale;
    else if (second != "-")
      SetSyllabary(second);
  }
  SetUnitType(CutTrimmedField(line));
  const std::string_view ranks = CutTrimmedField(line);
  if (ReadAdaptation(ranks))
    SetTerrainMove(ranks);
  else
    Cursor.ErrorIn(kAdaptationStart + QuoteForMessage(ranks) + kAdaptationEnd, ranks);
  FExp = Cursor.PilotIntField(CutTrimmedField(line), kExp);
}

void TSRCPilot::ReadPilotAbilities(TSRCRecordCursor &Cursor) {
  const std::string_view header = Cursor.Current();
  // Line is a part of the line at the cursor: a fault names the stored line that holds it.
  const auto read = [&](std::string_view Line) {
    // AddFromLine counts at from the start of Line, while the message needs a place in the stored
    // line, so the distance between the two is added. With "ab,cd" stored and "cd" as Line, an at
    // of 1 becomes 4. Line must therefore be a view into the stored line at the cursor, never into
    // a copy.
    size_t at = 0;
    const size_t before = Cursor.Msg().size();
    if (!FPilotAbility.AddFromLine(Line, Cursor.Msg(), &at) && Cursor.KeepEntryFault(before))
      Cursor.ErrorAtCursor(
          kPilotAbilityError,
          static_cast<size_t>(Line.data() - Cursor.Lines()[Cursor.Position()].data()) + at);
  };
  if (TrimJ(header) == kNoAbilities) {
    Cursor.Advance();
  } else if (TrimAscii(header) == kAbilities) {
    Cursor.Advance();
    // The entry lines end above the statistics line, the one before the special powers.
    while (Cursor.HasNext()) {
      // The test looks one line ahead. With an ability, the statistics and "ＳＰ,60" on three lines,
      // the first is read because the statistics follow it; on the second the look ahead finds
      // "ＳＰ", and the cursor stays there for LoadFromText. A copy is cut, so the stored line is
      // untouched.
      std::string following(Cursor.Peek(1));
      const std::string first = CutTrimmedField(following);
      if (first == kSP || first == kMind || first == kNoSP || first == kNoMind)
        break;
      read(Cursor.Lines()[Cursor.Position()]);
      Cursor.Advance();
    }
  } else if (!Cursor.AtEnd()) {
    const std::string_view trimmed = TrimViewJ(header);
    const size_t comma = trimmed.find(',');
    // The abilities may also stand behind a comma on the heading line. Without a comma an empty
    // view at the end of the line is passed, not a default one, because read subtracts data
    // pointers and needs one into the stored line.
    read(comma == std::string_view::npos ? trimmed.substr(trimmed.size())
                                         : trimmed.substr(comma + 1));
    Cursor.Advance();
  }
}

void TSRCPilot::ReadSpecialPowers(TSRCRecordCursor &Cursor) {
  FSpecialPowers.Clear();
  TFieldCursor line(TrimViewJ(Cursor.Take()));
  const std::string_view first = CutTrimmedField(line);
  // The line has been consumed by now, so any other heading, including the two for none, simply
  // means no special powers.
  if (first != kSP && first != kMind)
    return;
  FSpecialPowers.SetMaxSP(Cursor.PilotIntField(CutTrimmedField(line), kMaxSP));
  // Read in place, so that a message names the stored line of its field, unless a "，" is to
  // be read as ",".
  std::string powers;
  std::string_view rest = line.Rest();
  // rest becomes a view of powers, which is why powers is declared outside this branch and must
  // live until the loop is done.
  if (rest.find(kFullWidthComma) != std::string_view::npos)
    rest = powers = ReplaceAllJ(rest, kFullWidthComma, ",");
  TFieldCursor fields(rest);
  while (!fields.Empty()) {
    const std::string_view field = fields.NextTrimmedView();
    TSRCPilotSpecialPower *power = FSpecialPowers.Add();
    // Each power takes two fields. In "X=15,3" the "=" is at 2, counted from 1, so the caption is
    // the first 1 byte, the cost starts at offset 2 and the level is 3.
    const int equals = PosJ("=", field);
    power->SetCaption(equals > 0 ? field.substr(0, static_cast<size_t>(equals - 1)) : field);
    const std::string_view cost =
        equals > 0 ? field.substr(static_cast<size_t>(equals)) : std::string_view();
    // With no "=" or nothing after it the cost is -1; SaveToText writes a cost only above 0, so
    // this one stays left out.
    power->SetCost(cost.empty() ? -1 : Cursor.PilotIntField(cost, kCost));
    power->SetPilotLevel(Cursor.PilotIntField(fields.NextTrimmedView(), kPilotLevel));
  }
}

void TSRCPilot::ReadSections(TSRCRecordCursor &Cursor) {
  std::string &msg = Cursor.Msg();
  // Sections are known by position alone: unit abilities, then weapons, then abilities. The first
  // missing "===" ends them all, so an empty section must still have its mark when a later one is
  // filled.
  if (!AtSection(Cursor))
    return;
  Cursor.Advance();
  ReadSectionLines(
      Cursor, true, kUnitAbilityError,
      [&](std::string_view Line, size_t *At) {
        // The callback may report more than one place; only the first is passed on as the fault of
        // the line.
        bool first = true;
        return FUnitAbilities.AddFromLine(Line, msg, [&](size_t Entry) {
          if (std::exchange(first, false))
            *At = Entry;
        });
      },
      [] {});
  if (!AtSection(Cursor))
    return;
  Cursor.Advance();
  ReadSectionLines(
      Cursor, true, kWeaponError,
      [&](std::string_view Line, size_t *At) { return FEquips.AddFromLine(Line, msg, At); },
      [&] { FEquips.DeleteLast(); });
  if (!AtSection(Cursor))
    return;
  Cursor.Advance();
  ReadSectionLines(
      Cursor, false, kAbilityError,
      [&](std::string_view Line, size_t *At) { return FAbilities.AddFromLine(Line, msg, At); },
      [&] { FAbilities.DeleteLast(); });
}

bool TSRCPilot::LoadFromText(const TStringList &Lines, int32_t Index, std::string &Msg) {
  TSRCRecordCursor c(Lines, Index, Msg);
  c.SkipBlankAndCommentLines();
  // A text with nothing but blank and comment lines counts as success and leaves the pilot
  // unchanged, whereas an item answers false.
  if (c.AtEnd())
    return true;

  TSRCPilot fresh;
  fresh.SetName(TrimJ(c.Take()));
  fresh.ReadNames(c);
  fresh.ReadPilotAbilities(c);

  TFieldCursor line(c.Take());
  // Same order as kStatNames, which supplies the name for each message, and as the fields in the
  // text; all three must change together.
  int32_t *stats[] = {&fresh.FSword,   &fresh.FArrow,      &fresh.FHit,
                      &fresh.FEvasion, &fresh.FCapability, &fresh.FReaction};
  for (int i = 0; i < 6; ++i)
    *stats[i] = c.PilotIntField(CutTrimmedField(line), kStatNames[i]);
  fresh.FCharactor = CharactorFromWord(CutTrimmedField(line));

  fresh.ReadSpecialPowers(c);

  line = TFieldCursor(c.Take());
  fresh.SetPilotGraphic(CutTrimmedField(line));
  fresh.SetTurnMusic(CutTrimmedField(line));

  fresh.ReadSections(c);
  TStringList comment;
  c.ReadComment(comment);
  fresh.SetComment(comment);

  c.ReportOmittedFaults();
  if (c.Result())
    fresh.AssignTo(this);
  return c.Result();
}

void TSRCPilot::SaveToText(TStringList &Lines) const {
  // LoadFromText skips blank lines ahead of the name, so an empty one is replaced by a
  // placeholder.
  Lines.Add(Name().empty() ? kNoName : Name());

  std::string line = OmissionName() + ",";
  if (!Syllabary().empty())
    line += Syllabary() + ",";
  line += FSex == SCSMale ? kMale : (FSex == SCSFeMale ? kFemale : std::string("-"));
  line += "," + UnitType() + "," + TerrainMove() + "," + std::to_string(FExp);
  Lines.Add(line);

  if (FPilotAbility.Count() == 0) {
    Lines.Add(kNoAbilities);
  } else {
    Lines.Add(kAbilities);
    for (int32_t i = 0; i < FPilotAbility.Count(); ++i)
      AddWrittenLines(Lines, FPilotAbility.Items(i)->SaveToLine());
  }

  line.clear();
  for (const int32_t stat : {FSword, FArrow, FHit, FEvasion, FCapability, FReaction})
    line += std::to_string(stat) + ",";
  // A value outside the table is written as the ordinary word, which also keeps the index within
  // bounds.
  line += FCharactor < 5 ? kCharactorWords[FCharactor] : kCharactorWords[2];
  Lines.Add(line);

  if (FSpecialPowers.Count() == 0) {
    Lines.Add(kNoSP);
  } else {
    line = kSP + "," + std::to_string(FSpecialPowers.MaxSP());
    for (int32_t i = 0; i < FSpecialPowers.Count(); ++i) {
      const TSRCPilotSpecialPower *power = FSpecialPowers.Items(i);
      line += "," + power->Caption();
      if (power->Cost() > 0)
        line += "=" + std::to_string(power->Cost());
      line += "," + std::to_string(power->PilotLevel());
    }
    Lines.Add(line);
  }

  Lines.Add(PilotGraphic() + "," + TurnMusic());

  // The last filled section decides how many marks are written. A pilot with weapons only gets 2:
  // a "===" with no unit abilities below it, then a second one with the weapons. With a single
  // mark they would be read as unit abilities.
  const int sections = FAbilities.Count() > 0       ? 3
                       : FEquips.Count() > 0        ? 2
                       : FUnitAbilities.Count() > 0 ? 1
                                                    : 0;
  if (sections >= 1) {
    Lines.Add("===");
    for (int32_t i = 0; i < FUnitAbilities.Count(); ++i)
      AddWrittenLines(Lines, FUnitAbilities.Items(i)->SaveToLine());
  }
  if (sections >= 2) {
    Lines.Add("===");
    for (int32_t i = 0; i < FEquips.Count(); ++i)
      Lines.Add(FEquips.Items(i)->SaveToLine());
  }
  if (sections >= 3) {
    Lines.Add("===");
    for (int32_t i = 0; i < FAbilities.Count(); ++i)
      Lines.Add(FAbilities.Items(i)->SaveToLine());
  }

  // This blank line ends the last section; without it ReadSectionLines would take the comment
  // lines for entries.
  Lines.Add(std::string());
  AddCommentLines(Lines, Comment());
  Lines.Add(std::string());
}

TSRCData *TSRCPilotList::CreateData(int32_t Index) {
  return PutData(Index, std::make_unique<TSRCPilot>());
}

TSRCPilot *TSRCPilotList::Data(int32_t Index) const {
  // Null when the slot does not hold a pilot. The call names the base class because a plain Data
  // would call itself.
  return dynamic_cast<TSRCPilot *>(TSRCDataList::Data(Index));
}

} // namespace orv
