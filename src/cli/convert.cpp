// orv convert: reads a map and writes it again, in its own form or the one asked for.

#include "cli/OrvCommand.h"
#include "core/map/CMap.h"
#include "core/platform/Cp932.h"

#include <QCommandLineParser>

namespace {

// Reading and writing are two separate steps: the map is held complete in memory before OUT is
// touched, so a failed read leaves OUT as it was.
int RunConvert(const QStringList &args) {
  using namespace orv::cli;
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Read a map and write it to another file."));
  const QCommandLineOption old(QStringLiteral("old"), QStringLiteral("Write the old form."));
  const QCommandLineOption layered(QStringLiteral("layered"),
                                   QStringLiteral("Write the layered form."));
  parser.addOption(old);
  parser.addOption(layered);
  parser.addPositionalArgument(QStringLiteral("IN"), QStringLiteral("The map to read."));
  parser.addPositionalArgument(QStringLiteral("OUT"), QStringLiteral("The file to write."));
  const TUsage usage{QStringLiteral("orv convert [--old | --layered] IN OUT"), 2, 2};
  if (const auto exit = ParseCommandLine(parser, args, usage))
    return *exit;
  // Refused before any file is read, since the chain further down would otherwise let --old win
  // without a word.
  if (parser.isSet(old) && parser.isSet(layered))
    return UsageError(QStringLiteral("--old and --layered exclude each other"), usage);
  const QString in = parser.positionalArguments().at(0);
  const QString out = parser.positionalArguments().at(1);
  std::unique_ptr<orv::TSRCMapData> map;
  // Each step has its own try block so that the message names the file at fault, IN here and OUT
  // for the save.
  try {
    map = orv::ReadMapFile(orv::QStringToPath(in));
  } catch (const std::exception &e) {
    PrintError(in, orv::ErrorText(e));
    return kExitFailure;
  }
  // The form is a setting on the map that has to be made before SaveToFile. With neither option
  // the setting stays as ReadMapFile left it.
  if (parser.isSet(old)) {
    map->SetOldFormat(true);
  } else if (parser.isSet(layered)) {
    map->SetOldFormat(false);
  }
  try {
    map->SaveToFile(orv::QStringToPath(out));
  } catch (const std::exception &e) {
    PrintError(out, orv::ErrorText(e));
    return kExitFailure;
  }
  return kExitOk;
}

} // namespace

ORV_COMMAND("convert", "read a map and write it in its own or another form", RunConvert);
