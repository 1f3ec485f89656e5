// The problems of a scenario as listed: each file's first ones, then a count of the rest.

#include "core/check/CScenarioCheck.h"
#include "core/platform/Cp932.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace orv {
namespace {

namespace fs = std::filesystem;

// Count problems of File, at lines 1 .. Count, every third a warning.
void AddProblems(std::vector<TScenarioProblem> &Problems, const fs::path &File, int Count) {
  // A Count of 999 gives 666 errors and 333 warnings. The numbered lines and messages make each
  // problem distinct, so one that is lost or moved shows in a comparison.
  for (int i = 1; i <= Count; ++i) {
    TScenarioProblem p;
    p.Severity = i % 3 == 0 ? psWarning : psError;
    p.Kind = pkUndefinedName;
    p.File = File;
    p.Line = i;
    p.Message = "m" + std::to_string(i);
    Problems.push_back(p);
  }
}

TEST(LimitProblems, EachFileListsItsFirstThousandThenOneCountOfTheRest) {
  // The limit is 1000. At 1001 one problem gives way to one count, so the list keeps its length
  // and only the entry's kind shows the change; 5000 leaves a rest of 4000.
  const int cases[] = {999, 1000, 1001, 5000};
  for (const int count : cases) {
    SCOPED_TRACE(count);
    // The file over the limit between two under it: those stay as they were.
    std::vector<TScenarioProblem> problems;
    AddProblems(problems, "a.eve", 2);
    AddProblems(problems, "b.eve", count);
    AddProblems(problems, "c.map", 3);
    const std::vector<TScenarioProblem> all = problems;
    LimitProblems(problems);
    const int listed = std::min(count, kFileMessageLimit);
    const bool over = count > kFileMessageLimit;
    // Stops the test before the indexing below can run past the end. For 5000 problems the size is
    // 2 + 1000 + 1 + 3 = 1006.
    ASSERT_EQ(problems.size(), static_cast<size_t>(2 + listed + (over ? 1 : 0) + 3));
    for (int i = 0; i < 2 + listed; ++i)
      EXPECT_EQ(problems[static_cast<size_t>(i)], all[static_cast<size_t>(i)]);
    EXPECT_EQ(problems.back(), all.back());
    int32_t counted[3] = {0, 0, 0};
    int32_t expected[3] = {0, 0, 0};
    CountProblems(problems, counted);
    CountProblems(all, expected);
    // The totals per severity must not change through limiting: CountProblems has to add the
    // Omitted numbers of a count to the problems still listed.
    EXPECT_EQ(std::vector<int32_t>(counted, counted + 3),
              std::vector<int32_t>(expected, expected + 3));
    if (!over)
      continue;
    const TScenarioProblem &more = problems[static_cast<size_t>(2 + listed)];
    EXPECT_EQ(more.Kind, pkOmitted);
    EXPECT_EQ(more.File, fs::path("b.eve"));
    // The rest holds an error in both cases over the limit: problem 1001 is one itself, since 1001
    // is no multiple of 3.
    EXPECT_EQ(more.Severity, psError);
    // Where the rest begins.
    EXPECT_EQ(more.Line, kFileMessageLimit + 1);
    const int rest = count - kFileMessageLimit;
    EXPECT_EQ(more.Omitted[psError] + more.Omitted[psWarning], rest);
    EXPECT_EQ(more.Omitted[psNotice], 0);
    EXPECT_EQ(
        SjisToQString(more.Message),
        QStringLiteral("ほかに %1 件の問題があります。一覧はファイルごとに最初の 1000 件までです")
            .arg(rest));
  }
}

// The summary is as severe as the worst problem it stands for.
TEST(LimitProblems, TheCountIsAsSevereAsTheWorstOfTheRest) {
  std::vector<TScenarioProblem> problems;
  AddProblems(problems, "a.eve", kFileMessageLimit + 2);
  // These two are the whole rest. The thousand listed before them include errors, which must not
  // raise the severity of the count.
  problems[kFileMessageLimit].Severity = psNotice;
  problems[kFileMessageLimit + 1].Severity = psWarning;
  LimitProblems(problems);
  ASSERT_EQ(problems.size(), static_cast<size_t>(kFileMessageLimit + 1));
  EXPECT_EQ(problems.back().Severity, psWarning);
  EXPECT_EQ(problems.back().Omitted[psNotice], 1);
  EXPECT_EQ(problems.back().Omitted[psWarning], 1);
}

// A count made before (of problems left out already) joins the file's own count, as one.
TEST(LimitProblems, ACountMadeBeforeJoinsTheFilesCount) {
  // With 10 problems nothing is left out and the earlier 40 stand alone; with 1005 the file's own
  // 5 join them to make 45.
  for (const int count : {10, kFileMessageLimit + 5}) {
    SCOPED_TRACE(count);
    std::vector<TScenarioProblem> problems;
    AddProblems(problems, "a.eve", count);
    TScenarioProblem before;
    before.Kind = pkOmitted;
    before.Severity = psWarning;
    before.File = "a.eve";
    before.Line = 7;
    before.Omitted[psWarning] = 40;
    problems.push_back(before);
    // The earlier count was appended last, so it is sorted in among its file's problems before
    // limiting. It takes none of the 1000 places: the joined entry comes on top of them.
    SortProblems(problems);
    int32_t expected[3] = {0, 0, 0};
    CountProblems(problems, expected);
    LimitProblems(problems);
    const int listed = std::min(count, kFileMessageLimit);
    ASSERT_EQ(problems.size(), static_cast<size_t>(listed + 1));
    const TScenarioProblem &more = problems.back();
    EXPECT_EQ(more.Kind, pkOmitted);
    // The earlier count's line is kept, even where the file's own rest begins later, at 1001.
    EXPECT_EQ(more.Line, 7);
    EXPECT_EQ(more.Omitted[psWarning] + more.Omitted[psError], 40 + count - listed);
    int32_t counted[3] = {0, 0, 0};
    CountProblems(problems, counted);
    EXPECT_EQ(std::vector<int32_t>(counted, counted + 3),
              std::vector<int32_t>(expected, expected + 3));
    EXPECT_TRUE(SjisToQString(more.Message)
                    .startsWith(QStringLiteral("ほかに %1 件").arg(40 + count - listed)));
  }
}

} // namespace
} // namespace orv
