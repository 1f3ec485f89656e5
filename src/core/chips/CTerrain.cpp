/*
 * Turns terrain records into the line-based text of the terrain table and back. Loading walks one
 * block with a reader that passes over comment lines; each problem adds a message and clears a
 * shared success flag, while parsing goes on with a harmless value. The fields are filled in
 * place, so a copy taken beforehand is put back if the flag was cleared. Saving emits the same
 * fields in the same order and closes with an empty line, which is what ends the effect list on
 * the next load.
 */
#include "core/chips/CTerrain.h"

#include "core/chips/IntText.h"
#include "core/platform/Cp932.h"
#include "core/text/NCommonSRC.h"
#include "core/text/StringList.h"
#include "core/text/TextReader.h"

#include <array>
#include <cstdint>

namespace orv {
namespace {

const std::string kTruncated = Sjis(u8"項目が途切れています");
const std::string kNotNumber = Sjis(u8"が数値ではありません。");
const std::string kItemID = Sjis(u8"地形ID");
const std::string kItemMoveInt = Sjis(u8"移動コスト(整数部)");
const std::string kItemMove = Sjis(u8"移動コスト");
const std::string kItemHit = Sjis(u8"命中率下降値");
const std::string kItemDamage = Sjis(u8"ダメージ下降値");
const std::string kLineSuffix = Sjis(u8"行目)");
const std::string kOutOfRange = Sjis(u8")は範囲外です");

// The order must match TSRCTerrainType, since an enum value is used directly as the index. A
// function-local static is built on the first call, so it is ready even during static
// initialisation.
const std::array<std::string, 7> &LandWords() {
  static const std::array<std::string, 7> words = {
      Sjis(u8"陸"), Sjis(u8"屋内"), Sjis(u8"水"),   Sjis(u8"深水"),
      Sjis(u8"空"), Sjis(u8"宇宙"), Sjis(u8"月面"),
  };
  return words;
}

bool IsCommentOrBlank(std::string_view line) {
  const std::string_view t = TrimViewJ(line);
  return t.empty() || t[0] == '#';
}

// Walks the lines of one block; passes over comment lines inside the block.
class TBlockReader {
public:
  TBlockReader(const TStringList &lines, int32_t pos, std::string &msg, bool &ok)
      : FLines(lines), FPos(pos), FMsg(msg), FOk(ok) {}

