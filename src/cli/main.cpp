/*
 * Starts the command-line program and passes control to one subcommand. Commands enter a shared
 * table of names and functions through RegisterCommand; main prepares Qt, and RunOrv reads the
 * leading options and the command name, then calls the function found in the table with the
 * remaining words. RunOrv and the commands parse through ParseCommandLine, where a returned value
 * is an exit code to return at once and an empty one means carry on. Results and help go to
 * standard output, errors to standard error.
 */
#include "cli/OrvCommand.h"

#include "core/platform/AppInfo.h"
#include "core/platform/Cp932.h"
#include "core/platform/QtMessages.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

namespace orv::cli {
namespace {

struct CommandEntry {
  std::string summary;
  CommandFn fn;
};

// The table is a local static so that it is built on first use. RegisterCommand can then be called
// from a static initializer in another source file, whatever order those run in.
std::map<std::string, CommandEntry> &Commands() {
  static std::map<std::string, CommandEntry> commands;
  return commands;
}

// The map keeps its keys sorted, so commands are listed by name and not by registration order. The
// width -10 pads on the right: "render" gets four blanks before the two fixed ones, and a longer
// name pushes its summary along.
QString CommandList() {
  QString text = QStringLiteral("Commands:\n");
  for (const auto &[name, entry] : Commands()) {
    text += QStringLiteral("  %1  %2\n")
                .arg(QString::fromStdString(name), -10)
                .arg(QString::fromStdString(entry.summary));
  }
  return text + QStringLiteral("\n'orv COMMAND --help' shows the options of a command.\n");
}

// The help text with its first line (Qt's "Usage: <program path> ...") replaced by the synopsis,
// which names the command as it is typed.
QString HelpText(const QCommandLineParser &Parser, const TUsage &Usage) {
  const QString qtHelp = Parser.helpText();
  // The cut falls just after the first newline. Help text of a single line gives -1 and adds
  // nothing after the synopsis.
  const qsizetype firstLineEnd = qtHelp.indexOf(QLatin1Char('\n'));
  QString text = QStringLiteral("Usage: ") + Usage.Synopsis + QLatin1Char('\n') +
                 (firstLineEnd < 0 ? QString() : qtHelp.mid(firstLineEnd + 1));
  if (!Usage.Epilogue.isEmpty())
    text += QLatin1Char('\n') + Usage.Epilogue;
  return text;
}

int RunOrv(const QStringList &args) {
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Tools for the maps and data files of SRC."));
  // Everything after the command name belongs to the command's own parser.
  parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
  parser.addPositionalArgument(QStringLiteral("COMMAND"), QStringLiteral("The command to run."));
  // Read before the parser runs (see main); listed here for the help text.
  parser.addOption(QCommandLineOption(
      QStringLiteral("verbose"),
      QStringLiteral(
          "Show Qt's own warnings, such as those of image plugins (or set ORV_VERBOSE=1).")));
  // The maximum of -1 means no upper limit, because the command's own arguments count as
  // positionals in this parse.
  const TUsage usage{QStringLiteral("orv COMMAND [ARGS...]"), 1, -1, CommandList()};
  if (const std::optional<int> exit = ParseCommandLine(parser, args, usage))
    return *exit;
  // The minimum of 1 was checked by ParseCommandLine, so there is a first positional here.
  const QString name = parser.positionalArguments().first();
  auto it = Commands().find(name.toStdString());
  if (it == Commands().end())
    return UsageError(QStringLiteral("unknown command '%1'").arg(name), usage);
  // The command's own parser sees "NAME ARGS...".
  QStringList commandArgs = parser.positionalArguments();
  // QCommandLineParser skips the first argument as the program name, so the command name must fill
  // that place. For "orv render -o a.png b.map" the command receives "orv render", "-o", "a.png",
  // "b.map".
  commandArgs.first() = QStringLiteral("orv ") + name;
  try {
    return it->second.fn(commandArgs);
  } catch (const std::exception &e) {
    PrintError(ErrorText(e));
    return kExitFailure;
  }
}

} // namespace

// A second registration under the same name replaces the first. The constant result lets a call
// serve as the initializer of a variable.
bool RegisterCommand(const char *name, const char *summary, CommandFn fn) {
  Commands()[name] = CommandEntry{summary, std::move(fn)};
  return true;
}

// Adds the help and version options itself, so callers must not add them. The positionals are
// counted last, which lets "orv render --help" answer although MAP is absent.
std::optional<int> ParseCommandLine(QCommandLineParser &Parser, const QStringList &Args,
                                    const TUsage &Usage) {
  const QCommandLineOption help = Parser.addHelpOption();
  const QCommandLineOption version = Parser.addVersionOption();
  // parse() only reports an error, where process() would print and end the program by itself; the
  // exit code stays with the caller.
  if (!Parser.parse(Args))
    return UsageError(Parser.errorText(), Usage);
  if (Parser.isSet(help) || Parser.isSet(QStringLiteral("help-all"))) {
    PrintOut(HelpText(Parser, Usage));
    return kExitOk;
  }
  if (Parser.isSet(version)) {
    PrintOut(QStringLiteral("orv %1\n").arg(QString::fromUtf8(ApplicationVersion())));
    return kExitOk;
  }
  const qsizetype count = Parser.positionalArguments().size();
  if (count < Usage.MinPositionals || (Usage.MaxPositionals >= 0 && count > Usage.MaxPositionals))
    return UsageError(count < Usage.MinPositionals ? QStringLiteral("missing arguments")
                                                   : QStringLiteral("too many arguments"),
                      Usage);
  return std::nullopt;
}

// Returns the usage exit code so that a caller can report and leave in one return statement.
int UsageError(const QString &Message, const TUsage &Usage) {
  PrintError(Message);
  std::fputs((QStringLiteral("usage: ") + Usage.Synopsis + QLatin1Char('\n')).toUtf8().constData(),
             stderr);
  return kExitUsage;
}

void PrintError(const QString &what, const QString &message) {
  PrintError(what + QStringLiteral(": ") + message);
}

void PrintError(const QString &message) {
  std::fputs((QStringLiteral("orv: ") + message + QLatin1Char('\n')).toUtf8().constData(), stderr);
}

// Adds no newline: the caller ends its own lines.
void PrintOut(const QString &text) { std::fputs(text.toUtf8().constData(), stdout); }

} // namespace orv::cli

namespace {

// "--verbose" before the command name: Qt's own warnings are shown, as with ORV_VERBOSE=1.
bool VerboseAsked(int argc, char *argv[]) {
  // Stops at the first word without a leading dash, so a "--verbose" after the command name is
  // left to that command.
  for (int i = 1; i < argc && argv[i][0] == '-'; ++i) {
    if (std::strcmp(argv[i], "--verbose") == 0)
      return true;
  }
  return false;
}

} // namespace

int main(int argc, char *argv[]) {
  // Before the application object, whose own start may warn.
  orv::KeepQtWarningsQuiet(VerboseAsked(argc, argv));
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("orv"));
  QCoreApplication::setApplicationVersion(QString::fromUtf8(orv::ApplicationVersion()));
  return orv::cli::RunOrv(QCoreApplication::arguments());
}
