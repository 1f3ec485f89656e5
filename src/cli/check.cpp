// orv check: which records of the SRC data files do not read, and why. The editor leaves such
// records out silently; this lists them with the line of the file they stand on.

#include "cli/OrvCommand.h"
#include "core/chips/CTerrain.h"
#include "core/platform/Cp932.h"
#include "core/platform/SrcPath.h"
#include "core/srcdata/CItem.h"
#include "core/srcdata/CPilot.h"
#include "core/srcdata/CUnit.h"
#include "core/srcdata/SRCDataCache.h"
#include "core/text/CQerl3List.h"
#include "core/text/NCommonSRC.h"
#include "core/text/StringList.h"
#include "core/text/StringUnitLight.h"

#include <QCommandLineParser>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace orv;
using namespace orv::cli;

// How one kind of data file is read: its list, a fresh record for re-reading one block, and
// the name of a record that read.
struct TDataKind {
  QString Name;
  std::function<std::unique_ptr<TSRCDataList>()> MakeList;
  std::function<std::unique_ptr<TSRCData>()> MakeRecord;
  std::function<std::string(const TSRCData &)> RecordName;
};

template <class TList, class TRecord> TDataKind MakeKind(const char *Name) {
  return {QString::fromLatin1(Name), [] { return std::make_unique<TList>(); },
          [] { return std::make_unique<TRecord>(); },
          [](const TSRCData &Record) { return static_cast<const TRecord &>(Record).Name(); }};
}

const TDataKind &TerrainKind() {
  static const TDataKind kind = MakeKind<TSRCTerrainList, TSRCTerrain>("terrain");
  return kind;
}
const TDataKind &UnitKind() {
  static const TDataKind kind = MakeKind<TSRCUnitList, TSRCUnit>("unit");
  return kind;
}
const TDataKind &PilotKind() {
  static const TDataKind kind = MakeKind<TSRCPilotList, TSRCPilot>("pilot");
  return kind;
}
const TDataKind &ItemKind() {
  static const TDataKind kind = MakeKind<TSRCItemList, TSRCItem>("item");
  return kind;
}

// The kind of a data file by its name, ignoring case; null for a name the tool does not know.
const TDataKind *KindOfFile(const fs::path &File) {
  const QString name = PathToQString(File.filename()).toLower();
  if (name == QLatin1String("terrain.txt"))
    return &TerrainKind();
  if (name == QLatin1String("unit.txt") || name == QLatin1String("robot.txt"))
    return &UnitKind();
  if (name == QLatin1String("pilot.txt"))
    return &PilotKind();
  if (name == QLatin1String("item.txt"))
    return &ItemKind();
  return nullptr;
}

struct TCheckFile {
  fs::path Path;
  const TDataKind *Kind;
};

// For every line of the preprocessed text, the line of the file as stored that it starts on:
// the joining of "_" lines, done step for step as the data-file lists do it.
std::vector<int32_t> StoredLines(const TStringList &Raw) {
  std::vector<int32_t> origin;
  int32_t next = 0;
  while (next < Raw.Count()) {
    origin.push_back(next);
    std::string line = TrimJ(Raw[next++]);
    for (;;) {
      const int comment = PosJ("//", line);
      if (comment > 0)
        line = TrimRightJ(std::string_view(line).substr(0, static_cast<size_t>(comment - 1)));
      if (!EndsWithJ("_", line))
        break;
      line.pop_back();
      if (next < Raw.Count())
        line += TrimJ(Raw[next++]);
    }
  }
  return origin;
}

QJsonArray MessageLines(const std::string &Msg) {
  QJsonArray lines;
  if (Msg.empty())
    return lines;
  for (const QString &line : SjisToQString(Msg).split(QStringLiteral("\r\n")))
    lines.append(line);
  return lines;
}

// The slots of one file: slot, ok, name, line and messages.
QJsonArray CheckRecords(const TStringList &Raw, const TDataKind &Kind) {
  std::unique_ptr<TSRCDataList> list = Kind.MakeList();
  list->LoadFromLines(Raw);
  TStringList lines = Raw;
  PreprocessLines(lines);
  const std::vector<int32_t> stored = StoredLines(Raw);
  QJsonArray records;
  for (int32_t slot = 0; slot < list->Count(); ++slot) {
    const int32_t at = list->BlockLine(slot);
    // The list's messages serve the whole file; reading the block once more into a fresh
    // record gives this block's own.
    std::string msg;
    Kind.MakeRecord()->LoadFromText(lines, std::max(at, 0), msg);
    const TSRCData *record = list->Data(slot);
    QJsonObject object;
    object.insert(QStringLiteral("slot"), slot);
    object.insert(QStringLiteral("ok"), record != nullptr);
    if (record)
      object.insert(QStringLiteral("name"), SjisToQString(Kind.RecordName(*record)));
    const bool inside = at >= 0 && static_cast<size_t>(at) < stored.size();
    object.insert(QStringLiteral("line"), inside ? stored[static_cast<size_t>(at)] + 1 : 1);
    object.insert(QStringLiteral("messages"), MessageLines(msg));
    records.append(object);
  }
  return records;
}