  bool AtEnd() const { return FPos >= FLines.Count(); }
  int32_t Pos() const { return FPos; }
  // Blank lines are passed over here but not in Next, because inside a block a blank line marks
  // its end.
  void SkipLeading() {
    while (!AtEnd() && IsCommentOrBlank(FLines[FPos])) {
      ++FPos;
    }
  }
  // Past the end this records the problem and returns empty text, so the caller can go on without
  // a check after each line.
  std::string Current() {
    if (AtEnd()) {
      AddMessage(kTruncated);
      return std::string();
    }
    return std::string(FLines[FPos]);
  }
  void Next() {
    ++FPos;
    while (!AtEnd() && TrimViewJ(FLines[FPos]).starts_with('#')) {
      ++FPos;
    }
  }
  // Nothing in the reader sets FOk back to true, so one message is enough to fail the whole block.
  void AddMessage(const std::string &text) {
    FOk = false;
    if (!FMsg.empty()) {
      FMsg += "\r\n";
    }
    FMsg += text + "(" + std::to_string(FPos) + kLineSuffix;
  }
  // A value outside [Min, Max] reads as a number that does not convert, never wrapped.
  int32_t ReadInt(const std::string &text, const std::string &item, int32_t Min = INT32_MIN,
                  int32_t Max = INT32_MAX) {
    int32_t v = 0;
    if (!TryTextToInt(text, v) || v < Min || v > Max) {
      AddMessage(item + kNotNumber);
      return 0;
    }
    return v;
  }

private:
  const TStringList &FLines;
  int32_t FPos;
  std::string &FMsg;
  bool &FOk;
};

// The cost is kept in half units in 32 bits, as the game keeps any cost a table gives; only
// one whose half units leave that range is refused. A ".5" counts away from zero.
int32_t ReadMoveCost(TBlockReader &r, const std::string &text) {
  if (text == "-") {
    return 0;
  }
  const size_t dot = text.find('.');
  const int64_t whole = dot == std::string::npos ? r.ReadInt(text, kItemMove)
                                                 : r.ReadInt(text.substr(0, dot), kItemMoveInt);
  // The compare cannot start past the end: with "2." it begins at the text's size and sees an
  // empty piece.
  const bool half = dot != std::string::npos && text.compare(dot + 1, 1, "5") == 0;
  // "1.5" gives 2 * 1 + 1 = 3. The sign comes from the text because the whole part of "-0.5" is 0
  // and has lost it; the result is -1.
  const int64_t cost = 2 * whole + (half ? (text.starts_with('-') ? -1 : 1) : 0);
  // "1073741823.5" gives 2147483647 and fits; "1073741824" gives 2147483648 and is refused. The
  // sum is in 64 bits so that this test sees the true value.
  if (cost < INT32_MIN || cost > INT32_MAX) {
    r.AddMessage(kItemMove + "(" + QuoteForMessage(text) + kOutOfRange);
    return 0;
  }
  return static_cast<int32_t>(cost);
}

std::string MoveCostText(int32_t cost) {
  if (cost == 0) {
    return "-";
  }
  // Widened before negating, because -INT32_MIN does not fit in 32 bits.
  const int64_t magnitude = cost < 0 ? -int64_t{cost} : int64_t{cost};
  // The sign is written apart from the number: -1 / 2 is 0, so "-0.5" would otherwise come out as
  // "0.5".
  std::string s = (cost < 0 ? "-" : "") + std::to_string(magnitude / 2);
  if (magnitude % 2) {
    s += ".5";
  }
  return s;
}

} // namespace

const std::string &EditorHiddenEffect() {
  static const std::string effect = Sjis(u8"エディタ非表示");
  return effect;
}

// A value beyond the table falls back to the first word instead of reading past the array.
const std::string &LandTypeWord(TSRCTerrainType Type) {
  const auto &words = LandWords();
  return words[Type < words.size() ? Type : 0];
}

// The match is exact, so the word must already be trimmed and in the encoding that Sjis produces.
TSRCTerrainType LandTypeFromWord(std::string_view Word) {
  const auto &words = LandWords();
  for (size_t i = 0; i < words.size(); ++i) {
    if (words[i] == Word) {
      return static_cast<TSRCTerrainType>(i);
    }
  }
  return TTLand;
}

TSRCTerrain::TSRCTerrain() : FLandEffect(std::make_unique<TStringList>()) {}

TSRCTerrain::~TSRCTerrain() = default;

void TSRCTerrain::SetLandEffect(const TStringList &Value) { *FLandEffect = Value; }

bool TSRCTerrain::HiddenInEditor() const { return FLandEffect->IndexOf(EditorHiddenEffect()) >= 0; }

// The effect lines are copied into the target's own list, so the two terrains share nothing.
// Targets of another type are left to the base class.
void TSRCTerrain::AssignTo(TPersistent *Dest) const {
  if (auto *t = dynamic_cast<TSRCTerrain *>(Dest)) {
    if (t == this) {
      return;
    }
    t->FName = FName;
    t->FID = FID;
    t->FFileName = FFileName;
    t->FLandType = FLandType;
    t->FMoveCost = FMoveCost;
    t->FHitBonus = FHitBonus;
    t->FDamageBonus = FDamageBonus;
    *t->FLandEffect = *FLandEffect;
    return;
  }
  TSRCData::AssignTo(Dest);
}

void TSRCTerrain::SaveToText(TStringList &Lines) const {
  Lines.Add(std::to_string(FID));
  Lines.Add(FName + "," + FFileName);
  Lines.Add(LandTypeWord(FLandType) + "," + MoveCostText(FMoveCost) + "," +
            std::to_string(FHitBonus) + "," + std::to_string(FDamageBonus));
  for (const auto &line : *FLandEffect) {
    Lines.Add(line);
  }
  Lines.Add("");
}

bool TSRCTerrain::LoadFromText(const TStringList &Lines, int32_t Index, std::string &Msg) {
  bool ok = true;
  // Taken before the first field is touched; it is what a failed load restores.
  TSRCTerrain saved;
  saved.Assign(this);
  if (Index < 0) {
    Index = 0;
  }
  TBlockReader r(Lines, Index, Msg, ok);
  r.SkipLeading();
  // Reaching the end without finding a block is a success that leaves the terrain as it was.
  if (r.AtEnd()) {
    return true;
  }

  // The trimmed view points into the temporary that Current returns, so it is copied within the
  // same expression.
  FID = r.ReadInt(std::string(TrimControlsViewJ(r.Current())), kItemID);
  r.Next();

  std::string names = r.Current();
  r.Next();
  FName = TrimJ(CutToken(names, ","));
  FFileName = TrimJ(CutToken(names, ","));

  std::string values = r.Current();
  r.Next();
  // The calls must stay in field order, as each CutToken takes the next piece off the front.
  // "陸,1.5,10,5" gives TTLand, 3, 10 and 5. An unknown land word becomes TTLand without a message.
  FLandType = LandTypeFromWord(TrimJ(CutToken(values, ",")));
  FMoveCost = ReadMoveCost(r, TrimJ(CutToken(values, ",")));
  FHitBonus = r.ReadInt(TrimJ(CutToken(values, ",")), kItemHit);
  FDamageBonus = r.ReadInt(TrimJ(CutToken(values, ",")), kItemDamage);

  // A record that failed is put back as it was: a broken table of a million lines must not be
  // gathered into its effects first.
  if (ok && !r.AtEnd()) {
    FLandEffect->Clear();
    int32_t unused = 0;
    std::string line = TrimJ(Lines[r.Pos()]);
    // Stops at a blank line or at a line that is an integer, which is taken as the ID of a
    // following block that has no blank line before it.
    while (!line.empty() && !TryTextToInt(line, unused)) {
      FLandEffect->Add(line);
      r.Next();
      if (r.AtEnd()) {
        break;
      }
      line = TrimJ(Lines[r.Pos()]);
    }
  }

  if (!ok) {
    Assign(&saved);
  }
  return ok;
}

TSRCData *TSRCTerrainList::CreateData(int32_t Index) {
  return PutData(Index, std::make_unique<TSRCTerrain>());
}

} // namespace orv
