// orv events read | write: the unit placements and the upper-layer routine of a map in an SRC
// event file.

#include "cli/OrvCommand.h"
#include "core/chips/MMap.h"
#include "core/document/COrvDocument.h"
#include "core/events/COrv.h"
#include "core/events/COrvFields.h"
#include "core/events/COrvPrintEvent.h"
#include "core/map/CMap.h"
#include "core/platform/AppInfo.h"
#include "core/platform/Cp932.h"
#include "core/platform/ScenarioFolder.h"
#include "core/text/NCommonSRC.h"
#include "core/text/StringList.h"
#include "core/text/TextEncoding.h"

#include <QCommandLineParser>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <optional>

namespace orv::cli {

namespace {

// Every field of the one table, named as it names them.
QJsonObject PlacementJson(const TOrvCreateCommand &c) {
  QJsonObject object;
  for (const TOrvPlacementField &field : PlacementFields()) {
    const QString name = QString::fromLatin1(field.Name);
    const std::string value = field.Get(c);
    switch (field.Kind) {
    case ofkNumber:
      object.insert(name, std::stoi(value));
      break;
    case ofkChoice: {
      const size_t index = size_t(std::stoul(value));
      object.insert(name, QString::fromLatin1(index < field.Choices.size() ? field.Choices[index]
                                                                           : "unknown"));
      break;
    }
    case ofkFlag:
      object.insert(name, value == "1");
      break;
    case ofkText:
      object.insert(name, SjisToQString(value));
      break;
    }
  }
  QJsonArray equip;
  if (const TStringList *items = c.EquipItemsOrNull())
    for (const std::string_view item : *items)
      equip.append(SjisToQString(item));
  object.insert(QStringLiteral("equip"), equip);
  return object;
}

// The subcommand's own arguments, as QCommandLineParser expects them ("events read ...").
QStringList SubcommandArgs(const QStringList &args) {
  QStringList sub{args.value(0) + QLatin1Char(' ') + args.value(1)};
  sub += args.mid(2);
  return sub;
}

const TUsage kReadUsage{QStringLiteral("orv events read [--json | --text] --map MAPNAME EVE"), 1,
                        1};
const TUsage kWriteUsage{
    QStringLiteral("orv events write [--src SRCDIR] [--placements FILE] MAP EVE"), 2, 2};

// The kept lines of the scene routines read, on standard error: they are written back as
// they are, but the user should know that the editor does not see them as placements.
void ReportKeptLines(const QString &eve, const TOrvCreateCommandList &commands) {
  if (commands.KeptLines().empty())
    return;
  PrintError(eve, SjisToQString(kKeptLinesNotice));
  for (const TOrvKeptLine &line : commands.KeptLines())
    PrintError(eve, SjisToQString(KeptLineText(line)));
}

int RunRead(const QStringList &args) {
  QCommandLineParser parser;
  parser.setApplicationDescription(
      QStringLiteral("Lists the placements of a map's scene routines."));
  parser.addOption({QStringLiteral("json"), QStringLiteral("Print JSON.")});
  parser.addOption({QStringLiteral("text"),
                    QStringLiteral("Print the placements as the event import/export dialog shows "
                                   "all scenes, the form write --placements reads.")});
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
  ReportKeptLines(eve, commands);
  if (parser.isSet(QStringLiteral("text"))) {
    TStringList lines;
    AllScenesText(commands, lines);
    QString out;
    for (const std::string_view line : lines)
      out += SjisToQString(line) + QLatin1Char('\n');
    PrintOut(out);
    return kExitOk;
  }
  if (parser.isSet(QStringLiteral("json"))) {
    QJsonArray placements;
    for (int32_t i = 0; i < commands.Count(); ++i)
      placements.append(PlacementJson(*commands.Items(i)));
    PrintOut(
        QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("placements"), placements}})
                              .toJson(QJsonDocument::Compact)) +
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

// The placements of a file in the form of the event import/export dialog's all-scenes text,
// Shift-JIS or UTF-8. All or nothing: a line that reads as no placement is named and the file is
// refused, as the dialog asks before it drops such a line. A file of no lines (blank lines and
// scene headers aside) means no placements.
bool ReadPlacementsFile(const QString &file, TOrvCreateCommandList &commands) {
  // UTF-8, as "read --text" prints it, or Shift-JIS; a character that has no Shift-JIS form
  // would reach the event file as another one.
  const TDecodedText decoded = DecodeDataText(ReadTextFileBytes(QStringToPath(file)));
  if (!decoded.Unmapped.empty()) {
    const TUnmappable &lost = decoded.Unmapped.front();
    PrintError(file,
               QStringLiteral("%1").arg(lost.Line) +
                   QString::fromUtf8(u8"行目: Shift-JIS で表せない文字 U+") +
                   QStringLiteral("%1").arg(uint(lost.Code), 4, 16, QLatin1Char('0')).toUpper());
    return false;
  }
  TStringList lines;
  lines.SetText(decoded.Text);
  const std::vector<int32_t> unread = ReadAllScenesText(lines, commands);
  auto lineText = [&](int32_t i) {
    return QStringLiteral("%1").arg(i + 1) + QString::fromUtf8(u8"行目: ") +
           SjisToQString(lines.Get(i));
  };
  int32_t firstHeader = -1;
  for (int32_t i = 0; i < lines.Count() && firstHeader < 0; ++i)
    if (!lines.Get(i).empty() && lines.Get(i)[0] == '#')
      firstHeader = i;
  if (commands.Count() == 0 && firstHeader >= 0 && unread.empty()) {
    // Scene headers with nothing under them: more likely a cut file than a wish to clear.
    PrintError(file, QString::fromUtf8(u8"ユニットの配置として読める行がありません。") +
                         lineText(firstHeader));
    return false;
  }
  for (const int32_t i : unread)
    PrintError(file, QString::fromUtf8(u8"ユニットの配置として読めません。") + lineText(i));
  if (!unread.empty()) {
    PrintError(file, QString::fromUtf8(u8"読めない行があるため、イベントファイルは変えません。"));
    return false;
  }
  return true;
}

// What a write did: the cells left out of the upper layer on standard error, whether it was
// written on standard output.
void ReportWrite(const QString &mapName, bool layersWritten, const std::string &skippedCells) {
  if (!skippedCells.empty())
    PrintError(mapName,
               QStringLiteral("上部レイヤの描画から外したセル (地形名かファイル名がありません): ") +
                   SjisToQString(skippedCells));
  PrintOut(layersWritten ? QStringLiteral("layers written\n") : QStringLiteral("no layers\n"));
}

// Without placements only the upper layer's routine is written; the scene routines stay as
// the file holds them.
int WriteLayers(const QString &mapName, const std::filesystem::path &mapFile, const QString &eve,
                TMapModule &module) {
  std::unique_ptr<TSRCMapData> map;
  try {
    map = ReadMapFile(mapFile);
  } catch (const std::exception &e) {
    PrintError(mapName, ErrorText(e));
    return kExitFailure;
  }
  TOrvEventPrinter printer;
  try {
    printer.SetMapName(mapFile);
    printer.SetMap(map.get());
    printer.SetMapModule(&module);
    printer.SaveToFile(QStringToPath(eve));
  } catch (const std::exception &e) {
    PrintError(eve, ErrorText(e));
    return kExitFailure;
  }
  ReportWrite(mapName, printer.LayersWritten(),
              printer.SkippedCells().empty() ? std::string() : printer.SkippedCellsText());
  return kExitOk;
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
  const QString src = parser.isSet(QStringLiteral("src")) ? parser.value(QStringLiteral("src"))
                                                          : PathToQString(DemoDir() / "SRC");
  module.SetSRCDir(QStringToPath(src));
  if (module.SRCDir().empty()) {
    PrintError(src, QStringLiteral("SRCのフォルダではありません (SRC.exe がありません)"));
    return kExitFailure;
  }
  if (std::optional<std::filesystem::path> game = FindScenarioFolder(mapFile))
    module.SetGameDir(*game);

  if (!parser.isSet(QStringLiteral("placements")))
    return WriteLayers(mapName, mapFile, eve, module);

  // The placements go through the document, as the editor's do: the map and the event file
  // read into it, the file's placements one step, and the document's write.
  TOrvDocument document;
  try {
    document.View().LoadFromFile(mapFile);
  } catch (const std::exception &e) {
    PrintError(mapName, ErrorText(e));
    return kExitFailure;
  }
  document.SetFileName(mapFile);
  document.MarkMapSaved();

  TOrvCreateCommandList commands;
  const QString file = parser.value(QStringLiteral("placements"));
  try {
    if (!ReadPlacementsFile(file, commands))
      return kExitFailure;
  } catch (const std::exception &e) {
    PrintError(file, ErrorText(e));
    return kExitFailure;
  }

  const std::filesystem::path eveFile = QStringToPath(eve);
  TOrvEventWriteReport report;
  try {
    std::error_code ec;
    if (std::filesystem::exists(eveFile, ec)) {
      document.ResetPlacements(*document.ReadEventFile(eveFile));
      document.SetEventFile(eveFile);
    }
    document.ReplacePlacements(commands, oekImport);
    report = document.WriteEventFile(eveFile, &module);
  } catch (const std::exception &e) {
    PrintError(eve, ErrorText(e));
    return kExitFailure;
  }
  ReportWrite(mapName, report.LayersWritten, report.SkippedCells);
  return kExitOk;
}

// Passes the full argument list on, as the subcommands join the first two words themselves.
// Anything else is parsed here, which leaves options such as --help to ParseCommandLine; a single
// unknown word gets through that and ends in the usage error.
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
