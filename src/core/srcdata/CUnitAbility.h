#pragma once

// Special abilities ("特殊能力") of units, pilots and items: a name with an optional level,
// data after "=", trailing conditions, and explanations attached by later "=解説" entries.

#include "core/srcdata/CEquips.h"
#include "core/srcdata/SRCReader.h"
#include "core/text/CQerl3List.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace orv {

class TSRCUnitAbility : public TPersistent {
  ORV_SRC_TEXT(Name, 0)
  ORV_SRC_TEXT(OmissionName, 1)
  ORV_SRC_PROPERTY(double, Level, 0.0)
  ORV_SRC_PROPERTY(bool, LevelAliable, false)
  ORV_SRC_TEXT(Explanation, 2)
  ORV_SRC_TEXT(RuleofShow, 3)
  ORV_SRC_TEXT(RuleOfUse, 4)

public:
  TSRCUnitAbility() = default;
  TSRCUnitAbility(const TSRCUnitAbility &) = delete;
  TSRCUnitAbility(TSRCUnitAbility &&) noexcept = default;
  TSRCUnitAbility &operator=(TSRCUnitAbility &&) noexcept = default;

  // Copies from another special ability; any other source is ignored.
  void Assign(const TPersistent *Source);
  void Assign(const TPersistent &Source) { Assign(&Source); }
  void AssignTo(TPersistent *Dest) const override;
  const char *ClassName() const override { return "TSRCUnitAbility"; }

  // The written form; an explanation adds a second line after CR LF.
  std::string SaveToLine() const;
  // The name under which a later "=解説" entry finds this one.
  std::string ExplanationKey() const;

private:
  TPackedTexts<5> FTexts;
};

class TSRCUnitAbilityList : public TSRCEntryList<TSRCUnitAbility> {
public:
  // Reads the comma-separated entries of Text and appends them; entries already present stay,
  // so that explanations can find them. False when a message was appended.
  bool AddFromLine(std::string_view Text, std::string &Msg);
  // The same; OnFault gets the byte offset in Text of each entry that added a message, right
  // after its message.
  bool AddFromLine(std::string_view Text, std::string &Msg,
                   const std::function<void(size_t)> &OnFault);

  // Copies from another list; any other source is ignored.
  void Assign(const TPersistent *Source);
  void Assign(const TPersistent &Source) { Assign(&Source); }
  const char *ClassName() const override { return "TSRCUnitAbilityList"; }

private:
  // The entries an explanation may find, by the names it is matched on.
  using TExplanationIndex = std::unordered_map<std::string, int32_t>;
  void IndexEntry(TExplanationIndex &Index, int32_t At) const;
  void AddExplanation(const std::string &Entry, std::size_t At, TExplanationIndex &Index);
  bool AddEntry(std::string Token, std::string &Msg);
};

// Cuts a trailing condition "Open...Close" off Token and returns it without its brackets: the
// Open that pairs with the final Close (brackets inside the condition counted), which must
// stand after a blank. Returns the empty text and leaves Token alone otherwise. The same rule
// holds with and without a level before the condition.
std::string CutTrailingCondition(std::string &Token, char Open, char Close);

} // namespace orv
