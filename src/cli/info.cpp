// orv info: the size, layer count and file form of a map.

#include "cli/OrvCommand.h"
#include "core/map/CMap.h"
#include "core/platform/Cp932.h"

#include <QCommandLineParser>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

int RunInfo(const QStringList &args) {
  using namespace orv::cli;
  QCommandLineParser parser;
  parser.setApplicationDescription(
      QStringLiteral("Print the size, layer count and form of a map."));
  const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("Print one JSON object."));
  parser.addOption(json);
  parser.addPositionalArgument(QStringLiteral("MAP"), QStringLiteral("The map file."));
  // One positional at least and one at most, so first() below has an element to return.
  if (const auto exit =
          ParseCommandLine(parser, args, {QStringLiteral("orv info [--json] MAP"), 1, 1}))
    return *exit;
  const QString file = parser.positionalArguments().first();
  std::unique_ptr<orv::TSRCMapData> map;
  // Only the reading is guarded: its failure is printed under the map's name and ends the command
  // before any output is written.
  try {
    map = orv::ReadMapFile(orv::QStringToPath(file));
  } catch (const std::exception &e) {
    PrintError(file, orv::ErrorText(e));
    return kExitFailure;
  }
  // Both output forms use the same word: "old" or "layered".
  const QString format = map->OldFormat() ? QStringLiteral("old") : QStringLiteral("layered");
  if (parser.isSet(json)) {
    QJsonObject object;
    object.insert(QStringLiteral("width"), map->Width());
    object.insert(QStringLiteral("height"), map->Height());
    object.insert(QStringLiteral("layers"), map->Count());
    object.insert(QStringLiteral("format"), format);
    PrintOut(QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)) +
             QLatin1Char('\n'));
  } else {
    // Each arg() fills the lowest marker left, so the order of the calls must follow the text.
    // Chaining is harmless here because numbers and the two fixed words contain no percent sign. A
    // 20 by 15 map starts with "width 20" and "height 15".
    PrintOut(QStringLiteral("width %1\nheight %2\nlayers %3\nformat %4\n")
                 .arg(map->Width())
                 .arg(map->Height())
                 .arg(map->Count())
                 .arg(format));
  }
  return kExitOk;
}

} // namespace

ORV_COMMAND("info", "print a map's size, layer count and form", RunInfo);