// The data files of an installation or scenario folder: its terrain table, then the unit,
// pilot and item files of Data itself and of its direct sub-folders, as the placement dialog
// finds them.
std::optional<std::vector<TCheckFile>> FolderFiles(const fs::path &Folder) {
  const fs::path data = ResolveSrcPath(Folder, "Data");
  std::error_code ec;
  if (!fs::is_directory(data, ec))
    return std::nullopt;
  std::vector<TCheckFile> files;
  const fs::path terrain = ResolveSrcPath(Folder, "Data\\System\\Terrain.txt");
  if (fs::is_regular_file(terrain, ec))
    files.push_back({terrain, &TerrainKind()});
  for (const fs::path &folder : ScenarioDataFolders(data)) {
    for (const char *name : {"Unit.txt", "Robot.txt", "Pilot.txt", "Item.txt"}) {
      const fs::path file = ResolveSrcPath(folder, name);
      if (fs::is_regular_file(file, ec))
        files.push_back({file, KindOfFile(file)});
    }
  }
  return files;
}

struct TCheckResult {
  QJsonArray Files;
  int Records = 0;
  int Failed = 0;
  bool Unreadable = false;
};

void CheckFile(const TCheckFile &File, TCheckResult &Result) {
  QJsonObject object;
  object.insert(QStringLiteral("path"), PathToQString(File.Path));
  object.insert(QStringLiteral("kind"), File.Kind->Name);
  QJsonArray records;
  try {
    TStringList raw;
    raw.LoadFromFile(File.Path);
    records = CheckRecords(raw, *File.Kind);
  } catch (const std::exception &e) {
    PrintError(PathToQString(File.Path), ErrorText(e));
    object.insert(QStringLiteral("error"), ErrorText(e));
    Result.Unreadable = true;
  }
  for (const QJsonValue record : records) {
    ++Result.Records;
    if (!record.toObject().value(QStringLiteral("ok")).toBool())
      ++Result.Failed;
  }
  object.insert(QStringLiteral("records"), records);
  Result.Files.append(object);
}

QString PlainReport(const TCheckResult &Result) {
  QString text;
  for (const QJsonValue file : Result.Files) {
    const QJsonObject f = file.toObject();
    for (const QJsonValue record : f.value(QStringLiteral("records")).toArray()) {
      const QJsonObject r = record.toObject();
      if (r.value(QStringLiteral("ok")).toBool())
        continue;
      QStringList messages;
      for (const QJsonValue m : r.value(QStringLiteral("messages")).toArray())
        messages.append(m.toString());
      if (messages.isEmpty())
        messages.append(QStringLiteral("no record reads here"));
      text += QStringLiteral("%1:%2: slot %3: %4\n")
                  .arg(f.value(QStringLiteral("path")).toString())
                  .arg(r.value(QStringLiteral("line")).toInt())
                  .arg(r.value(QStringLiteral("slot")).toInt())
                  .arg(messages.join(QStringLiteral("; ")));
    }
  }
  return text + QStringLiteral("%1 records, %2 failed\n").arg(Result.Records).arg(Result.Failed);
}

// Every PATH turned into the files to read; a file name it does not know is a usage error, a
// path that is not there wrong input.
std::optional<std::vector<TCheckFile>> CollectFiles(const QStringList &Paths, bool &Missing) {
  std::vector<TCheckFile> files;
  for (const QString &path : Paths) {
    const fs::path p = QStringToPath(path);
    std::error_code ec;
    if (fs::is_directory(p, ec)) {
      auto found = FolderFiles(p);
      if (!found) {
        PrintError(path, QStringLiteral("no Data folder to check"));
        Missing = true;
        continue;
      }
      files.insert(files.end(), found->begin(), found->end());
      continue;
    }
    const TDataKind *kind = KindOfFile(p);
    if (!kind && !fs::exists(p, ec)) {
      PrintError(path, QStringLiteral("no such file or folder"));
      Missing = true;
      continue;
    }
    if (!kind) {
      PrintError(path, QStringLiteral("not a data file orv check knows (Terrain.txt, Unit.txt, "
                                      "Robot.txt, Pilot.txt, Item.txt)"));
      return std::nullopt;
    }
    files.push_back({p, kind});
  }
  return files;
}

int RunCheck(const QStringList &args) {
  QCommandLineParser parser;
  parser.setApplicationDescription(
      QStringLiteral("List the records of SRC data files that do not read, and why."));
  const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("Print one JSON object."));
  parser.addOption(json);
  parser.addPositionalArgument(QStringLiteral("PATH"),
                               QStringLiteral("A data file, or an installation or scenario "
                                              "folder."),
                               QStringLiteral("PATH..."));
  if (const auto exit =
          ParseCommandLine(parser, args, {QStringLiteral("orv check [--json] PATH..."), 1, -1}))
    return *exit;
  bool missing = false;
  const auto files = CollectFiles(parser.positionalArguments(), missing);
  if (!files)
    return kExitUsage;
  TCheckResult result;
  for (const TCheckFile &file : *files)
    CheckFile(file, result);
  if (parser.isSet(json)) {
    QJsonObject object;
    object.insert(QStringLiteral("files"), result.Files);
    object.insert(QStringLiteral("records"), result.Records);
    object.insert(QStringLiteral("failed"), result.Failed);
    PrintOut(QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)) +
             QLatin1Char('\n'));
  } else {
    PrintOut(PlainReport(result));
  }
  return result.Failed > 0 || result.Unreadable || missing ? kExitFailure : kExitOk;
}

} // namespace

ORV_COMMAND("check", "list the records of SRC data files that do not read", RunCheck);
