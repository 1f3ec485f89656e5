// orv check: which records of the SRC data files do not read, and why. The editor leaves such
// records out silently; this lists them with the line of the file they stand on.

#include "cli/OrvCommand.h"
#include "core/check/CScenarioCheck.h"
#include "core/chips/CTerrain.h"
#include "core/platform/AppInfo.h"
#include "core/platform/Cp932.h"
#include "core/platform/ScenarioFolder.h"
#include "core/platform/SrcPath.h"
#include "core/srcdata/CItem.h"
#include "core/srcdata/CPilot.h"
#include "core/srcdata/CUnit.h"
#include "core/srcdata/SRCDataCache.h"
#include "core/text/CQerl3List.h"
#include "core/text/NCommonSRC.h"
#include "core/text/StringList.h"
#include "core/text/StringUnitLight.h"
#include "core/text/TextEncoding.h"
#include "core/text/TextReader.h"

#include <QCommandLineParser>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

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

// How one kind of data file is read: its list, a fresh record for re-reading one block, the
// name of a record that read, and the line (from 1) of a record's "特殊能力" header, by which
// a block shows that it starts a record of its own (none for terrain tables).
struct TDataKind {
  QString Name;
  std::function<std::unique_ptr<TSRCDataList>()> MakeList;
  std::function<std::unique_ptr<TSRCData>()> MakeRecord;
  std::function<std::string(const TSRCData &)> RecordName;
  int HeaderLine = 0;
};

template <class TList, class TRecord> TDataKind MakeKind(const char *Name, int HeaderLine = 0) {
  return {QString::fromLatin1(Name), [] { return std::make_unique<TList>(); },
          [] { return std::make_unique<TRecord>(); },
          [](const TSRCData &Record) { return static_cast<const TRecord &>(Record).Name(); },
          HeaderLine};
}

const TDataKind &TerrainKind() {
  static const TDataKind kind = MakeKind<TSRCTerrainList, TSRCTerrain>("terrain");
  return kind;
}
const TDataKind &UnitKind() {
  static const TDataKind kind = MakeKind<TSRCUnitList, TSRCUnit>("unit", 4);
  return kind;
}
const TDataKind &PilotKind() {
  static const TDataKind kind = MakeKind<TSRCPilotList, TSRCPilot>("pilot", 3);
  return kind;
}
const TDataKind &ItemKind() {
  static const TDataKind kind = MakeKind<TSRCItemList, TSRCItem>("item", 3);
  return kind;
}

// The name a unit, pilot or item block gives on its first line, read as the readers read it
// (a terrain block names itself on its second line).
std::optional<std::string> BlockName(const TStringList &Lines, int32_t At, const TDataKind &Kind) {
  if (&Kind == &TerrainKind() || At < 0 || At >= Lines.Count())
    return std::nullopt;
  return TrimJ(Lines[At]);
}

