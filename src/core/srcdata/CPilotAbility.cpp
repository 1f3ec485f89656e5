#include "core/srcdata/CPilotAbility.h"

#include "core/platform/Cp932.h"
#include "core/text/NCommonSRC.h"
#include "core/text/StringUnitLight.h"

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <vector>

namespace orv {

namespace {

const std::string kMark = Sjis(u8"○");
const std::string kNoTarget = Sjis(u8"レベルを指定する対象である能力がありません");
const std::string kLevelNotNumber = Sjis(u8"レベルが数値ではありません。");
const std::string kPilotLevelNotNumber = Sjis(u8"パイロットレベルが数値ではありません。");
const std::string kExplanationMark = Sjis(u8"=解説");
const std::string kExplanationWritten = Sjis(u8"=解説 ");

class TMessages {
public:
  explicit TMessages(std::string &Msg) : FMsg(Msg) {}
  // The field the next messages concern.
  void At(size_t Offset) { FAt = Offset; }
  size_t FirstFault() const { return FFirstFault; }
  void Add(const std::string &Message) {
    AppendMessage(FMsg, kMark + Message);
    if (!FFailed)
      FFirstFault = FAt;
    FFailed = true;
  }
  double Level(std::string_view Text) {
    if (auto level = SrcStrToFloat(Text))
      return *level;
    Add(kLevelNotNumber);
    return 0;
  }
  bool Failed() const { return FFailed; }

private:
  std::string &FMsg;
  bool FFailed = false;
  size_t FAt = 0;
  size_t FFirstFault = 0;
};

// The explanation text of a "=解説" entry; a quoted one takes the fields of the line up to its
// closing quote, and what follows that quote in its field is dropped.
std::string ReadExplanation(std::string_view After, TFieldCursor &Fields) {
  std::string text = TrimJ(After);
  if (text.empty() || text[0] != '"')
    return text;
  text.erase(0, 1);
  size_t quote = text.find('"');
  // The cursor splits at commas even inside quotes, so the pieces are joined again. For "a,b",3
  // the first piece is a, then "," and b" are added, the quote is found at 3 and a,b remains, with
  // 3 still unread. The search resumes at joined because the earlier text held no quote. Without a
  // closing quote the text runs to the end of the line.
  while (quote == std::string::npos && !Fields.Empty()) {
    const size_t joined = text.size();
    text += ",";
    text += Fields.Next();
    quote = text.find('"', joined);
  }
  if (quote != std::string::npos)
    text.erase(quote);
  return text;
}

} // namespace

// ---- TSRCPilotAbilityLevel ------------------------------------------------------------------

void TSRCPilotAbilityLevel::AssignTo(TPersistent *Dest) const {
  auto *dest = dynamic_cast<TSRCPilotAbilityLevel *>(Dest);
  if (!dest) {
    TPersistent::AssignTo(Dest);
    return;
  }
  dest->FAbilityLevel = FAbilityLevel;
  dest->FPilotLevel = FPilotLevel;
}

// ---- TSRCPilotAbility -----------------------------------------------------------------------

TSRCPilotAbilityLevel *TSRCPilotAbility::AddLevel(double Level) {
  // The steps are always in order, so the first greater one is found by halving.
  const auto at =
      std::upper_bound(FLevels.begin(), FLevels.end(), Level,
                       [](double L, const auto &Step) { return L < Step.AbilityLevel(); });
  return &*FLevels.insert(at, TSRCPilotAbilityLevel(Level));
}

void TSRCPilotAbility::AssignTo(TPersistent *Dest) const {
  auto *dest = dynamic_cast<TSRCPilotAbility *>(Dest);
  if (!dest) {
    TPersistent::AssignTo(Dest);
    return;
  }
  if (dest == this)
    return;
  dest->FTexts = FTexts;
  dest->FAbilityLevelNotify = FAbilityLevelNotify;
  dest->FLevels = FLevels;
}

std::string TSRCPilotAbility::SaveToLine() const {
  std::string line = Caption();
  if (!FLevels.empty() && (FAbilityLevelNotify || FLevels.size() > 1))
    line += "Lv" + SrcFloatToStr(FLevels[0].AbilityLevel());
  if (!OmissionName().empty())
    line += "=" + OmissionName();
  // An ability without steps (only Add makes one) is written without a pilot level, which
  // reads back as level 1.
  const std::string pilotLevel = FLevels.empty() ? "1" : std::to_string(FLevels[0].PilotLevel());
  if (!FLevels.empty())
    line += "," + pilotLevel;
  for (size_t i = 1; i < FLevels.size(); ++i)
    line += ",Lv" + SrcFloatToStr(FLevels[i].AbilityLevel()) + "," +
            std::to_string(FLevels[i].PilotLevel());
  if (!Explanation().empty()) {
    line += "\r\n" + OmissionName() + kExplanationWritten;
    if (Explanation().find(',') != std::string::npos)
      line += "\"" + Explanation() + "\",";
    else
      line += Explanation() + ",";
    line += pilotLevel;
  }
  return line;
}

// ---- TSRCPilotAbilityList -------------------------------------------------------------------

bool TSRCPilotAbilityList::AddFromLine(std::string_view Line, std::string &Msg, size_t *FaultAt) {
  if (!Line.empty() && Line[0] == '#')
    return true;
  TMessages messages(Msg);
  TSRCPilotAbility *current = Count() == 0 ? nullptr : Items(Count() - 1);
  std::optional<std::unordered_map<std::string, std::vector<int32_t>>> byName;
  TFieldCursor fields(Line);
  while (!fields.Empty()) {
    const std::string_view view = fields.NextTrimmedView();
    messages.At(static_cast<size_t>(view.data() - Line.data()));
    std::string field(view);
    if (field.empty())
      continue;
    if (StartsTextJ("Lv", field)) {
      if (!current) {
        messages.Add(kNoTarget);
        continue;
      }
      // A further level may carry "=" and a name, as the first one does.
      const int equals = PosJ("=", field);
      const size_t levelEnd = equals > 0 ? static_cast<size_t>(equals - 1) : field.size();
      TSRCPilotAbilityLevel *step =
          current->AddLevel(messages.Level(std::string_view(field).substr(2, levelEnd - 2)));
      if (auto level = SrcStrToInt(fields.NextTrimmed())) {
        step->SetPilotLevel(*level);
      } else {
        step->SetPilotLevel(0);
        messages.Add(kPilotLevelNotNumber);
      }
      current->SetAbilityLevelNotify(true);
      continue;
    }
    const int explanation = PosJ(kExplanationMark, field);
    if (explanation > 0) {
      const std::string name = field.substr(0, static_cast<size_t>(explanation - 1));
      const std::string text = ReadExplanation(
          std::string_view(field).substr(explanation - 1 + kExplanationMark.size()), fields);
      // The abilities by name, made when the line's first explanation comes and kept up to
      // date after: a line of many explanations is not read in quadratic time.
      if (!byName) {
        byName.emplace();
        for (int32_t i = 0; i < Count(); ++i)
          (*byName)[Items(i)->OmissionName()].push_back(i);
      }
      if (const auto found = byName->find(name); found != byName->end())
        for (const int32_t i : found->second)
          Items(i)->SetExplanation(text);
      fields.Next(); // the pilot level the written form puts after an explanation
      continue;
    }
    current = Add();
    const int equals = PosJ("=", field);
    if (equals > 0) {
      current->SetOmissionName(field.substr(static_cast<size_t>(equals)));
      field.erase(static_cast<size_t>(equals - 1));
    }
    if (byName)
      (*byName)[current->OmissionName()].push_back(Count() - 1);
    TSRCPilotAbilityLevel *first = nullptr;
    if (ContainsTextJ("Lv", field)) {
      const size_t lv = static_cast<size_t>(PosJ("Lv", field, true) - 1);
      first = current->AddLevel(messages.Level(std::string_view(field).substr(lv + 2)));
      field.erase(lv);
      current->SetAbilityLevelNotify(true);
    } else {
      first = current->AddLevel(-1);
    }
    current->SetCaption(field);
    if (fields.Empty()) {
      first->SetPilotLevel(1);
      continue;
    }
    const std::string_view before = fields.Rest();
    if (auto level = SrcStrToInt(fields.NextTrimmed())) {
      first->SetPilotLevel(*level);
    } else {
      // Not a pilot level: it is the next entry of the line.
      first->SetPilotLevel(1);
      fields.Restore(before);
    }
  }
  if (FaultAt && messages.Failed())
    *FaultAt = messages.FirstFault();
  return !messages.Failed();
}

void TSRCPilotAbilityList::Assign(const TPersistent *Source) {
  if (auto *source = dynamic_cast<const TSRCPilotAbilityList *>(Source))
    source->AssignTo(this);
}

} // namespace orv
