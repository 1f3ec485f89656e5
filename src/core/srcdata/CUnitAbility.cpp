/*
 * Reads and writes the comma-separated special-ability entries of units, pilots and items.
 * AddFromLine splits a text into entries; AddEntry turns an ordinary one into a list item, while
 * AddExplanation gives the text of a "=解説" entry to the item it names. Items are looked up by
 * their omission name or its first field, so an explanation has to come after the entry it
 * explains. SaveToLine writes the parts in the order that AddEntry takes them apart from the end,
 * so the two must change together.
 */
#include "core/srcdata/CUnitAbility.h"
#include "core/srcdata/SRCReader.h"

#include "core/platform/Cp932.h"
#include "core/text/NCommonSRC.h"
#include "core/text/StringUnitLight.h"

#include <optional>

namespace orv {

namespace {

const std::string kExplanationMark = Sjis(u8"=解説");
const std::string kExplanationWritten = Sjis(u8"=解説 ");
const std::string kExplanationPrefix = Sjis(u8"解説 ");
const std::string kHidden = Sjis(u8"非表示");
const std::string kLevelMessage = Sjis(u8"ユニット能力のレベル");
const std::string kNotANumber = Sjis(u8")は数ではありません");

// The blank that ends directly before byte index At: its start, or npos when there is none.
size_t BlankBefore(std::string_view S, size_t At) {
  if (At == 0)
    return std::string_view::npos;
  if (static_cast<unsigned char>(S[At - 1]) <= 32)
    return At - 1; // a byte this low is never the second byte of a character
  // 0x81 0x40 is the full-width blank. 0x81 can also be the second byte of a character that a
  // plain "@" follows, so the byte type is checked before both bytes are taken as one blank.
  if (At >= 2 && static_cast<unsigned char>(S[At - 2]) == 0x81 &&
      static_cast<unsigned char>(S[At - 1]) == 0x40 &&
      ByteTypeAt(S, static_cast<int>(At - 1)) == mbLeadByte)
    return At - 2;
  return std::string_view::npos;
}

size_t LeadingBlanks(std::string_view S) {
  size_t at = 0;
  size_t len = 0;
  while (IsBlankAt(S, at, &len))
    at += len;
  return at;
}

// A level written as an expression in double quotes, as "Max(Skill(ＮＴ), 0)".
bool IsQuotedExpression(std::string_view Text) {
  const std::string_view t = TrimViewJ(Text);
  // The size test keeps a lone quote from counting as both ends.
  return t.size() >= 2 && t.front() == '"' && t.back() == '"';
}

// The Open that pairs with the Close ending Token, brackets inside counted; when they do not
// pair, the last Open. npos when there is none. Neither bracket is ever the second byte of a
// character, so a byte scan keeps to characters.
size_t MatchingOpen(std::string_view Token, char Open, char Close) {
  // For "X (A (B))" the depth rises to 2 at the inner ")", falls to 1 at the inner "(" and to 0 at
  // byte 2, which is returned. "X (A))" never comes back to 0 and falls through to the last "(",
  // also byte 2.
  int depth = 0;
  for (size_t i = Token.size(); i-- > 0;) {
    if (Token[i] == Close)
      ++depth;
    else if (Token[i] == Open && --depth == 0)
      return i;
  }
  return Token.rfind(Open);
}

} // namespace

// An empty result does not tell whether Token changed: "X ()" returns the empty text too, but
// leaves Token as "X".
std::string CutTrailingCondition(std::string &Token, char Open, char Close) {
  if (Token.empty() || Token.back() != Close)
    return std::string();
  const size_t open = MatchingOpen(Token, Open, Close);
  if (open == std::string::npos || open == 0)
    return std::string();
  // A bracket with no blank before it belongs to the name: "X(A)" stays whole.
  const size_t blank = BlankBefore(Token, open);
  if (blank == std::string_view::npos)
    return std::string();
  std::string cut = TrimJ(std::string_view(Token).substr(blank));
  Token.erase(blank);
  if (!cut.empty() && cut.front() == Open)
    cut.erase(0, 1);
  if (!cut.empty() && cut.back() == Close)
    cut.pop_back();
  return cut;
}

// ---- TSRCUnitAbility ------------------------------------------------------------------------

void TSRCUnitAbility::Assign(const TPersistent *Source) {
  if (auto *source = dynamic_cast<const TSRCUnitAbility *>(Source))
    source->AssignTo(this);
}

void TSRCUnitAbility::AssignTo(TPersistent *Dest) const {
  auto *dest = dynamic_cast<TSRCUnitAbility *>(Dest);
  if (!dest) {
    TPersistent::AssignTo(Dest);
    return;
  }
  dest->FTexts = FTexts;
  dest->FLevel = FLevel;
  dest->FLevelAliable = FLevelAliable;
}

std::string TSRCUnitAbility::ExplanationKey() const {
  std::string rest = TrimJ(OmissionName());
  std::string word = ReadField(rest);
  return word.empty() ? OmissionName() : word;
}

// Name Shield, level 2, omission name Guard, rule of use U and rule of show S give
// "ShieldLv2=Guard <U> (S)". The blanks before the brackets are needed, as CutTrailingCondition
// passes over a bracket without one.
std::string TSRCUnitAbility::SaveToLine() const {
  std::string line = Name();
  if (FLevelAliable)
    line += "Lv" + SrcFloatToStr(FLevel);
  if (!OmissionName().empty())
    line += "=" + OmissionName();
  if (!RuleOfUse().empty())
    line += " <" + RuleOfUse() + ">";
  if (!RuleofShow().empty())
    line += " (" + RuleofShow() + ")";
  if (Explanation().empty())
    return line;
  const std::string trimmed = TrimAscii(OmissionName());
  std::string key = trimmed.substr(0, trimmed.find(' '));
  if (key.empty())
    key = trimmed;
  // Entries with this key are written without their explanation.
  if (key == kHidden)
    return line;
  line += "\r\n" + key + kExplanationWritten;
  // The quotes keep the commas inside one entry when NextQuotedTrimmed splits the line again.
  if (Explanation().find(',') != std::string::npos)
    line += "\"" + Explanation() + "\"";
  else
    line += Explanation();
  return line;
}

// ---- TSRCUnitAbilityList --------------------------------------------------------------------

bool TSRCUnitAbilityList::AddFromLine(std::string_view Text, std::string &Msg) {
  return AddFromLine(Text, Msg, nullptr);
}

bool TSRCUnitAbilityList::AddFromLine(std::string_view Text, std::string &Msg,
                                      const std::function<void(size_t)> &OnFault) {
  bool result = true;
  std::optional<TExplanationIndex> index;
  TFieldCursor fields(Text);
  while (!fields.Empty()) {
    const std::string_view rest = fields.Rest();
    std::string entry = fields.NextQuotedTrimmed();
    if (entry.empty())
      continue;
    // PosJ counts from 1 and gives 0 for no match, hence the "at - 1" for the byte offset.
    const int at = PosJ(kExplanationMark, entry);
    if (at > 0) {
      // Built when the first explanation comes and kept up to date after: a text of many
      // explanations is not read in time quadratic in its entries.
      if (!index) {
        index.emplace();
        for (int32_t i = 0; i < Count(); ++i)
          IndexEntry(*index, i);
      }
      AddExplanation(entry, static_cast<size_t>(at - 1), *index);
      continue;
    }
    // A level that does not read still leaves its entry in the list, so the last item is the new
    // one in either case.
    if (!AddEntry(std::move(entry), Msg)) {
      result = false;
      // rest is a view into Text, so the pointer difference is a byte offset. In "A Lv1, B Lvx"
      // the second rest starts at 6 and has one blank, so the fault is reported at 7, on the "B".
      if (OnFault)
        OnFault(static_cast<size_t>(rest.data() - Text.data()) + LeadingBlanks(rest));
    }
    // Before the first explanation there is no index to update; building it covers the entries
    // read so far.
    if (index)
      IndexEntry(*index, Count() - 1);
  }
  return result;
}

void TSRCUnitAbilityList::IndexEntry(TExplanationIndex &Index, int32_t At) const {
  // Later entries replace earlier ones: an explanation finds the last entry it matches.
  const TSRCUnitAbility &item = *Items(At);
  Index[item.ExplanationKey()] = At;
  Index[item.OmissionName()] = At;
}

void TSRCUnitAbilityList::AddExplanation(const std::string &Entry, size_t At,
                                         TExplanationIndex &Index) {
  const std::string name = Entry.substr(0, At);
  std::string text = TrimLeftJ(std::string_view(Entry).substr(At + kExplanationMark.size()));
  // Only the text between the quotes is kept; whatever follows the closing quote is dropped.
  if (!text.empty() && text[0] == '"') {
    text.erase(0, 1);
    const size_t quote = text.find('"');
    if (quote != std::string::npos)
      text.erase(quote);
  }
  // A later explanation replaces an earlier one, and an empty one clears it. With no match, an
  // empty text adds nothing and any other becomes an entry of its own.
  if (const auto found = Index.find(name); found != Index.end()) {
    Items(found->second)->SetExplanation(text);
    return;
  }
  if (text.empty())
    return;
  TSRCUnitAbility *item = Add();
  item->SetName(name);
  item->SetOmissionName(kExplanationPrefix + text);
  IndexEntry(Index, Count() - 1);
}

// "ShieldLv2=Guard <U> (S)" loses "(S)", then "<U>", then "=Guard", then "Lv2", which leaves
// "Shield" as the name.
bool TSRCUnitAbilityList::AddEntry(std::string Token, std::string &Msg) {
  TSRCUnitAbility *item = Add();
  item->SetRuleofShow(CutTrailingCondition(Token, '(', ')'));
  item->SetRuleOfUse(CutTrailingCondition(Token, '<', '>'));
  // Cut before the level is looked for, so that an "Lv" in the data after "=" is not taken for
  // one.
  const int equals = PosJ("=", Token);
  if (equals > 0) {
    item->SetOmissionName(Token.substr(static_cast<size_t>(equals)));
    Token.erase(static_cast<size_t>(equals - 1));
  }
  bool result = true;
  if (ContainsTextJ("Lv", Token)) {
    // The last "Lv" counts: "LvUpLv3" is the name "LvUp" at level 3.
    const size_t lv = static_cast<size_t>(LastPosJ("Lv", Token, true) - 1);
    const std::string levelText = Token.substr(lv + 2);
    Token.erase(lv);
    item->SetLevelAliable(true);
    if (auto level = SrcStrToFloat(levelText)) {
      item->SetLevel(*level);
    } else if (IsQuotedExpression(levelText)) {
      item->SetLevel(0); // the game works the expression out when it plays
    } else {
      item->SetLevel(0);
      AppendMessage(Msg, ValueMessage(kLevelMessage, levelText, kNotANumber));
      result = false;
    }
  }
  // After "=" the omission name is already known and all of Token is the name. Without it "A B" is
  // split into the name "A" and the omission name "B".
  if (!item->OmissionName().empty()) {
    item->SetName(Token);
  } else {
    item->SetName(ReadField(Token));
    item->SetOmissionName(Token);
  }
  return result;
}

void TSRCUnitAbilityList::Assign(const TPersistent *Source) {
  if (auto *source = dynamic_cast<const TSRCUnitAbilityList *>(Source))
    source->AssignTo(this);
}

} // namespace orv
