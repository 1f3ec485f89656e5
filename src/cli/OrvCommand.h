#pragma once

#include <QStringList>

#include <functional>

namespace orv::cli {

// Exit codes shared by every command.
constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// A command receives its own arguments (the command name is args[0], as QCommandLineParser
// expects) and returns the exit code.
using CommandFn = std::function<int(const QStringList& args)>;

bool RegisterCommand(const char* name, const char* summary, CommandFn fn);

// Prints "orv: WHAT: message" on stderr; WHAT is usually a file name.
void PrintError(const QString& what, const QString& message);
void PrintError(const QString& message);
// Writes UTF-8 text to stdout.
void PrintOut(const QString& text);

}  // namespace orv::cli

// Registers a command from its own source file; the dispatcher finds it by name.
#define ORV_COMMAND(name, summary, fn) \
  static const bool orvRegistered_##fn = ::orv::cli::RegisterCommand(name, summary, fn)
