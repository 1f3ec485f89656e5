#pragma once

#include <QCommandLineParser>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace orv::cli {

// Exit codes shared by every command: the run worked; the input is wrong (a file that does not
// read, a record that fails); the command line is wrong.
constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// A command receives its own arguments (the command name is args[0], as QCommandLineParser
// expects) and returns the exit code.
using CommandFn = std::function<int(const QStringList &args)>;

bool RegisterCommand(const char *name, const char *summary, CommandFn fn);

// How a command line reads: the synopsis shown by --help and after a usage error, and how many
// positional arguments it takes (MaxPositionals -1: any number).
struct TUsage {
  QString Synopsis;
  int MinPositionals = 0;
  int MaxPositionals = 0;
  // Shown after the options by --help.
  QString Epilogue = {};
};

// The one way a command reads its command line: adds --help and --version to Parser and parses
// Args. Returns the exit code when the run ends here (help or version printed on stdout: 0; a
// usage error printed on stderr: 2), or nothing when the command goes on.
std::optional<int> ParseCommandLine(QCommandLineParser &Parser, const QStringList &Args,
                                    const TUsage &Usage);
// Prints "orv: Message" and the synopsis on stderr; returns kExitUsage.
int UsageError(const QString &Message, const TUsage &Usage);

// Prints "orv: WHAT: message" on stderr; WHAT is usually a file name.
void PrintError(const QString &what, const QString &message);
void PrintError(const QString &message);
// Writes UTF-8 text to stdout.
void PrintOut(const QString &text);

} // namespace orv::cli

// Registers a command from its own source file; the dispatcher finds it by name.
#define ORV_COMMAND(name, summary, fn)                                                             \
  static const bool orvRegistered_##fn = ::orv::cli::RegisterCommand(name, summary, fn)
