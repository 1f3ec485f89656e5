// orv events read | write: the unit placements and the upper-layer routine of a map in an SRC
// event file.

#include "cli/OrvCommand.h"
#include "core/chips/MMap.h"
#include "core/events/COrv.h"
#include "core/events/COrvPrintEvent.h"
#include "core/map/CMap.h"
#include "core/platform/AppInfo.h"
#include "core/platform/Cp932.h"
#include "core/platform/ScenarioFolder.h"
#include "core/text/StringList.h"

#include <QCommandLineParser>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <optional>

namespace orv::cli {

namespace {

const char *const kCampNames[] = {"friend", "npc", "enemy", "neutral"};
const char *const kCommandNames[] = {"Create", "Launch", "Organize"};
const char *const kAnimeNames[] = {"none", "noanimation", "noreload"};

template <size_t N> QString NameOf(const char *const (&names)[N], unsigned value) {
  return QString::fromLatin1(value < N ? names[value] : "unknown");
}

QJsonObject PlacementJson(const TOrvCreateCommand &c) {
  QJsonArray equip;
  if (const TStringList *items = c.EquipItemsOrNull())
    for (const std::string &item : *items)
      equip.append(SjisToQString(item));
  return QJsonObject{
      {"scene", SjisToQString(c.SceneID())},
      {"command", NameOf(kCommandNames, c.Command())},
      {"x", c.X()},
      {"y", c.Y()},
      {"camp", NameOf(kCampNames, c.Camp())},
      {"anime", NameOf(kAnimeNames, c.Anime())},
      {"overcrowd", c.Overcrowd()},
      {"pilot", SjisToQString(c.Pilot())},
      {"unit", SjisToQString(c.UnitName())},
      {"unitid", SjisToQString(c.UnitID())},
      {"rank", SjisToQString(c.Rank())},
      {"level", SjisToQString(c.Level())},
      {"bossrank", SjisToQString(c.BossRank())},
      {"equip", equip},
  };
}

// The subcommand's own arguments, as QCommandLineParser expects them ("events read ...").
QStringList SubcommandArgs(const QStringList &args) {
  QStringList sub{args.value(0) + QLatin1Char(' ') + args.value(1)};
  sub += args.mid(2);
  return sub;
}

const TUsage kReadUsage{QStringLiteral("orv events read [--json] --map MAPNAME EVE"), 1, 1};
const TUsage kWriteUsage{
    QStringLiteral("orv events write [--src SRCDIR] [--placements FILE] MAP EVE"), 2, 2};

int RunRead(const QStringList &args) {
  QCommandLineParser parser;
  parser.setApplicationDescription(
      QStringLiteral("Lists the placements of a map's scene routines."));
  parser.addOption({QStringLiteral("json"), QStringLiteral("Print JSON.")});
  parser.addOption({QStringLiteral("map"), QStringLiteral("The map name (or map file name)."),
                    QStringLiteral("MAPNAME")});
  parser.addPositionalArgument(QStringLiteral("EVE"), QStringLiteral("The event file."));
  if (const auto exit = ParseCommandLine(parser, SubcommandArgs(args), kReadUsage))
    return *exit;
  if (!parser.isSet(QStringLiteral("map")))
    return UsageError(QStringLiteral("--map MAPNAME is required"), kReadUsage);
  const QString eve = parser.positionalArguments()[0];
  TOrvCreateCommandList commands;
  TOrvEventPrinter printer;
  try {
    printer.SetMapName(QStringToPath(parser.value(QStringLiteral("map"))));
    printer.SetCommands(&commands);
    printer.LoadFromFile(QStringToPath(eve));
  } catch (const std::exception &e) {
    PrintError(eve, ErrorText(e));
    return kExitFailure;
  }
  if (parser.isSet(QStringLiteral("json"))) {
    QJsonArray placements;
    for (int32_t i = 0; i < commands.Count(); ++i)
      placements.append(PlacementJson(*commands.Items(i)));
    PrintOut(
        QString::fromUtf8(
            QJsonDocument(QJsonObject{{"placements", placements}}).toJson(QJsonDocument::Compact)) +
        QLatin1Char('\n'));
    return kExitOk;
  }
  QString out;
  for (int32_t i = 0; i < commands.Count(); ++i) {
    const TOrvCreateCommand &c = *commands.Items(i);
    out += SjisToQString(c.SceneID()) + QLatin1Char('\t') +
           SjisToQString(c.AsText()).replace(QLatin1String("\r\n"), QLatin1String(" / ")) +
           QLatin1Char('\n');
  }
  PrintOut(out);
  return kExitOk;
}

// A placements file as the event import/export dialog shows all scenes: "#" and a scene ID
// start a scene (lines before the first belong to "デフォルト"); the other lines are
// placements, their BossRank and Equip lines read with the Create line of their scene.
void ReadPlacements(const TStringList &lines, TOrvCreateCommandList &commands) {
  TOrvCreateCommand scratch;
  std::string scene = kDefaultSceneID;
  int32_t start = 0;
  auto readScene = [&](int32_t end) {
    TStringList part;
    for (int32_t k = start; k < end; ++k)
      part.Add(lines.Get(k));
    const TOrvPlacementLines classified(part);
    for (int32_t k = 0; k < part.Count(); ++k) {
      std::string msg;
      if (scratch.LoadFromText(part, k, msg, classified)) {
        scratch.SetSceneID(scene);
        commands.Add()->Assign(&scratch);
      }
    }
  };
  for (int32_t i = 0; i < lines.Count(); ++i) {
    if (lines.Get(i).empty() || lines.Get(i)[0] != '#')
      continue;
    readScene(i);
    scene = lines.Get(i).substr(1);
    start = i + 1;
  }
  readScene(lines.Count());
}

int RunWrite(const QStringList &args) {
  QCommandLineParser parser;
  parser.setApplicationDescription(
      QStringLiteral("Writes a map's upper-layer routine and, with --placements, its scene "
                     "routines into an event file."));
  parser.addOption({QStringLiteral("src"),
                    QStringLiteral("SRC installation folder (default: the bundled demo)."),
                    QStringLiteral("SRCDIR")});
  parser.addOption({QStringLiteral("placements"),
                    QStringLiteral("Placements in the form of the event import/export dialog."),
                    QStringLiteral("FILE")});
  parser.addPositionalArgument(QStringLiteral("MAP"), QStringLiteral("The map file."));
  parser.addPositionalArgument(QStringLiteral("EVE"), QStringLiteral("The event file."));
  if (const auto exit = ParseCommandLine(parser, SubcommandArgs(args), kWriteUsage))
    return *exit;
  const QString mapName = parser.positionalArguments()[0];
  const QString eve = parser.positionalArguments()[1];
  const std::filesystem::path mapFile = QStringToPath(mapName);

  TMapModule module;
  const QString src = parser.isSet(QStringLiteral("src"))
                          ? parser.value(QStringLiteral("src"))
                          : PathToQString(std::filesystem::path(BundledDemoDir()) / "SRC");
  module.SetSRCDir(QStringToPath(src));
  if (module.SRCDir().empty()) {
    PrintError(src, QStringLiteral("SRCのフォルダではありません (SRC.exe がありません)"));
    return kExitFailure;
  }
  if (std::optional<std::filesystem::path> game = FindScenarioFolder(mapFile))
    module.SetGameDir(*game);

  std::unique_ptr<TSRCMapData> map;
  try {
    map = ReadMapFile(mapFile);
  } catch (const std::exception &e) {
    PrintError(mapName, ErrorText(e));
    return kExitFailure;
  }

  TOrvCreateCommandList commands;
  if (parser.isSet(QStringLiteral("placements"))) {
    const QString file = parser.value(QStringLiteral("placements"));
    try {
      TStringList lines;
      lines.LoadFromFile(QStringToPath(file));
      ReadPlacements(lines, commands);
    } catch (const std::exception &e) {
      PrintError(file, ErrorText(e));
      return kExitFailure;
    }
  }

  TOrvEventPrinter printer;
  try {
    printer.SetMapName(mapFile);
    printer.SetMap(map.get());
    printer.SetMapModule(&module);
    if (parser.isSet(QStringLiteral("placements")))
      printer.SetCommands(&commands);
    printer.SaveToFile(QStringToPath(eve));
  } catch (const std::exception &e) {
    PrintError(eve, ErrorText(e));
    return kExitFailure;
  }
  if (!printer.SkippedCells().empty())
    PrintError(mapName,
               QStringLiteral("上部レイヤの描画から外したセル (地形名かファイル名がありません): ") +
                   SjisToQString(printer.SkippedCellsText()));
  PrintOut(printer.LayersWritten() ? QStringLiteral("layers written\n")
                                   : QStringLiteral("no layers\n"));
  return kExitOk;
}

int RunEvents(const QStringList &args) {
  const QString sub = args.value(1);
  if (sub == QLatin1String("read"))
    return RunRead(args);
  if (sub == QLatin1String("write"))
    return RunWrite(args);
  QCommandLineParser parser;
  parser.setApplicationDescription(
      QStringLiteral("Reads or writes the placements and upper layer of a map in an event file."));
  parser.addPositionalArgument(QStringLiteral("read|write"), QStringLiteral("The subcommand."));
  const TUsage usage{kReadUsage.Synopsis + QStringLiteral("\n       ") + kWriteUsage.Synopsis, 1, 1,
                     QStringLiteral("'orv events read --help' and 'orv events write --help' "
                                    "show the options of each.\n")};
  if (const auto exit = ParseCommandLine(parser, args, usage))
    return *exit;
  return UsageError(QStringLiteral("unknown subcommand '%1'").arg(sub), usage);
}

} // namespace

ORV_COMMAND("events", "read or write the placements and upper layer of a map in an event file",
            RunEvents);

} // namespace orv::cli