// Whether the block at At looks like a record of its own: the "特殊能力" header stands on the
// line of the block (comment lines passed) where a record has it.
bool StartsRecord(const TStringList &Lines, int32_t At, const TDataKind &Kind) {
  static const std::string kHeader = Sjis(u8"特殊能力");
  int32_t at = At;
  for (int line = 1; line < Kind.HeaderLine && at < Lines.Count(); ++line) {
    ++at;
    while (at < Lines.Count() && IsCommentLine(Lines[at]))
      ++at;
  }
  return Kind.HeaderLine > 0 && at < Lines.Count() && !IsBlankLine(Lines[at]) &&
         StartsWithJ(kHeader, TrimJ(Lines[at]));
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

QStringList MessageTexts(const std::string &Msg) {
  if (Msg.empty())
    return {};
  return SjisToQString(Msg).split(QStringLiteral("\r\n"));
}

// The N of a message's trailing "(N行目)", or 0.
int32_t MessageLine(const QString &Message) {
  static const QRegularExpression kLine(QStringLiteral("\\((\\d+)行目\\)$"));
  const QRegularExpressionMatch match = kLine.match(Message);
  return match.hasMatch() ? match.captured(1).toInt() : 0;
}

// The lines of a file as stored, for quoting the line a message names: the text and where
// every 64th line starts, so that a file of short lines costs no word per line. Lines split as
// the line list splits them.
class TStoredLines {
public:
  explicit TStoredLines(std::shared_ptr<const std::string> Text) : FText(std::move(Text)) {
    FView = *FText;
    FView = FView.substr(0, FView.find('\0'));
    for (size_t at = 0; at < FView.size(); at = After(at)) {
      if (FCount % kStep == 0)
        FStarts.push_back(at);
      ++FCount;
    }
  }
  int32_t Count() const { return FCount; }
  // Line Index (from 0) of 0 .. Count() - 1.
  std::string_view operator[](int32_t Index) const {
    size_t at = FStarts[static_cast<size_t>(Index / kStep)];
    for (int32_t k = Index % kStep; k > 0; --k)
      at = After(at);
    return FView.substr(at, FView.find_first_of("\r\n", at) - at);
  }

private:
  static constexpr int32_t kStep = 64;
  // Where the line after the one at At starts.
  size_t After(size_t At) const {
    const size_t end = FView.find_first_of("\r\n", At);
    if (end == std::string_view::npos)
      return FView.size();
    return end + (FView[end] == '\r' && end + 1 < FView.size() && FView[end + 1] == '\n' ? 2 : 1);
  }

  std::shared_ptr<const std::string> FText;
  std::string_view FView;
  std::vector<size_t> FStarts;
  int32_t FCount = 0;
};

// Every message with the stored line it names and that line quoted (80 characters at most).
// An entry's message names no line of its own: it takes the line of the summary after it.
QJsonArray Faults(const QStringList &Messages, const TStoredLines &Raw, int32_t RecordLine) {
  QJsonArray faults;
  int32_t line = RecordLine;
  for (qsizetype i = Messages.size() - 1; i >= 0; --i) {
    if (const int32_t named = MessageLine(Messages[i]))
      line = named;
    QJsonObject fault;
    fault.insert(QStringLiteral("message"), Messages[i]);
    fault.insert(QStringLiteral("line"), line);
    const bool inside = line >= 1 && line <= Raw.Count();
    fault.insert(QStringLiteral("text"),
                 inside ? SjisToQString(QuoteForMessage(Raw[line - 1])) : QString());
    faults.prepend(fault);
  }
  return faults;
}

// The lines of a block: from its first line to the blank line that ends it.
int32_t BlockEnd(const TStringList &Lines, int32_t From) {
  while (From < Lines.Count() && !IsBlankLine(Lines[From]))
    ++From;
  return From;
}

// Whether the block at Second reads as part of a record once joined to the block at First,
// that is whether the blank line between them only cut one record in two: the joined lines
// read, and they give more than the first block alone (when that read at all).
bool ReadsJoined(const TStringList &Lines, int32_t First, int32_t Second, bool FirstFailed,
                 const TDataKind &Kind) {
  TStringList alone;
  for (int32_t i = First; i < BlockEnd(Lines, First); ++i)
    alone.Add(Lines[i]);
  TStringList joined = alone;
  for (int32_t i = Second; i < BlockEnd(Lines, Second); ++i)
    joined.Add(Lines[i]);
  std::string msg;
  const auto whole = Kind.MakeRecord();
  if (!whole->LoadFromText(joined, 0, msg))
    return false;
  if (FirstFailed)
    return true;
  const auto first = Kind.MakeRecord();
  first->LoadFromText(alone, 0, msg);
  return first->AsText() != whole->AsText();
}

// One slot as read, before it is listed: what its report needs, and no more.
struct TSlot {
  int32_t Slot = 0;
  int32_t At = 0; // the block's first line in the prepared lines
  bool Ok = false;
  bool Failed = false;
  int32_t PartOf = -1; // the slot above it reports its fault
  std::string Name;    // of a record that read
  std::string Msg;     // its messages, separated by CR LF
};

int32_t MessageCount(const std::string &Msg) {
  if (Msg.empty())
    return 0;
  int32_t count = 1;
  for (size_t at = Msg.find("\r\n"); at != std::string::npos; at = Msg.find("\r\n", at + 2))
    ++count;
  return count;
}

// The slots of one file, read from its prepared lines block by block as its list reads them.
// A file lists its slots with their messages up to kFileMessageLimit messages, as a compiler
// stops listing errors; the slots with messages past that are only counted, so that a file of
// many broken records costs no more than its first ones.
class TRecordCheck {
public:
  TRecordCheck(const TStringList &Lines, const TStoredLines &Raw, const TDataKind &Kind,
               bool KeepOk)
      : FLines(Lines), FRaw(Raw), FKind(Kind), FKeepOk(KeepOk) {}

  void Run() {
    ForEachDataBlock(FLines, [&](int32_t Position, int32_t At) {
      TSlot slot;
      slot.Slot = FCount;
      slot.At = At;
      const std::unique_ptr<TSRCData> record = FKind.MakeRecord();
      slot.Ok = record->LoadFromText(FLines, Position, slot.Msg);
      slot.Failed = !slot.Ok;
      if (slot.Ok)
        slot.Name = FKind.RecordName(*record);
      ++FCount;
      if (FPending) {
        MarkBlankInside(*FPending, slot);
        List(*FPending);
      }
      FPending = std::move(slot);
    });
    if (FPending)
      List(*FPending);
    FPending.reset();
  }

  QJsonArray Records;
  int Count() const { return FCount; }
  int Failed() const { return FFailed; }
  // The slots with messages past the limit, their messages, and the line of the first.
  int OmittedSlots = 0;
  int64_t OmittedMessages = 0;
  int32_t OmittedLine = 0;

private:
  // A blank line inside a record ends it early and leaves the rest as lines of no record: one
  // message for it, on the record above when that failed too, instead of a cascade of both.
  void MarkBlankInside(TSlot &Above, TSlot &Slot) const {
    static const std::string kBlankInside =
        Sjis(u8"データの途中に空行があります。上のデータはこの行で終わり、続く行はデータとして読め"
             u8"ません");
    // A record below a record whose last list is open-ended (a pilot's "===" section) would
    // read as more of that list: a block shaped like a record is a record of its own.
    if (!Slot.Failed || Above.At < 0 || Slot.At < 0 || StartsRecord(FLines, Slot.At, FKind) ||
        !ReadsJoined(FLines, Above.At, Slot.At, Above.Failed, FKind))
      return;
    const int32_t blank = FLines.PhysicalLine(BlockEnd(FLines, Above.At));
    TSlot &target = Above.Failed ? Above : Slot;
    target.Msg = LineMessage(kBlankInside, blank);
    if (Above.Failed) {
      Slot.Failed = false; // reported with the record above
      Slot.PartOf = Above.Slot;
      Slot.Msg.clear();
    }
  }

  // Counts the slot and keeps its report while the file's messages are under the limit.
  void List(const TSlot &Slot) {
    if (Slot.Failed)
      ++FFailed;
    // A failed slot without a message still takes a line of its own.
    const int32_t messages = std::max(MessageCount(Slot.Msg), Slot.Failed ? 1 : 0);
    if (messages > 0 && FListedMessages >= kFileMessageLimit) {
      if (OmittedSlots++ == 0)
        OmittedLine = FLines.PhysicalLine(Slot.At);
      OmittedMessages += messages;
      return;
    }
    FListedMessages += messages;
    if (!Slot.Failed && !FKeepOk)
      return;
    QJsonObject object;
    object.insert(QStringLiteral("slot"), Slot.Slot);
    object.insert(QStringLiteral("ok"), Slot.Ok);
    // A record that failed still has the name its first line gave.
    if (Slot.Ok)
      object.insert(QStringLiteral("name"), SjisToQString(Slot.Name));
    else if (const auto name = BlockName(FLines, Slot.At, FKind))
      object.insert(QStringLiteral("name"), SjisToQString(*name));
    const int32_t line = FLines.PhysicalLine(Slot.At);
    object.insert(QStringLiteral("line"), line);
    const QStringList texts = MessageTexts(Slot.Msg);
    object.insert(QStringLiteral("messages"), QJsonArray::fromStringList(texts));
    object.insert(QStringLiteral("faults"), Faults(texts, FRaw, line));
    if (Slot.PartOf >= 0)
      object.insert(QStringLiteral("partOf"), Slot.PartOf);
    Records.append(object);
  }

  const TStringList &FLines;
  const TStoredLines &FRaw;
  const TDataKind &FKind;
  const bool FKeepOk;
  std::optional<TSlot> FPending;
  int FCount = 0;
  int FFailed = 0;
  int32_t FListedMessages = 0;
};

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

// KeepOk: list the records that read too (the JSON report gives every slot it lists).
void CheckFile(const TCheckFile &File, bool KeepOk, TCheckResult &Result) {
  QJsonObject object;
  object.insert(QStringLiteral("path"), PathToQString(File.Path));
  object.insert(QStringLiteral("kind"), File.Kind->Name);
  QJsonArray records;
  try {
    std::string msg;
    const std::shared_ptr<const std::string> text = LoadDataText(File.Path, msg);
    if (msg.empty())
      object.insert(QStringLiteral("messages"), QJsonArray());
    else
      object.insert(QStringLiteral("messages"),
                    QJsonArray::fromStringList(SjisToQString(msg).split(QStringLiteral("\r\n"))));
    TStringList prepared;
    prepared.SetText(text);
    PrepareDataLines(prepared);
    // Tested after "//" comments are cut: a file of "//" lines holds no record either.
    if (SkipBlankAndCommentLines(prepared, 0) >= prepared.Count()) {
      // No record at all: a notice, not a failure.
      object.insert(QStringLiteral("notice"),
                    QStringLiteral("the file holds only comments and blank lines"));
    } else {
      const TStoredLines raw(text);
      TRecordCheck check(prepared, raw, *File.Kind, KeepOk);
      check.Run();
      records = std::move(check.Records);
      Result.Records += check.Count();
      Result.Failed += check.Failed();
      if (check.OmittedSlots > 0)
        object.insert(
            QStringLiteral("omitted"),
            QJsonObject{{QStringLiteral("records"), check.OmittedSlots},
                        {QStringLiteral("messages"), static_cast<qint64>(check.OmittedMessages)},
                        {QStringLiteral("line"), check.OmittedLine}});
    }
  } catch (const std::exception &e) {
    PrintError(PathToQString(File.Path), ErrorText(e));
    object.insert(QStringLiteral("error"), ErrorText(e));
    Result.Unreadable = true;
  }
  object.insert(QStringLiteral("records"), records);
  Result.Files.append(object);
}

QString PlainReport(const TCheckResult &Result) {
  QString text;
  for (const QJsonValue file : Result.Files) {
    const QJsonObject f = file.toObject();
    const QString path = f.value(QStringLiteral("path")).toString();
    if (f.contains(QStringLiteral("notice")))
      text += QStringLiteral("%1: notice: %2\n")
                  .arg(path, f.value(QStringLiteral("notice")).toString());
    for (const QJsonValue m : f.value(QStringLiteral("messages")).toArray())
      text +=
          QStringLiteral("%1:%2: %3\n").arg(path).arg(MessageLine(m.toString())).arg(m.toString());
    for (const QJsonValue record : f.value(QStringLiteral("records")).toArray()) {
      const QJsonObject r = record.toObject();
      if (r.value(QStringLiteral("ok")).toBool() || r.contains(QStringLiteral("partOf")))
        continue;
      const QJsonArray faults = r.value(QStringLiteral("faults")).toArray();
      if (faults.isEmpty())
        text += QStringLiteral("%1:%2: slot %3: no record reads here\n")
                    .arg(path)
                    .arg(r.value(QStringLiteral("line")).toInt())
                    .arg(r.value(QStringLiteral("slot")).toInt());
      // One line per message, at the line it names, with that line quoted below it.
      for (const QJsonValue fault : faults) {
        const QJsonObject o = fault.toObject();
        text += QStringLiteral("%1:%2: slot %3: %4\n    | %5\n")
                    .arg(path)
                    .arg(o.value(QStringLiteral("line")).toInt())
                    .arg(r.value(QStringLiteral("slot")).toInt())
                    .arg(o.value(QStringLiteral("message")).toString(),
                         o.value(QStringLiteral("text")).toString());
      }
    }
    if (f.contains(QStringLiteral("omitted"))) {
      const QJsonObject o = f.value(QStringLiteral("omitted")).toObject();
      text += QStringLiteral("%1:%2: %3 more records with faults (%4 messages) not shown: a "
                             "file lists only its first %5 messages\n")
                  .arg(path)
                  .arg(o.value(QStringLiteral("line")).toInt())
                  .arg(o.value(QStringLiteral("records")).toInt())
                  .arg(o.value(QStringLiteral("messages")).toInteger())
                  .arg(kFileMessageLimit);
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
        PrintError(PathToQString(p), QStringLiteral("no Data folder to check"));
        Missing = true;
        continue;
      }
      files.insert(files.end(), found->begin(), found->end());
      continue;
    }
    const TDataKind *kind = KindOfFile(p);
    if (!kind && !fs::exists(p, ec)) {
      PrintError(PathToQString(p), QStringLiteral("no such file or folder"));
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

// --- The scenario as a whole ---

QJsonValue OrNull(int32_t N) { return N > 0 ? QJsonValue(N) : QJsonValue(); }

QJsonArray ProblemsJson(const std::vector<TScenarioProblem> &Problems) {
  QJsonArray array;
  for (const TScenarioProblem &p : Problems) {
    QJsonObject o;
    o.insert(QStringLiteral("severity"), QString::fromLatin1(SeverityName(p.Severity)));
    o.insert(QStringLiteral("file"), PathToQString(p.File));
    o.insert(QStringLiteral("line"), OrNull(p.Line));
    o.insert(QStringLiteral("cell"), p.X > 0 ? QJsonValue(QJsonArray{p.X, p.Y}) : QJsonValue());
    o.insert(QStringLiteral("message"), SjisToQString(p.Message));
    o.insert(QStringLiteral("text"), SjisToQString(p.Text));
    if (p.Kind == pkOmitted)
      o.insert(QStringLiteral("omitted"),
               QJsonObject{{QStringLiteral("errors"), p.Omitted[psError]},
                           {QStringLiteral("warnings"), p.Omitted[psWarning]},
                           {QStringLiteral("notices"), p.Omitted[psNotice]}});
    array.append(o);
  }
  return array;
}

// Grouped by file: the file once, then each problem at its line and cell, the line quoted.
QString PlainProblems(const std::vector<TScenarioProblem> &Problems) {
  QString text;
  int32_t counts[3] = {0, 0, 0};
  CountProblems(Problems, counts);
  const fs::path *file = nullptr;
  for (const TScenarioProblem &p : Problems) {
    if (file == nullptr || *file != p.File)
      text += PathToQString(p.File) + QStringLiteral(":\n");
    file = &p.File;
    QString where;
    if (p.Line > 0)
      where = QString::number(p.Line);
    if (p.X > 0)
      where += (where.isEmpty() ? QString() : QStringLiteral(" ")) +
               QStringLiteral("(%1,%2)").arg(p.X).arg(p.Y);
    text += QStringLiteral("  %1%2%3: %4\n")
                .arg(where, where.isEmpty() ? QString() : QStringLiteral(": "),
                     QString::fromLatin1(SeverityName(p.Severity)), SjisToQString(p.Message));
    if (!p.Text.empty())
      text += QStringLiteral("    | ") + SjisToQString(p.Text) + QLatin1Char('\n');
  }
  if (!Problems.empty())
    text += QStringLiteral("%1 errors, %2 warnings, %3 notices\n")
                .arg(counts[psError])
                .arg(counts[psWarning])
                .arg(counts[psNotice]);
  return text;
}

// A folder with Data that is no installation: a scenario, checked as a whole.
bool IsScenarioFolder(const fs::path &Folder) {
  std::error_code ec;
  return fs::is_directory(Folder, ec) && HoldsDataFolder(Folder) &&
         !fs::is_regular_file(ResolveSrcPath(Folder, "SRC.exe"), ec);
}
// The problems of every scenario folder among Paths, against the installation at Src.
std::optional<std::vector<TScenarioProblem>> CheckScenarios(const QStringList &Paths,
                                                            const QString &Src) {
  std::vector<TScenarioProblem> problems;
  for (const QString &path : Paths) {
    const fs::path folder = QStringToPath(path);
    if (!IsScenarioFolder(folder))
      continue;
    TScenarioCheck check;
    check.Module().SetOnLoadError([](const fs::path &, const std::string &) {});
    check.Load(folder, QStringToPath(Src));
    if (check.Module().SRCDir().empty()) {
      PrintError(Src, QStringLiteral("SRCのフォルダではありません (SRC.exe がありません)"));
      return std::nullopt;
    }
    std::vector<TScenarioProblem> found = check.Problems();
    LimitProblems(found);
    problems.insert(problems.end(), found.begin(), found.end());
  }
  return problems;
}

int RunCheck(const QStringList &args) {
  QCommandLineParser parser;
  parser.setApplicationDescription(
      QStringLiteral("List the records of SRC data files that do not read, and why; for a "
                     "scenario folder, also check its maps and event files against its data and "
                     "the installation."));
  const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("Print one JSON object."));
  parser.addOption(json);
  const QCommandLineOption src(
      QStringLiteral("src"),
      QStringLiteral("SRC installation folder a scenario is checked against (default: the "
                     "bundled demo)."),
      QStringLiteral("SRCDIR"));
  parser.addOption(src);
  parser.addPositionalArgument(QStringLiteral("PATH"),
                               QStringLiteral("A data file, or an installation or scenario "
                                              "folder."),
                               QStringLiteral("PATH..."));
  if (const auto exit = ParseCommandLine(
          parser, args, {QStringLiteral("orv check [--json] [--src SRCDIR] PATH..."), 1, -1}))
    return *exit;
  bool missing = false;
  const auto files = CollectFiles(parser.positionalArguments(), missing);
  if (!files)
    return kExitUsage;
  TCheckResult result;
  for (const TCheckFile &file : *files)
    CheckFile(file, parser.isSet(json), result);
  const auto problems =
      CheckScenarios(parser.positionalArguments(),
                     parser.isSet(src) ? parser.value(src) : PathToQString(DemoDir() / "SRC"));
  if (!problems)
    return kExitFailure;
  if (parser.isSet(json)) {
    QJsonObject object;
    object.insert(QStringLiteral("files"), result.Files);
    object.insert(QStringLiteral("records"), result.Records);
    object.insert(QStringLiteral("failed"), result.Failed);
    object.insert(QStringLiteral("problems"), ProblemsJson(*problems));
    PrintOut(QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)) +
             QLatin1Char('\n'));
  } else {
    PrintOut(PlainReport(result) + PlainProblems(*problems));
  }
  const bool errors = std::any_of(problems->begin(), problems->end(),
                                  [](const TScenarioProblem &p) { return p.Severity == psError; });
  return result.Failed > 0 || result.Unreadable || missing || errors ? kExitFailure : kExitOk;
}

} // namespace

ORV_COMMAND("check", "list what in SRC data files and scenarios does not read or fit", RunCheck);
