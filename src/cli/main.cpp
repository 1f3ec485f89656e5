#include "cli/OrvCommand.h"

#include "core/platform/Cp932.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>
#include <map>
#include <string>

namespace orv::cli {
namespace {

struct CommandEntry {
  std::string summary;
  CommandFn fn;
};

std::map<std::string, CommandEntry> &Commands() {
  static std::map<std::string, CommandEntry> commands;
  return commands;
}

void PrintUsage() {
  QString text = QStringLiteral("usage: orv COMMAND [ARGS...]\n\ncommands:\n");
  for (const auto &[name, entry] : Commands()) {
    text += QStringLiteral("  %1  %2\n")
                .arg(QString::fromStdString(name), -10)
                .arg(QString::fromStdString(entry.summary));
  }
  std::fputs(text.toUtf8().constData(), stderr);
}

} // namespace

bool RegisterCommand(const char *name, const char *summary, CommandFn fn) {
  Commands()[name] = CommandEntry{summary, std::move(fn)};
  return true;
}

void PrintError(const QString &what, const QString &message) {
  PrintError(what + QStringLiteral(": ") + message);
}

void PrintError(const QString &message) {
  std::fputs(("orv: " + message + "\n").toUtf8().constData(), stderr);
}

void PrintOut(const QString &text) { std::fputs(text.toUtf8().constData(), stdout); }

} // namespace orv::cli

int main(int argc, char *argv[]) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("orv"));
  QStringList args = QCoreApplication::arguments();
  if (args.size() < 2 || args[1] == QLatin1String("--help") || args[1] == QLatin1String("-h")) {
    orv::cli::PrintUsage();
    return args.size() < 2 ? orv::cli::kExitUsage : orv::cli::kExitOk;
  }
  const std::string name = args[1].toStdString();
  auto it = orv::cli::Commands().find(name);
  if (it == orv::cli::Commands().end()) {
    orv::cli::PrintError(QStringLiteral("unknown command '%1'").arg(args[1]));
    orv::cli::PrintUsage();
    return orv::cli::kExitUsage;
  }
  args.removeAt(0); // the command's own parser sees "NAME ARGS..."
  try {
    return it->second.fn(args);
  } catch (const std::exception &e) {
    orv::cli::PrintError(orv::ErrorText(e));
    return orv::cli::kExitFailure;
  }
}
