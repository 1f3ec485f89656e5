// The command-line convention every orv command shares: --help on stdout with exit 0, --version,
// and a usage error on stderr with exit 2.

#include "core/platform/Cp932.h"
#include "support/OrvRun.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>

namespace {

using orv::test::Orv;
using orv::test::TOrvRun;

// Every command as it is typed, the tool itself first.
const QStringList kCommands[] = {
    {},
    {QStringLiteral("check")},
    {QStringLiteral("convert")},
    {QStringLiteral("edit")},
    {QStringLiteral("events")},
    {QStringLiteral("events"), QStringLiteral("read")},
    {QStringLiteral("events"), QStringLiteral("write")},
    {QStringLiteral("genres")},
    {QStringLiteral("info")},
    {QStringLiteral("render")},
};

// An empty command gives "orv" and {"events", "read"} gives "orv events read". The same text
// labels a failure and is what the help and usage lines must name.
QString Typed(const QStringList &command) {
  return (QStringList{QStringLiteral("orv")} + command).join(QLatin1Char(' '));
}

TEST(OrvCommandLine, HelpVersionAndUsageErrorForEveryCommand) {
  for (const QStringList &command : kCommands) {
    SCOPED_TRACE(Typed(command).toStdString());
    for (const char *help : {"--help", "-h"}) {
      const TOrvRun run = Orv(command + QStringList{QLatin1String(help)});
      EXPECT_EQ(run.code, 0);
      // A prefix match: whatever follows the command's name in the usage line may change without
      // touching this test.
      EXPECT_TRUE(run.out.startsWith(QStringLiteral("Usage: ") + Typed(command)))
          << run.out.toStdString();
      EXPECT_TRUE(run.out.contains(QStringLiteral("--version"))) << run.out.toStdString();
      EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
    }

    const TOrvRun version = Orv(command + QStringList{QStringLiteral("--version")});
    EXPECT_EQ(version.code, 0);
    // The whole output is compared, so a subcommand reports the tool's name and version too, not
    // its own name. ORV_PROJECT_VERSION has to be a string literal, since it is joined to its
    // neighbours at compile time.
    EXPECT_EQ(version.out, QStringLiteral("orv " ORV_PROJECT_VERSION "\n"));
    EXPECT_TRUE(version.err.isEmpty()) << version.err.toStdString();

    const TOrvRun wrong = Orv(command + QStringList{QStringLiteral("--no-such-option")});
    EXPECT_EQ(wrong.code, 2);
    EXPECT_TRUE(wrong.out.isEmpty()) << wrong.out.toStdString();
    EXPECT_TRUE(wrong.err.startsWith(QStringLiteral("orv: "))) << wrong.err.toStdString();
    EXPECT_TRUE(wrong.err.contains(QStringLiteral("no-such-option"))) << wrong.err.toStdString();
    // Lower-case "usage: " here against "Usage: " in the help. The comparison is case-sensitive,
    // so the two spellings cannot be swapped.
    EXPECT_TRUE(wrong.err.contains(QStringLiteral("usage: ") + Typed(command)))
        << wrong.err.toStdString();
  }
}

// A command added without a row above would escape the convention's test.
TEST(OrvCommandLine, TheTableHoldsEveryCommandTheToolLists) {
  const TOrvRun run = Orv({QStringLiteral("--help")});
  ASSERT_EQ(run.code, 0);
  QSet<QString> listed;
  // Matching starts at this heading, so indented rows above it are not taken for commands. Without
  // the assertion a missing heading would pass -1 on to mid().
  const qsizetype at = run.out.indexOf(QStringLiteral("Commands:\n"));
  ASSERT_GE(at, 0) << run.out.toStdString();
  // A row is two spaces, a name without blanks and at least two more spaces: "  check  Text"
  // captures "check". The multiline option lets ^ match at the start of every line.
  const QRegularExpression row(QStringLiteral("^  (\\S+)  "), QRegularExpression::MultilineOption);
  for (auto it = row.globalMatch(run.out.mid(at)); it.hasNext();)
    listed.insert(it.next().captured(1));
  // Only the first word counts, because the tool's help lists top-level commands: the nine
  // non-empty rows of the table shrink to seven names, "events" standing for three of them.
  QSet<QString> tested;
  for (const QStringList &command : kCommands)
    if (!command.isEmpty())
      tested.insert(command.first());
  // Comparing sets catches both directions: a listed command without a row, and a row whose
  // command is no longer listed.
  EXPECT_EQ(listed, tested);
}

// Yields empty text when the file cannot be opened, so callers must check for that before they
// search the result.
QString SourceFile(const char *relative) {
  // The fixtures sit in tests/fixtures of the source tree.
  QFile file(QStringLiteral(ORV_FIXTURES_DIR "/../../") + QString::fromUtf8(relative));
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// A new option that the shell completions or the man page do not know is easily missed.
TEST(OrvCommandLine, CompletionsAndManPageKnowEveryOption) {
  const QString bash = SourceFile("resources/completion/orv.bash");
  const QString zsh = SourceFile("resources/completion/_orv");
  // roff writes each "-" of an option as "\-".
  const QString man =
      SourceFile("resources/man/orv.1.in").replace(QStringLiteral("\\-"), QStringLiteral("-"));
  // A file that could not be read stops the test here; otherwise it would show up below as one
  // failure for each option.
  ASSERT_FALSE(bash.isEmpty() || zsh.isEmpty() || man.isEmpty());
  // Takes the long name with or without a short one before it: both "  -o, --output" and "
  // --output" capture "--output". The capture ends at the first character that is not a lower-case
  // letter or a hyphen, such as the blank before a value's name.
  const QRegularExpression option(QStringLiteral("^  (?:-\\w, )?(--[a-z-]+)"),
                                  QRegularExpression::MultilineOption);
  for (const QStringList &command : kCommands) {
    const TOrvRun run = Orv(command + QStringList{QStringLiteral("--help")});
    for (auto it = option.globalMatch(run.out); it.hasNext();) {
      const QString name = it.next().captured(1);
      // The one option in the help that the completions and the man page are not required to hold.
      if (name == QLatin1String("--help-all"))
        continue;
      SCOPED_TRACE((Typed(command) + QLatin1Char(' ') + name).toStdString());
      // The name is looked for in the whole text, not in the part that belongs to the command; the
      // trace above tells which command's help listed it.
      EXPECT_TRUE(bash.contains(name));
      EXPECT_TRUE(zsh.contains(name));
      EXPECT_TRUE(man.contains(name));
    }
  }
}

// The arguments leave out the tool's name; the message is the text expected directly after "orv:
// ".
struct TUsageCase {
  QStringList args;
  const char *message;
};

// Covers a word that is missing, unknown or one too many, at the top level and below "events". An
// unknown word is quoted in the message, so a typo can be seen at once.
TEST(OrvCommandLine, WrongCommandLinesExitTwo) {
  const TUsageCase cases[] = {
      {{}, "missing arguments"},
      {{QStringLiteral("nosuch")}, "unknown command 'nosuch'"},
      {{QStringLiteral("events")}, "missing arguments"},
      {{QStringLiteral("events"), QStringLiteral("erase")}, "unknown subcommand 'erase'"},
      {{QStringLiteral("info"), QStringLiteral("a.map"), QStringLiteral("b.map")},
       "too many arguments"},
      {{QStringLiteral("check")}, "missing arguments"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
    const TOrvRun run = Orv(c.args);
    EXPECT_EQ(run.code, 2);
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_TRUE(run.err.startsWith(QStringLiteral("orv: ") + QString::fromUtf8(c.message)))
        << run.err.toStdString();
  }
}

// A path that is not there is wrong input, whatever its name: exit 1 as the other commands.
TEST(OrvCommandLine, CheckOnAMissingPathExitsOne) {
  // One name has no extension and the other looks like a data file; both have to end in the same
  // kind of error, beginning with the path as given.
  for (const char *path : {"/no/such/folder", "/no/such/Unit.txt"}) {
    const TOrvRun run = Orv({QStringLiteral("check"), QString::fromUtf8(path)});
    EXPECT_EQ(run.code, 1) << path;
    EXPECT_TRUE(run.err.startsWith(QStringLiteral("orv: ") + orv::PathToQString(path)))
        << run.err.toStdString();
  }
}

} // namespace
